#pragma once
// The menu bar the main window draws itself: a strip of menu tabs (wide tabs in tall windows), the
// compact menu button that stands in for the strip in short windows, and the drop-down list of the
// open menu with the shortcut beside each entry. Entries fire their action exactly as its key
// binding would. UI thread.

#include <cstddef>
#include <optional>
#include <string_view>

#include "gui/app.hpp"
#include "app/vexel/workspace/menu_bar.hpp"
#include "gui/element.hpp"
#include "gui/menu.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

// One tab of the strip ("menu-N") and one tab of the list's tab row in short windows ("menu-tab-N").
gui::AnyElement menu_tab_wide(const gui::WeakEntity<Vexel>& view, std::size_t index, std::string_view title,
                              std::optional<std::size_t> open_menu);
gui::AnyElement menu_tab_narrow(const gui::WeakEntity<Vexel>& view, std::size_t index, std::string_view title,
                                std::optional<std::size_t> open_menu);
// One row of the open list: a separator line or an action entry "menu-item-N"; the `first` entry is
// where the keys start.
gui::AnyElement menu_list_entry(const gui::WeakEntity<Vexel>& view, gui::Window& window, std::size_t index,
                                const gui::MenuItem& item, bool first = false);

// The strip "menu-bar", or nothing when it is not shown.
std::optional<gui::AnyElement> render_menu_strip(const Vexel& v, const gui::WeakEntity<Vexel>& view);
// The menu button "menu-burger" for the top bar and Home, or nothing.
std::optional<gui::AnyElement> render_menu_burger(const Vexel& v, const gui::WeakEntity<Vexel>& view);
// The layer with the backdrop "menu-scrim" and the list "menu-list" while a menu is open, else
// nothing. Drawn over everything else of the window.
std::optional<gui::AnyElement> render_menu_dropdown(const Vexel& v, const gui::WeakEntity<Vexel>& view,
                                                    gui::Window& window);

}  // namespace app
