#pragma once
// Caption words made and trimmed by the edit operations, and the project's list of hidden spoken
// words (extra "hiddenCaptionWords": [[asset, srcStart, srcEnd], ...]).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ops/hidden_words.hpp"
#include "core/passes/id_sets.hpp"
#include "core/passes/transcript_words.hpp"

namespace core {

using HiddenWord = HiddenCaptionWord;

// Word i of n over a..b: step = (b - a) / n, at least 0.2; start a + i x step, end a + (i+1) x step - 0.05.
[[nodiscard]] std::vector<CaptionWord> spread_words(std::span<const std::string> texts, double a, double b);
// Words ending more than 1e-6 s after e, shifted by -e (start held at 0).
[[nodiscard]] std::vector<CaptionWord> words_after_cut(std::vector<CaptionWord> words, double e);
// (start, end) of caption clips whose origin is not exactly "lyrics", ascending id.
[[nodiscard]] std::vector<TimeSpan> spoken_caption_spans(const Project& project);
[[nodiscard]] std::optional<HiddenWord> hidden_word_from_json(const JsonValue& value);
[[nodiscard]] JsonValue hidden_word_to_json(const HiddenWord& word);
[[nodiscard]] std::vector<HiddenWord> hidden_caption_words(std::span<const JsonValue> elements);
[[nodiscard]] std::vector<JsonValue> hidden_words_to_json(std::span<const HiddenWord> words);
// Text i at t_i; end max(t_i + 0.2, t_(i+1) - 0.05), or t_i + last_length for the last; held to `limit`.
[[nodiscard]] CaptionWord tapped_lyric_word_at(std::size_t i, std::size_t n, std::span<const double> times,
                                               std::span<const std::string> texts, double last_length,
                                               std::optional<double> limit);
// t_0 = tap_0, t_i = max(tap_i, t_(i-1) + 0.3): taps at least 0.3 s apart.
[[nodiscard]] std::vector<double> spaced_tap_times(std::span<const double> taps);
// tapped_lyric_word_at for i = 0 .. n-1, n = min(times, texts).
[[nodiscard]] std::vector<CaptionWord> tapped_lyric_words(std::span<const double> times,
                                                          std::span<const std::string> texts, double last_length,
                                                          std::optional<double> limit);
// The word relative to the caption clip's start, with extras "asset", "srcStart", "srcEnd".
[[nodiscard]] CaptionWord caption_word_of(const TimelineWord& word, double clip_start);
[[nodiscard]] std::vector<CaptionWord> caption_words_of(std::span<const TimelineWord> words, double clip_start);

}  // namespace core
