#include "gui/sdl_round_trip.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

namespace gui::sdl_detail {

bool window_system_round_trip(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // The server answers after every event it queued for this connection: XSync reads them all in.
    XSync(info.info.x11.display, False);
    return true;
#else
    (void)window;
    return false;
#endif
}

std::optional<WindowSystemLink> window_system_link(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return WindowSystemLink{info.info.x11.display, ConnectionNumber(info.info.x11.display)};
#else
    (void)window;
    return std::nullopt;
#endif
}

bool flush_and_has_read_events(WindowSystemLink& link) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* display = static_cast<Display*>(link.display);
    if (XNextRequest(display) != link.flushed_at) {
        XFlush(display);
        link.flushed_at = XNextRequest(display);
    }
    return XEventsQueued(display, QueuedAlready) > 0;
#else
    (void)link;
    return false;
#endif
}

}  // namespace gui::sdl_detail
