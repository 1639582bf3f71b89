#include "platform/pointer.hpp"

#include <cstdlib>
#include <utility>

#include "platform/x11.hpp"

namespace platform {

PointerSource::PointerSource(std::shared_ptr<x11::Connection> connection, ScreenRect rect)
    : connection_(std::move(connection)), rect_(rect) {}

std::optional<PointerSample> PointerSource::sample() const {
    if (!connection_ || !connection_->ok()) return std::nullopt;
    xcb_connection_t* c = connection_->get();
    if (xcb_connection_has_error(c) != 0) return std::nullopt;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_->screen()->root),
                                                               nullptr);
    if (reply == nullptr) return std::nullopt;
    // Off our screen the root coordinates belong to another screen and mean nothing here.
    if (reply->same_screen == 0) {
        std::free(reply);
        return std::nullopt;
    }
    PointerSample s;
    s.x = (static_cast<double>(reply->root_x) - static_cast<double>(rect_.x)) / static_cast<double>(rect_.width);
    s.y = (static_cast<double>(reply->root_y) - static_cast<double>(rect_.y)) / static_cast<double>(rect_.height);
    s.pressed = (reply->mask & XCB_BUTTON_MASK_1) != 0;
    std::free(reply);
    return s;
}

std::optional<PointerSource> platform_cursor_source() {
    const auto rect = virtual_screen_rect();
    if (!rect || rect->width <= 0 || rect->height <= 0) return std::nullopt;
    auto connection = std::make_shared<x11::Connection>();
    if (!connection->ok()) return std::nullopt;
    return PointerSource(std::move(connection), *rect);
}

}  // namespace platform
