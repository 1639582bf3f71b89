/*
 * Builds the rows of the titles drawer and reads the style of the selected title. The row order
 * made by text_templates is what the shortened list in shown_title_styles relies on, so the two
 * have to change together.
 */
#include "app/vexel/text/text_tool.hpp"

#include <algorithm>
#include <cmath>

#include "app/vexel/text/brand.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/text/titles.hpp"
#include "base/unicode.hpp"
#include "core/ops/add_clips.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

std::optional<core::TextStyle> selected_title_style(const Vexel& v) {
    // No selection, an id without a clip and a clip that is not a title all give no style.
    if (!selection_of(v).selected_clip) return std::nullopt;
    const auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
    if (it == project_of(v).clips.end()) return std::nullopt;
    const core::TextClip* t = it->second.get_if<core::TextClip>();
    if (t == nullptr) return std::nullopt;
    return core::TextStyle::merge_json(core::TextStyle::default_style(), t->style);
}

bool brand_kit_is_set(const core::BrandKit& kit) {
    const bool named = !base::trim_white_space(kit.name).empty();
    bool coloured = false;
    // The kit may hold fewer than three colours, so its size bounds the loop as well.
    for (std::size_t i = 0; i < std::min<std::size_t>(3, kit.colors.size()); ++i) coloured |= !kit.colors[i].empty();
    return named || coloured || (!kit.font.empty() && kit.font != "inter-black");
}

std::vector<core::CaptionStylePreset> text_templates(const core::BrandKit& kit) {
    std::vector<core::CaptionStylePreset> out = core::text_look_presets();
    // Colours or a font alone are enough for this row; it does not need a name.
    if (brand_kit_is_set(kit)) out.push_back({"My brand", brand_title_style(kit)});
    for (core::CaptionStylePreset& row : core::title_style_presets()) out.push_back(std::move(row));
    return out;
}

std::vector<core::CaptionStylePreset> shown_title_styles(const Vexel& v, const core::BrandKit& kit) {
    std::vector<core::CaptionStylePreset> out = text_templates(kit);
    if (panels_of(v).mode != EditorMode::Advanced && !imports_of(v).titles_expanded) {
        // Counts the rows that stay: with 5 looks and a set kit, 5 + 12 + 1 = 18. This works only
        // while the title styles come last.
        const std::size_t n = core::text_look_presets().size() + 12 + (brand_kit_is_set(kit) ? 1 : 0);
        // Cuts only; on a shorter list, resize would add empty rows.
        if (out.size() > n) out.resize(n);
    }
    return out;
}

}  // namespace app
