#pragma once
// Speech to text with whisper.cpp: one part heard with the editor's decoding settings, the whole
// sound heard part by part (several at once) with progress after each part, voice activity, and the
// language of a recording.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "captions/model.hpp"
#include "captions/sound.hpp"
#include "captions/threads.hpp"
#include "captions/words.hpp"

namespace captions {

// Decoding settings of one part that depend on its language and length.
struct PartDecoding {
    bool greedy = false;  // "en": greedy, best of 1; otherwise beam search of 5
    int audio_ctx = 0;    // 0: the full 30 s window
};
// `padded_samples` is the buffer length after padding to 1.1 s.
[[nodiscard]] PartDecoding part_decoding(std::string_view language, std::uint64_t padded_samples, bool full_window);

// One engine segment as the engine gives it: raw text bytes and centisecond times.
struct RawSegment {
    std::string bytes;
    std::int64_t t0 = 0;
    std::int64_t t1 = 0;
};
struct SegmentText {
    std::string text;
    std::int64_t t0 = 0;
    std::int64_t t1 = 0;
};
// Texts per segment, a UTF-8 character split over two segments carried whole into the later one;
// invalid bytes become U+FFFD; blank texts give nothing.
[[nodiscard]] std::vector<SegmentText> collect_segment_words(std::span<const RawSegment> segments);
// Words of a part from its segments: bracketed texts dropped, times clamped to the part's length D
// and offset to the start of the sound, at least 0.05 s long.
[[nodiscard]] std::vector<SpeechWord> segment_words_in_part(std::span<const SegmentText> segments, double offset,
                                                            double part_seconds);
// Spreads the words over the speech intervals by their character weights (single-language models
// give poor times).
void spread_words_over_speech(std::vector<SpeechWord>& words, std::span<const std::pair<double, double>> intervals);
// Zeroes every sample of `buffer` (the part's copy starting at `part_start`) outside the speech ranges.
void silence_outside_speech(std::span<float> buffer, std::uint64_t part_start, std::span<const SoundRange> ranges);

// Hears one part on the calling thread.
[[nodiscard]] std::expected<PartHeard, std::string> run_part(const LoadedSpeechModel& model,
                                                             std::span<const float> samples, SoundPart part,
                                                             const std::string& language, int threads,
                                                             bool own_language,
                                                             const std::optional<std::vector<SoundRange>>& speech);

// The whole sound to sorted, cleaned words. `skip` names parts an earlier attempt finished.
[[nodiscard]] std::expected<std::vector<SpeechWord>, std::string> transcribe_parts(
    const std::string& model_path, std::span<const float> samples, const std::optional<std::string>& language,
    double part_seconds, bool own_language, std::span<const SoundRange> skip, const ProgressCallback& progress);

// ---------------------------------------------------------------------------------------------
// Voice activity.

inline constexpr std::string_view vad_model_file_name = "korvane-voice-v5.1.2.bin";

// The voice-activity model stored in the program with its SHA-256; empty while no model in the
// engine's format is shipped.
struct VadModelBytes {
    std::span<const std::uint8_t> bytes;
    std::string_view sha256;
};
[[nodiscard]] VadModelBytes builtin_vad_model();
// The model's file in `folder`, written anew unless one of the right size and SHA-256 is there;
// none when there is no model or it cannot be written.
[[nodiscard]] std::optional<std::filesystem::path> prepare_vad_model(const std::filesystem::path& folder,
                                                                     VadModelBytes model);
// Speech ranges in time order, or none when detection is not possible (silently).
[[nodiscard]] std::optional<std::vector<SoundRange>> find_speech(std::span<const float> samples);
[[nodiscard]] std::optional<std::vector<SoundRange>> find_speech_with_model(std::span<const float> samples,
                                                                            const std::filesystem::path& model);

// ---------------------------------------------------------------------------------------------
// Language detection.

struct LanguageCandidate {
    std::string code;
    float probability = 0;
    friend bool operator==(const LanguageCandidate&, const LanguageCandidate&) = default;
};
// (code, probability) for every id whose code `code_of` gives, in id order.
[[nodiscard]] std::vector<LanguageCandidate> language_candidates(std::span<const float> probabilities,
                                                                 const std::function<const char*(int)>& code_of);
// Stable, most probable first, under the total order of floats.
void sort_language_candidates(std::vector<LanguageCandidate>& candidates);
// Up to five languages of the sound's first part, most likely first.
[[nodiscard]] std::expected<std::vector<LanguageCandidate>, std::string> detect_language(
    const std::string& model_path, std::span<const float> samples);

}  // namespace captions
