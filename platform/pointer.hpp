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
    friend bool operator==(const PointerSample&, const PointerSample&) = default;
};

// Reads the pointer relative to a fixed desktop rectangle. Copies share one display connection,
// which XCB lets any thread use.
class PointerSource {
public:
    PointerSource(std::shared_ptr<x11::Connection> connection, ScreenRect rect);

    // None when the pointer can't be read (the display went away, or the pointer is on another screen).
    [[nodiscard]] std::optional<PointerSample> sample() const;
    [[nodiscard]] const ScreenRect& rect() const { return rect_; }

private:
    std::shared_ptr<x11::Connection> connection_;
    ScreenRect rect_;
};

// A source over the desktop rectangle; none without a display or when the desktop has no size.
[[nodiscard]] std::optional<PointerSource> platform_cursor_source();

}  // namespace platform
