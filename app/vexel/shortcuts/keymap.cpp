/*
 * Holds the shortcut keys in memory and on disk and turns them into live bindings. load_shortcuts
 * fills the overrides from a file, and current_keys is the lookup through which bindings,
 * rebinding and preset matching read them, so an override counts the same everywhere.
 * rebind_command changes the overrides, saves them and fires on_bindings_changed, whose handler is
 * expected to reach register_key_bindings. Nothing is saved until load_shortcuts has set a path,
 * and known_ and held_ stop a save from running over a file changed elsewhere.
 */
#include "app/vexel/shortcuts/keymap.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/kit/tip_texts.hpp"
#include "app/shell/file_guard.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/json.hpp"
#include "gui/keys_layer.hpp"

namespace app {

namespace {

// The keys the text input binds in its own "TextInput" context.
constexpr std::array<std::string_view, 21> text_field_keys = {
    "backspace",
    "delete",
    "left",
    "right",
    "shift-left",
    "shift-right",
    "secondary-a",
    "secondary-v",
    "secondary-c",
    "secondary-x",
    "secondary-z",
    "secondary-shift-z",
    "shift-secondary-z",
    "ctrl-y",
    "secondary-y",
    "home",
    "end",
    "enter",
    "escape",
    "shift-backspace",
    "shift-delete",
};

// Replaces each "secondary-" with "ctrl-" and copies everything else byte by byte; the 10 is the
// length of "secondary-". "secondary--" becomes "ctrl--", so the minus key itself survives.
std::string keymap_ctrl_form(std::string_view keys) {
    std::string out;
    for (std::size_t i = 0; i < keys.size();) {
        if (keys.substr(i).starts_with("secondary-")) {
            out += "ctrl-";
            i += 10;
        } else {
            out += keys[i++];
        }
    }
    return out;
}

// Order counts: the same keys listed in another order are not equal, so such a command is stored
// as an override and keeps a preset from matching.
bool keys_equal(const std::vector<std::string>& a, std::span<const std::string_view> b) {
    return std::ranges::equal(a, b);
}

}  // namespace

// Rows list only what differs from the default keys, so the first preset has none. When a row
// takes a key that another command has by default, that command needs a row of its own, as
// active_preset expects the full defaults of unlisted commands. The list is built once and lives
// as long as the process, so spans into it stay valid.
std::span<const ShortcutPreset> shortcut_presets() {
    static const std::vector<ShortcutPreset> presets = {
        {"Korvane", {}},
        {"Like Premiere Pro",
         {{"split", {"secondary-k"}},
          {"snapping", {"s"}},
          {"zoom-fit", {"\\"}},
          {"zoom-in", {"=", "secondary-="}},
          {"zoom-out", {"-", "secondary--"}},
          {"nudge-left", {"alt-left"}},
          {"nudge-right", {"alt-right"}},
          {"transition", {"secondary-d"}},
          {"duplicate", {"secondary-shift-d"}},
          {"clear-in-out", {"secondary-shift-x"}}}},
        {"Like Final Cut Pro",
         {{"split", {"secondary-b"}},
          {"disable", {"v"}},
          {"trim-start", {"alt-["}},
          {"trim-end", {"alt-]"}},
          {"big-preview", {"secondary-shift-f"}}}},
        {"Like DaVinci Resolve",
         {{"split", {"secondary-b", "secondary-\\"}},
          {"disable", {"d"}},
          {"trim-start", {"shift-["}},
          {"trim-end", {"shift-]"}},
          {"loop", {"secondary-/"}},
          {"big-preview", {"p"}},
          {"ripple-delete", {"delete", "shift-backspace"}},
          {"delete", {"backspace"}}}},
    };
    return presets;
}

bool is_valid_key_string(std::string_view keys) {
    return !keys.empty() && gui::Keystroke::parse(keymap_ctrl_form(keys)).has_value();
}

// The comparison is by spelling, which is why the list holds both "secondary-shift-z" and
// "shift-secondary-z".
bool key_free_for_shortcut(std::string_view keys) {
    return std::ranges::find(text_field_keys, keys) == text_field_keys.end();
}

// Ctrl is written as "secondary-", so Ctrl+Shift+K gives "secondary-shift-k". The fixed modifier
// order matters because keys are compared as plain strings when they are taken from other
// commands.
std::optional<std::string> keystroke_to_key_string(const gui::Keystroke& press) {
    static constexpr std::array<std::string_view, 7> modifier_keys = {"alt",     "cmd",      "ctrl",    "shift",
                                                                      "control", "platform", "function"};
    if (press.key.empty() || std::ranges::find(modifier_keys, press.key) != modifier_keys.end()) return std::nullopt;
    std::string out;
    if (press.modifiers.alt) out += "alt-";
    if (press.modifiers.ctrl) out += "secondary-";
    if (press.modifiers.shift) out += "shift-";
    out += press.key;
    return out;
}

std::string key_string_label(std::string_view keys) {
    std::string text;
    // Strips one prefix per pass, in whatever order they come, and ends on the first pass that
    // finds none. "secondary--" loses its prefix once and leaves "-", which matches no prefix.
    for (bool more = true; more;) {
        more = false;
        for (auto [prefix, symbol] : {std::pair<std::string_view, std::string_view>{"secondary-", "\u2318"},
                                      {"alt-", "\u2325"},
                                      {"shift-", "\u21E7"},
                                      {"ctrl-", "Ctrl+"}}) {
            if (keys.starts_with(prefix)) {
                text += symbol;
                keys.remove_prefix(prefix.size());
                more = true;
                break;
            }
        }
    }
    static const std::unordered_map<std::string_view, std::string_view> names = {
        {"up", "\u2191"},  {"down", "\u2193"}, {"left", "\u2190"},      {"right", "\u2192"},
        {"end", "End"},    {"home", "Home"},   {"space", "Space"},      {"enter", "Enter"},
        {"delete", "Del"}, {"escape", "Esc"},  {"backspace", "\u232B"},
    };
    if (auto it = names.find(keys); it != names.end()) {
        text += it->second;
    } else {
        // Only the letters a to z are raised, so "f5" reads "F5" and the bytes of a non-ASCII key
        // pass through unchanged.
        for (char c : keys) text += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return kit::key_symbols_to_words(text);
}

// An override with an empty list still counts: the command then has no key and does not fall back
// to its defaults.
std::vector<std::string> Keymap::current_keys(std::string_view id) const {
    if (auto it = overrides_.find(std::string(id)); it != overrides_.end()) return it->second;
    const ShortcutCommand* row = find_shortcut_command(id);
    if (!row) return {};
    return {row->default_keys.begin(), row->default_keys.end()};
}

std::vector<gui::KeyBinding> Keymap::build_key_bindings() const {
    std::vector<gui::KeyBinding> bindings;
    if (capturing_) return bindings;
    for (const ShortcutCommand& row : shortcut_commands()) {
        for (const std::string& keys : current_keys(row.id)) {
            // A key that does not parse is passed over alone; the command's other keys are still
            // bound.
            if (!is_valid_key_string(keys)) continue;
            auto binding = gui::KeyBinding::make(keys, row.build_action(),
                                                 row.global ? std::nullopt : std::optional<std::string_view>("Editor"));
            if (binding) bindings.push_back(std::move(*binding));
        }
    }
    // The text fields' bindings come after the commands, and the multi-line fields' arrows after the
    // keys kept from the commands: at the same depth the later binding wins, so Up and Down move the
    // caret in a text area although the editor uses them too.
    std::vector<gui::KeyBinding> field = kit::text_input_key_bindings();
    const auto in_area = [](const gui::KeyBinding& b) { return b.context && b.context->contains("TextArea"); };
    // Moves the text area bindings behind the others, keeping the order within both groups, and
    // returns that rear part. It is moved out into its own list before the erase, so it can be
    // added last.
    const auto area = std::ranges::stable_partition(field, [&](const gui::KeyBinding& b) { return !in_area(b); });
    std::vector<gui::KeyBinding> area_bindings(std::make_move_iterator(area.begin()),
                                               std::make_move_iterator(area.end()));
    field.erase(area.begin(), area.end());
    for (gui::KeyBinding& b : field) bindings.push_back(std::move(b));
    std::vector<std::string> typed = keys_typed_in_text_fields();
    // Shift+S types a capital S; it is kept from the commands whether or not one of them uses it.
    typed.emplace_back("shift-s");
    for (const std::string& keys : typed) {
        // The key gets an action that does nothing inside text fields. With "v" bound to a
        // command, as one preset does, pressing v in a field types the letter.
        auto binding = gui::KeyBinding::make(keys, std::make_unique<gui::NoAction>(), "TextInput");
        if (binding) bindings.push_back(std::move(*binding));
    }
    for (gui::KeyBinding& b : area_bindings) bindings.push_back(std::move(b));
    return bindings;
}

std::vector<std::string> Keymap::keys_typed_in_text_fields() const {
    std::vector<std::string> keys;
    for (const ShortcutCommand& row : shortcut_commands()) {
        for (std::string& k : current_keys(row.id)) {
            // Every command's key, a global row's Ctrl keys too: typing in a field never runs a
            // command. The field's own editing keys stay the field's.
            if (!is_valid_key_string(k) || !key_free_for_shortcut(k)) continue;
            // Moving is fine here, as current_keys returned a copy and the overrides keep their
            // strings.
            keys.push_back(std::move(k));
        }
    }
    // Sorting comes first because unique drops only neighbouring duplicates, such as a key held by
    // two commands.
    std::ranges::sort(keys);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// Invalid keys are dropped first, so they take nothing from other commands. An unknown id changes
// nothing, while a list left empty leaves the command without keys.
void Keymap::rebind_command(std::string_view id, std::vector<std::string> keys) {
    std::erase_if(keys, [](const std::string& k) { return !is_valid_key_string(k); });
    const ShortcutCommand* row = find_shortcut_command(id);
    if (!row) return;
    for (const ShortcutCommand& other : shortcut_commands()) {
        if (other.id == row->id) continue;
        std::vector<std::string> held = current_keys(other.id);
        const auto taken = [&](const std::string& k) { return std::ranges::find(keys, k) != keys.end(); };
        // Commands that lose nothing are skipped, so they get no needless override.
        if (std::ranges::none_of(held, taken)) continue;
        std::erase_if(held, taken);
        // The loser keeps its remaining keys as an override: {"s", "n"} losing "s" becomes {"n"}.
        // If nothing remains, the empty list is stored, or its defaults would bring the taken key
        // back.
        overrides_[std::string(other.id)] = std::move(held);
    }
    // Keys equal to the defaults are stored as no override at all, which keeps the file to real
    // changes.
    if (keys_equal(keys, row->default_keys)) {
        overrides_.erase(std::string(row->id));
    } else {
        overrides_[std::string(row->id)] = std::move(keys);
    }
    prune_shortcut_overrides(overrides_);
    save_shortcuts();
    bindings_changed();
}

void Keymap::apply_preset(std::size_t index) {
    const auto presets = shortcut_presets();
    if (index >= presets.size()) return;
    // Clearing first makes the rows start from the defaults, not from earlier changes. The calls
    // around the loop matter for a preset without rows: rebind_command never runs then, so only
    // they announce and save the reset.
    overrides_.clear();
    bindings_changed();
    for (const PresetRow& r : presets[index].rows) rebind_command(r.id, {r.keys.begin(), r.keys.end()});
    save_shortcuts();
}

// Commands without a row in the preset must have exactly their default keys, so untouched keys
// match the first preset.
std::optional<std::size_t> Keymap::active_preset() const {
    const auto presets = shortcut_presets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const bool matches = std::ranges::all_of(shortcut_commands(), [&](const ShortcutCommand& row) {
            std::span<const std::string_view> expected = row.default_keys;
            for (const PresetRow& r : presets[i].rows)
                if (r.id == row.id) expected = r.keys;
            return keys_equal(current_keys(row.id), expected);
        });
        if (matches) return i;
    }
    return std::nullopt;
}

// Announced both ways: turning capture on empties the bindings, turning it off builds them again.
void Keymap::set_capturing(bool on) {
    capturing_ = on;
    bindings_changed();
}

namespace {

// All or nothing: one malformed part rejects the whole text, so no half-read set of keys is used.
// If an id occurs twice, its later list wins.
std::optional<ShortcutOverrides> read_shortcuts_text(std::string_view text) {
    core::JsonReader r(text);
    std::unordered_map<std::string, std::vector<std::string>> read;
    if (!r.begin_object("a map of shortcuts")) return std::nullopt;
    for (;;) {
        auto key = r.next_key();
        if (!key) return std::nullopt;
        // Two levels of result: a failed read was handled above, while an empty value here means
        // the object has ended.
        if (!*key) break;
        std::string id(**key);
        if (!r.begin_array("a list of keys")) return std::nullopt;
        std::vector<std::string> keys;
        for (;;) {
            auto more = r.next_element();
            if (!more) return std::nullopt;
            if (!*more) break;
            auto s = r.read_string();
            if (!s) return std::nullopt;
            keys.push_back(std::move(*s));
        }
        read[std::move(id)] = std::move(keys);
    }
    if (!r.finish()) return std::nullopt;
    ShortcutOverrides kept;
    for (auto& [id, keys] : keep_known_shortcut_overrides(read)) kept[std::move(id)] = std::move(keys);
    return kept;
}

}  // namespace

void Keymap::load_shortcuts(const std::filesystem::path& file) {
    const auto bytes = core::read_file_bytes(file);
    overrides_ = (bytes ? read_shortcuts_text(*bytes) : std::nullopt).value_or(ShortcutOverrides{});
    path_ = file;
    // Notes the very bytes that were parsed, so known_ describes what the overrides came from.
    known_.note(file, bytes ? content_as_seen(file, *bytes) : file_as_seen(file));
    held_ = false;
    bindings_changed();
}

void Keymap::use_file_keys() {
    if (path_) load_shortcuts(*path_);
}

void Keymap::replace_file_keys() {
    if (!path_) return;
    // Forgets the remembered contents first, since save_shortcuts checks against them and would
    // hold the keys back again.
    known_.forget(*path_);
    save_shortcuts();
}

std::string shortcuts_file_text(const ShortcutOverrides& overrides) {
    std::string out = "{";
    bool first = true;
    for (const auto& [id, keys] : overrides) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        core::json_append_string(out, id);
        // A command without keys is written as "[]", since leaving it out would give it its
        // defaults at the next load.
        out += ": [";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            out += i == 0 ? "\n    " : ",\n    ";
            core::json_append_string(out, keys[i]);
        }
        out += keys.empty() ? "]" : "\n  ]";
    }
    out += overrides.empty() ? "}" : "\n}";
    return out;
}

void Keymap::save_shortcuts() const {
    if (!path_) return;
    // Asked before either branch, because the removal below has no check of its own.
    held_ = !known_.may_write(*path_);
    if (held_) return;
    if (overrides_.empty()) {
        std::error_code ec;
        std::filesystem::remove(*path_, ec);
        // Notes what is on disk after the attempt, whether or not the removal worked.
        known_.note(*path_, file_as_seen(*path_));
        return;
    }
    // Only a change made elsewhere holds the keys back; another write failure leaves held_ false.
    held_ = write_if_unchanged(known_, *path_, shortcuts_file_text(overrides_)) == changed_elsewhere();
}

void register_key_bindings(gui::App& app, const Keymap& keymap) {
    gui::Keyboard& keyboard = gui::Keyboard::of(app);
    // Old bindings go first so that repeated calls don't pile up. During a capture the function
    // ends right after this, so even the quit key is off.
    keyboard.clear_key_bindings();
    if (keymap.capturing()) return;
    keyboard.bind_keys(keymap.build_key_bindings());
    std::vector<gui::KeyBinding> quit;
    if (auto binding = gui::KeyBinding::make("secondary-q", std::make_unique<Quit>(), std::nullopt))
        quit.push_back(std::move(*binding));
    keyboard.bind_keys(std::move(quit));
}

// Created on first use and never deleted, so it can still be used while other statics are
// destroyed at exit.
Keymap& keymap() {
    static Keymap* map = new Keymap();
    return *map;
}

std::vector<std::string> keys_with_captured(std::vector<std::string> current, const std::string& key,
                                            std::optional<std::size_t> index) {
    // Removing the key first prevents duplicates but can shorten the list past `index`. For {"a",
    // "b"} with "b" at index 1, {"a"} remains, 1 is outside it, and appending gives {"a", "b"}
    // again. With "c" at index 0 the result is {"c", "b"}.
    std::erase(current, key);
    if (index && *index < current.size()) {
        current[*index] = key;
    } else {
        current.push_back(key);
    }
    return current;
}

}  // namespace app
