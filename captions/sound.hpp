#pragma once
// The sound before any model hears it: loud stretches cut into parts at their quietest tenth of a
// second, speech ranges from voice activity, which parts are kept and which remain, and how many parts
// run at once. Sound is one channel of floats at 16,000 samples a second; times are sample indexes.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "captions/words.hpp"

namespace captions {

// A stretch heard in one run, [start, end) in samples; identified by this exact pair.
struct SoundPart {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    friend bool operator==(const SoundPart&, const SoundPart&) = default;
    [[nodiscard]] double seconds() const { return static_cast<double>(end - start) / sample_rate; }
};

inline constexpr std::size_t loudness_chunk = 1600;
inline constexpr float loud_rms = 0.004f;

// One flag per chunk from the start (the last may be shorter): RMS at least 0.004.
[[nodiscard]] std::vector<bool> part_loudness_flags(std::span<const float> samples, std::size_t chunk = loudness_chunk);
// Loud runs (quiet gaps up to 3 s bridged), widened by 0.3 s, cut into parts of at most
// `part_seconds` at the middle of the quietest 0.1 s window near each limit. Part lengths below
// 0.25 s are taken as 0.25 s.
[[nodiscard]] std::vector<SoundPart> split_into_parts(std::span<const float> samples, double part_seconds);

// Speech ranges clipped to [start, end), in seconds from the start of the sound.
[[nodiscard]] std::vector<std::pair<double, double>> part_speech_ranges(std::span<const SoundRange> ranges,
                                                                        std::uint64_t start, std::uint64_t end,
                                                                        double rate = sample_rate);
// Voice-activity segments in centiseconds to sample ranges clamped to `samples`.
[[nodiscard]] std::vector<SoundRange> vad_segments_to_ranges(std::span<const std::pair<float, float>> segments,
                                                             std::uint64_t samples);
// Parts with at least 0.4 s of speech; no ranges at all keeps every part, an empty list keeps none.
[[nodiscard]] std::vector<SoundPart> parts_with_speech(std::span<const SoundPart> parts,
                                                       const std::optional<std::vector<SoundRange>>& speech);
// The parts not named exactly by a pair of the skip list, in order.
[[nodiscard]] std::vector<SoundPart> parts_to_hear(std::span<const SoundPart> parts, std::span<const SoundRange> skip);

// How many parts are heard at once (workers) and the engine threads each gets.
struct TranscriptionPlan {
    unsigned workers = 1;
    int threads = 2;
    friend bool operator==(const TranscriptionPlan&, const TranscriptionPlan&) = default;
};
// "WxT": W unsigned with an optional "+", T a signed 32-bit number; both at least 1.
[[nodiscard]] std::optional<TranscriptionPlan> parse_transcription_plan(std::string_view text);
// The plan for a machine that offers `processors` processors.
[[nodiscard]] TranscriptionPlan plan_for_processors(unsigned processors);
// Processors this process may run on (4 when that cannot be told).
[[nodiscard]] unsigned available_processors();
// VEXEL_CAPTION_WORKERS when it parses, else the plan for this machine.
[[nodiscard]] TranscriptionPlan transcription_plan();

}  // namespace captions
