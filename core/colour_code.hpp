#pragma once
// Colour codes typed by a person ("1E6BFF", "#1e6bff", " ##1E6BFF ") in the one form the editor
// stores: "#" and six lower-case hexadecimal digits.
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The stored form, or none when the text is no six-digit code. Only the two ends of the whole text
// are trimmed; any number of leading "#" is allowed.
[[nodiscard]] std::optional<std::string> parse_colour_code(std::string_view text);

}  // namespace core
