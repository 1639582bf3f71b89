#pragma once
// The captions worker: a second copy of the program, started with "--captions-worker", hears a
// sound through a work folder (request.json and sound.f32) and answers with JSON lines on its
// standard output. A crash there ends only the worker; the editor logs it and tries once more on the
// processor. This file holds both sides and what crosses between them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "captions/threads.hpp"
#include "captions/words.hpp"

namespace captions {

inline constexpr std::string_view worker_switch = "--captions-worker";
inline constexpr std::string_view test_crash_text =
    "ggml_vulkan: Device memory allocation of size 123456789 failed. (test)\n";

// request.json
struct CaptionsRequest {
    std::string model;
    std::string sound;
    std::optional<std::string> language;
    double part_seconds = 30;
    bool own_language = false;
    std::vector<SoundRange> skip;
};
// One compact JSON object, keys in the protocol's order.
[[nodiscard]] std::string captions_request_json(const CaptionsRequest& request);
// None when the text is not JSON or "model" or "sound" is not a string (the worker then exits 2).
[[nodiscard]] std::optional<CaptionsRequest> parse_captions_request(std::string_view text);

// One line of the worker's standard output as the editor reads it.
struct CaptionsLine {
    enum class Kind { done, error, progress };
    Kind kind = Kind::done;
    std::string message;  // error
    std::optional<SoundRange> part;
    std::vector<SpeechWord> words;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    double seconds_done = 0;
    double seconds_total = 0;
    std::optional<std::string> language;
};
// None for a line that is ignored: no "{", not one JSON value from the first "{" on, or an object
// with neither a true "done", a string "error" nor "progress".
[[nodiscard]] std::optional<CaptionsLine> parse_captions_line(std::string_view line);
// {"progress":{...}} without the line end.
[[nodiscard]] std::string captions_progress_json(const CaptionsProgress& progress);

// ---------------------------------------------------------------------------------------------
// The worker process.

// VEXEL_CAPTIONS_TEST_CRASH: decimal digits with an optional "+", fitting 64 bits.
[[nodiscard]] std::optional<std::uint64_t> parse_crash_after(const char* value);
// The most a request file and a sound file may hold: the editor writes far less (the sound of 24 hours
// at 16 kHz is under 6 GB); anything larger is refused before it is read.
inline constexpr std::uint64_t max_request_bytes = 16ull << 20;
inline constexpr std::uint64_t max_sound_bytes = 6ull << 30;
// The worker's whole run: reads the request named by VEXEL_CAPTIONS_REQUEST and the sound, hears it
// and writes the lines. 0 after an end line; 2 for a request it cannot use, with an error line when the
// request file is not a plain file or is too large, else with nothing written.
[[nodiscard]] int captions_worker_main();

// ---------------------------------------------------------------------------------------------
// The editor's side.

struct WorkerCommand {
    std::filesystem::path program;
    std::vector<std::string> arguments;  // {"--captions-worker"}
};
// Stores the command unless one is stored already.
void set_worker_command(WorkerCommand command);
[[nodiscard]] std::optional<WorkerCommand> worker_command();
// Editor start-up: the program's own path with the worker switch; nothing when it cannot be found.
void register_captions_worker();
[[nodiscard]] bool captions_worker_disabled();
// Whether the next run goes through the worker: VEXEL_CAPTIONS_WORKER "always"/"never", else
// exactly when the graphics card will be used.
[[nodiscard]] bool use_captions_worker();

struct CaptionsOutcome {
    enum class Kind { words, failed, not_handled };
    Kind kind = Kind::not_handled;
    std::vector<SpeechWord> words;  // sorted and cleaned
    std::string message;            // for failed
};
// Hears the samples through the worker. NotHandled: the caller runs transcribe_parts itself.
[[nodiscard]] CaptionsOutcome run_captions_worker(const std::string& model_path, std::span<const float> samples,
                                                  const std::optional<std::string>& language, double part_seconds,
                                                  bool own_language, const ProgressCallback& progress);

// The log after a worker went down: the last 8000 bytes of the earlier content, then the entry.
void append_worker_log(const std::filesystem::path& folder, std::string_view message);

}  // namespace captions
