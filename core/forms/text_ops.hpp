#pragma once
// Small text operations many parts share. UTF-8 in and out; a character is one Unicode scalar value
// and is never cut in two. None keeps state or fails.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/function_ref.hpp"

namespace core {

// The run from the first ASCII digit on while each character is an ASCII digit or a full stop
// ("score: 8.5/10" gives "8.5"); empty when there is no digit.
[[nodiscard]] std::string first_number_text(std::string_view text);
// The ASCII digits at the very start ("12. Intro" gives "12").
[[nodiscard]] std::string take_leading_digits(std::string_view text);
// The characters from last to first, as UTF-8.
[[nodiscard]] std::string reversed_chars_to_string(std::span<const char32_t> chars);
// The first n characters, or the whole text when it has n or fewer.
[[nodiscard]] std::string take_chars(std::string_view text, std::size_t n);
// Keeps letters (Alphabetic), numbers (Nd, Nl, No) and the ASCII apostrophe; drops everything else.
[[nodiscard]] std::string keep_alnum_apostrophe(std::string_view text);
// Passes each line (with its line feed, when it has one) through `scrub_line` and joins the results;
// an empty text gives the empty text without a call.
[[nodiscard]] std::string scrub_split_pieces(std::string_view text,
                                             base::FunctionRef<std::string(std::string_view)> scrub_line);

}  // namespace core
