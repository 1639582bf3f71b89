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

// Where the writer program finds its llama.cpp library, or why it cannot: one line. Only files are
// looked at; the library is opened by the writer program itself.
[[nodiscard]] std::string writer_library_line();
// After the window opens: app.log gets the writer's line from a background thread, and ONNX Runtime
// and whisper.cpp say where they were found when a feature first opens them (opening them at start
// would keep tens of megabytes resident while Home is all that shows).
void log_engine_libraries(gui::App& app);

}  // namespace app
