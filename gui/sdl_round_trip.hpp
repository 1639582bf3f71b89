#pragma once
// A round trip to the window system on SDL's own connection. Apart from the rest of the SDL back
// end: the X11 headers it needs define plain words (None, Bool, Status) as macros.

#include <optional>

struct SDL_Window;

namespace gui::sdl_detail {

// Waits until the window system has answered a request sent on `window`'s connection: every event
// it had sent before is then in SDL's queue. False when the window is not on X11 (nothing to do).
bool window_system_round_trip(SDL_Window* window);

// While one stands, the first connection to the window system this thread opens (SDL's, as its video
// starts) asks at once for the atoms SDL's set-up and its windows then ask for one by one: Xlib keeps
// the answers, so each of SDL's own asks is answered without a wait for the server. One at a time they
// are a round trip each before the first frame, and on a busy machine each is a wait for a core.
class AtomsAskedTogether {
public:
    AtomsAskedTogether();
    ~AtomsAskedTogether();
    AtomsAskedTogether(const AtomsAskedTogether&) = delete;
    AtomsAskedTogether& operator=(const AtomsAskedTogether&) = delete;
};

// Tells the window manager the least size `window` may be made, keeping its other size hints. False
// when the window is not on X11 (nothing done).
bool set_minimum_size_hint(SDL_Window* window, int min_width, int min_height);

// Makes Xlib safe for connections used on more than one thread; before any other call of it.
void window_system_shared_by_threads();

// SDL's connection to the window system, which the event loop waits on itself beside its own
// wake-up (SDL's wait would carry every wake-up from another thread through the server).
struct WindowSystemLink {
    void* display = nullptr;
    int fd = -1;
    unsigned long flushed_at = 0;  // the connection's next request when it was last flushed
};
// None when the window is not on X11.
std::optional<WindowSystemLink> window_system_link(SDL_Window* window);
// Sends the requests held in the connection's buffer, if any came since the last flush (a flush also
// reads the connection), and says whether events already read off it wait in its queue (a wait on
// the file would not see them).
bool flush_and_has_read_events(WindowSystemLink& link);

}  // namespace gui::sdl_detail
