/*
 * Opens an X connection, finds its default screen, and lets a loop sleep until X input or a
 * wake-up from elsewhere arrives. The loop's owner makes a descriptor with make_wake_fd and passes
 * it to wait_for; another thread calls wake on it to end the wait.
 */
#include "platform/x11.hpp"

#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::x11 {

Connection::Connection() {
    int number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &number);
    if (c == nullptr) return;
    if (xcb_connection_has_error(c) != 0) {
        // xcb_connect returns an object even when it fails, and that object still has to be
        // released.
        xcb_disconnect(c);
        return;
    }
    conn_ = c;
    screen_number_ = number;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // If no index matches, screen_ stays null and ok() is false.
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == number) {
            screen_ = it.data;
            break;
        }
    }
}

Connection::~Connection() {
    if (conn_ != nullptr) xcb_disconnect(conn_);
}

xcb_atom_t Connection::atom(std::string_view name, bool only_if_exists) const {
    auto cookie = xcb_intern_atom(conn_, only_if_exists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(conn_, cookie, nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

// Events xcb has already queued don't make the descriptor readable, so drain the queue before
// waiting.
Wait wait_for(const Connection& c, int wake_fd) {
    for (;;) {
        if (xcb_connection_has_error(c.get()) != 0) return Wait::Broken;
        pollfd fds[2] = {{xcb_get_file_descriptor(c.get()), POLLIN, 0}, {wake_fd, POLLIN, 0}};
        const int n = poll(fds, 2, -1);
        if (n < 0) continue;  // interrupted
        // Checked first, so pending X input can't hold up a wake-up. The read resets the counter:
        // several wakes before it give one Woken.
        if ((fds[1].revents & POLLIN) != 0) {
            eventfd_t value = 0;
            (void)eventfd_read(wake_fd, &value);
            return Wait::Woken;
        }
        if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) return Wait::Broken;
        if ((fds[0].revents & POLLIN) != 0) return Wait::XEvents;
    }
}

int make_wake_fd() { return eventfd(0, EFD_CLOEXEC); }

void wake(int fd) {
    if (fd >= 0) (void)eventfd_write(fd, 1);
}

}  // namespace platform::x11
