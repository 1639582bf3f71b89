#pragma once
// What the X11 layers share: a connection with its default screen, atoms by name, and a loop that
// waits on the connection and on a wake-up descriptor.
#include <cstdint>
#include <string_view>

#include <xcb/xcb.h>

namespace platform::x11 {

// An X connection to $DISPLAY and its default screen; empty when there is no display.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    [[nodiscard]] bool ok() const { return conn_ != nullptr && screen_ != nullptr; }
    [[nodiscard]] xcb_connection_t* get() const { return conn_; }
    [[nodiscard]] xcb_screen_t* screen() const { return screen_; }
    [[nodiscard]] int screen_number() const { return screen_number_; }
    [[nodiscard]] xcb_atom_t atom(std::string_view name, bool only_if_exists = false) const;

private:
    xcb_connection_t* conn_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    int screen_number_ = 0;
};

// Waits until the connection has input or `wake_fd` is readable. Returns false when the wake-up
// descriptor fired (it is drained) or the connection broke.
enum class Wait { XEvents, Woken, Broken };
[[nodiscard]] Wait wait_for(const Connection& c, int wake_fd);

// A fresh eventfd for waking a loop; -1 on failure.
[[nodiscard]] int make_wake_fd();
void wake(int fd);

}  // namespace platform::x11
