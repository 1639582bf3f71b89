#include "app/vexel/help/launch.hpp"

#include "app/shell/data_dir.hpp"
#include "captions/model.hpp"
#include "gui/sdl_platform.hpp"

namespace app {

void install_launch_hooks(gui::App& app) {
    // Quitting tells speech runs to stop and waits (bounded) until none holds the engine, so no model
    // is torn down under a running job.
    app.on_app_quit([](gui::App&) { (void)captions::wait_for_speech_runs(kSpeechQuitWait); }).detach();
    captions::check_gpu_markers(models_dir());
}

void bring_to_front(gui::App& app, gui::WindowHandle window) {
    gui::Window* w = app.window(window);
    if (w == nullptr) return;
    if (gui::SdlWindow* sdl = gui::sdl_window_of(*w)) sdl->restore_and_raise();
}

}  // namespace app
