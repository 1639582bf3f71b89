#pragma once
// A child process started with an argument vector (never through a shell), with pipes to its standard
// input and output when asked. Owned by one holder; moving hands the process over.
#include <expected>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace platform {

struct ChildOptions {
    bool pipe_stdin = false;   // otherwise /dev/null
    bool pipe_stdout = false;  // otherwise /dev/null
    bool pipe_stderr = false;  // otherwise /dev/null
    // Variables set for the child on top of this process's environment (which it otherwise inherits).
    std::vector<std::pair<std::string, std::string>> set_env;
};

struct ChildExit {
    int exit_status = -1;  // -1 when a signal ended it
    int signal = 0;
};

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    // Closes the pipes. A process that was never waited for is left running and reaped in the
    // background when it ends, so dropping a handle neither kills nor leaves a zombie.
    ~ChildProcess();

    // Starts `program` (args[0] is its own name). An error sentence when it cannot start.
    [[nodiscard]] static std::expected<ChildProcess, std::string> spawn(const std::filesystem::path& program,
                                                                        const std::vector<std::string>& args,
                                                                        ChildOptions options = {});

    [[nodiscard]] pid_t pid() const { return pid_; }
    // Our ends of the pipes; -1 when not piped or closed.
    [[nodiscard]] int stdin_fd() const { return stdin_fd_; }
    [[nodiscard]] int stdout_fd() const { return stdout_fd_; }
    [[nodiscard]] int stderr_fd() const { return stderr_fd_; }
    // Gives up our end of a pipe: the caller owns the descriptor from now on.
    [[nodiscard]] int release_stdin();
    [[nodiscard]] int release_stdout();
    [[nodiscard]] int release_stderr();
    // Gives up the process itself: the caller waits for the returned id (the pipes stay ours).
    [[nodiscard]] pid_t release_process();

    // Ends the process at once. A process that has already ended is not an error.
    void terminate();
    // Waits until the process has ended (once; later calls give the same answer).
    ChildExit wait();
    // Closes the pipes we still hold.
    void close_handles();

private:
    void let_go();
    pid_t pid_ = -1;
    int stdin_fd_ = -1;
    int stdout_fd_ = -1;
    int stderr_fd_ = -1;
    bool waited_ = false;
    ChildExit exit_{};
};

}  // namespace platform
