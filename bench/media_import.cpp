// Imports 200 short generated clips into a project the way the editor does (probe and first-frame
// decode on the background executor, assets and clips made on the UI thread) and compares the files
// per second with `ffprobe` run on the same files one after another in the same run. That ratio mostly
// says "no process per file", so two fairer pairs follow: the import's own probe (probe_files) called
// in this process on as many threads as the import's probing used (one background job: one thread),
// and `xargs -P` running ffprobe on as many processes as the app has background threads. Also prints
// the longest single turn of the UI thread while the import ran, which should stay under one frame.
//
// Then the window's side of a 20-file import into an empty project: every turn of the UI thread
// (posted work, timers, effects) is timed from the import until its pictures, filmstrips and
// waveforms have all come in. The reference is the sum of those turns, which is what one turn would
// take if every result were handled as it arrived. The goal is no turn over 50 ms.
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "app/vexel/media/media.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Turns {
    double longest_ms = 0.0;      // wall time
    double longest_cpu_ms = 0.0;  // the UI thread's own time: on a busy machine a turn also waits for a core
    double total_ms = 0.0;
    double total_cpu_ms = 0.0;
    int count = 0;
};

double thread_cpu_ms() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Runs turns of the UI thread until `done` holds and nothing happened for `quiet`, timing each.
template <class Done>
Turns time_turns(gui::TestApp& t, Done done, std::chrono::milliseconds quiet) {
    Turns out;
    auto last_work = Clock::now();
    for (;;) {
        const auto start = Clock::now();
        const double cpu_start = thread_cpu_ms();
        const bool any = t.app().turn();
        const double cpu = thread_cpu_ms() - cpu_start;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (any) {
            out.longest_ms = std::max(out.longest_ms, ms);
            out.longest_cpu_ms = std::max(out.longest_cpu_ms, cpu);
            out.total_ms += ms;
            out.total_cpu_ms += cpu;
            ++out.count;
            last_work = Clock::now();
            continue;
        }
        if (done() && Clock::now() - last_work >= quiet) return out;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The UI thread's turns during an import of `files` into an empty project, from the import until the
// pictures and sound peaks of every file are in.
int twenty_files(const fs::path& folder) {
    const fs::path clip = testsupport::video_file({.width = 1280, .height = 720, .seconds = 3.0, .audio = true});
    std::vector<fs::path> files;
    for (int i = 0; i < 20; ++i) {
        files.push_back(folder / ("take" + std::to_string(i) + ".mp4"));
        fs::copy_file(clip, files.back());
    }
    gui::TestApp test_app;
    app::VexelFakes fakes;
    fakes.store_dir = folder / "data20" / "Projects";
    auto view = app::new_test_vexel(test_app.app(), core::new_project("Untitled"), fakes);
    test_app.run_ui_until_idle();

    const auto t0 = Clock::now();
    vexeltest::update_view(test_app.app(), view,
                           [&](app::Vexel& v, gui::Context<app::Vexel>&) { app::import_files(v, files, {}); });
    const auto all_in = [&] {
        const app::Vexel& v = vexeltest::read_view(test_app.app(), view);
        if (imports_of(v).pending_imports != 0) return false;
        std::size_t pictures = 0;
        for (const auto& [id, asset] : project_of(v).assets) pictures += timeline_of(v).thumbnails.contains(id) ? 1 : 0;
        return pictures == project_of(v).assets.size() &&
               timeline_of(v).waveforms.size() >= project_of(v).assets.size();
    };
    const Turns during = time_turns(test_app, all_in, std::chrono::milliseconds(300));
    const double wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const std::size_t made = project_of(vexeltest::read_view(test_app.app(), view)).assets.size();

    std::printf(
        "20 files: %zu imported, pictures and peaks in after %.0f ms, %d busy UI turns (%.1f ms, %.1f ms "
        "of UI thread time in all)\n",
        made, wall_ms, during.count, during.total_ms, during.total_cpu_ms);
    std::printf(
        "longest UI turn during the 20-file import: %.1f ms wall, %.1f ms UI thread time  (goal: under 50 ms; "
        "ratio to goal %.2f wall, %.2f thread time)\n",
        during.longest_ms, during.longest_cpu_ms, during.longest_ms / 50.0, during.longest_cpu_ms / 50.0);
    // The reference: the same UI work done in one turn, as when every result was taken the moment it came.
    std::printf("all of it in one turn (reference): %.1f ms UI thread time; longest turn / reference %.2f\n",
                during.total_cpu_ms, during.longest_cpu_ms / std::max(during.total_cpu_ms, 0.001));
    return made == files.size() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path clip = testsupport::video_file({.width = 320, .height = 240, .seconds = 0.5, .audio = true});
    std::string tmpl = (fs::temp_directory_path() / "korvane-import-bench-XXXXXX").string();
    const fs::path folder = ::mkdtemp(tmpl.data());
    // "20" runs the window's side of a 20-file import alone.
    if (argc > 1 && std::string(argv[1]) == "20") {
        const int rc = twenty_files(folder);
        std::error_code ec;
        fs::remove_all(folder, ec);
        return rc;
    }
    std::vector<fs::path> files;
    for (int i = 0; i < 200; ++i) {
        files.push_back(folder / ("clip" + std::to_string(i) + ".mp4"));
        fs::copy_file(clip, files.back());
    }

    auto t0 = Clock::now();
    for (const fs::path& f : files) {
        if (testsupport::run_program(
                {"ffprobe", "-v", "error", "-show_streams", "-show_format", "-of", "json", f.string()}) != 0) {
            std::fprintf(stderr, "ffprobe failed on %s\n", f.c_str());
            return 1;
        }
    }
    const double ffprobe_s = std::chrono::duration<double>(Clock::now() - t0).count();

    // ffprobe on as many processes at once as the app below has background threads.
    const std::size_t threads = gui::AppOptions{}.background_threads;
    const fs::path list = folder / "files.txt";
    {
        std::ofstream out(list, std::ios::binary);
        for (const fs::path& f : files) out << f.string() << '\0';
    }
    t0 = Clock::now();
    if (testsupport::run_program({"sh", "-c",
                                  "xargs -0 -n 1 -P " + std::to_string(threads) +
                                      " ffprobe -v error -show_streams -show_format -of json < '" + list.string() +
                                      "' > /dev/null"}) != 0) {
        std::fprintf(stderr, "xargs -P ffprobe failed\n");
        return 1;
    }
    const double xargs_s = std::chrono::duration<double>(Clock::now() - t0).count();

    // The import's probe, in this process, on one thread: what the import's one probing job does.
    t0 = Clock::now();
    const std::vector<app::ProbedFile> probed = app::probe_files(files);
    const double probe_s = std::chrono::duration<double>(Clock::now() - t0).count();
    const auto failed = std::count_if(probed.begin(), probed.end(), [](const app::ProbedFile& f) { return !f.probe; });
    if (failed != 0) {
        std::fprintf(stderr, "the in-process probe failed on %td files\n", failed);
        return 1;
    }

    gui::TestApp test_app;
    app::VexelFakes fakes;
    fakes.store_dir = folder / "data" / "Projects";
    auto view = app::new_test_vexel(test_app.app(), core::new_project("Untitled"), fakes);
    t0 = Clock::now();
    vexeltest::update_view(test_app.app(), view,
                           [&](app::Vexel& v, gui::Context<app::Vexel>&) { app::import_files(v, files, {}); });
    double longest_turn = 0;
    for (;;) {
        const auto turn = Clock::now();
        test_app.run_ui_until_idle();
        longest_turn = std::max(longest_turn, std::chrono::duration<double>(Clock::now() - turn).count());
        if (imports_of(vexeltest::read_view(test_app.app(), view)).pending_imports == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double import_s = std::chrono::duration<double>(Clock::now() - t0).count();
    const std::size_t made = project_of(vexeltest::read_view(test_app.app(), view)).assets.size();

    std::printf("import:  %zu of %zu files in %.2f s (%.1f files/s)\n", made, files.size(), import_s,
                files.size() / import_s);
    std::printf("ffprobe: %zu files in %.2f s (%.1f files/s)\n", files.size(), ffprobe_s, files.size() / ffprobe_s);
    std::printf("ratio (import files/s over ffprobe files/s): %.2f\n", ffprobe_s / import_s);
    std::printf("xargs -P %zu ffprobe: %zu files in %.2f s (%.1f files/s); ratio (import over it): %.2f\n", threads,
                files.size(), xargs_s, files.size() / xargs_s, xargs_s / import_s);
    std::printf(
        "same probe in-process, 1 thread (the import's one probing job): %zu files in %.2f s (%.1f files/s); "
        "ratio (import over it): %.2f\n",
        files.size(), probe_s, files.size() / probe_s, probe_s / import_s);
    std::printf("longest UI turn during the import: %.1f ms (one frame at 60 Hz: 16.7 ms)\n", longest_turn * 1000);
    const int rc20 = twenty_files(folder);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return made == files.size() && rc20 == 0 ? 0 : 1;
}
