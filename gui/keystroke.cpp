#include "gui/keystroke.hpp"

#include <algorithm>
#include <array>

namespace gui {

namespace keystroke_detail {

constexpr std::array<std::string_view, 30> kNamedKeys = {
    "space",   "enter", "tab",  "escape", "backspace", "delete",   "insert",   "left",        "right",      "up",
    "down",    "home",  "end",  "pageup", "pagedown",  "menu",     "capslock", "printscreen", "scrolllock", "pause",
    "numlock", "alt",   "ctrl", "shift",  "platform",  "function", "control",  "cmd",         "super",      "fn"};

// A single character written as itself: one printable ASCII character other than a blank and an
// upper-case letter (the notation is lower case), or one non-ASCII character in UTF-8.
bool is_character_key(std::string_view s) {
    if (s.empty()) return false;
    const auto c0 = static_cast<unsigned char>(s[0]);
    if (c0 < 0x80) return s.size() == 1 && c0 > 0x20 && c0 < 0x7F && !(c0 >= 'A' && c0 <= 'Z');
    size_t len = 0;
    if ((c0 & 0xE0) == 0xC0) len = 2;
    else if ((c0 & 0xF0) == 0xE0) len = 3;
    else if ((c0 & 0xF8) == 0xF0) len = 4;
    if (len == 0 || s.size() != len) return false;
    for (size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
    return true;
}

bool is_function_key(std::string_view s) {
    if (s.size() < 2 || s.size() > 3 || s[0] != 'f') return false;
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        n = n * 10 + (s[i] - '0');
    }
    return s[1] != '0' && n >= 1 && n <= 24;
}

// Sets the modifier that `name` names; false when it names none or names one already set.
bool apply_modifier(std::string_view name, Modifiers& m) {
    bool* flag = nullptr;
    if (name == "ctrl" || name == "control" || name == "secondary") flag = &m.ctrl;
    else if (name == "alt") flag = &m.alt;
    else if (name == "shift") flag = &m.shift;
    else if (name == "platform" || name == "cmd" || name == "super" || name == "win") flag = &m.platform;
    else if (name == "fn" || name == "function") flag = &m.function;
    if (!flag) return false;
    // "secondary-ctrl-x" names Ctrl twice: harmless, both spell the same modifier here.
    *flag = true;
    return true;
}

}  // namespace keystroke_detail

bool is_named_key(std::string_view name) {
    using namespace keystroke_detail;
    return std::find(kNamedKeys.begin(), kNamedKeys.end(), name) != kNamedKeys.end() || is_function_key(name);
}

std::expected<Keystroke, std::string> Keystroke::parse(std::string_view text) {
    using namespace keystroke_detail;
    if (text.empty()) return std::unexpected(std::string("An empty key string names no key."));
    Keystroke k;
    std::string_view rest = text;
    // Take "<modifier>-" prefixes while something follows them, so that "secondary--" is Ctrl with
    // the minus key and "-" alone is the minus key.
    for (;;) {
        const size_t dash = rest.find('-');
        if (dash == std::string_view::npos || dash == 0 || dash + 1 >= rest.size()) break;
        Modifiers m = k.modifiers;
        if (!apply_modifier(rest.substr(0, dash), m)) break;
        k.modifiers = m;
        rest.remove_prefix(dash + 1);
    }
    if (!is_character_key(rest) && !is_named_key(rest))
        return std::unexpected("\"" + std::string(text) + "\" is not a key string: \"" + std::string(rest) +
                               "\" is no key name.");
    k.key = std::string(rest);
    return k;
}

std::string Keystroke::unparse() const {
    std::string s;
    if (modifiers.ctrl) s += "ctrl-";
    if (modifiers.alt) s += "alt-";
    if (modifiers.shift) s += "shift-";
    if (modifiers.platform) s += "platform-";
    if (modifiers.function) s += "fn-";
    s += key;
    return s;
}

bool Keystroke::matches(const Keystroke& bound) const {
    if (bound.key == key && bound.modifiers == modifiers) return true;
    if (!key_char || key_char->empty() || *key_char != bound.key) return false;
    // The character already carries the Shift that typed it.
    Modifiers without_shift = modifiers;
    without_shift.shift = false;
    return bound.modifiers == without_shift || bound.modifiers == modifiers;
}

std::expected<std::vector<Keystroke>, std::string> parse_keystrokes(std::string_view text) {
    std::vector<Keystroke> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        size_t j = text.find(' ', i);
        if (j == std::string_view::npos) j = text.size();
        auto k = Keystroke::parse(text.substr(i, j - i));
        if (!k) return std::unexpected(k.error());
        out.push_back(std::move(*k));
        i = j;
    }
    if (out.empty()) return std::unexpected(std::string("An empty key string names no key."));
    return out;
}

}  // namespace gui
