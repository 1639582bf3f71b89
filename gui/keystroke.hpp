#pragma once
// Keystrokes in the framework's key notation: lower case, modifier prefixes ending in a hyphen, then
// the key's name ("space", "left", "f5") or the character itself ("j", "?", "-", "\"). Modifiers may
// come in any order: "alt-secondary-c" and "secondary-alt-c" are the same keystroke. "secondary" is
// the platform's main command modifier, which is Ctrl here.

#include <expected>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "gui/events.hpp"

namespace gui {

struct Keystroke {
    Modifiers modifiers;
    // The key's name, lower case: a single character for character keys, else a name such as
    // "space", "enter", "left", "f5".
    std::string key;
    // What the key typed with the held modifiers, when the platform says so: "?" for Shift with "/",
    // "A" for Shift with "a". Set on events only; parsed keystrokes leave it empty.
    std::optional<std::string> key_char;

    // Parses one keystroke ("secondary-shift-z", "?", "shift-/", "secondary--", "alt-["). The
    // sentence says what is wrong when it does not parse.
    [[nodiscard]] static std::expected<Keystroke, std::string> parse(std::string_view text);
    // The keystroke written back in the notation, modifiers in the order ctrl, alt, shift, platform,
    // fn ("ctrl-shift-z").
    std::string unparse() const;

    // Whether a pressed keystroke (this) fires a binding written as `bound`: the same key with the
    // same modifiers, or the character the press typed (`key_char`) with the same modifiers less the
    // Shift that made the character, so that "?" and "shift-/" both match Shift with "/".
    bool matches(const Keystroke& bound) const;

    friend bool operator==(const Keystroke& a, const Keystroke& b) {
        return a.modifiers == b.modifiers && a.key == b.key;
    }
};

// A key sequence of one or more keystrokes separated by blanks ("ctrl-k ctrl-s").
[[nodiscard]] std::expected<std::vector<Keystroke>, std::string> parse_keystrokes(std::string_view text);

// True for the names the parser accepts as named (non-character) keys.
bool is_named_key(std::string_view name);

inline std::ostream& operator<<(std::ostream& os, const Keystroke& k) { return os << k.unparse(); }

// A key press as the window reports it.
struct KeyDownEvent {
    Keystroke keystroke;
    bool is_held = false;  // an automatic repeat of a key held down
};

struct KeyUpEvent {
    Keystroke keystroke;
};

}  // namespace gui
