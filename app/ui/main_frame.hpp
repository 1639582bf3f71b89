#pragma once
// The main window's frame: the render entry that rebuilds the whole window from the root view on
// every frame (Home or the editor, then every open overlay in one fixed stacking order), and the
// root element's named actions and window-wide listeners.
#include <functional>

#include "app/vexel/vexel.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

// The pieces the menu bar supplies: the strip under the title, its stand-in button for a low window,
// and the open menu's dropdown. Each may be empty or give nothing.
struct MenuPieces {
    std::function<gui::AnyElement(Vexel&, gui::Window&)> strip;
    std::function<gui::AnyElement(Vexel&, gui::Window&)> button;
    std::function<gui::AnyElement(Vexel&, gui::Window&)> dropdown;
};

// The whole window for this frame.
gui::AnyElement render_vexel(Vexel& v, gui::Window& window, const MenuPieces& menus);

// Escape: closes the topmost thing that is open, in the window's order; false when nothing was open.
bool dismiss_top(Vexel& v);

// A view that renders `entity` with render_vexel; a notify of the entity redraws its window.
gui::AnyView main_view(gui::Entity<Vexel> entity, MenuPieces menus = {});

}  // namespace app
