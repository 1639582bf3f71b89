#pragma once
// The test voice engine, and synthesis of a script's chunks through a voice backend into one mono
// 16-bit 48 kHz WAV file with pauses, fades and levelled loudness, with the times of every word.
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "speech/script.hpp"
#include "speech/worker.hpp"

namespace speech {

// Answers at once with a fixed tone and fixed durations, so that everything around the voice
// model runs without its files.
struct FakeVoiceEngine {
    float base = 2.0f;
    [[nodiscard]] SpeechResult run(const std::vector<std::int64_t>& ids, const std::string& voice, float speed) const;
};

struct SynthOptions {
    std::string voice;
    float speed = 1.0f;
    int pause = 1;  // 0, 1 or 2: "Pause between sentences"
};

struct TimedWord {
    std::string text;
    double start = 0, end = 0;
};

struct TimedSegment {
    std::string text;
    double start = 0, end = 0;
};

struct SynthResult {
    std::vector<TimedWord> words;
    std::vector<TimedSegment> segments;
    double duration = 0;
};

struct SynthError {
    enum class Kind { Cancelled, Engine, Save };
    Kind kind = Kind::Cancelled;
    std::string text;
    [[nodiscard]] std::string message() const;
};

inline constexpr std::uint32_t wav_rate = 48'000;

// Zero samples written after a chunk that ends this way, for a pause choice.
[[nodiscard]] std::size_t pause_samples(ChunkEnd end, int pause);
[[nodiscard]] std::vector<float> upsample_2x(const std::vector<float>& in);
// One finished sample as written to the WAV: levelled by `gain`, softly limited above 0.95.
[[nodiscard]] std::int16_t level_sample(float x, float gain);
// The file beside the output that holds the finished samples while the synthesis runs.
[[nodiscard]] std::filesystem::path synth_sample_path(const std::filesystem::path& output);

[[nodiscard]] std::expected<SynthResult, SynthError> synthesize_to_wav(
    const std::vector<PhonemeChunk>& chunks, const SynthOptions& options, VoiceBackend& backend,
    const std::filesystem::path& output, const std::shared_ptr<std::atomic<bool>>& cancel,
    const std::function<void(std::size_t done, std::size_t total)>& progress);

}  // namespace speech
