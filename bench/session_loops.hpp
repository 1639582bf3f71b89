#pragma once
// Busy loops as other programs on a busy machine run them: each a child process in a login session
// of its own (setsid), so that the kernel's per-session scheduling groups (autogroup) set them
// against the editor as separate programs; loops in the bench's own session would share its slice
// and shield it. Each ends by itself after `bound` seconds, so a bench that dies leaves none behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace benchsupport {

class SessionLoops {
public:
    explicit SessionLoops(unsigned count, unsigned bound = 600) {
        std::fflush(stdout);
        for (unsigned i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                (void)::setsid();
                ::alarm(bound);
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;  // ended by SIGKILL, or by the alarm
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~SessionLoops() {
        for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }
    SessionLoops(const SessionLoops&) = delete;
    SessionLoops& operator=(const SessionLoops&) = delete;

private:
    std::vector<pid_t> pids_;
};

}  // namespace benchsupport
