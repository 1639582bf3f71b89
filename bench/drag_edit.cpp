// A key's edit pressed while a clip is dragged on a project of 100,000 clips (the 2-hour project's
// cuts, 50,000 of them with their sounds), in a view with executors, as in the window. The reference,
// in the same run, is the same key with the drag ended on the UI thread (what every edit did before:
// the drag's last step and its end's passes in the key's own call). For the key through the window's
// path the UI thread's time is its call plus its CPU time while the drag's end is out and lands and the
// key acts: the whole of it, so an upper bound on its longest stretch. Goal: under 0.1 s.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "bench/two_hour_project.hpp"
#include "core/ops/overlaps.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace {

constexpr double goal_seconds = 0.1;

// The UI thread's time for `key` pressed mid-drag: through the window's path, or calling it directly
// with the drag ended in the call.
double ui_time(const core::Project& project, void (*key)(app::Vexel&), bool beside) {
    gui::TestApp test_app;
    gui::Entity<app::Vexel> entity = app::new_test_vexel(test_app.app(), project, {});
    const auto on_view = [&](const auto& act) {
        vexeltest::update_view(test_app.app(), entity, [&](app::Vexel& w, gui::Context<app::Vexel>&) { act(w); });
    };
    const double cut = benchsupport::two_hour_cut_length;
    float x = 0.0f;
    float y = 0.0f;
    on_view([&](app::Vexel& w) {
        edit_of(w).commit_pending_drags = [](app::Vexel& v) { (void)app::finish_clip_drag(v); };
        (void)core::resolve_overlaps(project_of(w), edit_of(w).settled_overlaps);
        timeline_of(w).bounds = {{0.0f, 600.0f}, {1400.0f, 290.0f}};
        timeline_of(w).window_height = 1000.0f;
        timeline_of(w).timeline_zoom = 20.0f;
        const std::string video = project_of(w).tracks[1].id;
        const int middle = static_cast<int>(project_of(w).clips.size() / 4);
        std::string pressed;
        for (const auto& [id, clip] : project_of(w).clips)
            if (clip.track_id() == video && clip.start() == middle * cut) pressed = id;
        timeline_of(w).timeline_scroll_x = static_cast<float>(middle * cut * timeline_of(w).timeline_zoom - 500.0);
        const app::TimelineGeometry g = app::timeline_geometry(w);
        x = g.window_x(middle * cut + 2.0);
        y = g.rows[1].top + 20.0f;
        gui::MouseDownEvent press;
        press.position = {x, y};
        app::press_clip_body(w, pressed, middle * cut, press);
    });
    test_app.run_until_parked();
    // Moved by half a clip: the gap is kept and every later clip of the main track moves.
    on_view([&](app::Vexel& w) { app::drag_clips(w, {x + 5.0f, y}); });
    test_app.run_until_parked();
    on_view([&](app::Vexel& w) { app::drag_clips(w, {x + 10.0f, y}); });
    const double c0 = benchsupport::thread_seconds();
    if (beside) on_view([&](app::Vexel& w) { app::edit_after_drag(w, key); });
    else on_view([&](app::Vexel& w) { key(w); });
    test_app.run_until_parked();
    return benchsupport::thread_seconds() - c0;
}

}  // namespace

int main(int argc, char** argv) {
    const int cuts = argc > 1 ? std::max(std::atoi(argv[1]), 5000) : 50000;
    const core::Project project = benchsupport::two_hours(cuts);
    std::printf("%zu clips, a drag keeping the gap, its last step still out when the key comes:\n",
                project.clips.size());
    struct Key {
        const char* name;
        void (*key)(app::Vexel&);
    };
    for (const Key k : {Key{"Delete", app::delete_key_pressed}, Key{"Undo", app::undo}}) {
        const double here = ui_time(project, k.key, false);
        const double beside = ui_time(project, k.key, true);
        std::printf("  %-6s drag ended in the key's call (reference): %9.3f ms  ratio to the goal %.2f\n", k.name,
                    here * 1e3, here / goal_seconds);
        std::printf(
            "  %-6s through the window's path:              %9.3f ms  ratio to the goal %.2f  "
            "ratio to the reference %.3f\n",
            k.name, beside * 1e3, beside / goal_seconds, beside / here);
    }
    return 0;
}
