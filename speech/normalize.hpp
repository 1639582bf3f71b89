#pragma once
// Turns a narration script into what is said: addresses, handles, sums of money, times, dates,
// numbers and abbreviations become words, punctuation becomes pause marks, blank lines become
// paragraph breaks. Any thread may call it at once.
#include <string>
#include <string_view>
#include <vector>

#include "speech/dict.hpp"

namespace speech {

struct TextToken {
    enum class Kind { word, punctuation, paragraph };
    Kind kind = Kind::word;
    std::string source_text;         // word: the script's own text it stands for
    std::vector<std::string> words;  // word: what to say, in order (may be empty)
    char32_t mark = 0;               // punctuation: . , ! ? ; : or …

    friend bool operator==(const TextToken&, const TextToken&) = default;
};

[[nodiscard]] std::vector<TextToken> normalize_text(std::string_view script, Dialect dialect);
// The pieces of a handle or hashtag name at separators and case changes, in their own case.
[[nodiscard]] std::vector<std::string> split_identifier(std::string_view name);

}  // namespace speech
