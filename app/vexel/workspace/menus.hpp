#pragma once
// The editor's application menus and the texts the menu bar shows: the shortcut beside an entry,
// looked up from the key bindings when the list is drawn, and the ids and probe names of entries.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/keys.hpp"
#include "gui/menu.hpp"

namespace app {

// File, Edit, View, Playback and Help, in that order.
std::vector<gui::Menu> build_app_menus();
// The same menus, built once: the window's strip and lists read their names and items every frame.
const std::vector<gui::Menu>& app_menus();

// The shortcut of an action from its bindings in the framework's order: the first binding of one
// keystroke, written as "Ctrl+Shift+Z"; none when no binding has a single keystroke.
std::optional<std::string> menu_shortcut_text(std::span<const gui::KeyBinding* const> bindings);

// "menu-" and the label's slug: letters and digits kept (A to Z lower-cased), runs of anything
// else one "-", none at either end.
std::string menu_item_id(std::string_view label);

// The probe name of an open menu's entry: "menu-item-" and the label in lower case with every
// blank, "/" and "…" made "-".
std::string menu_entry_probe_name(std::string_view label);

}  // namespace app
