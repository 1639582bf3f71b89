#pragma once
// The mouse pointer over the whole desktop, for the cursor track of a screen recording.
#include <memory>
#include <optional>

#include "platform/screen.hpp"

namespace platform {

namespace x11 {
class Connection;
}

// One reading: x and y as fractions of the desktop rectangle (0 at its left or top edge, 1 at its
// right or bottom edge, not clamped) and whether the left button is down.
struct PointerSample {
    double x = 0.0;
    double y = 0.0;
    bool pressed = false;
    // Presses of the left button since the previous reading, however short: the server's raw button
    // events (XInput 2), where it has them; 0 without them.
    unsigned presses = 0;
    friend bool operator==(const PointerSample&, const PointerSample&) = default;
};

struct PressWatch;

// Reads the pointer relative to a fixed desktop rectangle. Copies share one display connection,
// which XCB lets any thread use, and one watch of the button's presses, which counts for whichever
// copy reads next: one thread at a time reads a source and its copies.
class PointerSource {
public:
    PointerSource(std::shared_ptr<x11::Connection> connection, ScreenRect rect,
                  std::shared_ptr<PressWatch> presses = nullptr);

    // None when the pointer can't be read (the display went away, or the pointer is on another screen).
    [[nodiscard]] std::optional<PointerSample> sample() const;
    [[nodiscard]] const ScreenRect& rect() const { return rect_; }

private:
    std::shared_ptr<x11::Connection> connection_;
    ScreenRect rect_;
    std::shared_ptr<PressWatch> presses_;
};

// A source over the desktop rectangle; none without a display or when the desktop has no size.
[[nodiscard]] std::optional<PointerSource> platform_cursor_source();

}  // namespace platform
