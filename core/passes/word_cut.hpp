#pragma once
// The time range to remove when a run of transcript words is cut, with a little breathing room on
// each side that never reaches into the neighbouring words.
#include <cstddef>
#include <span>
#include <utility>

#include "core/passes/transcript_words.hpp"

namespace core {

// Words `first` to `last` (first <= last < words.size()): from 0.05 s before the first word (not
// before the previous word's end, not below 0) to 0.3 s after the last (not past the next word's
// start), or 0.05 s after the last word of the list.
[[nodiscard]] std::pair<double, double> word_cut_span(std::span<const TimelineWord> words, std::size_t first,
                                                      std::size_t last);

}  // namespace core
