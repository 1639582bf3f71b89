#pragma once
// The graphic section of the clip edit panel: the words, font, size, colours, outline, thickness,
// corners, arrow ends, see-through, animation, order, duplicate and delete of the selected graphics,
// and with two or more selected, lining them up and bringing them in one after another.
#include <optional>

#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

// None unless the primary selected clip is a graphic.
[[nodiscard]] std::optional<gui::AnyElement> render_graphic_section(Vexel& v, gui::Window& window);

}  // namespace app
