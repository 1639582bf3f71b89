/*
 * Builds input events from key strings and text and injects them into a test application. A
 * keystroke goes in as a press, then its text if it types any, then the release, so a view sees
 * the text while the key still counts as down.
 */
#include "gui/test_keys.hpp"

#include <algorithm>
#include <utility>

namespace gui {

KeyInput key_input_for(const Keystroke& k) {
    KeyInput in;
    in.key = k.key;
    in.modifiers = k.modifiers;
    if (k.key == "space") {
        in.key_char.emplace(1, ' ');
    } else if (k.key.size() == 1) {
        const char c = k.key[0];
        // Parallel tables: the index found in the first picks the Shift form in the second, so '1'
        // at 0 gives '!' and '/' at 19 gives '?'.
        static constexpr std::string_view plain = "1234567890-=[]\\;',./`";
        static constexpr std::string_view shifted = "!@#$%^&*()_+{}|:\"<>?~";
        if (!k.modifiers.shift) {
            in.key_char = k.key;
        } else if (c >= 'a' && c <= 'z') {
            in.key_char = std::string(1, static_cast<char>(c - 'a' + 'A'));
        } else if (const size_t i = plain.find(c); i != std::string_view::npos) {
            in.key_char = std::string(1, shifted[i]);
        } else {
            in.key_char = k.key;
        }
    } else if (!is_named_key(k.key)) {
        in.key_char = k.key;  // one non-ASCII character
    }
    return in;
}

std::expected<void, std::string> simulate_keystrokes(TestApp& t, std::string_view keys) {
    auto strokes = parse_keystrokes(keys);
    if (!strokes) return std::unexpected(strokes.error());
    for (const Keystroke& k : *strokes) {
        const KeyInput down = key_input_for(k);
        t.inject(down);
        // The press carries its character even with Ctrl held, so the modifiers decide separately
        // whether text follows.
        const bool types = down.key_char && !k.modifiers.ctrl && !k.modifiers.alt && !k.modifiers.platform;
        if (types) t.inject(TextInput{*down.key_char});
        KeyInput up = down;
        up.down = false;
        t.inject(up);
    }
    return {};
}

void simulate_typing(TestApp& t, std::string_view text) { t.inject(TextInput{std::string(text)}); }

void simulate_ime_composition(TestApp& t, std::string_view text, std::optional<size_t> caret_bytes) {
    // A caret past the end is clamped: 9 in a 5-byte text becomes 5.
    const size_t caret = std::min(caret_bytes.value_or(text.size()), text.size());
    t.inject(ImeComposition{std::string(text), std::pair<size_t, size_t>{caret, caret}});
}

}  // namespace gui
