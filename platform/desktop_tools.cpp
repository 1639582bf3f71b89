/*
 * Finds helper programs on a search path and runs them as child processes. The finder turns a
 * plain name into an absolute path that either runner accepts. One runner blocks: it drains both
 * output pipes until they close, and only then collects the exit. The other returns the process id
 * without waiting for the program to end.
 */
#include "platform/desktop_tools.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/child_process.hpp"

namespace platform {

namespace desktop_tools_detail {

// Standard error past this size is still read but dropped, because a child writing to a pipe
// nobody empties would block and never end.
constexpr std::size_t kMaxErrBytes = 64 * 1024;

}  // namespace desktop_tools_detail

std::optional<std::filesystem::path> find_program(std::string_view program, std::string_view search_path) {
    if (program.empty() || program.find('/') != std::string_view::npos) return std::nullopt;
    std::size_t i = 0;
    // With "/usr/bin:/bin" (13 characters) the entries start at 0 and 9, then i becomes 14 and the
    // loop ends. An empty search path gives one empty entry, which is skipped.
    while (i <= search_path.size()) {
        std::size_t j = search_path.find(':', i);
        if (j == std::string_view::npos) j = search_path.size();
        const std::string_view dir = search_path.substr(i, j - i);
        i = j + 1;
        if (dir.empty() || dir.front() != '/') continue;
        std::filesystem::path candidate = std::filesystem::path(dir) / program;
        struct stat st {};
        // stat follows symbolic links, so a link to an executable regular file counts, while a
        // directory of that name does not.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::string process_search_path() {
    const char* p = std::getenv("PATH");
    return p ? std::string(p) : std::string();
}

std::expected<ProgramResult, std::string> run_program(const std::filesystem::path& program,
                                                      const std::vector<std::string>& args, std::stop_token stop) {
    auto child = ChildProcess::spawn(program, args, {.pipe_stdout = true, .pipe_stderr = true});
    if (!child) return std::unexpected(child.error());

    ProgramResult result;
    {
        // Ends before the wait below, so the process is never signalled once it may have been reaped.
        const std::stop_callback end_on_stop(stop, [&child] { child->terminate(); });
        std::array<pollfd, 2> fds = {pollfd{child->stdout_fd(), POLLIN, 0}, pollfd{child->stderr_fd(), POLLIN, 0}};
        int open_count = 2;
        char buf[4096];
        // Runs until both pipes reach end of file. Polling them together keeps the child from
        // stalling on one stream while we wait on the other.
        while (open_count > 0) {
            const int n = ::poll(fds.data(), fds.size(), -1);
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (std::size_t k = 0; k < fds.size(); ++k) {
                // A closed pipe can report a hang-up without POLLIN, so any event leads to a read,
                // whose 0 then marks the end.
                if (fds[k].fd < 0 || fds[k].revents == 0) continue;
                const ssize_t got = ::read(fds[k].fd, buf, sizeof buf);
                if (got > 0) {
                    std::string& into = k == 0 ? result.out : result.err;
                    if (k == 0 || into.size() < desktop_tools_detail::kMaxErrBytes)
                        into.append(buf, static_cast<std::size_t>(got));
                } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                    // poll ignores negative descriptors, so a finished stream drops out while the
                    // other goes on.
                    fds[k].fd = -1;
                    --open_count;
                }
            }
        }
    }
    child->close_handles();
    const ChildExit exit = child->wait();
    result.exit_status = exit.exit_status;
    result.signal = exit.signal;
    return result;
}

// With reap_in_background false the caller must wait for the returned id itself, or the ended
// process stays a zombie.
std::expected<pid_t, std::string> start_program(const std::filesystem::path& program,
                                                const std::vector<std::string>& args, bool reap_in_background) {
    auto child = ChildProcess::spawn(program, args);
    if (!child) return std::unexpected(child.error());
    const pid_t pid = child->pid();
    // The opener may stay running for as long as the program it opened: dropping the handle reaps
    // it in the background, so the caller never blocks.
    if (!reap_in_background) (void)child->release_process();
    return pid;
}

}  // namespace platform
