#pragma once
// The key map: the built-in command table plus the person's changed keys, turned into the UI
// framework's key bindings. Changing one command's keys takes them away from whichever command
// held them; four ready-made key sets (presets) can replace all changes at once. The changes are
// kept in shortcuts.json beside the project store folder. UI thread only.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/file_guard.hpp"
#include "app/vexel/shortcuts/shortcut_commands.hpp"
#include "gui/app.hpp"
#include "gui/keys.hpp"
#include "gui/keystroke.hpp"

namespace app {

struct PresetRow {
    std::string_view id;
    std::vector<std::string_view> keys;
};

struct ShortcutPreset {
    std::string_view name;
    std::vector<PresetRow> rows;  // applied in order: each row takes its keys from other commands
};

// "Korvane", "Like Premiere Pro", "Like Final Cut Pro", "Like DaVinci Resolve".
std::span<const ShortcutPreset> shortcut_presets();

// Non-empty, and parses as a keystroke once every "secondary-" is read as "ctrl-".
bool is_valid_key_string(std::string_view keys);
// False exactly for the keys that text fields handle themselves (exact strings).
bool key_free_for_shortcut(std::string_view keys);
// A key press as a key string: "alt-", "secondary-", "shift-" in that order, then the key's name;
// none for a modifier pressed alone.
std::optional<std::string> keystroke_to_key_string(const gui::Keystroke& press);
// The label a person reads: "secondary-shift-z" gives "Ctrl+Shift+Z".
std::string key_string_label(std::string_view keys);

class Keymap {
public:
    // Keys of a command: its override, else its defaults; none for an unknown id.
    std::vector<std::string> current_keys(std::string_view id) const;
    const ShortcutOverrides& overrides() const { return overrides_; }
    const std::optional<std::filesystem::path>& path() const { return path_; }

    // One binding per valid key of every command (global rows have no key context, the others
    // "Editor"), then the text fields' own bindings with every command key kept from them. None
    // while a capture runs.
    std::vector<gui::KeyBinding> build_key_bindings() const;
    // Keys an editor command uses that must still reach a focused text field as typing, sorted.
    std::vector<std::string> keys_typed_in_text_fields() const;

    // Gives `id` the valid ones of `keys`, takes them from other commands, saves and re-registers.
    void rebind_command(std::string_view id, std::vector<std::string> keys);
    // Replaces all changes by preset `index` (an index past the last does nothing).
    void apply_preset(std::size_t index);
    // The first preset the current keys equal exactly.
    std::optional<std::size_t> active_preset() const;

    // Reads the person's file (a missing or damaged one leaves the defaults) and remembers its path.
    void load_shortcuts(const std::filesystem::path& file);
    // Writes the overrides safely to the remembered path, or deletes the file when there are none.
    // Failures leave the keys in memory as they are. A file another program changed since it was read
    // or written here is left as it is until the person chooses (file_changed_elsewhere).
    void save_shortcuts() const;
    // The keys changed here wait: the file holds another program's change.
    [[nodiscard]] bool file_changed_elsewhere() const { return held_; }
    // The person's answers: the keys in the file as it is now, or the keys here written over it.
    void use_file_keys();
    void replace_file_keys();

    // While a capture runs no binding is registered, so every press reaches the capture.
    bool capturing() const { return capturing_; }
    void set_capturing(bool on);

    // Called after every change of the bindings; the application re-registers them.
    std::function<void()> on_bindings_changed;

private:
    void bindings_changed() const {
        if (on_bindings_changed) on_bindings_changed();
    }
    std::optional<std::filesystem::path> path_;
    mutable KnownFiles known_;  // the file as it was last read or written here
    mutable bool held_ = false;
    ShortcutOverrides overrides_;
    bool capturing_ = false;
};

// The process-wide key map.
Keymap& keymap();

// Replaces the application's key bindings by the text fields' own and those of `keymap`; while a
// capture runs none at all, so every press reaches the capture.
void register_key_bindings(gui::App& app, const Keymap& keymap);

// The shortcuts file's text: pretty JSON with a two-blank indent, ids in byte order, no line end
// after the closing brace.
std::string shortcuts_file_text(const ShortcutOverrides& overrides);

// A captured key stored into a command's keys: equal keys leave first, then the key replaces key
// `index` (when still inside the list) or is appended (`index` none: an added key).
std::vector<std::string> keys_with_captured(std::vector<std::string> current, const std::string& key,
                                            std::optional<std::size_t> index);

}  // namespace app
