#pragma once
// The words of tooltips, apart from the tooltip box: the built-in table that gives an element its
// tooltip by element id, and key symbols turned into words (the status line writes them so too).

#include <optional>
#include <string>
#include <string_view>

namespace app::kit {

// The stored tooltip of an element id (exact, case-sensitive match), key symbols kept.
std::optional<std::string> tip_for_id(std::string_view id);
// ⇧ ⌘ ⌥ ⌫ written as "Shift+", "Ctrl+", "Alt+" and "Backspace"; every other character is kept.
std::string key_symbols_to_words(std::string_view text);

}  // namespace app::kit
