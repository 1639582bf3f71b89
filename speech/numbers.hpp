#pragma once
// Numbers as spoken English words: plain lower-case words, one space between them, no hyphens.
// The British form adds "and" where British speakers say it. Pure functions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "speech/dict.hpp"

namespace speech {

[[nodiscard]] std::string number_to_words(std::uint64_t n, Dialect dialect);
[[nodiscard]] std::string ordinal_to_words(std::uint64_t n, Dialect dialect);
[[nodiscard]] std::string year_to_words(std::uint64_t y, Dialect dialect);
// The words of the ASCII digits of a text, one per digit; other characters are skipped.
[[nodiscard]] std::vector<std::string> digit_words(std::string_view text);
[[nodiscard]] std::string digits_to_words(std::string_view text);
// Commas dropped, then an optional "+" and ASCII digits that fit in 64 bits.
[[nodiscard]] std::optional<std::uint64_t> parse_count(std::string_view text);
// A whole number as written (commas allowed) and an optional fraction, read digit by digit.
[[nodiscard]] std::vector<std::string> number_words(std::string_view whole, std::optional<std::string_view> fraction,
                                                    Dialect dialect);

}  // namespace speech
