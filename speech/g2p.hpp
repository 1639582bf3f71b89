#pragma once
// Words to phonemes: the lexicon of one script (dictionaries, special words, custom
// pronunciations), the part-of-speech choice from the word before, suffix rules, and the
// fallbacks down to letter-to-sound rules, which always give an answer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "speech/dict.hpp"

namespace speech {

struct WordPhonemes {
    std::string phonemes;
    bool known = true;  // false only when the letter-to-sound rules made the phonemes

    friend bool operator==(const WordPhonemes&, const WordPhonemes&) = default;
};

class Lexicon {
public:
    // Loads the dialect's dictionaries: British looks in the American one for what it lacks.
    explicit Lexicon(Dialect dialect);
    // From given dictionaries, for tests and tools.
    Lexicon(PronunciationDictionary primary, std::optional<PronunciationDictionary> fallback);

    [[nodiscard]] const DictionaryEntry* find(std::string_view word) const;

    PronunciationDictionary primary;
    std::unordered_map<std::string, std::string> special_words;
    std::unordered_map<std::string, std::string> custom;  // lower-cased word -> pronunciation text
    std::optional<PronunciationDictionary> fallback;
};

[[nodiscard]] std::string choose_pos_variant(const DictionaryEntry& entry, std::optional<std::string_view> previous);
[[nodiscard]] std::string add_plural_ending(std::string_view phonemes);
[[nodiscard]] std::string add_past_ending(std::string_view phonemes);

[[nodiscard]] std::string fold_accents(std::string_view text);
// Letter names of capitals A-Z, in order.
[[nodiscard]] std::vector<std::string> spell_letters(std::string_view capitals);
[[nodiscard]] std::string letters_to_sounds(std::string_view lower_word);

[[nodiscard]] WordPhonemes lexicon_lookup(const Lexicon& lexicon, std::string_view word,
                                          std::optional<std::string_view> previous, unsigned depth);
[[nodiscard]] std::optional<std::string> split_compound(const Lexicon& lexicon, std::string_view word);
[[nodiscard]] std::vector<WordPhonemes> words_to_phonemes(const Lexicon& lexicon,
                                                          const std::vector<std::string>& words);

}  // namespace speech
