#pragma once
// The built-in table of keyboard commands: a stable id for each, the label a person reads, the
// group it is listed under, its default keys and the action it fires. A person's changed keys
// live beside it as overrides keyed by id; the table itself never changes.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gui/action.hpp"

namespace app {

struct ShortcutCommand {
    std::string_view id;
    std::string_view label;
    std::string_view group;  // "Playback", "Editing", "Clipboard", "Timeline" or "Project"
    std::vector<std::string_view> default_keys;
    std::string_view action;  // the registered action name
    // Global rows fire on Home too; the others only in the "Editor" key context.
    bool global = false;

    std::unique_ptr<gui::Action> build_action() const;
};

// The 62 rows in their stored order.
std::span<const ShortcutCommand> shortcut_commands();
// The row of `id` (exact bytes); null for an unknown id.
const ShortcutCommand* find_shortcut_command(std::string_view id);

using ShortcutOverrides = std::map<std::string, std::vector<std::string>>;

// The entries of a read personal file whose id names a row; the others are dropped.
std::vector<std::pair<std::string, std::vector<std::string>>> keep_known_shortcut_overrides(
    const std::unordered_map<std::string, std::vector<std::string>>& read);

// Removes every entry that is unknown or equal, key for key as stored, to its row's defaults.
void prune_shortcut_overrides(ShortcutOverrides& overrides);

}  // namespace app
