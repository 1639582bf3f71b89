#include "core/passes/word_cut.hpp"

#include <cmath>

namespace core {

std::pair<double, double> word_cut_span(std::span<const TimelineWord> words, std::size_t first, std::size_t last) {
  // fmax and fmin pass over a NaN operand, so a missing neighbour time never poisons the range.
  double start = words[first].start;
  if (first > 0) start = std::fmax(start - 0.05, words[first - 1].end);
  double end = last + 1 < words.size() ? std::fmin(words[last].end + 0.3, words[last + 1].start)
                                       : words[last].end + 0.05;
  const double low = std::fmax(start, 0.0);
  return {low, std::isnan(end) ? start : std::fmax(end, start)};
}

}  // namespace core
