/*
 * Turns the selected clips into a compound clip and back, each as a pair of callbacks: the first
 * changes the project, the second updates selection and status on the view.
 */
#include "app/vexel/clips/compounds.hpp"

#include <expected>
#include <utility>
#include <vector>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "core/ops/compound.hpp"
#include "core/ops/magnet.hpp"
#include "app/vexel/view/selection_state.hpp"

namespace app {

void make_compound(Vexel& v) {
    // The ids are copied into the edit, so a later change of selection can't alter what it groups.
    const std::vector<std::string> ids = selected_clip_ids(v);
    using Made = std::expected<std::string, std::string>;
    edit_beside_with<Made>(
        v, [ids](core::Project& p) { return core::make_compound_clip(p, ids); },
        [](Vexel& x, Made& made) {
            if (!made) {
                set_status(x, std::move(made.error()));
                return;
            }
            select_only(x, std::move(*made));
            set_status_str(x, compound_made_text);
        });
}

void break_apart_compound(Vexel& v) {
    // The dereference of selected_clip below relies on this guard.
    if (!selected_compound_id(v)) return;
    const std::string id = *selection_of(v).selected_clip;
    edit_beside(
        v,
        [id](core::Project& p) {
            (void)core::expand_compound_clip(p, id);
            core::apply_magnet(p);
        },
        [](Vexel& x) { clear_selection(x); });
}

}  // namespace app
