// Imports 200 short generated clips into a project the way the editor does (probe and first-frame
// decode on the background executor, assets and clips made on the UI thread) and compares the files
// per second with `ffprobe` run on the same files one after another in the same run. Also prints the
// longest single turn of the UI thread while the import ran, which should stay under one frame.
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/vexel/media/media.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main() {
    const fs::path clip = testsupport::video_file({.width = 320, .height = 240, .seconds = 0.5, .audio = true});
    std::string tmpl = (fs::temp_directory_path() / "korvane-import-bench-XXXXXX").string();
    const fs::path folder = ::mkdtemp(tmpl.data());
    std::vector<fs::path> files;
    for (int i = 0; i < 200; ++i) {
        files.push_back(folder / ("clip" + std::to_string(i) + ".mp4"));
        fs::copy_file(clip, files.back());
    }

    auto t0 = Clock::now();
    for (const fs::path& f : files) {
        if (testsupport::run_program({"ffprobe", "-v", "error", "-show_streams", "-show_format", "-of", "json",
                                      f.string()}) != 0) {
            std::fprintf(stderr, "ffprobe failed on %s\n", f.c_str());
            return 1;
        }
    }
    const double ffprobe_s = std::chrono::duration<double>(Clock::now() - t0).count();

    gui::TestApp test_app;
    app::VexelFakes fakes;
    fakes.store_dir = folder / "data" / "Projects";
    auto view = app::new_test_vexel(test_app.app(), core::new_project("Untitled"), fakes);
    t0 = Clock::now();
    view.update(test_app.app(), [&](app::Vexel& v, gui::Context<app::Vexel>&) { app::import_files(v, files, {}); });
    double longest_turn = 0;
    for (;;) {
        const auto turn = Clock::now();
        test_app.run_ui_until_idle();
        longest_turn = std::max(longest_turn, std::chrono::duration<double>(Clock::now() - turn).count());
        if (view.read(test_app.app()).imports.pending_imports == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double import_s = std::chrono::duration<double>(Clock::now() - t0).count();
    const std::size_t made = view.read(test_app.app()).project.assets.size();

    std::printf("import:  %zu of %zu files in %.2f s (%.1f files/s)\n", made, files.size(), import_s,
                files.size() / import_s);
    std::printf("ffprobe: %zu files in %.2f s (%.1f files/s)\n", files.size(), ffprobe_s, files.size() / ffprobe_s);
    std::printf("ratio (import files/s over ffprobe files/s): %.2f\n", ffprobe_s / import_s);
    std::printf("longest UI turn during the import: %.1f ms (one frame at 60 Hz: 16.7 ms)\n", longest_turn * 1000);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return made == files.size() ? 0 : 1;
}
