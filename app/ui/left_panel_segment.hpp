#pragma once
// The two-part switch over the left panel's paired tabs (Captions with Transcript, Stickers with
// Shapes & diagrams). A tab's number is its `DrawerPage`.
#include <cstdint>
#include <string_view>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// One equal-width part of the switch; a click selects tab `value` and asks for the properties.
[[nodiscard]] gui::Div left_panel_segment(std::string_view id, std::uint8_t value, std::string_view label,
                                          std::uint8_t current, const Vexel& v);

// `body` under the switch of its pair: Stickers / Shapes & diagrams while `selected` is 5 or 6,
// Captions / Transcript otherwise.
[[nodiscard]] gui::Div render_segment_header(std::uint8_t selected, gui::AnyElement body, const Vexel& v);

}  // namespace app
