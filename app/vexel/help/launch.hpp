#pragma once
// The steps of the editor's start that stand outside the root view: the quit hook that lets a running
// speech job end, the graphics-card marker left by a run that ended while speech used the card, and
// bringing the new window to the front. The view's own start steps (welcome, outbox, crash pick-up,
// update check, the control API's connection file) run as it is made.
#include <chrono>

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

}  // namespace app
