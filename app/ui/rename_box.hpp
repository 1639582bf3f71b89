#pragma once
// The floating rename box: one name field over the window, for the open project, a project card on
// Home or a track. No scrim: a click elsewhere leaves the field, which ends the rename.
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// None while nothing is being renamed. The render that first draws a box makes its field, filled
// with the current name, selected, and gives it the keyboard focus; the render after the rename ended
// gives the focus back to the view.
[[nodiscard]] std::optional<gui::AnyElement> render_rename_box(Vexel& v, gui::Window& window);

}  // namespace app
