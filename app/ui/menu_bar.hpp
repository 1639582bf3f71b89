#pragma once
// The menu bar the main window draws itself: a strip of menu tabs (wide tabs in tall windows), the
// compact menu button that stands in for the strip in short windows, and the drop-down list of the
// open menu with the shortcut beside each entry. Entries fire their action exactly as its key
// binding would. UI thread.

#include <cstddef>
#include <optional>
#include <string_view>

#include "app/vexel/vexel.hpp"
#include "gui/element.hpp"
#include "gui/menu.hpp"
#include "gui/window.hpp"

namespace app {

// Windows lower than this (and not of unknown height 0) show the menu button instead of the strip.
inline constexpr float menu_strip_min_height = 790;
inline constexpr float menu_strip_height = 30;

// The strip is drawn: the bar is on and the height is not strictly between 0 and 790.
bool menu_strip_shown(const MenuBarState& menus);
// The compact menu button is drawn instead: the bar is on and 0 < height < 790.
bool menu_button_shown(const MenuBarState& menus);

// Stores a wide tab's painted left edge (the list grows with zeros). True when it moved by more than
// half a pixel, which is the only case worth a redraw: otherwise painting would ask for painting.
bool record_menu_tab_x(MenuBarState& menus, std::size_t index, float x);

// A click on tab `index`: wide tabs toggle their menu, narrow tabs only open theirs.
void click_menu_tab(MenuBarState& menus, std::size_t index, bool wide);
// The pointer moved over wide tab `index`: switches only while another menu is open. True on a change.
bool hover_menu_tab(MenuBarState& menus, std::size_t index);
// The compact menu button: closes the open menu, or opens the first one.
void click_menu_button(MenuBarState& menus);

// Where the open list stands (window coordinates of its top-left corner).
gui::Point menu_list_origin(const MenuBarState& menus, std::size_t open);

// One tab of the strip ("menu-N") and one tab of the list's tab row in short windows ("menu-tab-N").
gui::AnyElement menu_tab_wide(const gui::WeakEntity<Vexel>& view, std::size_t index, std::string_view title,
                              std::optional<std::size_t> open_menu);
gui::AnyElement menu_tab_narrow(const gui::WeakEntity<Vexel>& view, std::size_t index, std::string_view title,
                                std::optional<std::size_t> open_menu);
// One row of the open list: a separator line or an action entry "menu-item-N".
gui::AnyElement menu_list_entry(const gui::WeakEntity<Vexel>& view, gui::Window& window, std::size_t index,
                                const gui::MenuItem& item);

// The strip "menu-bar", or nothing when it is not shown.
std::optional<gui::AnyElement> render_menu_strip(const Vexel& v, const gui::WeakEntity<Vexel>& view);
// The menu button "menu-burger" for the top bar and Home, or nothing.
std::optional<gui::AnyElement> render_menu_burger(const Vexel& v, const gui::WeakEntity<Vexel>& view);
// The layer with the backdrop "menu-scrim" and the list "menu-list" while a menu is open, else
// nothing. Drawn over everything else of the window.
std::optional<gui::AnyElement> render_menu_dropdown(const Vexel& v, const gui::WeakEntity<Vexel>& view,
                                                    gui::Window& window);

}  // namespace app
