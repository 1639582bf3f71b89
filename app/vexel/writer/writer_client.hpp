#pragma once
// The assistant's side of the writer program in serve mode: starting it and waiting until it is ready,
// the reader thread that turns its output into lines, asking one question and waiting for the answer,
// and stopping it. The process sits in a ChildSlot, so Stop can end it while a question still waits.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/kit/child_slot.hpp"
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "core/json.hpp"

namespace app {

inline constexpr std::string_view assistant_model_file = "Qwen3-4B-Instruct-2507-Q4_K_M.gguf";
inline constexpr std::chrono::seconds writer_start_limit{180};
inline constexpr std::chrono::seconds writer_answer_limit{90};

namespace writer_texts {
inline constexpr std::string_view start_failed = "Couldn't start the assistant: ";
inline constexpr std::string_view no_input = "no input to the assistant";
inline constexpr std::string_view no_output = "no output from the assistant";
inline constexpr std::string_view slow_start = "The assistant took too long to start.";
inline constexpr std::string_view odd_start = "The assistant started in an unexpected way.";
inline constexpr std::string_view died_starting =
    "The assistant stopped while starting. This computer may be short of memory.";
inline constexpr std::string_view not_running = "The assistant is no longer running.";
inline constexpr std::string_view odd_answer = "The assistant answered in an unexpected way.";
inline constexpr std::string_view stopped = "The assistant stopped. Try again.";
inline constexpr std::string_view too_long = "That took too long, so I stopped it. Try again, or a shorter request.";
}  // namespace writer_texts

// One message of the reader thread.
struct WriterLine {
    enum class Kind : std::uint8_t { Ready, Answer, Failed, Closed };
    Kind kind = Kind::Closed;
    std::string text;
};

// Cuts the writer's output into messages: whole lines only, "\r\n" taken as "\n"; text gathered until
// "<<<END>>>" is one answer, or a failure when it holds "<<<ERROR>>>" (the text after it). A marker
// with anything else on its line is ordinary text.
class WriterLineReader {
public:
    // Feeds bytes; returns the messages they complete. A line that is not UTF-8 gives `Closed`, and
    // nothing is read after it.
    std::vector<WriterLine> feed(std::string_view bytes);

private:
    std::optional<WriterLine> line_done(std::string line);
    std::string partial_;
    std::vector<std::string> gathered_;
    bool closed_ = false;  // a line that was no text ended the stream
};

// One running writer. Dropping it stops the process first, then closes its input and waits for its
// reader thread.
class AssistantWriter {
public:
    AssistantWriter(platform::ChildProcess child, int input_fd, int output_fd);
    AssistantWriter(const AssistantWriter&) = delete;
    AssistantWriter& operator=(const AssistantWriter&) = delete;
    ~AssistantWriter();

    [[nodiscard]] const ChildSlot& slot() const { return slot_; }
    void stop() const { stop_child_process(slot_); }
    // Writes one line; false when the writer is gone.
    [[nodiscard]] bool write_line(std::string_view line);
    [[nodiscard]] const base::Receiver<WriterLine>& lines() const { return lines_; }

private:
    base::Receiver<WriterLine> lines_;
    int input_fd_ = -1;
    ChildSlot slot_;
    base::Thread reader_;
};

// Threads for the writer: half the processors, at least 2 and at most 6; 4 processors when unknown.
[[nodiscard]] unsigned writer_thread_count(std::optional<unsigned> processors);
// The serve-mode argument vector after the program's own name.
[[nodiscard]] std::vector<std::string> writer_arguments(const std::filesystem::path& model, unsigned threads);

// Starts the writer in serve mode (below-normal priority, standard error discarded) and waits for it to
// say it is ready.
[[nodiscard]] std::expected<std::unique_ptr<AssistantWriter>, std::string> writer_command_line(
    const std::filesystem::path& program, const std::filesystem::path& model,
    std::chrono::milliseconds start_limit = writer_start_limit);

// Sends one request as one line and waits for its answer. At the time-out the process is stopped.
[[nodiscard]] std::expected<std::string, std::string> ask_assistant_writer(
    AssistantWriter& writer, const core::JsonObject& request, std::chrono::milliseconds limit = writer_answer_limit);

namespace writer_client_detail {
// Writes all of `bytes` to a pipe; false (never SIGPIPE) when the reader has gone.
[[nodiscard]] bool write_without_sigpipe(int fd, std::string_view bytes);
}  // namespace writer_client_detail

// The writer program: `VEXEL_WRITER`, else `scribbon` beside this program, else in the folder above.
[[nodiscard]] std::optional<std::filesystem::path> find_writer_program();
// The assistant's model file in the models folder.
[[nodiscard]] std::filesystem::path assistant_model_path();

}  // namespace app
