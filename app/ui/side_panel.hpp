#pragma once
// The side panel: the 300 px column at the right of the workspace with its Properties and Ask tabs,
// and the Simple edit panel it shows under Properties in Simple mode.
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

gui::AnyElement render_side_panel(Vexel& v, gui::Window& window);
gui::AnyElement render_simple_edit_panel(Vexel& v, gui::Window& window);

}  // namespace app
