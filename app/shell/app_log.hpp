#pragma once
// The application log (app.log, rotated to app.log.1), the crash records (crash.log) and the
// process-wide failure handler of the editor. Both files lie in the data folder (data_dir.hpp).
//
// A failure is a broken check or an unexpected state that ends a thread's current job: the code that
// finds it calls panic(), which runs the installed failure handler on the failing thread and then
// throws FailureError for the job's own catch. The editor installs panic_hook as that handler; the
// background modes (captions worker, voice worker, tool server) never do, so nothing of theirs reaches
// app.log or crash.log. An exception that escapes a thread altogether reaches the same handler through
// std::terminate before the program stops.
//
// Everything here is silent: folder creation, rotation, opening and writing fail without a word.
// Callable from any thread; no lock is taken (each line and each crash entry is one append write).
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view kProductLine = "Korvane 1.3.1";
// The operating-system family the program is built for.
inline constexpr std::string_view kSystemName = "linux";
// app.log is moved to app.log.1 before a line is added once it is larger than this.
inline constexpr std::uintmax_t kAppLogRotateBytes = 262144;
inline constexpr std::string_view kCrashNotice = "the app hit a problem (details are in crash.log)";

// Set once by the editor's start-up; write_app_log does nothing before.
extern std::atomic<bool> app_log_enabled;
// Set by panic_hook; the rating request asks for nothing in a run in which it is set.
extern std::atomic<bool> crash_happened;

// <data folder>/crash.log; none when the project store folder has no parent.
[[nodiscard]] std::optional<std::filesystem::path> crash_log_path();
// The folder of app.log and crash.log (the data folder); none as above.
[[nodiscard]] std::optional<std::filesystem::path> log_dir();

// Appends "<now_iso8601> <message>\n" to app.log, first moving a file above the limit to app.log.1.
void write_app_log(std::string_view message);
// For a worker's catch block (call only inside one): "<what>: <the caught failure's message>" in app.log.
void log_caught_failure(std::string_view what);

struct Failure {
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::optional<std::string> message;
};

// What panic() throws after the handler ran: the job that catches it ends, the thread goes on.
class FailureError : public std::runtime_error {
public:
    explicit FailureError(Failure f);
    [[nodiscard]] const Failure& failure() const { return failure_; }

private:
    Failure failure_;
};

using FailureHandler = std::function<void(const Failure&)>;

// The handler a failure runs now: the default one (a description on standard error) until
// install_panic_hook replaces it.
[[nodiscard]] FailureHandler current_failure_handler();
// Installs panic_hook in place of the current handler, keeping that one to call at its end, and
// routes std::terminate through it as well.
void install_panic_hook();
// The editor's failure handler: sets crash_happened, logs kCrashNotice, appends one crash entry
// (header, "panicked at file:line:column:", the message, the call stack one frame per line, a blank
// line) to crash.log with one write, then calls the handler installed before it.
void panic_hook(const Failure& failure);
// The text of one crash entry (pure; panic_hook adds the current time and stack).
[[nodiscard]] std::string crash_entry_text(std::string_view time_text, const Failure& failure,
                                           std::string_view stack_lines);

// Runs the failure handler on this thread, then throws FailureError.
[[noreturn]] void panic(std::string message, std::source_location where = std::source_location::current());

}  // namespace app
