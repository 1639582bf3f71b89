// Times one clip drag step on a 2-hour project: 1,800 cuts of one recording on the main track, each
// linked to its sound on an audio track, and the recording's transcript of 18,000 words. A step
// rebuilds the project from the press-time copy, so the reference is one deep copy of the same project
// (every clip record and transcript copied, as copies were before they shared the records); the ratio
// says how much the step costs beside that copy. The goal is under 4 ms a step. Then an edit through
// the edit wrapper on the same project, which should also stay under 4 ms.
//
// The same figures are taken on the 3,600 clips and on a project of 100,000 (50,000 cuts), in one run,
// and the large project's figures are set against the small one's: a step and an edit should cost
// what they touch, not the size of the project. So should the clip index the frame after a step
// reads (worked out from the last frame's). A step after one that kept the gap puts back half the
// project, so the steps that reorder the track are also shown after another such step alone. A step
// that keeps the gap moves every later clip by design, so it is also shown for each clip it moves.
// In the window a drag's steps run on the background executor, so the same moves are also
// made in a view with executors: what each holds the UI thread for, and when it has landed, and what
// the release and the drag's end hold it for.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "bench/two_hour_project.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "core/ids.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/overlaps.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "core/project.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace {

constexpr double cut_length = benchsupport::two_hour_cut_length;

template <class F>
double seconds_per_run(int runs, F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

struct Figures {
    std::size_t clips = 0;
    double copy = 0.0;
    double shallow = 0.0;
    double step = 0.0;
    double gap_step = 0.0;             // a step that keeps the gap: every later clip of the main track moves
    std::size_t gap_moved = 0;         // the clips such a step moves: those later clips and their sounds
    double placed_step = 0.0;          // a step that moves the clips it places and those the repack shifts
    double placed_after_placed = 0.0;  // such a step after another, not after one keeping the gap
    double placed_index_after_placed = 0.0;
    double finish = 0.0;
    double snapshot_step = 0.0;
    double noop = 0.0;
    double real = 0.0;
    double move = 0.0;  // an edit moving one clip, after a frame has drawn the project
    // The clip index the frame after a step reads, worked out from the last frame's, and one made afresh.
    double gap_index = 0.0;
    double placed_index = 0.0;
    double fresh_index = 0.0;
    // In a view with executors, as in the window: what a step holds the UI thread for (asking for it,
    // putting it in and the next frame's index), in its CPU time, and each step's time until it landed.
    double window_step = 0.0;
    double landed = 0.0;
    double window_release = 0.0;  // the release and the drag's end, on the UI thread
};

Figures measure(int cuts, int step_runs) {
    Figures f;
    app::TestView v = app::TestView(benchsupport::two_hours(cuts));
    // Settled, as opening a project in the window leaves it.
    (void)core::resolve_overlaps(project_of(v), edit_of(v).settled_overlaps);
    timeline_of(v).bounds = {{0.0f, 600.0f}, {1400.0f, 290.0f}};
    timeline_of(v).window_height = 1000.0f;
    timeline_of(v).timeline_zoom = 20.0f;
    // A clip in the middle of the main track, pressed in its middle.
    const int middle = cuts / 2;
    const std::string video = project_of(v).tracks[1].id;
    std::string pressed;
    for (const auto& [id, clip] : project_of(v).clips)
        if (clip.track_id() == video && clip.start() == middle * cut_length) pressed = id;
    timeline_of(v).timeline_scroll_x = static_cast<float>(middle * cut_length * timeline_of(v).timeline_zoom - 500.0);
    const app::TimelineGeometry g = app::timeline_geometry(v);
    const float x = g.window_x(middle * cut_length + 2.0);
    const float y = g.rows[1].top + 20.0f;
    gui::MouseDownEvent press;
    press.position = {x, y};
    const core::Project unpressed = project_of(v);
    app::press_clip_body(v, pressed, middle * cut_length, press);
    f.clips = project_of(v).clips.size();
    std::printf("clips: %zu, transcript words: %d\n", f.clips, cuts * 10);

    // Fewer runs of the whole-project copies on the large project: each takes a quarter of a second.
    const int runs = f.clips > 10000 ? 5 : 40;
    volatile std::size_t sink = 0;
    // The first copies fault in fresh pages; the reference is the faster of two warm runs.
    for (int i = 0; i < 3; ++i) sink = sink + core::Project(project_of(v)).clips.size();
    const auto copy_once = [&](int) {
        core::Project c = benchsupport::deep_copy(project_of(v));
        sink = sink + c.clips.size();
    };
    const auto shallow_once = [&](int) {
        core::Project c = project_of(v);
        sink = sink + c.clips.size();
    };
    f.copy = std::min(seconds_per_run(runs, copy_once), seconds_per_run(runs, copy_once));
    f.shallow = std::min(seconds_per_run(runs, shallow_once), seconds_per_run(runs, shallow_once));
    // Moves back and forth across a few clips, as a hand does. A short move later keeps the gap before
    // the clip, and every later clip moves with it; the others reorder the track or put the clip back.
    double gap_time = 0.0;
    double placed_time = 0.0;
    double gap_index = 0.0;
    double placed_index = 0.0;
    int gap_steps = 0;
    double stepping = 0.0;
    // The step after one keeping the gap undoes half the project's moves, and its index is made afresh.
    double after_placed = 0.0;
    double index_after_placed = 0.0;
    int placed_runs = 0;
    bool last_gap = true;
    for (int i = 0; i < step_runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        app::drag_clips(v, {x + static_cast<float>((i % 20) * 7 - 70), y});
        const auto t1 = std::chrono::steady_clock::now();
        sink = sink + app::clip_index(v)->clip_count();
        const double took = std::chrono::duration<double>(t1 - t0).count();
        const double indexed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        stepping += took;
        const bool gap = !core::magnet_on(project_of(v));
        (gap ? gap_time : placed_time) += took;
        (gap ? gap_index : placed_index) += indexed;
        gap_steps += gap ? 1 : 0;
        if (gap && f.gap_moved == 0) {
            // Counted apart from the times: the clips whose start is not the press-time one.
            const core::ClipMap& was = timeline_of(v).clip_drag->snapshot.clips;
            for (const auto& [id, clip] : project_of(v).clips) {
                const auto w = was.find(id);
                f.gap_moved += w == was.end() || w->second.start() != clip.start() ? 1 : 0;
            }
        }
        if (!gap && !last_gap) {
            after_placed += took;
            index_after_placed += indexed;
            ++placed_runs;
        }
        last_gap = gap;
    }
    f.placed_after_placed = placed_runs > 0 ? after_placed / placed_runs : 0.0;
    f.placed_index_after_placed = placed_runs > 0 ? index_after_placed / placed_runs : 0.0;
    f.step = stepping / step_runs;
    f.gap_step = gap_steps > 0 ? gap_time / gap_steps : 0.0;
    f.placed_step = gap_steps < step_runs ? placed_time / (step_runs - gap_steps) : 0.0;
    f.gap_index = gap_steps > 0 ? gap_index / gap_steps : 0.0;
    f.placed_index = gap_steps < step_runs ? placed_index / (step_runs - gap_steps) : 0.0;
    f.fresh_index = seconds_per_run(std::min(runs, step_runs),
                                    [&](int) { sink = sink + core::ClipIndex(project_of(v)).clip_count(); });
    // The step as it was before live steps: the view's geometry, then a copy of the press-time
    // project (its transcripts lent, so left out) with the same move, which replaces the live one.
    app::ClipDrag whole = *timeline_of(v).clip_drag;
    whole.snapshot.transcripts.clear();
    core::Project replaced = whole.snapshot;
    f.snapshot_step = seconds_per_run(std::min(runs, step_runs), [&](int i) {
        const app::TimelineGeometry g_now = app::timeline_geometry(v);
        auto r =
            app::clip_drag_step(whole, app::drag_context(v, g_now), {x + static_cast<float>((i % 20) * 7 - 70), y});
        if (r) replaced = std::move(r->project);
    });
    f.finish = seconds_per_run(1, [&](int) { (void)app::finish_clip_drag(v); });
    // An edit through the one edit wrapper on the same clips: one that changes nothing and one that
    // changes one clip's volume, each the faster of two runs.
    const std::string first = project_of(v).clips.begin()->first;
    const auto noop_once = [&](int) { app::edit_with_undo(v, [](core::Project&) {}); };
    const auto real_once = [&](int i) {
        app::edit_with_undo(v, [&](core::Project& p) {
            p.clips.at(first).get_if<core::MediaClip>()->volume = 0.5 + (i % 2) * 0.25 + i * 1e-6;
        });
    };
    const int edit_runs = 10;
    f.noop = std::min(seconds_per_run(edit_runs, noop_once), seconds_per_run(edit_runs, noop_once));
    f.real = std::min(seconds_per_run(edit_runs, real_once), seconds_per_run(edit_runs, real_once));
    // The last sound moved half a second and back, each time after a frame drew the project, as in the
    // window: the faster of the runs.
    std::string last;
    for (const auto& [id, clip] : project_of(v).clips)
        if (clip.track_id() != video && clip.start() == (cuts - 1) * cut_length) last = id;
    f.move = 1e9;
    for (int i = 0; i < 2 * edit_runs && !last.empty(); ++i) {
        (void)app::clip_index(v);
        const auto t0 = std::chrono::steady_clock::now();
        app::edit_with_undo(v, [&](core::Project& p) { p.clips.at(last).common().start += i % 2 ? -0.5 : 0.5; });
        f.move = std::min(f.move, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }

    // The same moves in a view with executors, each waited for until it has landed and the next
    // frame's index has been asked for.
    {
        gui::TestApp test_app;
        gui::Entity<app::Vexel> entity = app::new_test_vexel(test_app.app(), unpressed, {});
        const auto on_view = [&](const auto& act) {
            vexeltest::update_view(test_app.app(), entity, [&](app::Vexel& w, gui::Context<app::Vexel>&) { act(w); });
        };
        on_view([&](app::Vexel& w) {
            edit_of(w).settled_overlaps = edit_of(v).settled_overlaps;
            timeline_of(w).bounds = timeline_of(v).bounds;
            timeline_of(w).window_height = timeline_of(v).window_height;
            timeline_of(w).timeline_zoom = timeline_of(v).timeline_zoom;
            timeline_of(w).timeline_scroll_x = timeline_of(v).timeline_scroll_x;
            panels_of(w).mode = panels_of(v).mode;
            app::press_clip_body(w, pressed, middle * cut_length, press);
        });
        test_app.run_until_parked();
        double cpu = 0.0;
        double wall = 0.0;
        for (int i = 0; i < step_runs; ++i) {
            const double c0 = benchsupport::thread_seconds();
            const auto t0 = std::chrono::steady_clock::now();
            on_view([&](app::Vexel& w) { app::drag_clips(w, {x + static_cast<float>((i % 20) * 7 - 70), y}); });
            test_app.run_until_parked();
            on_view([&](app::Vexel& w) { sink = sink + app::clip_index(w)->clip_count(); });
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            cpu += benchsupport::thread_seconds() - c0;
        }
        const double c0 = benchsupport::thread_seconds();
        on_view([](app::Vexel& w) { app::release_clip_drag(w); });
        test_app.run_until_parked();
        on_view([&](app::Vexel& w) { sink = sink + app::clip_index(w)->clip_count(); });
        f.window_release = benchsupport::thread_seconds() - c0;
        f.window_step = cpu / step_runs;
        f.landed = wall / step_runs;
    }

    const double copy = f.copy;
    std::printf("deep project copy (reference): %.3f ms\n", copy * 1e3);
    std::printf("project copy sharing the records: %.3f ms  ratio %.2f\n", f.shallow * 1e3, f.shallow / copy);
    std::printf("drag step:   %.3f ms  ratio %.2f  (goal: under 4 ms)\n", f.step * 1e3, f.step / copy);
    std::printf("  keeping the gap: %.3f ms, moving %zu clips (%.3f us a clip); the others: %.3f ms\n",
                f.gap_step * 1e3, f.gap_moved,
                f.gap_step * 1e6 / static_cast<double>(std::max<std::size_t>(f.gap_moved, 1)), f.placed_step * 1e3);
    std::printf("  the frame's clip index after it: %.3f ms keeping the gap, %.3f ms the others; made afresh %.3f ms\n",
                f.gap_index * 1e3, f.placed_index * 1e3, f.fresh_index * 1e3);
    std::printf(
        "in a view with executors: a step holds the UI thread %.3f ms and has landed after %.3f ms; the "
        "release %.3f ms\n",
        f.window_step * 1e3, f.landed * 1e3, f.window_release * 1e3);
    std::printf("finish:      %.3f ms  ratio %.2f\n", f.finish * 1e3, f.finish / copy);
    std::printf("whole-snapshot step (as before): %.3f ms; live step / whole-snapshot step %.2f\n",
                f.snapshot_step * 1e3, f.step / f.snapshot_step);
    std::printf("edit on %zu clips, changing nothing: %.3f ms  ratio %.2f  (goal: under 4 ms)\n", f.clips, f.noop * 1e3,
                f.noop / copy);
    std::printf("edit on %zu clips, one clip's volume: %.3f ms  ratio %.2f  (goal: under 4 ms)\n", f.clips,
                f.real * 1e3, f.real / copy);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    // An optional count of drag steps, for profiling the step alone, and of cuts (two clips each) for
    // the large project.
    const int step_runs = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 40;
    const int cuts = argc > 2 ? std::max(std::atoi(argv[2]), 1000) : 50000;
    const Figures small = measure(benchsupport::two_hour_cuts, step_runs);
    std::printf("\n");
    const Figures large = measure(cuts, step_runs);
    std::printf("\nA frame's cost at %zu clips against %zu clips (goal: ratio about 1):\n", large.clips, small.clips);
    const auto row = [&](const char* what, double a, double b) {
        std::printf("  %-38s %9.3f ms  %9.3f ms  ratio %.1f\n", what, a * 1e3, b * 1e3, b / a);
    };
    row("drag step", small.step, large.step);
    row("  keeping the gap (later clips move)", small.gap_step, large.gap_step);
    // Such a step moves every later clip, by design: what it costs for each clip it moves.
    const auto per_clip = [](const Figures& f) {
        return f.gap_step / static_cast<double>(std::max<std::size_t>(f.gap_moved, 1));
    };
    std::printf("  %-38s %9.3f us  %9.3f us  ratio %.1f\n", "    for each clip it moves", per_clip(small) * 1e6,
                per_clip(large) * 1e6, per_clip(large) / per_clip(small));
    row("  the others", small.placed_step, large.placed_step);
    row("    after another of them", small.placed_after_placed, large.placed_after_placed);
    row("the next frame's clip index", small.placed_index, large.placed_index);
    row("  after the others after another", small.placed_index_after_placed, large.placed_index_after_placed);
    row("  after a step keeping the gap", small.gap_index, large.gap_index);
    row("  made afresh (as before)", small.fresh_index, large.fresh_index);
    // The window's steps run on the worker.
    row("UI thread's time for a step, in a view", small.window_step, large.window_step);
    row("  for the release and the drag's end", small.window_release, large.window_release);
    row("  the step landed after (worker)", small.landed, large.landed);
    row("drag finish", small.finish, large.finish);
    row("edit changing nothing", small.noop, large.noop);
    row("edit changing one clip's volume", small.real, large.real);
    row("edit moving one clip, after a frame", small.move, large.move);
    row("project copy sharing the records", small.shallow, large.shallow);
    return 0;
}
