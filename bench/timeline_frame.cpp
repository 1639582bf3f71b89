// One frame of the editor at 1440 × 900 on the 2-hour project (1,800 cuts of one recording, each
// linked to its sound: 3,600 clips, one pair of them made into a compound clip) and on the same kind
// of project with 100,000 clips, the timeline zoomed in on the middle, the playhead there. A frame is
// timed whole: building the element tree (the stage's layer list, the timeline's clips and gaps),
// laying it out and painting it. "still" redraws an unchanged view; "scrub" moves the playhead every
// frame, as a drag along the ruler does. The reference is the same frame on the 3,600-clip project,
// measured in the same run: the ratio says how much a frame grows with the clips that are not on
// screen (the goal is about 1).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/ui/root_view.hpp"
#include "app/ui/start_gui.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "bench/two_hour_project.hpp"
#include "core/ops/compound.hpp"
#include "gui/frame.hpp"
#include "gui/paint.hpp"
#include "gui/surface.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace {

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

constexpr gui::Size window_size{1440, 900};

// The editor's root view drawn and timed as one step, with an empty page shown in the window.
class TimedHost final : public gui::View {
public:
    TimedHost(gui::Entity<app::Vexel> e) : entity_(std::move(e)), surface_(gui::WindowSurface::create(window_size)) {}

    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(entity_.id());
        const auto t0 = Clock::now();
        gui::AnyElement tree = w->app().update(
            entity_, [&](app::Vexel& v, gui::Context<app::Vexel>& cx) { return gui::AnyElement(v.render(*w, cx)); });
        gui::Frame frame = gui::Frame::lay_out(std::move(tree), window_size, w->app().layout_options(w->rem_size()));
        frame.prepaint();
        gui::DrawOptions options;
        options.layout = w->app().layout_options(w->rem_size());
        if (surface_) surface_->paint(frame, options);
        if (times_) times_->push_back(ms_since(t0));
        return gui::div().size_full();
    }
    void set_times(std::vector<double>* t) { times_ = t; }

private:
    gui::Entity<app::Vexel> entity_;
    std::vector<double>* times_ = nullptr;
    std::expected<gui::WindowSurface, std::string> surface_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Figures {
    double still = 0.0, scrub = 0.0;
};

Figures frames_of(int cuts, const std::filesystem::path& store) {
    core::Project p = benchsupport::two_hours(cuts);
    // One compound clip, so the picture's project is a flattened one as in a real edit.
    std::vector<std::string> first;
    for (const auto& [id, clip] : p.clips)
        if (clip.start() == 0.0) first.push_back(id);
    (void)core::make_compound_clip(p, first);
    const double middle = cuts / 2 * benchsupport::two_hour_cut_length;

    gui::TestApp t;
    app::setup_app(t.app());
    app::VexelFakes fakes;
    fakes.store_dir = store;
    fakes.app = &t.app();
    gui::Entity<app::Vexel> entity = app::new_test_vexel(t.app(), std::move(p), fakes);
    vexeltest::update_view(t.app(), entity, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        home_of(v).editor_open = true;
        panels_of(v).mode = app::EditorMode::Advanced;
        timeline_of(v).timeline_zoom = 20.0f;
        timeline_of(v).pending_fit = false;
        timeline_of(v).timeline_scroll_x = static_cast<float>(middle * 20.0 - 500.0);
        playhead_of(v) = middle + 1.0;
    });
    auto host = std::make_shared<TimedHost>(entity);
    t.open_window({.size = window_size}, [host](gui::Window&, gui::App&) { return gui::AnyView(host); });
    t.run_until_parked();
    gui::Window& w = t.main_window();
    const int frames = std::getenv("TIMELINE_FRAME_COUNT") ? std::atoi(std::getenv("TIMELINE_FRAME_COUNT")) : 30;
    auto run = [&](bool scrub) {
        std::vector<double> times;
        // The first frames warm the caches; the next ones are timed.
        for (int i = 0; i < frames + 3; ++i) {
            if (i == 3) host->set_times(&times);
            vexeltest::update_view(t.app(), entity, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
                if (scrub) playhead_of(v) = middle + (i % 30) * 0.4;
            });
            w.refresh();
            w.draw();
        }
        host->set_times(nullptr);
        return median(times);
    };
    Figures f;
    f.still = run(false);
    f.scrub = run(true);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    // An optional clip count for the large project (pairs of clips: 100,000 by default).
    const int large_clips = argc > 1 ? std::max(std::atoi(argv[1]), 2) : 100000;
    const fs::path dir = fs::temp_directory_path() / ("korvane-timeline-frame-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Projects");
    const Figures small = frames_of(benchsupport::two_hour_cuts, dir / "Projects");
    const Figures large = frames_of(large_clips / 2, dir / "Projects");
    std::printf("editor frame, median ms (build, layout, paint):\n");
    std::printf("  still: %6.2f at %d clips, %6.2f at %d clips  ratio %.2f\n", small.still,
                2 * benchsupport::two_hour_cuts, large.still, large_clips / 2 * 2, large.still / small.still);
    std::printf("  scrub: %6.2f at %d clips, %6.2f at %d clips  ratio %.2f\n", small.scrub,
                2 * benchsupport::two_hour_cuts, large.scrub, large_clips / 2 * 2, large.scrub / small.scrub);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
