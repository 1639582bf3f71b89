// The korvane program: the editor, or with a switch as its first argument one of its background
// modes. Only the first argument decides; a mode reads the rest itself.
#include <malloc.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/shell/start_up.hpp"
#include "app/ui/start_gui.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/assistant/mcp_server.hpp"
#include "app/shell/store.hpp"
#include "captions/worker.hpp"
#include "gui/app.hpp"
#include "gui/sdl_platform.hpp"
#include "gui/window_system_errors.hpp"
#include "media/export/progress.hpp"
#include "speech/worker.hpp"
#include "app/vexel/view/service_calls.hpp"

// Ask the drivers of computers with two graphics chips for the faster one (read by name).
extern "C" {
__attribute__((visibility("default"), used)) std::uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

namespace {

int captions_worker_main(int, char**) { return captions::captions_worker_main(); }
int voice_worker_main(int argc, char** argv) { return speech::voice_worker_main(argc, argv); }
int tool_server_main(int, char**) { return app::run_mcp_server(); }

struct RunMode {
    std::string_view flag;
    bool lower_priority;  // background work gives way to the editor
    int (*entry)(int argc, char** argv);
};

constexpr RunMode kRunModes[] = {
    {"--captions-worker", true, captions_worker_main},
    {"--voice-worker", true, voice_worker_main},
    {"--mcp", false, tool_server_main},
};

}  // namespace

int main(int argc, char** argv) {
    // A thread's heap grows by what each allocation lacks, one system call a page: reading a large
    // project beside the window made some 15,000 of them. With this pad every thread's heap is made
    // writable whole when it is made (addresses only: pages are still taken as touched).
    mallopt(M_TOP_PAD, 64 << 20);
    // Setting the pad also fixes the size above which a block gets pages of its own at the smallest:
    // a picture (8 MB at 1080x1920) would then be mapped and cleared afresh each time a heap is full.
    // This is the largest the library itself would raise it to after the first such block.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // A write past the file size limit fails with EFBIG, which every writer tells as it tells a full
    // drive; the signal's default would end the program there, unsaved work and all. Every run mode
    // and every copy of this program started as a worker holds to this.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc > 1) {
        for (const RunMode& mode : kRunModes) {
            if (std::string_view(argv[1]) != mode.flag) continue;
            if (mode.lower_priority) media::lower_thread_priority();
            return mode.entry(argc, argv);
        }
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    app::EditorStart start = app::start_editor(args);
    // The keyboard's compose table (dead keys and their sequences) is compiled by X11 into this folder
    // once and read back at later starts: parsing its text took some 5 ms of every start. X11 keeps
    // such a cache only in a folder that exists, and checks it against the table's file itself. Set
    // before any thread is started: the environment must not change while another thread reads it.
    if (!app::env_text("XCOMPOSECACHE")) {
        const std::filesystem::path keyboard = app::cache_root() / "Keyboard";
        std::error_code ec;
        std::filesystem::create_directories(keyboard, ec);
        if (!ec) setenv("XCOMPOSECACHE", keyboard.c_str(), 0);
    }
    // A real display only: without one SDL would fall back to drawing nowhere.
    setenv("SDL_VIDEODRIVER", "x11,wayland", 0);
    // A request the window system refuses (a window already gone) is a line in app.log, never the end
    // of the editor and of a recording in progress.
    gui::set_window_system_error_log([](std::string_view sentence) { app::write_app_log(sentence); });
    // The window system starts while this is the program's only thread: its keyboard set-up reads the
    // compose table a character at a time, and the C library locks every such read once a second
    // thread has been started (some 6 ms of processor time, which a busy machine gives out slowly).
    auto platform = gui::SdlPlatform::create();
    if (!platform) {
        std::fprintf(stderr, "Korvane: the window could not open: %s\n", platform.error().c_str());
        return 1;
    }
    // A project named on the command line is read while the window and its libraries start.
    app::read_project_ahead(args, app::editor_project_store());
    // Captions of long recordings run in a child copy of this program, or in the program the
    // environment names (tests hear through a scripted stand-in).
    if (const char* worker = std::getenv("VEXEL_CAPTIONS_WORKER_PROGRAM"); worker != nullptr && *worker != '\0')
        captions::set_worker_command({worker, {"--captions-worker"}});
    captions::register_captions_worker();
    return gui::App::run(std::move(*platform), [open_files = std::move(start.open_files),
                                                handed_over = start.queued](gui::App& a) mutable {
        // Files the system hands over while the editor runs join the command line's queue.
        a.on_open_urls([sender = open_files.sender](const std::vector<std::string>& urls, gui::App&) {
            (void)app::queue_opened_urls(urls, sender);
        });
        app::start_gui(a, std::move(open_files.receiver), handed_over);
    });
}
