#pragma once
// The main window's body under the root element: the menu strip on top, then Home or the editor,
// and the open menu's list over everything. UI thread.

#include "app/vexel/vexel.hpp"
#include "gui/app.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

gui::AnyElement render_main_window(Vexel& v, gui::Window& window, gui::Context<Vexel>& cx);

}  // namespace app
