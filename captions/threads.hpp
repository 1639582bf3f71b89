#pragma once
// Threads of speech work. Every call into the engine runs on a thread of its own, named after its
// job, with a 16 MiB stack (the engine's call chains are deep); an exception there becomes a sentence
// for the person instead of reaching the caller. Several parts of the sound are heard at once by a
// few workers, and their results are gathered on the calling thread in the order they finish.

#include <atomic>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/exception_text.hpp"
#include "base/thread.hpp"
#include "base/thread_failure.hpp"
#include "captions/sound.hpp"
#include "captions/words.hpp"

namespace captions {

inline constexpr std::size_t engine_thread_stack = 16777216;
inline constexpr std::string_view fault_text =
    "Listening stopped unexpectedly. Try again; if it keeps happening, turn the graphics card off under "
    "Captions \u2192 Options.";
inline constexpr std::string_view thread_start_failure = "couldn't start listening: ";

// True for the two texts the runner itself makes (a fault, a thread that could not start).
[[nodiscard]] inline bool is_runner_error(std::string_view text) {
    return text == fault_text || text.starts_with(thread_start_failure);
}

// Runs `job` on a new thread called `name` with a 16 MiB stack and waits for it.
template <typename T>
[[nodiscard]] std::expected<T, std::string> run_on_named_thread(std::string name,
                                                                std::function<std::expected<T, std::string>()> job) {
    std::optional<std::expected<T, std::string>> result;
    auto thread = base::spawn_named(
        std::move(name),
        [&] {
            try {
                result.emplace(job());
            } catch (...) {
                // The person reads fault_text; the log keeps what was caught.
                base::tell_current_thread_failure(base::current_exception_text());
                result.emplace(std::unexpected(std::string(fault_text)));
            }
        },
        std::string(thread_start_failure),
        base::ThreadOptions{.stack_size = engine_thread_stack, .append_system_error = true});
    if (!thread) return std::unexpected(thread.error());
    thread->join();
    if (!result) return std::unexpected(std::string(fault_text));
    return std::move(*result);
}

// What transcription reports after each part: the part and its words (absent and empty in the
// report of skipped parts), the counts so far and the language in use.
struct CaptionsProgress {
    std::optional<SoundPart> part;
    std::span<const SpeechWord> words;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    double seconds_done = 0;
    double seconds_total = 0;
    std::optional<std::string> language;
};
// true: go on; false: stop (not an error). Called on the transcribing thread only.
using ProgressCallback = std::function<bool(const CaptionsProgress&)>;

// One part heard: its words and the language the engine settled on.
struct PartHeard {
    std::vector<SpeechWord> words;
    std::optional<std::string> language;
};
// A part's job also sees the phase's stop flag (set after a failure or a stop answer).
using PartJob = std::function<std::expected<PartHeard, std::string>(const SoundPart&, const std::atomic<bool>& stop)>;

// The counts and words of one transcription, written only by the collecting thread.
struct RunTally {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    double seconds_done = 0;
    double seconds_total = 0;
    std::optional<std::string> language;
    std::vector<SpeechWord> words;
    bool stopped = false;  // the callback answered false
};

struct ParallelOutcome {
    std::optional<std::string> error;  // the last failure received
    std::size_t workers_started = 0;
};

// Hears `parts` with min(workers, parts) worker threads, each running `job` for one part at a time on
// a "captions-part" thread. Each success counts, is reported and appended to the tally in arrival
// order; a failure or a false answer stops new parts while running ones finish.
[[nodiscard]] ParallelOutcome run_parts_in_parallel(std::span<const SoundPart> parts, std::size_t workers,
                                                    const PartJob& job, RunTally& tally,
                                                    const ProgressCallback& progress);

}  // namespace captions
