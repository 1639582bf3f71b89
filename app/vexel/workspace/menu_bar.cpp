#include "app/vexel/workspace/menu_bar.hpp"

#include <cmath>
#include <utility>

namespace app {

bool menu_strip_shown(const MenuBarState& menus) {
    return menus.menu_bar_on && !(menus.window_height > 0 && menus.window_height < menu_strip_min_height);
}

bool menu_button_shown(const MenuBarState& menus) {
    return menus.menu_bar_on && menus.window_height > 0 && menus.window_height < menu_strip_min_height;
}

bool record_menu_tab_x(MenuBarState& menus, std::size_t index, float x) {
    if (menus.menu_tab_x.size() <= index) menus.menu_tab_x.resize(index + 1, 0.0f);
    const bool moved = !(std::fabs(menus.menu_tab_x[index] - x) <= 0.5f);
    menus.menu_tab_x[index] = x;
    return moved;
}

void click_menu_tab(MenuBarState& menus, std::size_t index, bool wide) {
    // A pointer that reached another tab has already switched to its menu on the way: that click
    // must not close what it just opened, so switching takes one click as well as no click.
    const bool just_switched = std::exchange(menus.opened_by_hover, false);
    if (wide && menus.open_menu == index && !just_switched) {
        menus.open_menu.reset();
    } else {
        menus.open_menu = index;
    }
}

bool hover_menu_tab(MenuBarState& menus, std::size_t index) {
    if (!menus.open_menu || *menus.open_menu == index) return false;
    menus.open_menu = index;
    menus.opened_by_hover = true;
    return true;
}

void click_menu_button(MenuBarState& menus) {
    menus.opened_by_hover = false;
    if (menus.open_menu) {
        menus.open_menu.reset();
    } else {
        menus.open_menu = 0;
    }
}

gui::Point menu_list_origin(const MenuBarState& menus, std::size_t open) {
    if (menu_button_shown(menus)) return {8, 50};
    const float left = open < menus.menu_tab_x.size() ? menus.menu_tab_x[open] : 4.0f;
    return {left, 28};
}

}  // namespace app
