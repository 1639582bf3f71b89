#pragma once
// The menu bar's state operations: which of the strip and the compact button the window shows, the
// tabs' painted places, opening and switching menus, and where the open list stands. The elements
// are drawn by the window's menu bar. UI thread.

#include <cstddef>

#include "app/vexel/workspace/menu_bar_state.hpp"
#include "gui/geometry.hpp"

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

}  // namespace app
