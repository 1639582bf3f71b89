#include "platform/screen.hpp"

#include "platform/x11.hpp"

namespace platform {

std::optional<ScreenRect> virtual_screen_rect() {
    x11::Connection c;
    if (!c.ok()) return std::nullopt;
    // An X screen already spans every monitor of the desktop.
    const ScreenRect rect{0, c.screen()->width_in_pixels, 0, c.screen()->height_in_pixels};
    if (rect.width <= 0 || rect.height <= 0) return std::nullopt;
    return rect;
}

}  // namespace platform
