#pragma once
// The window's own menu bar and its drop-down list, apart from the root view so the menu bar's
// operations build without the whole editor's state. UI thread.
#include <cstddef>
#include <optional>
#include <vector>

namespace app {

struct Vexel;

struct MenuBarState {
    bool menu_bar_on = false;              // the window draws its own menu bar (set for a real window)
    std::optional<std::size_t> open_menu;  // index into build_app_menus()
    bool opened_by_hover = false;          // the open menu came from moving onto its tab
    std::vector<float> menu_tab_x;         // left edge of each wide tab as last painted
    float window_height = 0;               // the content height taken at the start of every render
    float window_width = 0;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] MenuBarState& menus_of(Vexel& v);
[[nodiscard]] const MenuBarState& menus_of(const Vexel& v);

}  // namespace app
