/*
 * Runs both ends of a pipe conversation that turns token ids into audio samples. The worker loop
 * announces itself with a ready line, then takes request lines one at a time, passes each to the
 * fake or the real engine, and writes a JSON head line followed by raw floats. On the editor's
 * end, a handle owns the two pipe descriptors and shares the child process through a mutex-guarded
 * slot, so another thread can end it. The ready line comes before any reply, so it has to be taken
 * with read_line before the first run.
 */
#include "speech/worker.hpp"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <variant>

#include <signal.h>
#include <unistd.h>

#include "base/unicode.hpp"
#include "core/json.hpp"
#include "speech/engine.hpp"
#include "speech/synth.hpp"
#include "speech/worker_lines.hpp"

namespace speech {

namespace {

void append_f32_le(std::string& out, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

float f32_from_le(const char* p) {
    std::uint32_t bits = 0;
    // Starts at the last byte because it is the most significant. The cast to unsigned char keeps
    // a byte such as 0x80 from being sign-extended over the bits already gathered.
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(p[i]);
    float f = 0;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Writes everything, retrying short writes; false on any failure.
bool worker_write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A pipe may take only part of the bytes, so the view shrinks by what was written and the
        // loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Holds a reference, so the argument vector must outlive it.
struct Options {
    const std::vector<std::string>& args;
    // The value right after the first occurrence of the option.
    std::optional<std::string> value(std::string_view option) const {
        // An option that stands last has no value and gives nothing, and the search stops at the
        // first match even then.
        for (std::size_t i = 0; i < args.size(); ++i)
            if (args[i] == option) return i + 1 < args.size() ? std::optional<std::string>(args[i + 1]) : std::nullopt;
        return std::nullopt;
    }
    bool has(std::string_view option) const {
        for (const auto& a : args)
            if (a == option) return true;
        return false;
    }
};

}  // namespace

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    // Checked after the sign is removed, so a lone "+" is refused like empty text.
    if (text.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so v never wraps. With v at 1844674407370955161, a next digit
        // 5 gives exactly UINT64_MAX and passes; for 6 the bound drops to 1844674407370955160 and
        // the text is refused.
        if (v > (UINT64_MAX - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

std::string voice_request_line(const std::vector<std::int64_t>& ids, std::string_view voice, float speed) {
    core::JsonWriter w(core::JsonStyle::compact);
    w.begin_object();
    w.key("ids");
    w.begin_array();
    for (auto id : ids) w.write_int(id);
    w.end_array();
    w.member_string("voice", voice);
    w.member_double("speed", static_cast<double>(speed));  // not finite: null, read back as 1.0
    w.end_object();
    return w.take() + "\n";
}

std::string voice_ready_line() { return "{\"ready\":true}\n"; }

// The count is in floats, not bytes: the reader expects 4 * samples bytes straight after the
// newline.
std::string voice_success_line(std::size_t samples, const std::vector<float>& durations) {
    core::JsonWriter w(core::JsonStyle::compact);
    w.begin_object();
    w.member_bool("ok", true);
    w.member_uint("samples", samples);
    w.key("durations");
    w.begin_array();
    for (float d : durations) w.write_double(static_cast<double>(d));
    w.end_array();
    w.end_object();
    return w.take() + "\n";
}

std::string voice_failure_line(std::string_view error) {
    core::JsonWriter w(core::JsonStyle::compact);
    w.begin_object();
    w.member_bool("ok", false);
    w.member_string("error", error);
    w.end_object();
    return w.take() + "\n";
}

// Exit codes: 0 after a quit request or the end of input, 1 when reading or writing fails or a
// line is too long, 2 when a file option is missing, 3 when the session cannot be opened. Failures
// at startup write a failure line in place of the ready line.
int voice_worker_main(const std::vector<std::string>& args, int in_fd, int out_fd) {
    // A closed reader must fail the write, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    const Options opts{args};
    // Starts out as the fake engine, which needs no files; the real one replaces it only after its
    // session has opened.
    std::variant<FakeVoiceEngine, VoiceEngine> engine{FakeVoiceEngine{2.0f}};
    if (!opts.has("--fake")) {
        const auto lib = opts.value("--lib"), model = opts.value("--model"), voices = opts.value("--voices");
        if (!lib || !model || !voices) {
            (void)worker_write_all(out_fd, voice_failure_line("The voice helper was started without its files."));
            return 2;
        }
        // A missing or malformed thread count falls back to 2.
        const std::uint64_t threads = opts.value("--threads").and_then(parse_unsigned_decimal).value_or(2);
        auto opened = create_voice_session(*lib, *model, *voices, threads);
        if (!opened) {
            (void)worker_write_all(out_fd, voice_failure_line(opened.error().message()));
            return 3;
        }
        engine = std::move(*opened);
    }
    // With a value of 2, two requests are answered and the third ends the process with code 9
    // before any reply; with 0 the first one does. A quit request is handled earlier and still
    // exits with 0.
    const auto crash_after = opts.value("--fake-crash-after").and_then(parse_unsigned_decimal);
    // Test option: a slow engine, so that a cancel can come while a chunk is being spoken.
    const auto fake_delay = opts.value("--fake-delay-ms").and_then(parse_unsigned_decimal);
    if (!worker_write_all(out_fd, voice_ready_line())) return 1;

    VoiceLineReader reader(in_fd);
    std::string line;
    std::uint64_t answered = 0;
    while (true) {
        const auto status = reader.next(line);
        if (status == VoiceLineReader::Status::end) return 0;
        if (status == VoiceLineReader::Status::failed) return 1;
        if (status == VoiceLineReader::Status::too_long) {
            (void)worker_write_all(out_fd, voice_failure_line(voice_request_too_long_sentence));
            return 1;
        }
        const std::string_view trimmed = base::trim_white_space(line);
        // Blank lines get no reply at all, so a sender must not wait for one.
        if (trimmed.empty()) continue;
        const auto request = parse_voice_request(trimmed);
        // Only text that is not JSON lands here. It still gets one reply line, which keeps
        // requests and replies in step, but it does not add to the answered count.
        if (!request) {
            (void)worker_write_all(out_fd, voice_failure_line("The voice helper did not understand a request."));
            continue;
        }
        if (request->quit) return 0;
        // Test option: a worker that dies without a word, as a crashed one would.
        if (crash_after && answered >= *crash_after) std::_Exit(9);
        std::string reply;
        if (auto* fake = std::get_if<FakeVoiceEngine>(&engine)) {
            // The sleep is capped at one minute: a value of 90000 waits 60,000 ms.
            if (fake_delay)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::uint64_t>(*fake_delay, 60'000)));
            auto audio = fake->run(request->ids, request->voice, request->speed);
            reply = voice_success_line(audio.samples.size(), audio.durations);
            // Head line and samples are gathered in one string, so a single write call covers the
            // whole reply; four bytes are reserved per sample.
            reply.reserve(reply.size() + audio.samples.size() * 4);
            for (float s : audio.samples) append_f32_le(reply, s);
        } else {
            auto audio = run_voice_model(std::get<VoiceEngine>(engine), request->ids, request->voice, request->speed);
            if (audio) {
                reply = voice_success_line(audio->samples.size(), audio->durations);
                reply.reserve(reply.size() + audio->samples.size() * 4);
                for (float s : audio->samples) append_f32_le(reply, s);
            } else {
                // A failed synthesis is an answer like any other: no samples follow it and the
                // loop goes on to the next request.
                reply = voice_failure_line(audio.error().message());
            }
        }
        ++answered;
        if (!worker_write_all(out_fd, reply)) return 1;
    }
}

int voice_worker_main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return voice_worker_main(args, STDIN_FILENO, STDOUT_FILENO);
}

// ---------------------------------------------------------------------------------------------

std::expected<VoiceWorkerCommand, std::string> build_voice_worker_command(const std::filesystem::path& library,
                                                                          const std::filesystem::path& model,
                                                                          const std::filesystem::path& voices,
                                                                          std::uint64_t threads) {
    std::error_code ec;
    // On Linux this link names the running executable, so the worker is the same program started
    // with different arguments. The error code overload reports a failure instead of throwing.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::unexpected(ec.message());
    return VoiceWorkerCommand{exe,
                              {"--voice-worker", "--lib", library.native(), "--model", model.native(), "--voices",
                               voices.native(), "--threads", std::to_string(threads)}};
}

VoiceWorker::VoiceWorker(int input_fd, int output_fd, VoiceChildSlot slot)
    : input_(input_fd), child_(std::move(slot)), output_(output_fd), buffer_(8192) {}

std::expected<std::unique_ptr<VoiceWorker>, std::string> VoiceWorker::start(const std::filesystem::path& program,
                                                                            const std::vector<std::string>& args) {
    // The program path goes in as argv[0]; the worker's main skips that entry.
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto child = platform::ChildProcess::spawn(program, argv, {.pipe_stdin = true, .pipe_stdout = true});
    if (!child) return std::unexpected("The voice helper could not start (" + child.error() + ").");
    return adopt(std::move(*child));
}

std::expected<std::unique_ptr<VoiceWorker>, std::string> VoiceWorker::adopt(platform::ChildProcess child) {
    // Captures the child by reference, so it may be used only before the child is moved into the
    // slot. Waiting after terminating keeps a dead process from being left unreaped.
    const auto refuse = [&](const char* sentence) -> std::expected<std::unique_ptr<VoiceWorker>, std::string> {
        child.terminate();
        (void)child.wait();
        child.close_handles();
        return std::unexpected(std::string(sentence));
    };
    if (child.stdin_fd() < 0) return refuse("The voice helper has no input.");
    if (child.stdout_fd() < 0) return refuse("The voice helper has no output.");
    // The descriptors are released before the child moves into the slot. From here on the handle
    // closes them in its destructor, while the slot keeps the process.
    const int in = child.release_stdin();
    const int out = child.release_stdout();
    auto slot = std::make_shared<VoiceChildSlotState>();
    slot->child.emplace(std::move(child));
    return std::make_unique<VoiceWorker>(in, out, std::move(slot));
}

// The result of the quit line is ignored because the worker may already be gone.
VoiceWorker::~VoiceWorker() {
    (void)write_all("{\"quit\":true}\n");
    if (child_) {
        std::lock_guard lock(child_->mutex);
        // Emptying the slot under the lock means a later kill_voice_worker finds no child and does
        // nothing. One that comes during the pause below waits for the mutex until the child has
        // been reaped.
        if (auto child = std::exchange(child_->child, std::nullopt)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            child->terminate();
            (void)child->wait();
            child->close_handles();
        }
    }
    child_.reset();
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
}

bool VoiceWorker::write_all(std::string_view bytes) {
    if (input_ < 0) return false;
    // A worker that died closes the pipe: the write must fail with EPIPE rather than raise
    // SIGPIPE in the editor. The signal is held for this thread only and any pending one taken.
    sigset_t pipe_set, old_set;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    sigset_t pending_before;
    sigpending(&pending_before);
    // Remembers a SIGPIPE that was pending before the write, so that the cleanup below does not
    // swallow a signal this write did not cause.
    const bool was_pending = sigismember(&pending_before, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
    const bool ok = worker_write_all(input_, bytes);
    if (!ok && errno == EPIPE && !was_pending) {
        // A zero timeout takes the signal if it is there and returns at once if not. It must be
        // taken before the old mask comes back, or it would be delivered then.
        const timespec zero{0, 0};
        while (sigtimedwait(&pipe_set, nullptr, &zero) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
    return ok;
}

// Moves the unread bytes to the front and reads once behind them. The end of the output and a read
// error both give false. A full buffer would make a zero-length read that looks like the end, so
// callers need to leave room; read_line empties the buffer first.
bool VoiceWorker::fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    while (true) {
        const ssize_t n = ::read(output_, buffer_.data() + end_, buffer_.size() - end_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        end_ += static_cast<std::size_t>(n);
        return true;
    }
}

// Collects pieces across refills, so a line may be longer than the buffer. Bytes after the newline
// stay buffered, and after a reply's head line these are the first samples. A last line without a
// newline is still returned.
std::expected<std::string, std::string> VoiceWorker::read_line() {
    std::string line;
    while (true) {
        for (std::size_t i = begin_; i < end_; ++i)
            if (buffer_[i] == '\n') {
                line.append(buffer_.data() + begin_, i + 1 - begin_);
                begin_ = i + 1;
                if (!base::is_valid_utf8(line)) return std::unexpected("the voice worker wrote text that is not UTF-8");
                return line;
            }
        line.append(buffer_.data() + begin_, end_ - begin_);
        begin_ = end_ = 0;
        if (!fill()) break;
    }
    if (line.empty()) return std::unexpected("the voice worker's output ended");
    if (!base::is_valid_utf8(line)) return std::unexpected("the voice worker wrote text that is not UTF-8");
    return line;
}

// Has to drain the buffer before touching the pipe, since read_line may have read past the head
// line. For 10 bytes with 6 buffered, it copies 6 and reads 4 directly into the caller's memory.
bool VoiceWorker::read_exact(char* out, std::size_t n) {
    const std::size_t have = std::min(n, end_ - begin_);
    std::memcpy(out, buffer_.data() + begin_, have);
    begin_ += have;
    std::size_t done = have;
    while (done < n) {
        const ssize_t got = ::read(output_, out + done, n - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// One request, one reply. A broken pipe or a short reply gives the general "stopped" sentence,
// while a failure reported by the worker is passed on in its own words.
std::expected<SpeechResult, std::string> VoiceWorker::run(const std::vector<std::int64_t>& ids,
                                                          const std::string& voice, float speed) {
    const std::string stopped(worker_stopped_sentence);
    if (!write_all(voice_request_line(ids, voice, speed))) return std::unexpected(stopped);
    auto line = read_line();
    if (!line) return std::unexpected(stopped);
    auto head = parse_voice_reply(*line);
    if (!head) return std::unexpected(std::move(head.error()));
    const std::uint64_t n = head->samples;
    SpeechResult result;
    // parse_voice_reply has already bounded the count, so this allocates at most 2,880,000 * 4 =
    // 11,520,000 bytes.
    std::vector<char> bytes(static_cast<std::size_t>(n) * 4);
    if (n > 0 && !read_exact(bytes.data(), bytes.size())) return std::unexpected(stopped);
    result.samples.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < result.samples.size(); ++i) result.samples[i] = f32_from_le(bytes.data() + 4 * i);
    result.durations = std::move(head->durations);
    return result;
}

// Ends the child but neither waits for it nor empties the slot; the handle's destructor does both.
// A run blocked in a read then sees the output end and returns its error.
void kill_voice_worker(const VoiceChildSlot& slot) {
    if (!slot) return;
    std::lock_guard lock(slot->mutex);
    if (slot->child) slot->child->terminate();
}

}  // namespace speech
