#include "gui/sdl_round_trip.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <iterator>
#include <mutex>
#include <shared_mutex>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#endif

namespace {

// How many connections the thread holding `AtomsAskedTogether` opened since (-1: none held): SDL's
// video opens two on the thread that starts it, while the kit's present connection may be opening
// on another.
thread_local int sdl_connections_opened = -1;

}  // namespace

#if defined(SDL_VIDEO_DRIVER_X11)
// Stands before Xlib's own for the whole program (SDL opens its connections through it), and is
// Xlib's own but for the atoms asked on the first connection opened while they are wanted.
extern "C" Display* XOpenDisplay(const char* name) {
    using Open = Display* (*)(const char*);
    static const auto xlib_open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    if (xlib_open == nullptr) return nullptr;
    const int nth = sdl_connections_opened >= 0 ? sdl_connections_opened++ : -1;
    // Whether a connection sets up the keyboard extension is one flag of the library's, read as it
    // opens: a connection opened on another thread meanwhile would take it too.
    static std::shared_mutex opening;
    Display* display = nullptr;
    if (nth == 1) {
        // SDL's second connection only sends it its own wake-ups.
        const std::unique_lock alone(opening);
        XkbIgnoreExtension(True);
        display = xlib_open(name);
        XkbIgnoreExtension(False);
    } else {
        const std::shared_lock beside(opening);
        display = xlib_open(name);
    }
    if (display == nullptr || nth != 0) return display;
    // What SDL 2's X11 start and a window of its own ask for; a name it no longer asks for costs one
    // atom in the server, one it asks for that is not here a round trip as before.
    static const char* const names[] = {"WM_PROTOCOLS",
                                        "WM_DELETE_WINDOW",
                                        "WM_TAKE_FOCUS",
                                        "WM_NAME",
                                        "WM_LOCALE_NAME",
                                        "_NET_WM_STATE",
                                        "_NET_WM_STATE_HIDDEN",
                                        "_NET_WM_STATE_FOCUSED",
                                        "_NET_WM_STATE_MAXIMIZED_VERT",
                                        "_NET_WM_STATE_MAXIMIZED_HORZ",
                                        "_NET_WM_STATE_FULLSCREEN",
                                        "_NET_WM_STATE_ABOVE",
                                        "_NET_WM_STATE_SKIP_TASKBAR",
                                        "_NET_WM_STATE_SKIP_PAGER",
                                        "_NET_WM_ALLOWED_ACTIONS",
                                        "_NET_WM_ACTION_FULLSCREEN",
                                        "_NET_WM_NAME",
                                        "_NET_WM_ICON_NAME",
                                        "_NET_WM_ICON",
                                        "_NET_WM_PING",
                                        "_NET_WM_WINDOW_OPACITY",
                                        "_NET_WM_USER_TIME",
                                        "_NET_ACTIVE_WINDOW",
                                        "_NET_FRAME_EXTENTS",
                                        "_NET_SUPPORTING_WM_CHECK",
                                        "_NET_WORKAREA",
                                        "_NET_WM_PID",
                                        "_NET_WM_WINDOW_TYPE",
                                        "_NET_WM_WINDOW_TYPE_NORMAL",
                                        "_NET_WM_BYPASS_COMPOSITOR",
                                        "_MOTIF_WM_HINTS",
                                        "_SDL_WAKEUP",
                                        "UTF8_STRING",
                                        "STRING",
                                        "PRIMARY",
                                        "XdndAware",
                                        "XdndEnter",
                                        "XdndPosition",
                                        "XdndStatus",
                                        "XdndTypeList",
                                        "XdndActionCopy",
                                        "XdndDrop",
                                        "XdndFinished",
                                        "XdndSelection",
                                        "XKLAVIER_STATE",
                                        "EDID"};
    Atom atoms[std::size(names)];
    XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False, atoms);
    return display;
}
#endif

namespace gui::sdl_detail {

AtomsAskedTogether::AtomsAskedTogether() { sdl_connections_opened = 0; }
AtomsAskedTogether::~AtomsAskedTogether() { sdl_connections_opened = -1; }

void window_system_shared_by_threads() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XInitThreads();
#endif
}

bool set_minimum_size_hint(SDL_Window* window, int min_width, int min_height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XSizeHints hints{};
    long given = 0;
    // Those SDL set as it made the window (its place) stay as they are.
    if (!XGetWMNormalHints(info.info.x11.display, info.info.x11.window, &hints, &given)) hints.flags = 0;
    hints.min_width = min_width;
    hints.min_height = min_height;
    hints.flags |= PMinSize;
    XSetWMNormalHints(info.info.x11.display, info.info.x11.window, &hints);
    XFlush(info.info.x11.display);
    return true;
#else
    (void)window;
    (void)min_width;
    (void)min_height;
    return false;
#endif
}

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
