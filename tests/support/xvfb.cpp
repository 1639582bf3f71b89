#include "tests/support/xvfb.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <xcb/xcb.h>

extern char** environ;

namespace testsupport {

namespace {

// Ends the server and reaps it. A server its test left stopped would keep a terminate pending and
// never end, and one that does not end on it (or hangs on the way out) would hold the test until
// its time runs out: it is resumed first, given a while to end, then killed.
void end_server(pid_t pid) {
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    // A descriptor of the process reads ready once it has ended: the wait is on that, with a limit.
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (ended >= 0) {
        pollfd p{ended, POLLIN, 0};
        int ready = 0;
        while ((ready = poll(&p, 1, 10'000)) < 0 && errno == EINTR) {}
        close(ended);
        if (ready == 0) kill(pid, SIGKILL);
    }
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

}  // namespace

PrivateDisplay::PrivateDisplay(int width, int height) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure_ = "pipe failed";
        return;
    }
    // The write end must survive exec: Xvfb writes the display number to it when it is ready.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // In a login session of its own, as a desktop's X server is: the scheduler then sets it against
    // the program under test as another program, not as part of the test's own session.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "Xvfb", &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        failure_ = std::string("Xvfb could not be started: ") + std::strerror(rc);
        return;
    }
    pid_ = pid;
    std::string number;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) break;
        char c = 0;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {
        failure_ = "Xvfb did not report a display";
        end_server(pid_);
        pid_ = -1;
        return;
    }
    name_ = ":" + number;
    if (const char* old = std::getenv("DISPLAY")) {
        had_display_ = true;
        old_display_ = old;
    }
    setenv("DISPLAY", name_.c_str(), 1);
}

PrivateDisplay::~PrivateDisplay() {
    if (pid_ <= 0) return;
    end_server(pid_);
    if (had_display_) {
        setenv("DISPLAY", old_display_.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

bool PrivateDisplay::bind_keysym(std::uint32_t keysym, std::uint32_t shifted) {
    if (!available()) return false;
    xcb_connection_t* c = xcb_connect(name_.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    bool bound = false;
    if (xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, first, static_cast<uint8_t>(count)), nullptr)) {
        const int per = map->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        // The highest keycode with nothing on it: xdotool's own scratch search starts there too,
        // so take the next free one below it.
        int free_seen = 0;
        for (int k = count - 1; k >= 0 && !bound; --k) {
            bool empty = true;
            for (int i = 0; i < per; ++i) empty = empty && syms[k * per + i] == 0;
            if (!empty || ++free_seen < 2) continue;
            std::vector<xcb_keysym_t> row(static_cast<std::size_t>(per), 0);
            row[0] = keysym;
            if (per > 1) row[1] = shifted;
            const xcb_void_cookie_t done = xcb_change_keyboard_mapping_checked(
                c, 1, static_cast<xcb_keycode_t>(first + k), static_cast<uint8_t>(per), row.data());
            xcb_generic_error_t* error = xcb_request_check(c, done);
            bound = error == nullptr;
            free(error);
        }
        free(map);
    }
    xcb_disconnect(c);
    return bound;
}

}  // namespace testsupport
