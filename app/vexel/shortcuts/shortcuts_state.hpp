#pragma once
#include <optional>
#include <string>

#include "app/vexel/shortcuts/shortcut_capture.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "gui/task.hpp"

namespace app {

struct Vexel;

// The shortcuts overlay and the key capture of its shortcut editor.
struct ShortcutsState {
    bool help_open = false;
    ShortcutCapture capture{keymap()};
    // "Show me →" rings the element it took the person to (its element id) for a few seconds.
    std::optional<std::string> show_me_point;
    std::optional<gui::Task<void>> show_me_point_task;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] ShortcutsState& shortcuts_of(Vexel& v);
[[nodiscard]] const ShortcutsState& shortcuts_of(const Vexel& v);

}  // namespace app
