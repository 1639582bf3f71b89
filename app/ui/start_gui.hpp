#pragma once
// The windowed editor's start: the application set-up (fonts, key bindings, quitting, menus), the
// main window's size and place, the window with its root view, and the end of the run when the
// last window closes. UI thread.

#include <cstddef>
#include <optional>
#include <string>

#include "app/shell/open_files.hpp"
#include "gui/app.hpp"
#include "gui/geometry.hpp"

namespace app {

// Fonts for the text system, key bindings (re-registered whenever the key map changes), the quit
// action, quitting when the last window closes, and the application menus.
void setup_app(gui::App& app);

// The main window's desktop bounds from the application's displays and VEXEL_WINDOW.
gui::Bounds main_window_start_bounds(const gui::App& app);

// The launch callback: set-up, the personal key bindings, the main window with the root view and
// the task that opens every queued path (`handed_over` of them queued by the launch). A window that
// cannot open stops the program.
void start_gui(gui::App& app, OpenFilesReceiver open_files, std::size_t handed_over = 0);

}  // namespace app
