#pragma once
// Heard words and the small encodings that cross between the editor and its captions worker: words of
// a progress line, the skip list of a request, the raw sound file, the tail of the worker's error
// output; the word clean-up after a transcription; caption lines and SubRip subtitle text.
//
// Everything here is a plain function of its input and safe on any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.hpp"

namespace captions {

inline constexpr double sample_rate = 16000.0;

// One heard word: seconds from the first sample of the sound handed to the run.
struct SpeechWord {
    std::string text;
    double start = 0;
    double end = 0;
    friend bool operator==(const SpeechWord&, const SpeechWord&) = default;
};

// A stretch of sound as sample indexes [start, end); the skip list names finished parts this way.
using SoundRange = std::pair<std::uint64_t, std::uint64_t>;

// Stable sort by start under the IEEE total order (-0 before +0, NaNs at the ends by sign).
void sort_speech_words(std::vector<SpeechWord>& words);

// [text, start, end] per word; a time that is not finite is written as null.
[[nodiscard]] core::JsonValue speech_words_to_json(std::span<const SpeechWord> words);
// One element of a line's words: an array whose item 0 is a string and items 1 and 2 numbers.
[[nodiscard]] std::optional<SpeechWord> word_from_json(const core::JsonValue& element);
// The words of the elements that word_from_json accepts, in order.
[[nodiscard]] std::vector<SpeechWord> words_from_json(std::span<const core::JsonValue> elements);

[[nodiscard]] core::JsonValue skip_to_json(std::span<const SoundRange> skip);
// Elements that are arrays whose first two items are non-negative whole numbers (written without
// fraction or exponent); further items are ignored, other elements dropped.
[[nodiscard]] std::vector<SoundRange> skip_from_json(std::span<const core::JsonValue> elements);

// Raw sound file: little-endian IEEE-754 floats, no header. A short last group is ignored.
[[nodiscard]] std::vector<std::uint8_t> samples_to_bytes(std::span<const float> samples);
[[nodiscard]] std::vector<float> samples_from_bytes(std::span<const std::uint8_t> bytes);

// Decimal digits with an optional leading "+", fitting 64 bits unsigned; nothing else.
[[nodiscard]] std::optional<std::uint64_t> parse_decimal_u64(std::string_view text);

// The offset at or after `offset` where a UTF-8 character starts (text.size() at most).
[[nodiscard]] std::size_t utf8_boundary_at_or_after(std::string_view text, std::size_t offset) noexcept;
// The last `max_bytes` bytes of a valid UTF-8 text, cut forward to a character boundary.
[[nodiscard]] std::string_view utf8_tail(std::string_view text, std::size_t max_bytes) noexcept;
// Reads `fd` to its end, closes it, and keeps the last 4000 bytes as whole characters. Text that
// is not valid UTF-8 gives "". A negative descriptor gives "".
[[nodiscard]] std::string read_stderr_tail(int fd);

// The test that clean_words keeps a word by: not blank, not starting with a bracket, star or music
// note, and holding at least one letter or digit.
[[nodiscard]] bool has_real_word(std::string_view text);
// The text without the characters at either end that are not letters or digits.
[[nodiscard]] std::string_view trim_non_alphanumeric(std::string_view text);
// Drops words without a real word and cuts the repetition loops that speech models fall into: a
// phrase of 1 to 8 words repeated at least 5 (one word) or 4 times in a row stays twice.
// Expects words sorted by start.
[[nodiscard]] std::vector<SpeechWord> clean_words(std::vector<SpeechWord> words);
// Unicode characters per word, 1 for an empty text.
[[nodiscard]] std::vector<double> word_weights(std::span<const SpeechWord> words);

// ---------------------------------------------------------------------------------------------
// Subtitles.

struct SubtitleCue {
    double start = 0;
    double end = 0;
    std::string text;
};

// "HH:MM:SS,mmm" from round(max(t, 0) * 1000); hours grow past two digits; NaN counts as 0.
[[nodiscard]] std::string srt_time(double seconds);
// One block per cue, numbered from 1: number, times, text, each line ended by "\n".
[[nodiscard]] std::vector<std::string> srt_cue_texts(std::span<const SubtitleCue> cues);
// The blocks joined with one "\n" between two blocks.
[[nodiscard]] std::string srt_text(std::span<const SubtitleCue> cues);

}  // namespace captions
