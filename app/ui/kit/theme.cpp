/*
 * Builds the placeholder gradients and the named hover styles from the palette. The colour styles
 * all pass through one local helper that fills in only the properties it is given, while fade sets
 * an opacity directly. No function here touches an element: the hover_ templates in the header
 * call these and attach the result.
 */
#include "app/ui/kit/theme.hpp"

namespace app::kit {

// The remainder makes every index valid and gives the same list position the same pair each time:
// index 7 takes pair 2, 0x262626 to 0x121212. The 5 has to match the number of pairs.
gui::LinearGradient placeholder_gradient(uint64_t index) {
    static constexpr uint32_t pairs[5][2] = {
        {0x2A2A2A, 0x161616}, {0x323232, 0x1A1A1A}, {0x262626, 0x121212}, {0x2E2E2E, 0x181818}, {0x3A3A3A, 0x1C1C1C}};
    const auto& p = pairs[index % 5];
    return gui::linear_gradient(165, gui::rgb(p[0]), 0.f, gui::rgb(p[1]), 1.f);
}

namespace hover_styles {
namespace {
// An argument left empty stays unset in the result, so callers pass {} to skip a position:
// make({}, {}, LINE) changes the border alone.
gui::StyleRefinement make(std::optional<gui::Rgba> bg, std::optional<gui::Rgba> text = {},
                          std::optional<gui::Rgba> border = {}) {
    gui::StyleRefinement r;
    if (bg) r.background = gui::Fill{*bg};
    r.text_color = text;
    r.border_color = border;
    return r;
}
// The last byte is the alpha: 0x64 is 100 of 255, about 39% black, and 0xDC below is about 86%.
const gui::Rgba shade_black = gui::rgba(0x00000064);
const gui::Rgba shade_black_deep = gui::rgba(0x000000DC);
}  // namespace

gui::StyleRefinement raised_bright() { return make(RAISED, TEXT); }
gui::StyleRefinement danger() { return make(DANGER_HOVER); }
gui::StyleRefinement primary() { return make(PRIMARY_HOVER); }
gui::StyleRefinement bright_text() { return make({}, TEXT); }
gui::StyleRefinement accent_white() { return make(ACCENT, WHITE); }
gui::StyleRefinement raised() { return make(RAISED); }
gui::StyleRefinement panel_bright() { return make(PANEL, TEXT); }
gui::StyleRefinement border_line() { return make({}, {}, LINE); }
gui::StyleRefinement shade() { return make(shade_black); }
gui::StyleRefinement accent_border_raised() { return make(RAISED, {}, ACCENT); }
// Alpha 0x24 is 36 of 255, about 14%, the same tint a selected chip has as its background.
gui::StyleRefinement accent_tint() { return make(gui::with_alpha(ACCENT, 0x24)); }
gui::StyleRefinement panel() { return make(PANEL); }
gui::StyleRefinement border_bright() { return make({}, {}, TEXT); }
gui::StyleRefinement border_muted() { return make({}, {}, MUTED); }
gui::StyleRefinement accent_border() { return make({}, {}, ACCENT); }
gui::StyleRefinement accent_fill() { return make(ACCENT); }
gui::StyleRefinement shade_deep() { return make(shade_black_deep); }
// This style takes an argument, so the header's macro, which calls each style with none, can't
// cover it; hover_white_or_line is written out there instead.
gui::StyleRefinement white_or_line(bool white) { return make(white ? WHITE : LINE); }
gui::StyleRefinement border_line_panel() { return make(PANEL, {}, LINE); }
gui::StyleRefinement fade() {
    gui::StyleRefinement r;
    r.opacity = 0.85f;
    return r;
}
gui::StyleRefinement accent_light_fill() { return make(ACCENT_LIGHT); }
gui::StyleRefinement danger_fill() { return make(DANGER); }
gui::StyleRefinement accent_text() { return make({}, ACCENT); }
gui::StyleRefinement bright_text_line_border() { return make({}, TEXT, LINE); }
gui::StyleRefinement muted_fill() { return make(MUTED); }
gui::StyleRefinement glass() { return make(gui::rgba(0xFFFFFF08), {}, gui::rgba(0xFFFFFF3C)); }
gui::StyleRefinement glass_border() { return make({}, {}, gui::rgba(0xFFFFFF6E)); }
gui::StyleRefinement white_fill() { return make(WHITE); }
gui::StyleRefinement accent_border_bright_text() { return make({}, TEXT, ACCENT); }
gui::StyleRefinement border_muted_bright_text() { return make({}, TEXT, MUTED); }
}  // namespace hover_styles

}  // namespace app::kit
