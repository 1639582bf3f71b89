#include "platform/child_process.hpp"
#include "platform/reaper.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/thread.hpp"

extern char** environ;

namespace platform {

namespace child_process_detail {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void close_pair(int (&p)[2]) {
    close_fd(p[0]);
    close_fd(p[1]);
}

namespace {

// Waits for the children that were let go while still running, so that none stays a zombie. One
// named thread for the whole process sleeps in poll() on a descriptor of each child and on a wake
// pipe; the program's end stops and joins it, and a child still running then is left to the system.
class Reaper {
public:
    Reaper() {
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        auto started = base::spawn_named("child-reaper", [this] { run(); });
        if (started) thread_ = std::move(*started);
    }
    ~Reaper() {
        {
            std::lock_guard hold(lock_);
            stopping_ = true;
        }
        wake();
        if (thread_.joinable()) thread_.join();
        close_fd(wake_[0]);
        close_fd(wake_[1]);
    }
    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;

    // False when there is no reaper thread: the caller is then left with the child.
    bool add(pid_t pid) {
        if (!thread_.joinable()) return false;
        {
            std::lock_guard hold(lock_);
            arrived_.push_back(pid);
        }
        wake();
        return true;
    }

private:
    struct Waited {
        pid_t pid;
        int fd;
    };

    void wake() {
        if (wake_[1] < 0) return;
        const char byte = 1;
        (void)!::write(wake_[1], &byte, 1);  // a full pipe already wakes the thread
    }

    // Reaps `pid` if it has ended; true when it is gone.
    static bool reap(pid_t pid, int flags) {
        int status = 0;
        pid_t got = -1;
        while ((got = ::waitpid(pid, &status, flags)) < 0 && errno == EINTR) {}
        return got != 0;  // ended and reaped, or no longer ours to wait for
    }

    void run() {
        std::vector<Waited> waited;
        std::vector<pollfd> fds;
        while (true) {
            std::vector<pid_t> arrived;
            {
                std::lock_guard hold(lock_);
                if (stopping_) break;
                arrived.swap(arrived_);
            }
            for (const pid_t pid : arrived) {
                const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
                if (fd >= 0) {
                    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
                    waited.push_back({pid, fd});
                } else {
                    (void)reap(pid, WNOHANG);  // without a descriptor it is reaped now or not at all
                }
            }
            fds.assign(1, pollfd{wake_[0], POLLIN, 0});
            for (const Waited& w : waited) fds.push_back(pollfd{w.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
            if (fds[0].revents != 0) {
                char bytes[64];
                while (::read(wake_[0], bytes, sizeof bytes) > 0) {}
            }
            for (std::size_t i = waited.size(); i-- > 0;) {
                if (fds[i + 1].revents == 0 || !reap(waited[i].pid, WNOHANG)) continue;
                close_fd(waited[i].fd);
                waited.erase(waited.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        for (Waited& w : waited) close_fd(w.fd);
    }

    std::mutex lock_;
    std::vector<pid_t> arrived_;
    bool stopping_ = false;
    int wake_[2] = {-1, -1};
    base::Thread thread_;  // last: it starts once the rest is in place
};

// Set once the reaper is destroyed at the program's end: a handle dropped after that leaves its
// child to the system.
std::atomic<bool> reaper_closed{false};

struct ReaperHolder {
    Reaper reaper;
    ~ReaperHolder() { reaper_closed.store(true); }
};

void hand_to_reaper(pid_t pid) {
    if (reaper_closed.load()) return;
    static ReaperHolder holder;
    if (!holder.reaper.add(pid)) (void)::waitpid(pid, nullptr, WNOHANG);
}

}  // namespace

}  // namespace child_process_detail

void reap_in_background(pid_t pid) {
    if (pid > 0) child_process_detail::hand_to_reaper(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      stdin_fd_(std::exchange(other.stdin_fd_, -1)),
      stdout_fd_(std::exchange(other.stdout_fd_, -1)),
      stderr_fd_(std::exchange(other.stderr_fd_, -1)),
      waited_(std::exchange(other.waited_, false)),
      exit_(other.exit_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        let_go();
        pid_ = std::exchange(other.pid_, -1);
        stdin_fd_ = std::exchange(other.stdin_fd_, -1);
        stdout_fd_ = std::exchange(other.stdout_fd_, -1);
        stderr_fd_ = std::exchange(other.stderr_fd_, -1);
        waited_ = std::exchange(other.waited_, false);
        exit_ = other.exit_;
    }
    return *this;
}

ChildProcess::~ChildProcess() { let_go(); }

void ChildProcess::let_go() {
    close_handles();
    if (pid_ > 0 && !waited_) child_process_detail::hand_to_reaper(pid_);
    pid_ = -1;
}

std::expected<ChildProcess, std::string> ChildProcess::spawn(const std::filesystem::path& program,
                                                             const std::vector<std::string>& args,
                                                             ChildOptions options) {
    using child_process_detail::close_pair;
    int in_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    if ((options.pipe_stdin && ::pipe2(in_pipe, O_CLOEXEC) != 0) ||
        (options.pipe_stdout && ::pipe2(out_pipe, O_CLOEXEC) != 0) ||
        (options.pipe_stderr && ::pipe2(err_pipe, O_CLOEXEC) != 0)) {
        const int e = errno;
        close_pair(in_pipe);
        close_pair(out_pipe);
        close_pair(err_pipe);
        return std::unexpected(std::string("a pipe could not be made: ") + std::strerror(e));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.pipe_stdin) posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (options.pipe_stdout) posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (options.pipe_stderr) posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    else posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child's environment: ours, with the asked-for variables replaced or added.
    std::vector<std::string> env_text;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [key, value] : options.set_env) replaced = replaced || key == name;
        if (!replaced) env_text.emplace_back(entry);
    }
    for (const auto& [key, value] : options.set_env) env_text.push_back(key + "=" + value);
    std::vector<char*> envp;
    envp.reserve(env_text.size() + 1);
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    child_process_detail::close_fd(in_pipe[0]);
    child_process_detail::close_fd(out_pipe[1]);
    child_process_detail::close_fd(err_pipe[1]);
    if (rc != 0) {
        close_pair(in_pipe);
        close_pair(out_pipe);
        close_pair(err_pipe);
        return std::unexpected(program.filename().string() + " could not be started: " + std::strerror(rc));
    }
    ChildProcess child;
    child.pid_ = pid;
    child.stdin_fd_ = in_pipe[1];
    child.stdout_fd_ = out_pipe[0];
    child.stderr_fd_ = err_pipe[0];
    return child;
}

int ChildProcess::release_stdin() { return std::exchange(stdin_fd_, -1); }
int ChildProcess::release_stdout() { return std::exchange(stdout_fd_, -1); }
int ChildProcess::release_stderr() { return std::exchange(stderr_fd_, -1); }
pid_t ChildProcess::release_process() { return std::exchange(pid_, -1); }

void ChildProcess::terminate() {
    // Once waited for, the id may belong to another process: never signal it then.
    if (pid_ > 0 && !waited_) (void)::kill(pid_, SIGKILL);
}

ChildExit ChildProcess::wait() {
    if (pid_ <= 0 || waited_) return exit_;
    int status = 0;
    pid_t got = -1;
    while ((got = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {}
    waited_ = true;
    if (got == pid_) {
        if (WIFEXITED(status)) exit_.exit_status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) exit_.signal = WTERMSIG(status);
    }
    return exit_;
}

void ChildProcess::close_handles() {
    child_process_detail::close_fd(stdin_fd_);
    child_process_detail::close_fd(stdout_fd_);
    child_process_detail::close_fd(stderr_fd_);
}

}  // namespace platform
