#pragma once
// The job side of a narration: starting the voice worker and waiting for its ready line, and writing
// the narration WAV under a temporary name beside the target, renamed onto it only when complete, so
// that a cancelled or failed narration never leaves a half file where the editor looks for one.
#include <atomic>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "speech/synth.hpp"
#include "speech/worker.hpp"

namespace speech {

inline constexpr std::string_view worker_no_start_sentence = "The voice engine could not start.";
inline constexpr std::string_view worker_stopped_starting_sentence = "The voice engine stopped while it was starting.";

// Starts the worker and waits for its ready line (no time-out: the worker answers once its engine
// opened or failed). `started` is told the child's slot as soon as the process exists, so that a
// cancel can end it while the wait blocks. A failure line from the worker is given back as written.
[[nodiscard]] std::expected<std::unique_ptr<VoiceWorker>, std::string> start_voice_worker(
    const VoiceWorkerCommand& command, const std::function<void(const VoiceChildSlot&)>& started);

// "narration-x.wav" -> "narration-x.<process id>.part": the file the samples are written to first.
[[nodiscard]] std::filesystem::path narration_part_path(const std::filesystem::path& target);

// Synthesizes into the part file (its sample file beside it) and renames it onto `target`. On any
// failure or cancel neither the part file, its samples nor the target are left behind.
[[nodiscard]] std::expected<SynthResult, SynthError> write_narration_file(
    const std::vector<PhonemeChunk>& chunks, const SynthOptions& options, VoiceBackend& backend,
    const std::filesystem::path& target, const std::shared_ptr<std::atomic<bool>>& cancel,
    const std::function<void(std::size_t done, std::size_t total)>& progress);

}  // namespace speech
