#pragma once
// The voice worker: a second copy of the program that runs the voice engine and answers one JSON
// request line at a time on its standard input with a JSON reply line on its standard output,
// followed on success by the samples as raw little-endian 32-bit floats. And the editor's side:
// the argument list, the handle that speaks one chunk, and stopping the child.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.hpp"

namespace speech {

// What the worker reads from one request line.
struct VoiceRequest {
    bool quit = false;
    std::vector<std::int64_t> ids;
    std::string voice;
    float speed = 1.0f;
};

// Parses one trimmed request line; nothing when it is not one JSON value.
[[nodiscard]] std::optional<VoiceRequest> parse_voice_request(std::string_view line);
// The request line the editor writes, "\n" included.
[[nodiscard]] std::string voice_request_line(const std::vector<std::int64_t>& ids, std::string_view voice, float speed);
// The reply lines, "\n" included.
[[nodiscard]] std::string voice_ready_line();
[[nodiscard]] std::string voice_success_line(std::size_t samples, const std::vector<float>& durations);
[[nodiscard]] std::string voice_failure_line(std::string_view error);

// The longest request line the worker reads: the editor's chunks are a few kilobytes. A longer line is
// answered with the sentence below and ends the worker (exit code 1).
inline constexpr std::size_t voice_request_max_bytes = 4u << 20;
inline constexpr std::string_view voice_request_too_long_sentence =
    "The voice helper was sent a request longer than 4 MB.";

// The worker process: reads `in`, writes `out`; gives the exit code. `args` are the arguments
// after the program path.
[[nodiscard]] int voice_worker_main(const std::vector<std::string>& args, int in_fd, int out_fd);
// The run mode's entry: the program's arguments as main receives them.
[[nodiscard]] int voice_worker_main(int argc, char** argv);

// Parses an unsigned decimal: optional "+", then digits, fitting in 64 bits.
[[nodiscard]] std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);

// ---------------------------------------------------------------------------------------------
// The editor's side.

struct SpeechResult {
    std::vector<float> samples;
    std::vector<float> durations;
};

// Speaks one chunk; the error is a sentence for a person.
class VoiceBackend {
public:
    virtual ~VoiceBackend() = default;
    [[nodiscard]] virtual std::expected<SpeechResult, std::string> run(const std::vector<std::int64_t>& ids,
                                                                       const std::string& voice, float speed) = 0;
};

// The worker's child process, shared so that a cancel from another thread can end it while the
// synthesis thread is blocked in a read. Empty once the handle's stop took the child out.
struct VoiceChildSlotState {
    std::mutex mutex;
    std::optional<platform::ChildProcess> child;
};
using VoiceChildSlot = std::shared_ptr<VoiceChildSlotState>;

inline constexpr std::uint64_t max_reply_samples = 2'880'000;  // 120 s at 24,000 a second

struct VoiceWorkerCommand {
    std::filesystem::path program;
    std::vector<std::string> args;  // without the program itself
};

// The running program with the worker's arguments.
[[nodiscard]] std::expected<VoiceWorkerCommand, std::string> build_voice_worker_command(
    const std::filesystem::path& library, const std::filesystem::path& model, const std::filesystem::path& voices,
    std::uint64_t threads);

class VoiceWorker final : public VoiceBackend {
public:
    // Takes the child's pipes; the child itself stays in the slot.
    VoiceWorker(int input_fd, int output_fd, VoiceChildSlot slot);
    // Starts `program` with `args` (stdin and stdout piped, stderr to /dev/null) and wraps it; the
    // sentence when the process cannot be created ("The voice helper could not start (…).").
    [[nodiscard]] static std::expected<std::unique_ptr<VoiceWorker>, std::string> start(
        const std::filesystem::path& program, const std::vector<std::string>& args);
    // Wraps a started child whose standard input and output are pipes. Without either the child is
    // ended and its other handles closed: "The voice helper has no input." / "…has no output."
    [[nodiscard]] static std::expected<std::unique_ptr<VoiceWorker>, std::string> adopt(platform::ChildProcess child);
    // Quit line, 30 ms, then the process is ended and waited for.
    ~VoiceWorker() override;
    VoiceWorker(const VoiceWorker&) = delete;
    VoiceWorker& operator=(const VoiceWorker&) = delete;

    // The next output line with its "\n", up to the end of the output.
    [[nodiscard]] std::expected<std::string, std::string> read_line();
    [[nodiscard]] std::expected<SpeechResult, std::string> run(const std::vector<std::int64_t>& ids,
                                                               const std::string& voice, float speed) override;
    [[nodiscard]] const VoiceChildSlot& slot() const { return child_; }

private:
    bool write_all(std::string_view bytes);
    bool fill();
    bool read_exact(char* out, std::size_t n);

    int input_ = -1;
    VoiceChildSlot child_;
    int output_ = -1;
    std::vector<char> buffer_;
    std::size_t begin_ = 0, end_ = 0;
};

// Ends the slot's child at once, if it still holds one.
void kill_voice_worker(const VoiceChildSlot& slot);

inline constexpr std::string_view worker_stopped_sentence = "The voice engine stopped unexpectedly. Try again.";
inline constexpr std::string_view worker_unexpected_sentence = "The voice engine answered with something unexpected.";

}  // namespace speech
