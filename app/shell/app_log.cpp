/*
 * Appends log lines and crash entries to two files in the data folder and holds the one failure
 * handler the process shares. panic runs a copy of the installed handler on the calling thread,
 * then throws FailureError. Once install_panic_hook has run, that handler is panic_hook, which
 * writes both files and hands on to the handler it replaced. An escaped exception comes in through
 * terminate_through_hook, which skips the handler for a FailureError because panic already ran it.
 * The handler slots share one mutex, held only while they are copied or swapped.
 */
#include "app/shell/app_log.hpp"

#include "base/exception_text.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cxxabi.h>
#include <execinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "app/shell/data_dir.hpp"
#include "base/thread.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/time.hpp"

namespace app {

namespace fs = std::filesystem;

std::atomic<bool> app_log_enabled{false};
std::atomic<bool> crash_happened{false};

namespace app_log_detail {

// Appends the bytes with as few writes as the system allows (one for any line or entry we make).
bool append_whole(const fs::path& file, std::string_view bytes) {
    // A FIFO or device in the log's place is left alone: the open would otherwise wait for a reader.
    const int fd = core::open_plain_file_for_writing(file, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    // write may take fewer bytes than asked: with 60 of 100 taken, the next call sends the 40
    // bytes from offset 60.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal came before any byte was taken, so the same range is tried again.
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // close can report a write error the system had put off, so it counts as a failure too.
    if (::close(fd) != 0) ok = false;
    return ok;
}

void default_failure_handler(const Failure& f) {
    std::string name = base::current_thread_name();
    if (name.empty()) name = "<unnamed>";
    std::string text = fmt::format("thread '{}' panicked at {}:{}:{}:\n", name, f.file, f.line, f.column);
    if (f.message) text += fmt::format("{}\n", *f.message);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// Guards the installed and the previous handler. It must not be held while a handler runs:
// panic_hook locks it again, and std::mutex is not recursive.
std::mutex& handler_lock() {
    static std::mutex m;
    return m;
}

FailureHandler& installed_handler() {
    static FailureHandler h = default_failure_handler;
    return h;
}

// Empty until install_panic_hook fills it, so panic_hook tests it before calling.
FailureHandler& previous_handler() {
    static FailureHandler h;
    return h;
}

std::terminate_handler previous_terminate = nullptr;

// "prog(_ZN3app5panic...+0x9b) [0x55]" with the C++ name written out: "prog(app::panic(...)+0x9b) [0x55]".
std::string readable_frame(const char* frame) {
    std::string text(frame);
    const std::size_t open = text.find('(');
    const std::size_t plus = text.find('+', open == std::string::npos ? 0 : open);
    // A frame without a symbol, such as "prog(+0x9b) [0x55]", has its "+" right after the "(" and
    // is returned unchanged.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                     &std::free);
    // Names that are not mangled C++, such as "main", give a nonzero status and leave the frame as
    // it was.
    if (status != 0 || !name) return text;
    return text.substr(0, open + 1) + name.get() + text.substr(plus);
}

// One frame per line, as the C library names them (function names need the program's symbols
// exported, which the korvane target does).
std::string stack_text() {
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    std::string out;
    // backtrace_symbols returns the pointers and their texts in one malloc block, so a single free
    // releases all of it. On null the raw addresses are listed instead.
    std::unique_ptr<char*, decltype(&std::free)> names(::backtrace_symbols(frames, n), &std::free);
    for (int i = 0; i < n; ++i) {
        if (names) {
            out += readable_frame(names.get()[i]);
        } else {
            out += fmt::format("{}", frames[i]);
        }
        out += '\n';
    }
    return out;
}

[[noreturn]] void terminate_through_hook() {
    // The place of the throw is no longer known here, so the record carries a placeholder and
    // zeros.
    Failure f{"<unknown>", 0, 0, std::nullopt};
    bool handled = false;  // a FailureError ran the handler when it was thrown
    if (auto e = std::current_exception()) {
        try {
            // Rethrowing is how the type is found out. FailureError derives from
            // std::runtime_error, so its catch must stay ahead of the std::exception one, or the
            // handler would run twice for one failure.
            std::rethrow_exception(e);
        } catch (const FailureError&) {
            handled = true;
        } catch (const std::exception& ex) {
            f.message = ex.what();
        } catch (...) {
            f.message = "an unknown exception escaped a thread";
        }
    } else {
        f.message = "the program was stopped (std::terminate)";
    }
    if (!handled) {
        if (FailureHandler h = current_failure_handler()) h(f);
    }
    // A terminate handler must not return; abort keeps that promise when there is no earlier
    // handler or it comes back.
    if (previous_terminate) previous_terminate();
    std::abort();
}

}  // namespace app_log_detail

std::optional<fs::path> log_dir() { return data_dir(); }

std::optional<fs::path> crash_log_path() {
    auto dir = log_dir();
    if (!dir) return std::nullopt;
    return *dir / "crash.log";
}

void log_caught_failure(std::string_view what) {
    write_app_log(std::string(what) + ": " + base::current_exception_text());
}

void write_app_log(std::string_view message) {
    if (!app_log_enabled.load(std::memory_order_relaxed)) return;
    const auto dir = log_dir();
    if (!dir) return;
    std::error_code ec;
    fs::create_directories(*dir, ec);
    const fs::path log = *dir / "app.log";
    const auto size = fs::file_size(log, ec);
    // A missing log sets ec, so nothing is moved. A log of exactly 262144 bytes stays, one of
    // 262145 is renamed, and the rename replaces an older app.log.1.
    if (!ec && size > kAppLogRotateBytes) fs::rename(log, *dir / "app.log.1", ec);
    std::string line = core::now_iso8601();
    line += ' ';
    line += message;
    line += '\n';
    (void)app_log_detail::append_whole(log, line);
}

// The base is initialised before failure_, so the message is read before f is moved from.
FailureError::FailureError(Failure f)
    : std::runtime_error(f.message.value_or("internal failure")), failure_(std::move(f)) {}

// Returns a copy, so the caller can run it after the lock is released.
FailureHandler current_failure_handler() {
    std::lock_guard guard(app_log_detail::handler_lock());
    return app_log_detail::installed_handler();
}

void install_panic_hook() {
    {
        std::lock_guard guard(app_log_detail::handler_lock());
        // Installing twice would make the hook its own predecessor.
        static bool installed = false;
        if (installed) return;
        installed = true;
        // The old handler has to be saved before its slot is overwritten, or panic_hook would have
        // nothing to hand on to.
        app_log_detail::previous_handler() = app_log_detail::installed_handler();
        app_log_detail::installed_handler() = panic_hook;
    }
    std::terminate_handler old = std::set_terminate(app_log_detail::terminate_through_hook);
    // Recording our own function as the earlier one would make it call itself without end.
    if (old != app_log_detail::terminate_through_hook) app_log_detail::previous_terminate = old;
}

std::string crash_entry_text(std::string_view time_text, const Failure& failure, std::string_view stack_lines) {
    std::string text = fmt::format("{} on {} \u00b7 {}\n", kProductLine, kSystemName, time_text);
    text += fmt::format("panicked at {}:{}:{}:", failure.file, failure.line, failure.column);
    if (failure.message) {
        text += '\n';
        text += *failure.message;
    }
    text += '\n';
    text += stack_lines;
    // stack_lines comes without a final newline, so the first of these ends the last frame and the
    // second makes the blank line between entries.
    text += "\n\n";
    return text;
}

void panic_hook(const Failure& failure) {
    // Set before any file work, so the flag holds even when neither log can be written.
    crash_happened.store(true);
    write_app_log(kCrashNotice);
    if (auto path = crash_log_path()) {
        std::error_code ec;
        if (auto dir = log_dir()) fs::create_directories(*dir, ec);
        // The stack is taken whatever any setting says.
        std::string stack = app_log_detail::stack_text();
        if (!stack.empty() && stack.back() == '\n') stack.pop_back();
        (void)app_log_detail::append_whole(*path, crash_entry_text(core::now_iso8601(), failure, stack));
    }
    FailureHandler previous;
    {
        std::lock_guard guard(app_log_detail::handler_lock());
        // Copied out under the lock and called after it, for the reason given at handler_lock.
        previous = app_log_detail::previous_handler();
    }
    if (previous) previous(failure);
}

void panic(std::string message, std::source_location where) {
    Failure f{where.file_name(), where.line(), where.column(), std::move(message)};
    FailureHandler h = current_failure_handler();
    if (h) h(f);
    // The handler has already seen f, so it can be moved into the exception here.
    throw FailureError(std::move(f));
}

}  // namespace app
