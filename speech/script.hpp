#pragma once
// A narration script to the chunks of model ids that the voice speaks one run at a time, with
// where each word lies in its chunk and how the chunk ends (which sets the pause after it).
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "speech/dict.hpp"

namespace speech {

enum class ChunkEnd { Cut, Sentence, Paragraph };

struct ChunkWord {
    std::string text;
    std::size_t id_start = 0;  // index in ids of the word's first id
    std::size_t id_end = 0;    // just after its last id

    friend bool operator==(const ChunkWord&, const ChunkWord&) = default;
};

struct PhonemeChunk {
    std::string text;
    std::vector<std::int64_t> ids;  // 0, the phoneme ids, 0
    std::vector<ChunkWord> words;
    ChunkEnd end = ChunkEnd::Sentence;
};

struct ScriptIds {
    std::vector<PhonemeChunk> chunks;
    std::vector<std::string> guessed_words;
};

struct ScriptError {
    enum class Kind { Empty, TooLong, NotEnglish };
    Kind kind = Kind::Empty;
    [[nodiscard]] std::string message() const;
};

inline constexpr std::size_t max_script_chars = 30'000;
inline constexpr std::size_t chunk_symbol_budget = 400;

[[nodiscard]] std::expected<ScriptIds, ScriptError> script_to_ids(
    std::string_view script, Dialect dialect,
    const std::unordered_map<std::string, std::string>& custom_pronunciations);

}  // namespace speech
