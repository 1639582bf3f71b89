// Times one assistant request of six steps (speed, volume, fade in, look, transition, marker) run
// through the request runner on a project of 500 media clips, as a ratio to one plain deep copy of
// the same project: each step snapshots the project for its undo and for the runner's comparison.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "core/ids.hpp"
#include "core/project.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace {

// Builds 500 clips of 3 s end to end on the second track, 1,500 s in all. The 25 assets are shared
// in turn, 20 clips to an asset.
core::Project five_hundred_clips() {
    core::ScopedIdSeed seed(3);
    core::Project p = core::new_project("Benchmark");
    const std::string video = p.tracks[1].id;
    for (int a = 0; a < 25; ++a) {
        core::Asset asset;
        asset.id = "asset" + std::to_string(a);
        asset.kind = core::AssetKind::Video;
        asset.name = "clip " + std::to_string(a) + ".mp4";
        asset.duration = 60.0;
        asset.has_audio = true;
        asset.src = "/home/me/Videos/clip " + std::to_string(a) + ".mp4";
        p.assets[asset.id] = asset;
    }
    for (int i = 0; i < 500; ++i) {
        core::MediaClip m;
        m.id = core::new_id();
        m.track_id = video;
        m.start = i * 3.0;
        m.duration = 3.0;
        m.asset_id = "asset" + std::to_string(i % 25);
        // The key is copied out first, since m is moved from in the next statement and the order
        // in which arguments are evaluated is not fixed.
        std::string id = m.id;
        p.clips.emplace(std::move(id), core::Clip(std::move(m)));
    }
    return p;
}

// Mean seconds per call over all runs. The callback gets the run's index so that it can vary its
// work.
template <class F>
double seconds_per_run(int runs, F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

}  // namespace

int main() {
    app::TestView v = app::TestView(five_hundred_clips());
    // Falls in the middle of clip 233, which spans 699 to 702 s, and so is well away from a cut.
    playhead_of(v) = 700.5;
    using A = core::ChatAction;
    const int runs = 30;

    // Volatile, so the copies whose size is added here can't be optimized away.
    volatile std::size_t sink = 0;
    for (int i = 0; i < 5; ++i) sink = sink + core::Project(project_of(v)).clips.size();  // warm the allocator
    // The copy is made and destroyed inside the callback, so the reference time covers freeing it
    // too.
    const double copy = seconds_per_run(runs, [&](int) {
        core::Project c = project_of(v);
        sink = sink + c.clips.size();
    });
    std::size_t done = 0;
    // The runs share one project and nothing is undone between them, so later requests work on a
    // project that the earlier ones have edited.
    const double request = seconds_per_run(runs, [&](int i) {
        // Drops whatever selection the previous request left, so the requests start alike.
        app::clear_selection(v);
        // The values change with i so that neighbouring requests differ: speed alternates between
        // 1.5 and 2.0, the fade goes through 0.2, 0.3 and 0.4, and the markers run from 10 to 39.
        const std::vector<core::ChatStep> steps{
            {A::Speed, 1.5 + (i % 2) * 0.5, {}},  {A::Volume, 50.0 + i, {}},
            {A::FadeIn, 0.2 + (i % 3) * 0.1, {}}, {A::Look, std::nullopt, i % 2 ? "warm" : "vintage"},
            {A::Transition, std::nullopt, {}},    {A::Marker, 10.0 + i, {}},
        };
        for (const app::StepOutcome& o : app::run_chat_steps(v, steps)) done += o.kind == app::StepOutcomeKind::Done;
    });
    // Expect 180 of 180 if all steps succeed; a lower count means the time below covers steps that
    // were not carried out.
    std::printf("clips: %zu, steps carried out: %zu of %d\n", project_of(v).clips.size(), done, runs * 6);
    std::printf("project copy (reference): %.3f ms\n", copy * 1e3);
    std::printf("6-step request: %.3f ms  ratio %.2f\n", request * 1e3, request / copy);
    return 0;
}
