#include "app/vexel/help/launch.hpp"

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/vexel/assistant/writer_client.hpp"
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
    if (w == nullptr) return;
    if (gui::SdlWindow* sdl = gui::sdl_window_of(*w)) sdl->restore_and_raise();
}

std::vector<std::string> engine_library_lines() {
    std::vector<std::string> lines;
    if (const auto ort = dfnet::opened_inference_library())
        lines.push_back("ONNX Runtime loaded from " + ort->string());
    else
        lines.push_back("ONNX Runtime not loaded: " + ort.error());
    if (const auto whisper = captions::speech_engine_library())
        lines.push_back("whisper.cpp loaded from " + whisper->string());
    else
        lines.push_back("whisper.cpp not loaded: " + whisper.error());
    if (const auto program = find_writer_program(); !program) {
        lines.push_back("llama.cpp not found: the writer program (scribbon) is missing");
    } else if (const auto dir = writer::find_llama_dir(program->parent_path())) {
        lines.push_back("llama.cpp for " + program->string() + " found at " + (*dir / writer::llama_library_file).string());
    } else {
        lines.push_back("llama.cpp not found: " + dir.error());
    }
    return lines;
}

void log_engine_libraries(gui::App& app) {
    auto job = app.background().spawn([] {
        for (const std::string& line : engine_library_lines()) write_app_log(line);
    });
    app.foreground().spawn(std::move(job)).detach();
}

}  // namespace app
