#include "platform/pointer.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstdlib>
#include <utility>

#include "platform/x11.hpp"

namespace platform {

// An Xlib connection that hears every raw press of the pointer's buttons on the desktop, whoever's
// window it lands on: polling the button's state misses a tap that is over between two readings.
struct PressWatch {
    Display* display = nullptr;
    int opcode = 0;

    PressWatch() = default;
    PressWatch(const PressWatch&) = delete;
    PressWatch& operator=(const PressWatch&) = delete;
    ~PressWatch() {
        if (display != nullptr) XCloseDisplay(display);
    }

    // The left-button presses that arrived since the last call.
    unsigned take() {
        unsigned n = 0;
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            XGenericEventCookie* cookie = &e.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != opcode || !XGetEventData(display, cookie))
                continue;
            if (cookie->evtype == XI_RawButtonPress && static_cast<const XIRawEvent*>(cookie->data)->detail == 1) ++n;
            XFreeEventData(display, cookie);
        }
        return n;
    }
};

namespace {

// None without a display or without XInput 2.1 (raw events on the root window).
std::shared_ptr<PressWatch> watch_presses() {
    auto watch = std::make_shared<PressWatch>();
    watch->display = XOpenDisplay(nullptr);
    if (watch->display == nullptr) return nullptr;
    int event = 0;
    int error = 0;
    if (!XQueryExtension(watch->display, "XInputExtension", &watch->opcode, &event, &error)) return nullptr;
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(watch->display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1))
        return nullptr;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    if (XISelectEvents(watch->display, DefaultRootWindow(watch->display), &mask, 1) != Success) return nullptr;
    XSync(watch->display, False);
    return watch;
}

}  // namespace

PointerSource::PointerSource(std::shared_ptr<x11::Connection> connection, ScreenRect rect,
                             std::shared_ptr<PressWatch> presses)
    : connection_(std::move(connection)), rect_(rect), presses_(std::move(presses)) {}

std::optional<PointerSample> PointerSource::sample() const {
    if (!connection_ || !connection_->ok()) return std::nullopt;
    xcb_connection_t* c = connection_->get();
    if (xcb_connection_has_error(c) != 0) return std::nullopt;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_->screen()->root), nullptr);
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
    if (presses_) s.presses = presses_->take();
    return s;
}

std::optional<PointerSource> platform_cursor_source() {
    const auto rect = virtual_screen_rect();
    if (!rect || rect->width <= 0 || rect->height <= 0) return std::nullopt;
    auto connection = std::make_shared<x11::Connection>();
    if (!connection->ok()) return std::nullopt;
    return PointerSource(std::move(connection), *rect, watch_presses());
}

}  // namespace platform
