#pragma once
// The editor's working area: the top bar; a row of the left rail, the media drawer, the stage and the
// side panel; the tool strip in Simple mode; and the timeline. In a window under 1180 px the drawer and
// the side panel share one place.
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

gui::AnyElement render_workspace(Vexel& v, gui::Window& window, gui::AnyElement menu_button);
gui::AnyElement render_rail(Vexel& v);

}  // namespace app
