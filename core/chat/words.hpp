#pragma once
// Small word and weight operations that the chapter tools and the bleep display share with the
// assistant: the chapter finder's two term weights, a "0:00 Title" line reader and the starred
// spelling of a bleeped word.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

using TermCounts = std::map<std::string, double, std::less<>>;

// ln((N + 1) / (df + 0.5)) per term, never below 0.05, in the map's term order.
[[nodiscard]] std::vector<std::pair<std::string, double>> chapter_term_rarity(const TermCounts& document_counts,
                                                                              double n);
// max(ln((N + 1) / df'), 0.05) x (1 + ln tf, or 0.3 for a term seen once or not at all), per term.
[[nodiscard]] std::vector<std::pair<std::string, double>> chapter_term_weight(
    const std::set<std::string, std::less<>>& terms, const TermCounts& counts, const TermCounts& document_counts,
    double n);
// "1:02:03 Wrap up" gives ("Wrap up", 3723); none without a time and a blank after it.
[[nodiscard]] std::optional<std::pair<std::string, double>> timestamp_line(std::string_view line);
// Every letter and digit as "*", the first one kept when the word has at least two.
[[nodiscard]] std::string masked_word(std::string_view word, std::size_t letter_count);

}  // namespace core
