#pragma once
// The phoneme vocabulary (symbol to the voice model's token id) and the British and American
// pronunciation dictionaries compiled into the program. Both are rebuilt for every script and
// only read afterwards; nothing is shared between threads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace speech {

// British (gb) or American (us) speech: picks the dictionaries, number words and date order.
enum class Dialect : bool { us = false, gb = true };

using PhonemeVocabulary = std::unordered_map<char32_t, std::int64_t>;

struct DictionaryEntry {
    std::string phonemes;                                       // default pronunciation, may be empty
    std::vector<std::pair<std::string, std::string>> variants;  // (tag, phonemes) in line order
};

class PronunciationDictionary {
public:
    PronunciationDictionary();
    // The word as given, else its lower-case form when that differs; nothing else is folded.
    [[nodiscard]] const DictionaryEntry* get(std::string_view word) const;
    void insert(std::string word, DictionaryEntry entry);
    [[nodiscard]] std::size_t size() const { return map_.size(); }

private:
    std::unordered_map<std::string, DictionaryEntry> map_;
};

[[nodiscard]] PhonemeVocabulary load_vocabulary();
// Reads vocabulary JSON text; a text that is not such an object gives nothing.
[[nodiscard]] std::optional<PhonemeVocabulary> parse_vocabulary(std::string_view json);
[[nodiscard]] PronunciationDictionary load_dictionary(Dialect dialect);
[[nodiscard]] PronunciationDictionary parse_dictionary(std::string_view text);
// The (tag, phonemes) pairs of the fields after the default phonemes.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> parse_pos_variants(
    const std::vector<std::string_view>& fields);

// The stored gzip streams, for the build's own checks.
[[nodiscard]] std::string_view embedded_dictionary_stream(Dialect dialect);

}  // namespace speech
