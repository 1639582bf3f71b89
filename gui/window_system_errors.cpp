/*
 * Keeps the program running when the X server refuses a request, where Xlib's default handler
 * would exit the process. The installed handler turns the error event into a sentence for the
 * application's log, or stderr when none is set. The log sits in one mutex-guarded slot, so it can
 * be set before or after the handler is installed.
 */
#include "gui/window_system_errors.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <SDL.h>
#include <SDL_syswm.h>

namespace gui {

namespace window_errors_detail {

std::mutex& log_mutex() {
    static std::mutex m;
    return m;
}

std::function<void(std::string_view)>& log_slot() {
    static std::function<void(std::string_view)> log;
    return log;
}

void say(std::string_view sentence) {
    // Copied under the lock but called after its release, so a log that itself calls
    // set_window_system_error_log does not deadlock on the non-recursive mutex.
    std::function<void(std::string_view)> log;
    {
        const std::lock_guard lock(log_mutex());
        log = log_slot();
    }
    if (log) {
        log(sentence);
    } else {
        // The precision bounds the print, as a string_view need not end in a null.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(sentence.size()), sentence.data());
    }
}

// The server's name for the error (its number when it gives none), the request and the resource.
std::string error_text(std::string_view error_name, int error_code, int request_code, int minor_code,
                       unsigned long resource) {
    const std::string name = error_name.empty() ? fmt::format("error {}", error_code) : std::string(error_name);
    return fmt::format("The window system refused a request ({}; request {}.{} on 0x{:x}); carried on without it.",
                       name, request_code, minor_code, resource);
}

#if defined(SDL_VIDEO_DRIVER_X11)
int log_and_go_on(Display* display, XErrorEvent* error) {
    char name[160] = {};
    // Local text from Xlib's error table: no request goes out from inside the handler.
    XGetErrorText(display, error->error_code, name, sizeof name);
    say(error_text(name, error->error_code, error->request_code, error->minor_code, error->resourceid));
    return 0;
}
#endif

}  // namespace window_errors_detail

// An empty function brings back the stderr output.
void set_window_system_error_log(std::function<void(std::string_view)> log) {
    const std::lock_guard lock(window_errors_detail::log_mutex());
    window_errors_detail::log_slot() = std::move(log);
}

namespace sdl_detail {

void keep_going_on_window_system_errors() {
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL gives null until its video subsystem is initialised, so a call before that installs
    // nothing.
    if (driver == nullptr || std::string_view(driver) != "x11") return;
    XSetErrorHandler(window_errors_detail::log_and_go_on);
#endif
}

}  // namespace sdl_detail

}  // namespace gui
