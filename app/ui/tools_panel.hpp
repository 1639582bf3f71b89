#pragma once
// The tools panel: the choices of one clip tool for the primary selected clip, built again on every
// redraw from the view alone. The Simple edit panel shows it under the open tool's header and the
// Advanced tool list under the open tool's row. Tools whose choices this editor does not have yet give
// nothing, as does a selection that is not a media clip with its asset in the project.
#include <cstdint>
#include <optional>
#include <string>

#include "gui/element.hpp"
#include "gui/image.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

[[nodiscard]] std::optional<gui::AnyElement> render_tools_panel(Vexel& v, std::uint8_t tool, gui::Window& window);

// The pill of one choice; the caller attaches the click and any tooltip.
[[nodiscard]] gui::Div option_chip(std::string id, std::string label, bool chosen);

// A square picture with its label under it; a plain face while there is no picture.
[[nodiscard]] gui::Div thumb_tile(std::string id, std::string label, bool chosen, std::optional<gui::Image> picture);

// The text of a number in a chip's id: 0.5, 1, 1.25.
[[nodiscard]] std::string chip_number(double x);

}  // namespace app
