/*
 * Talks to a writer process that stays alive between requests, over its standard input and output.
 * writer_command_line starts it and waits for the ready marker; after that ask_assistant_writer
 * sends one JSON line and waits for one message. In between, a reader thread turns raw bytes into
 * WriterLine messages with WriterLineReader and passes them through a channel, with Closed as the
 * last. Messages carry no request number, so a reply belongs to a request only by order, and calls
 * on one writer must not overlap.
 */
#include "app/vexel/writer/writer_client.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <system_error>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/vexel/writer/writer_hold.hpp"
#include "base/pool.hpp"
#include "base/unicode.hpp"

namespace app {

namespace writer_client_detail {

constexpr std::string_view ready_marker = "<<<READY>>>";
constexpr std::string_view end_marker = "<<<END>>>";
constexpr std::string_view error_marker = "<<<ERROR>>>";

bool write_all(int fd, std::string_view bytes) {
    // A pipe may accept only part of the bytes, so the loop drops what was written and goes on
    // with the rest.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A writer that died closes the pipe: the write must fail with EPIPE rather than raise SIGPIPE in the
// editor. The signal is held for this thread only and a pending one it caused is taken.
bool write_without_sigpipe(int fd, std::string_view bytes) {
    sigset_t pipe_set, old_set, pending_before;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    sigpending(&pending_before);
    // A SIGPIPE that was already pending belongs to someone else, so it is left in place instead
    // of being taken below.
    const bool was_pending = sigismember(&pending_before, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
    const bool ok = write_all(fd, bytes);
    if (!ok && errno == EPIPE && !was_pending) {
        const timespec zero{0, 0};
        // The zero timeout takes the signal if it is there and never waits. This has to happen
        // before the old mask returns, or the pending signal would be delivered at that moment.
        while (sigtimedwait(&pipe_set, nullptr, &zero) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
    return ok;
}

void read_writer_output(int fd, base::Sender<WriterLine> out) {
    WriterLineReader reader;
    std::string buffer(8192, '\0');
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (WriterLine& line : reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            const bool closed = line.kind == WriterLine::Kind::Closed;
            // A failed send means nobody receives any more. After Closed the reader ignores
            // further input, so reading on would be pointless in both cases.
            if (!out.send(std::move(line)) || closed) {
                ::close(fd);
                return;
            }
        }
    }
    ::close(fd);
    (void)out.send(WriterLine{WriterLine::Kind::Closed, {}});
}

}  // namespace writer_client_detail

using namespace writer_client_detail;

// Collects bytes until a line is whole, so the size of the reads does not matter: "Hel" gives
// nothing, and "lo\n<<<END>>>\n" after it gives the answer "Hello". After a Closed message every
// later call returns nothing.
std::vector<WriterLine> WriterLineReader::feed(std::string_view bytes) {
    std::vector<WriterLine> out;
    if (closed_) return out;
    partial_.append(bytes);
    std::size_t start = 0;
    for (std::size_t nl; (nl = partial_.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = partial_.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Bytes that are no text mean the stream is not the writer's any more: it ends here.
        if (!base::is_valid_utf8(line)) {
            closed_ = true;
            partial_.clear();
            gathered_.clear();
            out.push_back(WriterLine{WriterLine::Kind::Closed, {}});
            return out;
        }
        if (auto message = line_done(std::move(line))) out.push_back(std::move(*message));
    }
    partial_.erase(0, start);
    return out;
}

std::optional<WriterLine> WriterLineReader::line_done(std::string line) {
    if (line == ready_marker) return WriterLine{WriterLine::Kind::Ready, {}};
    // A marker counts only when it is the entire line; "<<<END>>>" inside a sentence stays part of
    // the answer.
    if (line != end_marker) {
        gathered_.push_back(std::move(line));
        return std::nullopt;
    }
    std::string joined;
    for (std::size_t i = 0; i < gathered_.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += gathered_[i];
    }
    gathered_.clear();
    const std::string text = std::string(base::trim_white_space(joined));
    // The error marker may stand anywhere in the gathered text. What precedes it is dropped and
    // the trimmed rest becomes the reason: "<<<ERROR>>> no memory" fails with "no memory".
    if (const auto at = text.find(error_marker); at != std::string::npos)
        return WriterLine{WriterLine::Kind::Failed,
                          std::string(base::trim_white_space(std::string_view(text).substr(at + error_marker.size())))};
    return WriterLine{WriterLine::Kind::Answer, text};
}

// Takes over the child and both descriptors: the input is closed by the destructor, the output by
// the reader thread or, if that could not start, right here.
AssistantWriter::AssistantWriter(platform::ChildProcess child, int input_fd, int output_fd) : input_fd_(input_fd) {
    auto [tx, rx] = base::Channel<WriterLine>::unbounded();
    lines_ = std::move(rx);
    slot_.put(std::move(child));
    auto reader = base::spawn_named(
        "writer-output", [fd = output_fd, out = std::move(tx)]() mutable { read_writer_output(fd, std::move(out)); });
    // Without its reader the lines channel is closed at once: the writer reads as gone, which its
    // caller reports. app.log keeps why.
    if (reader) {
        reader_ = std::move(*reader);
    } else {
        ::close(output_fd);
        write_app_log("the writer's output could not be read: " + reader.error());
    }
}

AssistantWriter::~AssistantWriter() {
    // Stopping comes before the join because the reader sits in a blocking read, which returns at
    // the latest when the writer's end of the pipe is gone.
    stop();
    if (input_fd_ >= 0) ::close(input_fd_);
    if (reader_.joinable()) reader_.join();
}

bool AssistantWriter::write_line(std::string_view line) {
    if (input_fd_ < 0) return false;
    return write_without_sigpipe(input_fd_, line);
}

unsigned writer_thread_count(std::optional<unsigned> processors) {
    // Half the processors, kept between 2 and 6: 2 processors give 2 threads, 8 give 4, 16 give 6.
    // An unknown count is treated as 4 and gives 2.
    const unsigned n = processors.value_or(4) / 2;
    return std::min(6u, std::max(2u, n));
}

std::vector<std::string> writer_arguments(const std::filesystem::path& model, unsigned threads) {
    return {"--serve", "--ctx", "2048", "--threads", std::to_string(threads), model.string()};
}

std::expected<std::unique_ptr<AssistantWriter>, std::string> writer_command_line(
    const std::filesystem::path& program, const std::filesystem::path& model, std::chrono::milliseconds start_limit) {
    const unsigned threads = writer_thread_count(static_cast<unsigned>(base::usable_processors()));
    std::vector<std::string> args{program.filename().string()};
    for (std::string& a : writer_arguments(model, threads)) args.push_back(std::move(a));
    platform::ChildOptions options;
    options.pipe_stdin = true;
    options.pipe_stdout = true;  // standard error stays on /dev/null
    auto spawned = platform::ChildProcess::spawn(program, args, options);
    if (!spawned) return std::unexpected(std::string(writer_texts::start_failed) + spawned.error());
    platform::ChildProcess child = std::move(*spawned);
    // The editor stays responsive while the model thinks.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(child.pid()), 10);
    if (child.stdin_fd() < 0 || child.stdout_fd() < 0) {
        const bool no_input = child.stdin_fd() < 0;
        child.terminate();
        (void)child.wait();
        child.close_handles();
        return std::unexpected(std::string(no_input ? writer_texts::no_input : writer_texts::no_output));
    }
    const int in = child.release_stdin();
    const int out = child.release_stdout();
    // From here the object owns the process, so each failing return below also stops it through
    // the destructor.
    auto writer = std::make_unique<AssistantWriter>(std::move(child), in, out);
    // The first message has to be Ready. Loading the model falls within this limit too if the
    // writer reports ready only afterwards.
    auto first = writer->lines().recv_timeout(start_limit);
    if (!first) {
        if (first.error() == base::RecvTimeoutError::timeout) {
            writer->stop();
            return std::unexpected(std::string(writer_texts::slow_start));
        }
        return std::unexpected(std::string(writer_texts::died_starting));
    }
    switch (first->kind) {
    case WriterLine::Kind::Ready: return writer;
    case WriterLine::Kind::Answer:
    case WriterLine::Kind::Failed: return std::unexpected(std::string(writer_texts::odd_start));
    case WriterLine::Kind::Closed: break;
    }
    return std::unexpected(std::string(writer_texts::died_starting));
}

std::expected<std::string, std::string> ask_assistant_writer(AssistantWriter& writer, const core::JsonObject& request,
                                                             std::chrono::milliseconds limit) {
    std::string line = core::json_to_string(core::JsonValue(request), core::JsonStyle::compact);
    // One line is one request, so a raw line break inside it would split the request in two.
    // Breaks within JSON strings are already escaped, so a space changes no value.
    for (char& c : line)
        if (c == '\n') c = ' ';
    line += '\n';
    if (!writer.write_line(line)) return std::unexpected(std::string(writer_texts::not_running));
    auto next = writer.lines().recv_timeout(limit);
    if (!next) {
        if (next.error() == base::RecvTimeoutError::timeout) {
            // The writer is stopped rather than kept, because its late answer would otherwise be
            // taken as the reply to the next request.
            writer.stop();
            return std::unexpected(std::string(writer_texts::too_long));
        }
        return std::unexpected(std::string(writer_texts::stopped));
    }
    switch (next->kind) {
    case WriterLine::Kind::Answer: return std::move(next->text);
    // A failed answer ends only this request; the process is not stopped and can be asked again.
    case WriterLine::Kind::Failed: return std::unexpected(std::move(next->text));
    case WriterLine::Kind::Ready: return std::unexpected(std::string(writer_texts::odd_answer));
    case WriterLine::Kind::Closed: break;
    }
    return std::unexpected(std::string(writer_texts::stopped));
}

std::optional<std::filesystem::path> find_writer_program() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Taken as named, so a wrong name fails where the writer is started and says so.
    if (const char* env = std::getenv("VEXEL_WRITER"); env != nullptr && *env != '\0') return fs::path(env);
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    // For a program at /opt/app/bin/vexel this tries /opt/app/bin/scribbon,
    // /opt/app/bin/writer/scribbon, /opt/app/scribbon and /opt/app/writer/scribbon, and the first
    // regular file wins. With the error code passed in, an unreadable path counts as absent
    // instead of throwing.
    for (const fs::path& folder : {self.parent_path(), self.parent_path().parent_path()}) {
        for (const char* name : {"scribbon", "writer/scribbon"}) {
            const fs::path p = folder / name;
            if (fs::is_regular_file(p, ec)) return p;
        }
    }
    return std::nullopt;
}

std::filesystem::path assistant_model_path() { return models_dir() / assistant_model_file; }

WriterHold::WriterHold() = default;
WriterHold::~WriterHold() = default;

}  // namespace app
