#pragma once
// Runs the real scribbon program as a child process for the tests: whole runs with all input at once,
// and serve sessions read line by line. Also makes the tiny test model once per build tree.

#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.hpp"

namespace writer::testing {

struct RunResult {
    std::string out;
    std::string err;
    int exit_code = -1;
};

// The tiny ChatML model (made on first use, then kept in the build tree).
[[nodiscard]] const std::string& test_model();

// Starts scribbon with `args`, writes `input` to its standard input, closes it and collects
// everything until it ends.
[[nodiscard]] RunResult run_scribbon(const std::vector<std::string>& args, const std::string& input);

// A scribbon process in serve mode, talked to one line at a time.
class ServeSession {
public:
    explicit ServeSession(const std::vector<std::string>& extra_args = {});
    ~ServeSession();
    void send(const std::string& line);
    // The next line of standard output without its line feed; none at the end of output.
    std::optional<std::string> read_line();
    // The lines up to and including the next "<<<END>>>", joined with line feeds.
    std::string read_answer();
    // Closes standard input and collects the rest: exit code and standard error.
    RunResult finish();

private:
    platform::ChildProcess child_;
    std::string buffer_;
    int err_fd_ = -1;
};

}  // namespace writer::testing
