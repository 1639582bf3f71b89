#pragma once
// The brand kit's logo corner: four corners, each with a hyphenated name (the one written) and a
// camelCase second spelling accepted when read.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/forms/form_rules.hpp"

namespace core {

enum class LogoCorner : std::uint8_t { TopLeft, TopRight, BottomLeft, BottomRight };

// Both spellings of each corner, in the order an error lists them.
inline constexpr std::array<std::string_view, 8> logo_corner_spellings{
    "top-left", "topLeft", "top-right", "topRight", "bottom-left", "bottomLeft", "bottom-right", "bottomRight"};

[[nodiscard]] constexpr std::string_view logo_corner_name(LogoCorner c) {
    return logo_corner_spellings[2 * static_cast<std::size_t>(c)];
}
// Either spelling, exact; else the unknown-variant error listing all eight.
[[nodiscard]] FormResult<LogoCorner> logo_corner_parse(std::string_view name);
// From JSON text at the reader: a string, or a one-member object whose value is null.
[[nodiscard]] FormResult<LogoCorner> logo_corner_from_json(JsonReader& r);
// Appends the member "logoCorner" with the written name to a brand kit's pretty text.
void json_text_field_logo_corner(JsonWriter& w, LogoCorner c);

}  // namespace core
