// Times one clip drag step on a 2-hour project: 1,800 cuts of one recording on the main track, each
// linked to its sound on an audio track, and the recording's transcript of 18,000 words. A step
// rebuilds the project from the press-time copy, so the reference is one deep copy of the same project
// (every clip record and transcript copied, as copies were before they shared the records); the ratio
// says how much the step costs beside that copy. The goal is under 4 ms a step. Then an edit through
// the edit wrapper on the same project, which should also stay under 4 ms.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/vexel/edit/undo.hpp"
#include "bench/two_hour_project.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "core/ids.hpp"
#include "core/ops/transcript.hpp"
#include "core/project.hpp"

namespace {

constexpr double cut_length = benchsupport::two_hour_cut_length;

template <class F>
double seconds_per_run(int runs, F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

}  // namespace

int main(int argc, char** argv) {
    // An optional count of drag steps, for profiling the step alone, and of cuts (two clips each), to
    // see the figures on a larger project.
    const int step_runs = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 40;
    const int cuts = argc > 2 ? std::max(std::atoi(argv[2]), 1000) : benchsupport::two_hour_cuts;
    app::Vexel v = app::Vexel::for_tests(benchsupport::two_hours(cuts), {});
    v.timeline.bounds = {{0.0f, 600.0f}, {1400.0f, 290.0f}};
    v.timeline.window_height = 1000.0f;
    v.timeline.timeline_zoom = 20.0f;
    // A clip in the middle of the main track, pressed in its middle.
    const std::string video = v.project.tracks[1].id;
    std::string pressed;
    for (const auto& [id, clip] : v.project.clips)
        if (clip.track_id() == video && clip.start() == 900 * cut_length) pressed = id;
    v.timeline.timeline_scroll_x = static_cast<float>(900 * cut_length * v.timeline.timeline_zoom - 500.0);
    const app::TimelineGeometry g = app::timeline_geometry(v);
    const float x = g.window_x(900 * cut_length + 2.0);
    const float y = g.rows[1].top + 20.0f;
    gui::MouseDownEvent press;
    press.position = {x, y};
    app::press_clip_body(v, pressed, 900 * cut_length, press);
    std::printf("clips: %zu, transcript words: %d\n", v.project.clips.size(), cuts * 10);

    const int runs = 40;
    volatile std::size_t sink = 0;
    // The first copies fault in fresh pages; the reference is the faster of two warm runs.
    for (int i = 0; i < 10; ++i) sink = sink + core::Project(v.project).clips.size();
    const auto copy_once = [&](int) {
        core::Project c = benchsupport::deep_copy(v.project);
        sink = sink + c.clips.size();
    };
    const auto shallow_once = [&](int) {
        core::Project c = v.project;
        sink = sink + c.clips.size();
    };
    const double copy = std::min(seconds_per_run(runs, copy_once), seconds_per_run(runs, copy_once));
    const double shallow = std::min(seconds_per_run(runs, shallow_once), seconds_per_run(runs, shallow_once));
    // Moves back and forth across a few clips, as a hand does.
    const double step = seconds_per_run(step_runs, [&](int i) {
        app::drag_clips(v, {x + static_cast<float>((i % 20) * 7 - 70), y});
    });
    // The step as it was before live steps: the view's geometry, then a copy of the press-time
    // project (its transcripts lent, so left out) with the same move, which replaces the live one.
    app::ClipDrag whole = *v.timeline.clip_drag;
    whole.snapshot.transcripts.clear();
    core::Project replaced = whole.snapshot;
    const double snapshot_step = seconds_per_run(runs, [&](int i) {
        const app::TimelineGeometry g_now = app::timeline_geometry(v);
        auto r = app::clip_drag_step(whole, app::drag_context(v, g_now),
                                     {x + static_cast<float>((i % 20) * 7 - 70), y});
        if (r) replaced = std::move(r->project);
    });
    const double finish = seconds_per_run(1, [&](int) { (void)app::finish_clip_drag(v); });
    // An edit through the one edit wrapper on the same 3,600 clips: one that changes nothing and one
    // that changes one clip's volume, each the faster of two runs.
    const std::string first = v.project.clips.begin()->first;
    const auto noop_once = [&](int) { app::edit_with_undo(v, [](core::Project&) {}); };
    const auto real_once = [&](int i) {
        app::edit_with_undo(v, [&](core::Project& p) {
            p.clips.at(first).get_if<core::MediaClip>()->volume = 0.5 + (i % 2) * 0.25 + i * 1e-6;
        });
    };
    const int edit_runs = 10;
    const double noop = std::min(seconds_per_run(edit_runs, noop_once), seconds_per_run(edit_runs, noop_once));
    const double real = std::min(seconds_per_run(edit_runs, real_once), seconds_per_run(edit_runs, real_once));

    std::printf("deep project copy (reference): %.3f ms\n", copy * 1e3);
    std::printf("project copy sharing the records: %.3f ms  ratio %.2f\n", shallow * 1e3, shallow / copy);
    std::printf("drag step:   %.3f ms  ratio %.2f  (goal: under 4 ms)\n", step * 1e3, step / copy);
    std::printf("finish:      %.3f ms  ratio %.2f\n", finish * 1e3, finish / copy);
    std::printf("whole-snapshot step (as before): %.3f ms; live step / whole-snapshot step %.2f\n",
                snapshot_step * 1e3, step / snapshot_step);
    std::printf("edit on %zu clips, changing nothing: %.3f ms  ratio %.2f  (goal: under 4 ms)\n",
                v.project.clips.size(), noop * 1e3, noop / copy);
    std::printf("edit on %zu clips, one clip's volume: %.3f ms  ratio %.2f  (goal: under 4 ms)\n",
                v.project.clips.size(), real * 1e3, real / copy);
    return 0;
}
