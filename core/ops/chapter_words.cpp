#include "core/ops/chapter_words.hpp"

#include "core/passes/chapters.hpp"

namespace core {

std::string chapter_stem(std::string_view key) { return std::string(key); }

std::vector<ChapterTerm> chapter_word_terms(std::span<const std::string> words) {
    std::vector<ChapterTerm> out;
    out.reserve(words.size());
    for (const std::string& word : words) {
        ChapterTerm term{word, chapter_word_key(word), std::nullopt};
        if (is_content_word(term.key) && !is_stop_word(term.key)) term.stem = chapter_stem(term.key);
        out.push_back(std::move(term));
    }
    return out;
}

}  // namespace core
