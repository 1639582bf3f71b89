// Time from the panel's Export click (Save window answered at once) to the first progress on the
// running screen, against the same export through build_export_job and export_video_parallel, in one
// process. Each export is stopped at its first progress message. Prints both medians and the ratio.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/vexel/export/export.hpp"
#include "app/vexel/export/export_size.hpp"
#include "bench/instant_save.hpp"
#include "gui/test_app.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/run.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One clip spans the whole source, which is a real file with sound because both loops in main
// export it.
core::Project sixty_seconds() {
    core::Project p = core::new_project("Bench");
    core::Asset a;
    a.id = "vid";
    a.name = "clip.mp4";
    a.kind = core::AssetKind::Video;
    a.duration = 60;
    a.width = 320;
    a.height = 240;
    a.src = testsupport::video_file({.seconds = 60.0, .audio = true}).string();
    a.has_audio = true;
    p.assets.emplace(a.id, a);
    core::MediaClip c;
    c.id = "c1";
    c.asset_id = "vid";
    c.track_id = p.tracks[1].id;
    c.duration = 60;
    p.clips.emplace("c1", core::Clip(std::move(c)));
    return p;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; 5 runs give index
// 2, the third smallest.
double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
}

}  // namespace

int main() {
    const core::Project project = sixty_seconds();
    const fs::path work = fs::temp_directory_path() / ("korvane-export-panel-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const int runs = 5;

    gui::TestApp t;
    auto windows = std::make_shared<InstantSave>();
    // Shared with the fakes, so the loop below can change the answer for each run after the view
    // has been made.
    app::VexelFakes fakes;
    fakes.store_dir = work / "data" / "Projects";
    fakes.file_windows = windows;
    auto view = app::new_test_vexel(t.app(), project, fakes);
    auto& fg = *t.app().foreground().state();

    std::vector<double> panel_times;
    core::Quality quality;
    for (int i = 0; i < runs; ++i) {
        windows->answer = work / ("panel" + std::to_string(i) + ".mp4");
        const auto t0 = Clock::now();
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            app::open_export_panel(v);
            // Kept for the second loop, so the direct export runs at the panel's own quality; the
            // panel loop therefore has to come first.
            quality = exporting_of(v).panel->quality;
            app::open_save_window(v);  // what the Export button does
        });
        // Runs the queued interface work, then looks at the screen. running is null while the
        // panel is absent or shows another screen, and a progress of 0 does not end the wait.
        for (;;) {
            t.run_ui_until_idle();
            const app::Vexel& v = vexeltest::read_view(t.app(), view);
            const auto* running =
                exporting_of(v).panel ? std::get_if<app::ExportRunning>(&exporting_of(v).panel->screen) : nullptr;
            if (running && running->progress > 0) break;
            // The queue is checked under its mutex before sleeping, so work that arrived since the
            // last pass is not slept through. The 20 ms limit makes the loop look again even
            // without a signal.
            std::unique_lock lock(fg.mutex);
            fg.changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return !fg.queue.empty(); });
        }
        // Taken before the panel is closed, so stopping the export is not counted.
        panel_times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        vexeltest::update_view(t.app(), view,
                               [](app::Vexel& v, gui::Context<app::Vexel>&) { app::close_export_panel(v); });
        t.run_ui_until_idle();
    }

    std::vector<double> driver_times;
    for (int i = 0; i < runs; ++i) {
        // The clock starts before the job is built, so the reference includes building it and its
        // mix sources.
        const auto t0 = Clock::now();
        // Fresh for each run, because the first progress message sets it to true.
        std::atomic<bool> cancel{false};
        std::optional<double> first;
        media::ExportProgress progress(
            [&](double) {
                // More messages may come before the export stops; only the first one sets the
                // time.
                if (!first) first = std::chrono::duration<double>(Clock::now() - t0).count();
                cancel = true;
            },
            0.0);
        media::ExportJob job = media::build_export_job(project, work / ("driver" + std::to_string(i) + ".mp4"), quality,
                                                       media::build_mix_sources(project), std::nullopt);
        (void)media::export_video_parallel(std::move(job), cancel, &progress);
        driver_times.push_back(first.value_or(0.0));
    }

    const double panel = median(panel_times);
    const double driver = median(driver_times);
    std::printf("Export click to first progress (60 s project, %d runs, medians)\n", runs);
    std::printf("  export panel:        %.1f ms\n", panel * 1e3);
    std::printf("  export job directly: %.1f ms (reference)\n", driver * 1e3);
    // A run without a progress message records 0, and a median of 0 prints a ratio of 0.00 instead
    // of dividing by it.
    std::printf("  ratio panel / direct: %.2f\n", driver > 0 ? panel / driver : 0.0);
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
