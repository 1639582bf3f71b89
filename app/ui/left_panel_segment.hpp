#pragma once
// The two-part switch over the left panel's paired tabs (Captions with Transcript, Stickers with
// Shapes & diagrams) and the left panel's tab numbers.
#include <cstdint>
#include <string_view>

#include "app/vexel/vexel.hpp"
#include "gui/element.hpp"

namespace app {

// The left panel's tabs by number, as the drawer orders them: 0 Media, 1 Captions, 2 Text,
// 3 Transcript, 4 Audio (music), 5 Stickers, 6 Shapes & diagrams, 7 Voice. The view keeps the
// tab by name (`PanelState::panel`).
[[nodiscard]] std::uint8_t side_tab_of(std::string_view panel);
// The panel name of a tab number; "media" for a number past the end.
[[nodiscard]] std::string_view side_tab_panel(std::uint8_t tab);

// One equal-width part of the switch; a click selects tab `value` and asks for the properties.
[[nodiscard]] gui::Div left_panel_segment(std::string_view id, std::uint8_t value, std::string_view label,
                                          std::uint8_t current, const Vexel& v);

// `body` under the switch of its pair: Stickers / Shapes & diagrams while `selected` is 5 or 6,
// Captions / Transcript otherwise.
[[nodiscard]] gui::Div render_segment_header(std::uint8_t selected, gui::AnyElement body, const Vexel& v);

}  // namespace app
