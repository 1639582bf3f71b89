#pragma once
// Typing into a headless test window: key strings become key presses as the SDL back end would
// report them on a US layout (with the character a press types), followed by the typed text when
// the press types any. For tests of views that react to keys.
//
//   simulate_keystrokes(t, "secondary-z shift-/ a");
//   simulate_typing(t, "hello");            // text only, as an input method would commit it

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "gui/events.hpp"
#include "gui/keystroke.hpp"
#include "gui/test_app.hpp"

namespace gui {

// The press for one keystroke, with `key_char` filled in for character keys (US layout for what
// Shift types).
KeyInput key_input_for(const Keystroke& k);

// Presses each keystroke of `keys` (key strings separated by blanks) in the main window; a press
// that types a character (no Ctrl, Alt or platform key held) also delivers that text. An error
// sentence when a key string does not parse (nothing is pressed then).
[[nodiscard]] std::expected<void, std::string> simulate_keystrokes(TestApp& t, std::string_view keys);

// Delivers `text` as committed text.
void simulate_typing(TestApp& t, std::string_view text);

// An input method's composition step: `text` with the caret at `caret_bytes` (none: at its end).
void simulate_ime_composition(TestApp& t, std::string_view text, std::optional<size_t> caret_bytes = std::nullopt);

}  // namespace gui
