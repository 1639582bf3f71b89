#pragma once
// The editor's one dark theme: the palette, the named hover styles widgets attach, and the
// gradient fills of the kit. Sizes elsewhere in the kit are literal pixels (1 rem = 16 px).

#include <cstdint>
#include <utility>
#include <vector>

#include "gui/color.hpp"
#include "gui/style.hpp"

namespace app::kit {

inline constexpr gui::Rgba PANEL = gui::rgb(0x1C1F25);
inline constexpr gui::Rgba RAISED = gui::rgb(0x252932);
inline constexpr gui::Rgba DEEP = gui::rgb(0x15171B);
inline constexpr gui::Rgba HAIRLINE = gui::rgb(0x2A2E37);
inline constexpr gui::Rgba LINE = gui::rgb(0x3A3F4B);
inline constexpr gui::Rgba TEXT = gui::rgb(0xECEEF3);
inline constexpr gui::Rgba MUTED = gui::rgb(0xB9BFCB);
inline constexpr gui::Rgba DIM = gui::rgb(0x8D94A3);
inline constexpr gui::Rgba ACCENT = gui::rgb(0x7C5CFF);
inline constexpr gui::Rgba ACCENT_LIGHT = gui::rgb(0x9178FF);
inline constexpr gui::Rgba PRIMARY = gui::rgb(0x6A49F2);
inline constexpr gui::Rgba PRIMARY_HOVER = gui::rgb(0x5A3AD6);
inline constexpr gui::Rgba DANGER = gui::rgb(0xFF4D5E);
inline constexpr gui::Rgba DANGER_HOVER = gui::rgb(0xE63C4D);
inline constexpr gui::Rgba WHITE = gui::rgb(0xFFFFFF);

// The gradient of the logo square and of a highlighted choice card.
inline constexpr gui::LinearGradient logo_gradient =
    gui::linear_gradient(180, gui::rgb(0x24213A), 0.f, gui::rgb(0x0C0B12), 1.f);
inline constexpr gui::LinearGradient card_gradient =
    gui::linear_gradient(200, gui::with_alpha(ACCENT, 0x46), 0.f, DEEP, 0.6f);

// The picture area of a card where no picture covers it: one of five grey pairs by list position.
gui::LinearGradient placeholder_gradient(uint64_t index);

// The partial styles, by name. Each sets only the properties it names.
namespace hover_styles {
gui::StyleRefinement raised_bright();
gui::StyleRefinement danger();
gui::StyleRefinement primary();
gui::StyleRefinement bright_text();
gui::StyleRefinement accent_white();
gui::StyleRefinement raised();
gui::StyleRefinement panel_bright();
gui::StyleRefinement border_line();
gui::StyleRefinement shade();
gui::StyleRefinement accent_border_raised();
gui::StyleRefinement accent_tint();
gui::StyleRefinement panel();
gui::StyleRefinement border_bright();
gui::StyleRefinement border_muted();
gui::StyleRefinement accent_border();
gui::StyleRefinement accent_fill();
gui::StyleRefinement shade_deep();
gui::StyleRefinement white_or_line(bool white);
gui::StyleRefinement border_line_panel();
gui::StyleRefinement fade();
gui::StyleRefinement accent_light_fill();
gui::StyleRefinement danger_fill();
gui::StyleRefinement accent_text();
gui::StyleRefinement bright_text_line_border();
gui::StyleRefinement muted_fill();
gui::StyleRefinement glass();
gui::StyleRefinement glass_border();
gui::StyleRefinement white_fill();
gui::StyleRefinement accent_border_bright_text();
gui::StyleRefinement border_muted_bright_text();
}  // namespace hover_styles

// Attaches `style` as the element's hover style (replacing an earlier one).
template <class E>
E&& with_hover(E&& element, gui::StyleRefinement style) {
    return std::forward<E>(element).hover([&](gui::StyleRefinement& r) { r = std::move(style); });
}

#define KORVANE_KIT_HOVER(name)                                            \
    template <class E>                                                     \
    E&& hover_##name(E&& element) {                                        \
        return with_hover(std::forward<E>(element), hover_styles::name()); \
    }
KORVANE_KIT_HOVER(raised_bright)
KORVANE_KIT_HOVER(danger)
KORVANE_KIT_HOVER(primary)
KORVANE_KIT_HOVER(bright_text)
KORVANE_KIT_HOVER(accent_white)
KORVANE_KIT_HOVER(raised)
KORVANE_KIT_HOVER(panel_bright)
KORVANE_KIT_HOVER(border_line)
KORVANE_KIT_HOVER(shade)
KORVANE_KIT_HOVER(accent_border_raised)
KORVANE_KIT_HOVER(accent_tint)
KORVANE_KIT_HOVER(panel)
KORVANE_KIT_HOVER(border_bright)
KORVANE_KIT_HOVER(border_muted)
KORVANE_KIT_HOVER(accent_border)
KORVANE_KIT_HOVER(accent_fill)
KORVANE_KIT_HOVER(shade_deep)
KORVANE_KIT_HOVER(border_line_panel)
KORVANE_KIT_HOVER(fade)
KORVANE_KIT_HOVER(accent_light_fill)
KORVANE_KIT_HOVER(danger_fill)
KORVANE_KIT_HOVER(accent_text)
KORVANE_KIT_HOVER(bright_text_line_border)
KORVANE_KIT_HOVER(muted_fill)
KORVANE_KIT_HOVER(glass)
KORVANE_KIT_HOVER(glass_border)
KORVANE_KIT_HOVER(white_fill)
KORVANE_KIT_HOVER(accent_border_bright_text)
KORVANE_KIT_HOVER(border_muted_bright_text)
#undef KORVANE_KIT_HOVER

template <class E>
E&& hover_white_or_line(E&& element, bool white) {
    return with_hover(std::forward<E>(element), hover_styles::white_or_line(white));
}

}  // namespace app::kit

namespace app::kit {

// The large drop shadow of dialogs, menus and notices: two faint black shadows.
inline std::vector<gui::BoxShadow> large_shadow() {
    return {gui::BoxShadow{gui::with_alpha(gui::rgb(0x000000), 0x1A), {0, 10}, 15, -3},
            gui::BoxShadow{gui::with_alpha(gui::rgb(0x000000), 0x1A), {0, 4}, 6, -4}};
}

}  // namespace app::kit
