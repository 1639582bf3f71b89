#pragma once
// Running the desktop's helper programs (file choosers, the opener) as child processes: found on a
// search path, started with an argument vector (never through a shell), output read from pipes.
#include <expected>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace platform {

// The first executable regular file named `program` in the colon-separated `search_path` (empty
// entries and relative entries are skipped, so the current folder is never searched). `program`
// must be a plain name.
[[nodiscard]] std::optional<std::filesystem::path> find_program(std::string_view program, std::string_view search_path);

// The PATH of this process (empty when unset).
[[nodiscard]] std::string process_search_path();

struct ProgramResult {
    int exit_status = -1;  // the exit status, or -1 when a signal ended the program
    int signal = 0;        // the ending signal, 0 when it exited
    std::string out;       // everything written to standard output
    std::string err;       // everything written to standard error (at most 64 KiB kept)
};

// Runs `program` with `args` (args[0] is the program's own name), standard input from /dev/null,
// and waits for it to end while collecting its output. A stop asked of `stop` ends the program at
// once (its result then carries the signal). An error sentence when it cannot start.
[[nodiscard]] std::expected<ProgramResult, std::string> run_program(const std::filesystem::path& program,
                                                                    const std::vector<std::string>& args,
                                                                    std::stop_token stop = {});

// Starts `program` without waiting: its standard streams go to /dev/null and a background thread
// reaps it when it ends. Returns its process id, or an error sentence when it cannot start.
[[nodiscard]] std::expected<pid_t, std::string> start_program(const std::filesystem::path& program,
                                                              const std::vector<std::string>& args,
                                                              bool reap_in_background = true);

}  // namespace platform
