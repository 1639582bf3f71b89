#pragma once
// A round trip to the window system on SDL's own connection. Apart from the rest of the SDL back
// end: the X11 headers it needs define plain words (None, Bool, Status) as macros.

struct SDL_Window;

namespace gui::sdl_detail {

// Waits until the window system has answered a request sent on `window`'s connection: every event
// it had sent before is then in SDL's queue. False when the window is not on X11 (nothing to do).
bool window_system_round_trip(SDL_Window* window);

}  // namespace gui::sdl_detail
