#pragma once
// The transition kinds as people see them, shared by the inspector's "Transition in" section and the
// tools panel's Transition tool: each kind's label, the direction it moves in when none is stored (a
// kind without a direction row has none), and which strengths it offers.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/forms/transition.hpp"

namespace app {

struct TransitionRow {
    std::string_view label;
    std::optional<core::TransitionDirection> direction;  // the direction shown when none is stored
    std::string_view strengths;                          // "snb": soft, normal, bold offered
};

namespace transition_kinds_detail {
using Dir = core::TransitionDirection;
inline constexpr Dir left = Dir::Left;
inline constexpr Dir right = Dir::Right;
inline constexpr Dir up = Dir::Up;
}  // namespace transition_kinds_detail

// In the order of the kinds.
inline constexpr std::array<TransitionRow, 38> transition_rows{{
    {"None", {}, ""},
    {"Fade", {}, ""},
    {"Dissolve", {}, ""},
    {"Slide", transition_kinds_detail::left, ""},
    {"Wipe", transition_kinds_detail::right, ""},
    {"Zoom", {}, ""},
    {"Blur", {}, "snb"},
    {"Flash", {}, "nb"},
    {"Whip", transition_kinds_detail::left, "snb"},
    {"Spin", {}, ""},
    {"Cross zoom", {}, "snb"},
    {"Spin blur", {}, "snb"},
    {"Glitch", {}, "nb"},
    {"RGB split", {}, "snb"},
    {"Cover", transition_kinds_detail::left, ""},
    {"Slide over", transition_kinds_detail::left, "snb"},
    {"Squeeze", transition_kinds_detail::left, ""},
    {"Circle", {}, ""},
    {"Clock wipe", {}, ""},
    {"Blinds", transition_kinds_detail::right, ""},
    {"Doors", {}, ""},
    {"Diagonal", {}, ""},
    {"Pixelate", {}, "nb"},
    {"Shake", {}, "snb"},
    {"Light leak", {}, "snb"},
    {"Film burn", {}, "nb"},
    {"Heartbeat", {}, ""},
    {"TV off", {}, ""},
    {"Rewind", {}, "nb"},
    {"Film roll", transition_kinds_detail::up, ""},
    {"Heart", {}, ""},
    {"Star", {}, ""},
    {"Flashback", {}, "snb"},
    {"Slices", {}, ""},
    {"Iris", {}, ""},
    {"Roll", transition_kinds_detail::up, "snb"},
    {"Offset", transition_kinds_detail::left, "snb"},
    {"Spyglass", {}, "snb"},
}};

// Lower case with blanks turned into hyphens: "Cross zoom" → "cross-zoom".
[[nodiscard]] inline std::string transition_slug(std::string_view label) {
    std::string s;
    for (char c : label) s += c == ' ' ? '-' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

}  // namespace app
