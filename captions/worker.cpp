#include "captions/worker.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <expected>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "base/thread.hpp"
#include "base/unicode.hpp"
#include "captions/closing.hpp"
#include "captions/model.hpp"
#include "captions/transcribe.hpp"
#include "captions/worker_lines.hpp"
#include "core/forms/settings_docs.hpp"
#include "platform/child_process.hpp"

namespace captions {

namespace fs = std::filesystem;

namespace worker_detail {

core::JsonValue optional_text(const std::optional<std::string>& s) {
    return s ? core::JsonValue(*s) : core::JsonValue(nullptr);
}

std::string path_text(const std::string& s) { return base::to_valid_utf8(s); }

// The whole file, or why not: the system's reason, or a sentence for a file that is not a plain file (a
// FIFO or device would block or never end) or holds more than `max_bytes`. Nothing blocks on open.
std::expected<std::string, std::string> read_file(const fs::path& path, std::uint64_t max_bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::unexpected(std::strerror(errno));
    std::string out;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::unexpected("it is not a plain file");
    }
    const std::string too_large = fmt::format("it is larger than {} MB", max_bytes >> 20);
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return std::unexpected(too_large);
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return std::unexpected(std::strerror(error));
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > max_bytes) {  // grew while read
            ::close(fd);
            return std::unexpected(too_large);
        }
    }
    ::close(fd);
    return out;
}

void write_json_line(const core::JsonValue& value) {
    std::string line = core::json_to_string(value, core::JsonStyle::compact);
    line += '\n';
    (void)std::fwrite(line.data(), 1, line.size(), stdout);
    (void)std::fflush(stdout);
}

[[noreturn]] void simulated_gpu_failure() {
    (void)!::write(2, test_crash_text.data(), test_crash_text.size());
    // A fatal failure, as the graphics driver's would be: no unwinding, no further output, no core file.
    rlimit none{0, 0};
    (void)::setrlimit(RLIMIT_CORE, &none);
    std::abort();
}

struct Process {
    std::mutex command_mutex;
    std::optional<WorkerCommand> command;
    std::atomic<bool> disabled{false};
    std::atomic<std::uint64_t> folder_counter{0};
};
Process& process() {
    static Process p;
    return p;
}

std::string exit_status_text(const platform::ChildExit& exit) {
    if (exit.signal != 0) return fmt::format("signal: {} ({})", exit.signal, ::strsignal(exit.signal));
    return fmt::format("exit code: {}", exit.exit_status);
}

struct RunState {
    std::vector<SpeechWord> words;
    std::vector<SoundRange> finished;
    std::optional<std::string> language;
    bool use_gpu = false;
    bool first = true;
    bool heard = false;
};

CaptionsOutcome finish_captions_run(std::vector<SpeechWord> words, const std::optional<std::string>& message) {
    if (message && words.empty()) return {CaptionsOutcome::Kind::failed, {}, *message};
    sort_speech_words(words);
    return {CaptionsOutcome::Kind::words, clean_words(std::move(words)), {}};
}

CaptionsOutcome not_handled() { return {}; }

}  // namespace worker_detail

std::string captions_request_json(const CaptionsRequest& r) {
    core::JsonObject o;
    o.set("model", worker_detail::path_text(r.model));
    o.set("sound", worker_detail::path_text(r.sound));
    o.set("language", worker_detail::optional_text(r.language));
    o.set("partSeconds", core::JsonValue(r.part_seconds));
    o.set("ownLanguage", r.own_language);
    o.set("skip", skip_to_json(r.skip));
    return core::json_to_string(core::JsonValue(std::move(o)), core::JsonStyle::compact);
}

std::string captions_progress_json(const CaptionsProgress& p) {
    core::JsonObject inner;
    inner.set("done", p.done);
    inner.set("total", p.total);
    inner.set("secondsDone", core::JsonValue(p.seconds_done));
    inner.set("secondsTotal", core::JsonValue(p.seconds_total));
    inner.set("part", p.part ? core::JsonValue(core::JsonArray{p.part->start, p.part->end}) : core::JsonValue(nullptr));
    inner.set("language", worker_detail::optional_text(p.language));
    inner.set("words", speech_words_to_json(p.words));
    core::JsonObject outer;
    outer.set("progress", std::move(inner));
    return core::json_to_string(core::JsonValue(std::move(outer)), core::JsonStyle::compact);
}

// ---------------------------------------------------------------------------------------------

std::optional<std::uint64_t> parse_crash_after(const char* value) {
    if (!value) return std::nullopt;
    return parse_decimal_u64(value);
}

int captions_worker_main() {
    set_in_captions_worker();
    const char* request_path = std::getenv("VEXEL_CAPTIONS_REQUEST");
    if (!request_path) return 2;
    auto text = worker_detail::read_file(request_path, max_request_bytes);
    if (!text) {
        // A request that cannot be used ends with nothing on the pipe, as the editor reads code 2; why is
        // said on standard error, which the editor keeps for its log.
        if (text.error() != std::strerror(ENOENT)) {
            const std::string why = "couldn't read the listening request: " + text.error() + "\n";
            (void)!::write(2, why.data(), why.size());
        }
        return 2;
    }
    if (!base::is_valid_utf8(*text)) return 2;
    const auto request = parse_captions_request(*text);
    if (!request) return 2;

    auto sound_bytes = worker_detail::read_file(request->sound, max_sound_bytes);
    if (!sound_bytes) {
        worker_detail::write_json_line(core::JsonObject{
            {"error", core::JsonValue("couldn't read the sound for listening: " + sound_bytes.error())}});
        return 0;
    }
    const std::vector<float> samples =
        samples_from_bytes(std::span(reinterpret_cast<const std::uint8_t*>(sound_bytes->data()), sound_bytes->size()));
    *sound_bytes = std::string();

    const std::optional<std::uint64_t> crash_after = parse_crash_after(std::getenv("VEXEL_CAPTIONS_TEST_CRASH"));
    std::uint64_t reported = 0;
    const ProgressCallback line = [&](const CaptionsProgress& p) {
        std::string text_line = captions_progress_json(p);
        text_line += '\n';
        (void)std::fwrite(text_line.data(), 1, text_line.size(), stdout);
        (void)std::fflush(stdout);
        if (p.part) {
            ++reported;
            if (crash_after && reported >= *crash_after && gpu_in_use()) worker_detail::simulated_gpu_failure();
        }
        return true;
    };
    auto words = transcribe_parts(request->model, samples, request->language, request->part_seconds,
                                  request->own_language, request->skip, line);
    if (!words) worker_detail::write_json_line(core::JsonObject{{"error", core::JsonValue(words.error())}});
    else worker_detail::write_json_line(core::JsonObject{{"done", true}});
    return 0;
}

// ---------------------------------------------------------------------------------------------

void set_worker_command(WorkerCommand command) {
    auto& p = worker_detail::process();
    std::lock_guard lock(p.command_mutex);
    if (!p.command) p.command = std::move(command);
}

std::optional<WorkerCommand> worker_command() {
    auto& p = worker_detail::process();
    std::lock_guard lock(p.command_mutex);
    return p.command;
}

void register_captions_worker() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return;
    set_worker_command({self, {std::string(worker_switch)}});
}

bool captions_worker_disabled() { return worker_detail::process().disabled.load(); }

bool use_captions_worker() {
    if (!worker_command() || captions_worker_disabled()) return false;
    if (const char* v = std::getenv("VEXEL_CAPTIONS_WORKER")) {
        if (std::string_view(v) == "always") return true;
        if (std::string_view(v) == "never") return false;
    }
    return gpu_in_use();
}

void append_worker_log(const fs::path& folder, std::string_view message) {
    std::string earlier = worker_detail::read_file(folder / "captions-worker.log", 1u << 20).value_or(std::string());
    if (!base::is_valid_utf8(earlier)) earlier.clear();
    std::string content(utf8_tail(earlier, 8000));
    content += "--- the listening helper went down ---\n";
    content += message;
    content += "\n\n";
    (void)core::write_file_safely(folder / "captions-worker.log", content);
}

namespace worker_detail {

// Writes the samples as raw 32-bit floats for the worker to read; false when the file can't be made.
bool write_sound_file(const fs::path& path, std::span<const float> samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    char buffer[8192];
    out.rdbuf()->pubsetbuf(buffer, sizeof buffer);
    for (std::size_t from = 0; from < samples.size() && out; from += 65536) {
        const auto bytes = samples_to_bytes(samples.subspan(from, std::min<std::size_t>(65536, samples.size() - from)));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    out.flush();
    return static_cast<bool>(out);
}

enum class Ending { done, error, stopped, ended, not_started };

struct Attempt {
    Ending ending = Ending::ended;
    std::string message;
};

// Reads the worker's lines until it is done, fails, is told to stop or its output ends.
Ending read_worker_lines(int out_fd, RunState& run, const ProgressCallback& progress, std::string& message) {
    LineReader reader(out_fd);
    std::string line;
    while (reader.next(line)) {
        if (!base::is_valid_utf8(line)) break;  // not text: the reading ends here
        auto parsed = parse_captions_line(line);
        if (!parsed) continue;
        run.heard = true;
        if (parsed->kind == CaptionsLine::Kind::done) return Ending::done;
        if (parsed->kind == CaptionsLine::Kind::error) {
            message = parsed->message;
            return Ending::error;
        }
        if (parsed->language) run.language = parsed->language;
        std::optional<SoundPart> part;
        if (parsed->part) {
            run.finished.push_back(*parsed->part);
            part = SoundPart{parsed->part->first, parsed->part->second};
        }
        const CaptionsProgress report{part,          parsed->words,        parsed->done,
                                      parsed->total, parsed->seconds_done, parsed->seconds_total,
                                      run.language};
        const bool go_on = progress(report);
        run.words.insert(run.words.end(), parsed->words.begin(), parsed->words.end());
        if (!go_on) return Ending::stopped;
    }
    return Ending::ended;
}

// One run of the worker process: started, watched (the program closing ends it), read to its end
// and waited for. A worker that went down has its standard error's tail in the helper's log.
Attempt run_worker_attempt(platform::ChildProcess child, RunState& run, const ProgressCallback& progress) {
    Attempt out;
    std::mutex child_mutex;
    const int out_fd = child.release_stdout();
    const int err_fd = child.release_stderr();
    std::string stderr_tail;
    // Waits on the program's closing, not on a clock; its stop ends the wait when the run is over.
    auto watchdog = base::spawn_named(
        "captions-watch",
        [&](std::stop_token stop) {
            if (!wait_for_app_closing(stop)) return;
            std::lock_guard lock(child_mutex);
            child.terminate();
        },
        std::string(thread_start_failure), base::ThreadOptions{.append_system_error = true});
    auto stderr_reader = watchdog
                             ? base::spawn_named(
                                   "captions-stderr", [&] { stderr_tail = read_stderr_tail(err_fd); },
                                   std::string(thread_start_failure), base::ThreadOptions{.append_system_error = true})
                             : std::expected<base::Thread, std::string>(std::unexpected(watchdog.error()));
    if (!stderr_reader) {
        // Without its side threads the attempt cannot be watched: end the worker and count the
        // attempt as not started.
        {
            std::lock_guard lock(child_mutex);
            child.terminate();
        }
        if (watchdog) {
            watchdog->request_stop();
            watchdog->join();
        }
        (void)child.wait();
        ::close(out_fd);
        ::close(err_fd);
        return Attempt{Ending::not_started, stderr_reader.error()};
    }

    // Should the reading throw, the worker is ended first, so that the side threads can be joined.
    struct EndOnUnwind {
        platform::ChildProcess& child;
        std::mutex& lock;
        int exceptions = std::uncaught_exceptions();
        ~EndOnUnwind() {
            if (std::uncaught_exceptions() == exceptions) return;
            std::lock_guard hold(lock);
            child.terminate();
        }
    } end_on_unwind{child, child_mutex};
    out.ending = read_worker_lines(out_fd, run, progress, out.message);
    ::close(out_fd);
    bool went_down = false;
    {
        std::lock_guard lock(child_mutex);
        if (out.ending == Ending::stopped) child.terminate();
        const platform::ChildExit exit = child.wait();
        if (out.ending == Ending::ended) {
            if (app_closing()) {
                out.ending = Ending::error;
                out.message = "The program is closing.";
            } else {
                went_down = true;
                out.message = "The listening helper ended (" + exit_status_text(exit) + ") before it finished.";
            }
        }
    }
    watchdog->request_stop();
    watchdog->join();
    stderr_reader->join();
    if (went_down) {
        out.message += "\n";
        out.message += stderr_tail;
        if (auto folder_known = marker_folder()) append_worker_log(*folder_known, out.message);
    }
    return out;
}

// Starts the worker on the request file; the attempt, or why it could not start.
Attempt start_worker_attempt(const WorkerCommand& command, const fs::path& request_path, RunState& run,
                             const ProgressCallback& progress) {
    platform::ChildOptions options;
    options.pipe_stdout = true;
    options.pipe_stderr = true;
    options.set_env.emplace_back("VEXEL_CAPTIONS_REQUEST", request_path.string());
    if (!run.use_gpu) options.set_env.emplace_back("VEXEL_NO_GPU", "1");
    std::vector<std::string> args{command.program.string()};
    args.insert(args.end(), command.arguments.begin(), command.arguments.end());
    auto spawned = platform::ChildProcess::spawn(command.program, args, options);
    if (!spawned) return Attempt{Ending::not_started, "couldn't start the listening helper: " + spawned.error()};
    if (spawned->stdout_fd() < 0) {
        spawned->close_handles();
        (void)spawned->release_process();
        return Attempt{Ending::not_started, "no output from the listening helper"};
    }
    return run_worker_attempt(std::move(*spawned), run, progress);
}

}  // namespace worker_detail

CaptionsOutcome run_captions_worker(const std::string& model_path, std::span<const float> samples,
                                    const std::optional<std::string>& language, double part_seconds, bool own_language,
                                    const ProgressCallback& progress) {
    using worker_detail::Ending;
    using worker_detail::finish_captions_run;
    using worker_detail::not_handled;
    const std::optional<WorkerCommand> command = worker_command();
    if (!use_captions_worker() || !command) return not_handled();

    std::lock_guard speech(speech_lock());
    // A private folder, never one someone else prepared under the same name.
    const std::uint64_t n = worker_detail::process().folder_counter.fetch_add(1);
    std::string tmpl = (fs::temp_directory_path() / fmt::format("korvane-listen-{}-{}-XXXXXX", ::getpid(), n)).string();
    if (::mkdtemp(tmpl.data()) == nullptr) return not_handled();
    const fs::path folder(tmpl);
    struct RemoveFolder {
        fs::path path;
        ~RemoveFolder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } remove_folder{folder};

    const fs::path sound_path = folder / "sound.f32";
    if (!worker_detail::write_sound_file(sound_path, samples)) return not_handled();

    worker_detail::RunState run;
    run.language = language;
    run.use_gpu = gpu_in_use();
    const fs::path request_path = folder / "request.json";

    for (;;) {
        CaptionsRequest request{model_path,   sound_path.string(), run.language,
                                part_seconds, own_language,        run.finished};
        if (!core::write_file_safely(request_path, captions_request_json(request))) return not_handled();
        const worker_detail::Attempt attempt =
            worker_detail::start_worker_attempt(*command, request_path, run, progress);

        switch (attempt.ending) {
        case Ending::done:
        case Ending::stopped: return finish_captions_run(std::move(run.words), std::nullopt);
        case Ending::error: return finish_captions_run(std::move(run.words), attempt.message);
        case Ending::not_started:
            if (run.first) return not_handled();
            return finish_captions_run(std::move(run.words), attempt.message);
        case Ending::ended: break;
        }
        // Went down.
        if (run.first) {
            if (run.use_gpu) set_gpu_allowed(false);
            run.use_gpu = false;
            run.first = false;
            continue;
        }
        if (run.heard) return finish_captions_run(std::move(run.words), std::string(fault_text));
        worker_detail::process().disabled.store(true);
        set_gpu_allowed(false);
        return not_handled();
    }
}

}  // namespace captions
