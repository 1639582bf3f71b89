#pragma once
// Small search steps the assistant runs over names and clips. Each walks its list from the front,
// stops at the first match and changes nothing. Names compare byte for byte: no trimming, no folding.

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/unicode.hpp"
#include "core/clip.hpp"
#include "core/clip_map.hpp"
#include "core/forms/clip_effect.hpp"
#include "core/forms/graphic.hpp"

namespace core {

// True when a listed clip covers t strictly inside (start < t < start + duration). Ids not in the map
// are passed over; a NaN time is covered by nothing.
[[nodiscard]] bool clip_covering_time(std::span<const std::string> ids, const ClipMap& clips, double t);
// True when a listed media clip has a mask other than the background blur (a person mask that blurs,
// inverted). Other kinds and clips without a readable mask are passed over.
[[nodiscard]] bool clip_with_mask(std::span<const std::string> ids, const ClipMap& clips);

// The first row whose name, lower-cased (full Unicode mapping), equals `lower`; the caller lower-cases.
template <class Row, class NameOf>
[[nodiscard]] const Row* find_by_name_ci(std::span<const Row> rows, std::string_view lower, NameOf&& name_of) {
    for (const Row& row : rows)
        if (base::to_lower(std::string_view(name_of(row))) == lower) return &row;
    return nullptr;
}

// True when a row's name equals `name` exactly.
template <class Row, class NameOf>
[[nodiscard]] bool find_by_name(std::span<const Row> rows, std::string_view name, NameOf&& name_of) {
    for (const Row& row : rows)
        if (std::string_view(name_of(row)) == name) return true;
    return false;
}

// Motion preset names by index.
inline constexpr std::array<std::string_view, 17> motion_in_preset_names{
    "none",          "zoom-in",        "zoom-out",    "pan-left", "pan-right", "pop-in",
    "slide-in-left", "slide-in-right", "slide-in-up", "drop-in",  "spin-in",   "punch-in",
    "bounce",        "pulse",          "spin",        "wiggle",   "float"};
// Infographic command names in the order of DiagramKind ("one-to-four" stands for oneToFour).
inline constexpr std::array<std::string_view, 7> diagram_command_names{"flow",  "branch",   "one-to-four", "compare",
                                                                       "steps", "timeline", "cycle"};

[[nodiscard]] std::optional<ClipEffectKind> clip_effect_kind_find_by_name(std::string_view name);
// The preset's index; "none" is index 0, a found preset.
[[nodiscard]] std::optional<std::size_t> motion_in_preset_find_by_name(std::string_view name);
[[nodiscard]] std::optional<DiagramKind> diagram_kind_find_by_name(std::string_view name);

}  // namespace core
