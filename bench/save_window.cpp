// Ctrl+S on a huge project in a view with executors, as in the window: how long the UI thread is held.
// A project of 100,000 and one of 1,000,000 clips (half cuts of one recording on the main track, half
// their sounds), each with a project file, so a save writes the store copy and that file.
//
// The reference is the synchronous save in the same view and run (save_project_now, what Ctrl+S ran
// before its write moved beside the window). For Ctrl+S the UI thread's longest stretch is the larger
// of the call itself (the copy and the bookkeeping) and the UI thread's CPU time while the write is out
// and lands (its landing, and nothing else of the window's runs meanwhile): an upper bound on any one
// stretch. Each is set against the 0.1 s goal and against the synchronous save.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/projects.hpp"
#include "bench/two_hour_project.hpp"
#include "core/ids.hpp"
#include "core/project.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/status_state.hpp"
#include "gui/app.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace {

constexpr double goal_seconds = 0.1;

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Clips in linked pairs of 4-second cuts, the project written to `file`.
core::Project cuts_project(std::size_t clips, const std::filesystem::path& file) {
    core::Project p = benchsupport::two_hours(static_cast<int>(clips / 2), false);
    p.extra.set("projectFile", core::JsonValue(file.string()));
    return p;
}

struct Figures {
    std::size_t clips = 0;
    double sync = 0.0;     // the synchronous save, all on the UI thread
    double call = 0.0;     // Ctrl+S's call, until the UI thread is back
    double landing = 0.0;  // the UI thread's CPU time while the write was out and landed
    double written = 0.0;  // Ctrl+S until its sentence was shown
    std::string said;
};

Figures measure(std::size_t clips, const std::filesystem::path& dir) {
    Figures f;
    f.clips = clips;
    gui::TestApp test_app;
    app::VexelFakes fakes;
    fakes.store_dir = dir / "Projects";
    gui::Entity<app::Vexel> view =
        app::new_test_vexel(test_app.app(), cuts_project(clips, dir / "Huge.korvane"), std::move(fakes));
    const auto on_view = [&](const auto& act) {
        vexeltest::update_view(test_app.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { act(v); });
    };
    // A first save makes the files, so both runs replace them.
    on_view([](app::Vexel& v) { (void)app::save_project_now(v); });
    const auto t0 = std::chrono::steady_clock::now();
    on_view([](app::Vexel& v) {
        project_revision_of(v) += 1;
        if (!app::save_project_now(v)) std::fprintf(stderr, "the synchronous save failed\n");
    });
    f.sync = since(t0);
    test_app.run_until_parked();

    on_view([](app::Vexel& v) {
        project_revision_of(v) += 1;
        app::set_status_str(v, "");
    });
    const auto t1 = std::chrono::steady_clock::now();
    on_view([](app::Vexel& v) { app::save_project_action(v); });
    f.call = since(t1);
    const double c0 = benchsupport::thread_seconds();
    test_app.run_until_parked();
    f.landing = benchsupport::thread_seconds() - c0;
    f.written = since(t1);
    f.said = status_of(vexeltest::read_view(test_app.app(), view)).text;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes{100000, 1000000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) sizes.push_back(static_cast<std::size_t>(std::max(std::atol(argv[i]), 2L)));
    }
    char tmpl[] = "/tmp/korvane-bench-save-window-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(tmpl);
    for (const std::size_t clips : sizes) {
        const Figures f = measure(clips, dir);
        const double longest = std::max(f.call, f.landing);
        std::printf("%zu clips:\n", f.clips);
        std::printf("  synchronous save (reference), UI thread held: %10.3f ms  ratio to the goal %.1f\n", f.sync * 1e3,
                    f.sync / goal_seconds);
        std::printf("  Ctrl+S: the call %.3f ms, the UI thread's CPU while the write was out %.3f ms\n", f.call * 1e3,
                    f.landing * 1e3);
        std::printf(
            "  Ctrl+S, the UI thread's longest stretch:        %10.3f ms  ratio to the goal %.4f  "
            "ratio to the synchronous save %.5f\n",
            longest * 1e3, longest / goal_seconds, longest / f.sync);
        std::printf("  Ctrl+S until its sentence (\"%s\"): %.3f s\n", f.said.c_str(), f.written);
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
