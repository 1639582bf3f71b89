// Delete on a huge magnetic project in a view with executors, as in the window: how long the UI thread
// is held. A project of 100,000 and one of 1,000,000 clips (4-second cuts of one recording on the main
// track, each linked to its sound), the magnet on; one cut in the middle is selected and deleted with
// the Delete key's command, so every later cut of its track moves up.
//
// The UI thread's longest stretch is the larger of the call itself and the UI thread's CPU time until
// everything the call sent away has landed: an upper bound on any one stretch, set against the 0.25 s
// goal. Also how long the deletion took to be shown, worked out beside the window, and the same for its
// Undo and Redo keys, stepped beside the window. The reference, printed beside it, is one copy of the project's clip
// map in the same run (what any edit that touches every later clip must at least walk).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "bench/two_hour_project.hpp"
#include "core/project.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace {

constexpr double goal_seconds = 0.25;

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Figures {
    std::size_t clips = 0;
    double copy = 0.0;     // one copy of the clip map (reference)
    double call = 0.0;     // the Delete command, until the UI thread is back
    double landing = 0.0;  // the UI thread's CPU time until everything sent away landed
    double landed = 0.0;   // from the call until the deletion is shown (worked out beside the window)
    // Undo of that delete, then Redo of it, by their keys: as the three above.
    double undo = 0.0, undo_landing = 0.0, undo_landed = 0.0;
    double redo = 0.0, redo_landing = 0.0, redo_landed = 0.0;
    bool deleted = false;
    bool undone = false;
    bool redone = false;
};

Figures measure(std::size_t clips) {
    Figures f;
    f.clips = clips;
    gui::TestApp test_app;
    core::Project project = benchsupport::two_hours(static_cast<int>(clips / 2), false);
    project.settings.magnetic = true;
    // The middle cut of the main track.
    std::string middle;
    const std::string main_track = project.tracks[1].id;
    const double half = static_cast<double>(clips / 2) * benchsupport::two_hour_cut_length / 2.0;
    for (const auto& [id, clip] : project.clips)
        if (clip.track_id() == main_track && clip.start() == half) middle = id;
    {
        const auto t = std::chrono::steady_clock::now();
        core::Project copy = project;
        f.copy = since(t);
    }
    gui::Entity<app::Vexel> view = app::new_test_vexel(test_app.app(), std::move(project), {});
    const auto on_view = [&](const auto& act) {
        vexeltest::update_view(test_app.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { act(v); });
    };
    on_view([&](app::Vexel& v) { app::select_only(v, middle); });
    test_app.run_until_parked();
    const auto t0 = std::chrono::steady_clock::now();
    on_view([](app::Vexel& v) { app::delete_selection(v); });
    f.call = since(t0);
    const double c0 = benchsupport::thread_seconds();
    test_app.run_until_parked();
    f.landing = benchsupport::thread_seconds() - c0;
    f.landed = since(t0);
    f.deleted = !project_of(vexeltest::read_view(test_app.app(), view)).clips.contains(middle);
    const auto step = [&](void (*key)(app::Vexel&), double& call, double& landing, double& landed) {
        const auto t = std::chrono::steady_clock::now();
        on_view([&](app::Vexel& v) { app::edit_after_drag(v, key); });
        call = since(t);
        const double c = benchsupport::thread_seconds();
        test_app.run_until_parked();
        landing = benchsupport::thread_seconds() - c;
        landed = since(t);
    };
    step(app::undo_key_pressed, f.undo, f.undo_landing, f.undo_landed);
    f.undone = project_of(vexeltest::read_view(test_app.app(), view)).clips.contains(middle);
    step(app::redo_key_pressed, f.redo, f.redo_landing, f.redo_landed);
    f.redone = !project_of(vexeltest::read_view(test_app.app(), view)).clips.contains(middle);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes{100000, 1000000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) sizes.push_back(static_cast<std::size_t>(std::max(std::atol(argv[i]), 4L)));
    }
    for (const std::size_t clips : sizes) {
        const Figures f = measure(clips);
        const double longest = std::max(f.call, f.landing);
        std::printf("%zu clips (the cut %s, undo %s, redo %s):\n", f.clips, f.deleted ? "deleted" : "NOT deleted",
                    f.undone ? "brought it back" : "did NOT bring it back",
                    f.redone ? "deleted it again" : "did NOT delete it again");
        std::printf("  one copy of the clip map (reference):        %10.3f ms\n", f.copy * 1e3);
        std::printf("  Delete: the call %.3f ms, the UI thread's CPU until it landed %.3f ms\n", f.call * 1e3,
                    f.landing * 1e3);
        std::printf(
            "  Delete, the UI thread's longest stretch:     %10.3f ms  ratio to the goal %.2f  ratio to the copy "
            "%.2f\n",
            longest * 1e3, longest / goal_seconds, longest / f.copy);
        std::printf("  Delete, from the call until it was shown:    %10.3f ms  ratio to the copy %.2f\n",
                    f.landed * 1e3, f.landed / f.copy);
        const auto print_step = [&](const char* name, double call, double landing, double landed) {
            const double most = std::max(call, landing);
            std::printf("  %s: the call %.3f ms, the UI thread's CPU until it landed %.3f ms\n", name, call * 1e3,
                        landing * 1e3);
            std::printf("  %s, the UI thread's longest stretch:       %10.3f ms  ratio to the goal %.2f\n", name,
                        most * 1e3, most / goal_seconds);
            std::printf("  %s, from the call until it was shown:      %10.3f ms  ratio to the copy %.2f\n", name,
                        landed * 1e3, landed / f.copy);
        };
        print_step("Undo", f.undo, f.undo_landing, f.undo_landed);
        print_step("Redo", f.redo, f.redo_landing, f.redo_landed);
    }
    return 0;
}
