#pragma once
// Preparing time ranges for removal from the timeline: onto the frame grid, sorted, merged.

#include <cstdint>
#include <span>
#include <vector>

#include "core/passes/id_sets.hpp"

namespace core {

// Each (s, e) becomes (round(s x fps) / fps, round(e x fps) / fps), halves away from zero, and is
// kept when its snapped length is at least min_length - 1e-6 (a NaN bound keeps nothing).
[[nodiscard]] std::vector<TimeSpan> snap_ranges(std::uint32_t fps, std::span<const TimeSpan> ranges, double min_length);
// Stable sort by start (IEEE 754 total order); ends are not compared.
[[nodiscard]] std::vector<TimeSpan> sort_stable_ranges(std::vector<TimeSpan> ranges);
// Merges sorted ranges: a range starting at most `touch` after the last merged end extends it to the
// larger end (a NaN end leaves it). The removal of time ranges uses touch = 1e-6.
[[nodiscard]] std::vector<TimeSpan> merge_sorted_ranges(std::span<const TimeSpan> sorted, double touch);

}  // namespace core
