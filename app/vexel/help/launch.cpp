/*
 * Connects the application's start to the speech, ONNX Runtime and writer code: a quit callback, a
 * marker check, raising the window, and log lines that come either from a background job or from
 * callbacks handed to the engines.
 */
#include "app/vexel/help/launch.hpp"

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/vexel/writer/writer_client.hpp"
#include "captions/model.hpp"
#include "dfnet/ort.hpp"
#include "gui/sdl_platform.hpp"
#include "writer/llama_dir.hpp"

namespace app {

void install_launch_hooks(gui::App& app) {
    // Quitting tells speech runs to stop and waits (bounded) until none holds the engine, so no model
    // is torn down under a running job.
    app.on_app_quit([](gui::App&) { (void)captions::wait_for_speech_runs(kSpeechQuitWait); }).detach();
    captions::check_gpu_markers(models_dir());
}

void bring_to_front(gui::App& app, gui::WindowHandle window) {
    gui::Window* w = app.window(window);
    // A handle that leads to no window ends here quietly, and a window not backed by SDL is left
    // as it is.
    if (w == nullptr) return;
    if (gui::SdlWindow* sdl = gui::sdl_window_of(*w)) sdl->restore_and_raise();
}

std::string writer_library_line() {
    const auto program = find_writer_program();
    if (!program) return "llama.cpp not found: the writer program (scribbon) is missing";
    if (const auto dir = writer::find_llama_dir(program->parent_path()))
        return "llama.cpp for " + program->string() + " found at " + (*dir / writer::llama_library_file).string();
    else return "llama.cpp not found: " + dir.error();
}

void log_engine_libraries(gui::App& app) {
    // The lambda captures nothing, so the two engines can call it long after this function has
    // returned.
    constexpr auto to_log = [](const std::string& line) { write_app_log(line); };
    dfnet::set_inference_library_report(to_log);
    captions::set_speech_engine_report(to_log);
    auto job = app.background().spawn([] { write_app_log(writer_library_line()); });
    app.foreground().spawn(std::move(job)).detach();
}

}  // namespace app
