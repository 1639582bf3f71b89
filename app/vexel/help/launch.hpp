#pragma once
// The steps of the editor's start that stand outside the root view: the quit hook that lets a running
// speech job end, the graphics-card marker left by a run that ended while speech used the card, and
// bringing the new window to the front. The view's own start steps (welcome, outbox, crash pick-up,
// update check, the control API's connection file) run as it is made.
#include <chrono>
#include <string>
#include <vector>

#include "gui/app.hpp"
#include "gui/window.hpp"

namespace app {

// How long quitting waits for a speech job to let go of the engine.
inline constexpr std::chrono::seconds kSpeechQuitWait{10};

// Right after the application's set-up, before the window opens: the quit hook, then the marker check
// in the models folder.
void install_launch_hooks(gui::App& app);

// The last step: the window comes to the front with the keyboard, also over another program.
void bring_to_front(gui::App& app, gui::WindowHandle window);

// The run-time libraries of the AI tools, one line each: ONNX Runtime and whisper.cpp opened here
// (each once per process, so the file named is the one the tools use), and the llama.cpp library the
// writer program finds beside it. A library that cannot be had gets the reason instead.
[[nodiscard]] std::vector<std::string> engine_library_lines();
// After the window opens: writes those lines to app.log from a background thread, so that a missing
// engine shows in the log before anyone asks for it and the first window does not wait.
void log_engine_libraries(gui::App& app);

}  // namespace app
