#pragma once
// The main window's body under the root element, in its stacking order: the menu strip on top, then
// Home or the editor taking the height left, then the open overlays (project menu, format chooser,
// the open menu's list) and last the status notice, which stands over everything. UI thread.

#include "gui/app.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

gui::AnyElement render_main_window(Vexel& v, gui::Window& window, gui::Context<Vexel>& cx);

}  // namespace app
