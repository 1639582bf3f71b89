#pragma once
// Transcript words as the chapter finder weighs them: each word's matching key and, for a content word that
// is no stop word, the stem it is counted under. The stop-word tables, the word keys, title casing and the
// list orders of the chapter finder live with its other helpers in core/passes/chapters.hpp.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct ChapterTerm {
    std::string word;  // as the caller passed it
    std::string key;   // chapter_word_key of the word
    std::optional<std::string> stem;
    friend bool operator==(const ChapterTerm&, const ChapterTerm&) = default;
};

// The stem a content key is counted under. The finder counts keywords by their whole key, so no suffix is
// taken off: the stem is the key itself.
[[nodiscard]] std::string chapter_stem(std::string_view key);

// One term per word, in order; stop words, keys under three characters (two when one is not ASCII) and
// keys of digits only get no stem.
[[nodiscard]] std::vector<ChapterTerm> chapter_word_terms(std::span<const std::string> words);

}  // namespace core
