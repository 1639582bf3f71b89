#include "app/vexel/clips/compounds.hpp"

#include <expected>
#include <utility>
#include <vector>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "core/ops/compound.hpp"
#include "core/ops/magnet.hpp"

namespace app {

void make_compound(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    std::expected<std::string, std::string> made = std::unexpected(std::string());
    edit_with_undo(v, [&](core::Project& p) { made = core::make_compound_clip(p, ids); });
    if (!made) {
        set_status(v, std::move(made.error()));
        return;
    }
    select_only(v, std::move(*made));
    set_status_str(v, compound_made_text);
}

void break_apart_compound(Vexel& v) {
    if (!selected_compound_id(v)) return;
    const std::string id = *v.selection.selected_clip;
    edit_with_undo(v, [&](core::Project& p) {
        (void)core::expand_compound_clip(p, id);
        core::apply_magnet(p);
    });
    clear_selection(v);
}

}  // namespace app
