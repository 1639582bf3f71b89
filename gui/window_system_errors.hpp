#pragma once
// What becomes of an error the window system reports about one of this program's requests (on X11:
// a window already gone, a shared-memory segment refused, a focus asked for a window not shown).
// Some are out of the program's hands: SDL wakes a waiting UI thread from another thread by a
// message to its newest window on a second connection, and a pop-up that closes at that moment
// turns the message into BadWindow.
// Xlib's own handler prints it and ends the program, so one stray request would take the editor and
// a recording in progress with it; the handler installed here says it in a sentence and the program
// goes on. A connection that breaks (the display itself gone) still ends the program as before.
#include <functional>
#include <string_view>

namespace gui {

// Where the sentences go: standard error until the program names a place (the editor: app.log).
// Called from whichever thread's connection heard the error, so `log` must be callable from any.
void set_window_system_error_log(std::function<void(std::string_view)> log);

namespace sdl_detail {

// Puts the handler in place of the process's current one. After SDL's video has started: SDL puts
// its own (which ends up in Xlib's) there when it opens the display. Nothing off X11.
void keep_going_on_window_system_errors();

}  // namespace sdl_detail

}  // namespace gui
