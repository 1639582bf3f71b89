// One frame of the editor at 1440 × 900: a project of 200 clips (a main track of cuts, an overlay
// track and titles), Advanced mode with a clip selected so the inspector shows, the timeline scrolled
// into the middle. Each frame is timed in three steps: building the element tree (the root view's
// render), laying it out, and painting it into a window surface that repaints only what changed (the
// stage picture is absent: the clips' files do not exist). "still" redraws an unchanged view; "scrub"
// moves the playhead every frame, as a drag along the ruler does; "drag" moves a clip. The references,
// measured in the same run: the same frame with the frame caches (shaped text, key handler tables)
// emptied before it (ratio warm / cold), and the same frame painted whole into a second surface
// (ratio with damage / whole; the two pictures must be equal byte for byte).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/root_view.hpp"
#include "app/ui/start_gui.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/project.hpp"
#include "gui/frame.hpp"
#include "gui/paint.hpp"
#include "gui/surface.hpp"
#include "gui/test_app.hpp"
#include "gui/text_system.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace {

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

constexpr gui::Size window_size{1440, 900};

core::Project two_hundred_clips() {
    core::Project p = core::new_project("Benchmark");
    const std::string text = p.tracks[0].id, video = p.tracks[1].id;
    core::Track overlay;
    overlay.id = "overlay";
    overlay.name = "Video 2";
    overlay.kind = core::TrackKind::Video;
    p.tracks.insert(p.tracks.begin() + 1, overlay);
    for (int i = 0; i < 4; ++i) {
        core::Asset a;
        a.id = "a" + std::to_string(i);
        a.kind = core::AssetKind::Video;
        a.name = "holiday clip " + std::to_string(i) + ".mp4";
        a.duration = 600;
        a.width = 1080;
        a.height = 1920;
        a.has_audio = true;
        a.src = "/nonexistent/" + a.name;
        p.assets.emplace(a.id, a);
    }
    auto put = [&](core::Clip c) {
        std::string id = c.id();
        p.clips.emplace(std::move(id), std::move(c));
    };
    for (int i = 0; i < 120; ++i) {
        core::MediaClip m;
        m.id = "main" + std::to_string(i);
        m.track_id = video;
        m.start = i * 2.5;
        m.duration = 2.5;
        m.asset_id = "a" + std::to_string(i % 4);
        m.source_in = i * 2.5;
        put(core::Clip(std::move(m)));
    }
    for (int i = 0; i < 40; ++i) {
        core::MediaClip m;
        m.id = "over" + std::to_string(i);
        m.track_id = "overlay";
        m.start = i * 7.5;
        m.duration = 4.0;
        m.asset_id = "a" + std::to_string((i + 1) % 4);
        put(core::Clip(std::move(m)));
    }
    for (int i = 0; i < 40; ++i) {
        core::TextClip t;
        t.id = "title" + std::to_string(i);
        t.track_id = text;
        t.start = i * 7.5 + 1.0;
        t.duration = 3.0;
        t.text = "Day " + std::to_string(i + 1) + ": the beach";
        put(core::Clip(std::move(t)));
    }
    return p;
}

struct Times {
    std::vector<double> build, layout, paint, paint_whole, repainted;
};

// Draws the editor's root view itself, step by step, and shows an empty page in the window.
class TimedHost final : public gui::View {
public:
    TimedHost(gui::Entity<app::Vexel> e, Times* times)
        : entity_(std::move(e)),
          times_(times),
          partial_(gui::WindowSurface::create(window_size)),
          whole_(gui::WindowSurface::create(window_size)) {}

    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(entity_.id());
        auto t0 = Clock::now();
        gui::AnyElement tree = w->app().update(
            entity_, [&](app::Vexel& v, gui::Context<app::Vexel>& cx) { return gui::AnyElement(v.render(*w, cx)); });
        const double build = ms_since(t0);
        t0 = Clock::now();
        gui::Frame frame = gui::Frame::lay_out(std::move(tree), window_size, w->app().layout_options(w->rem_size()));
        frame.prepaint();
        const double layout = ms_since(t0);
        // Painted twice: into a window surface that repaints only what changed, then into one
        // painted whole, the reference.
        gui::DrawOptions options;
        options.layout = w->app().layout_options(w->rem_size());
        t0 = Clock::now();
        partial_->paint(frame, options);
        const double paint = ms_since(t0);
        gui::DrawOptions whole = options;
        whole.whole = true;
        t0 = Clock::now();
        whole_->paint(frame, whole);
        const double paint_whole = ms_since(t0);
        int64_t area = 0;
        for (const gui::PixelBox& d : partial_->last_damage()) area += d.area();
        const auto a = partial_->pixels(), b = whole_->pixels();
        same_ = same_ && a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
        // EDITOR_FRAME_PNG=<file> keeps the frame's picture, to see what was timed.
        if (const char* png = std::getenv("EDITOR_FRAME_PNG")) (void)partial_->write_png(png);
        if (times_) {
            times_->build.push_back(build);
            times_->layout.push_back(layout);
            times_->paint.push_back(paint);
            times_->paint_whole.push_back(paint_whole);
            times_->repainted.push_back(static_cast<double>(area) / (window_size.width * window_size.height));
        }
        return gui::div().size_full();
    }
    void set_times(Times* t) { times_ = t; }
    bool same() const { return same_; }

private:
    gui::Entity<app::Vexel> entity_;
    Times* times_;
    std::expected<gui::WindowSurface, std::string> partial_, whole_;
    bool same_ = true;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("korvane-editor-frame-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Projects");
    bool differ = false;
    {
        gui::TestApp t;
        app::setup_app(t.app());
        app::VexelFakes fakes;
        fakes.store_dir = dir / "Projects";
        fakes.app = &t.app();
        gui::Entity<app::Vexel> entity = app::new_test_vexel(t.app(), two_hundred_clips(), fakes);
        vexeltest::update_view(t.app(), entity, [](app::Vexel& v, gui::Context<app::Vexel>&) {
            home_of(v).editor_open = true;
            panels_of(v).mode = app::EditorMode::Advanced;
            timeline_of(v).timeline_zoom = 40.0f;
            timeline_of(v).timeline_scroll_x = 4000.0f;
            app::select_only(v, "main50");
            playhead_of(v) = 112.0;
        });
        Times warmup;
        auto host = std::make_shared<TimedHost>(entity, &warmup);
        t.open_window({.size = window_size}, [host](gui::Window&, gui::App&) { return gui::AnyView(host); });
        t.run_until_parked();
        gui::Window& w = t.main_window();
        const auto* text = dynamic_cast<const gui::TextSystem*>(t.app().layout_options(16).text);

        const int frames = std::getenv("EDITOR_FRAME_COUNT") ? std::atoi(std::getenv("EDITOR_FRAME_COUNT")) : 60;
        enum class Step { Still, Scrub, Drag };
        auto run = [&](Step step, bool cold) {
            Times times;
            host->set_times(&times);
            for (int i = 0; i < frames; ++i) {
                vexeltest::update_view(t.app(), entity, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
                    if (step == Step::Scrub) playhead_of(v) = 110.0 + (i % 30) * 0.4;
                    // A clip of the overlay track follows the pointer, as during a drag.
                    if (step == Step::Drag)
                        if (auto* m = project_of(v).clips.at("over15").get_if<core::MediaClip>())
                            m->start = 112.5 + (i % 30) * 0.1;
                });
                if (cold && text) text->clear_cache();
                if (cold) app::forget_kept_action_handlers(w);
                w.refresh();
                w.draw();
            }
            host->set_times(nullptr);
            return times;
        };
        for (const Step step : {Step::Still, Step::Scrub, Step::Drag}) {
            // EDITOR_FRAME_WARM=1 skips the reference, for a profile of the warm frame alone.
            const Times cold = std::getenv("EDITOR_FRAME_WARM") ? Times{} : run(step, true);
            const Times warm = run(step, false);
            const double cb = median(cold.build), cl = median(cold.layout), cp = median(cold.paint);
            const double wb = median(warm.build), wl = median(warm.layout), wp = median(warm.paint);
            const double whole = median(warm.paint_whole);
            const char* name = step == Step::Still ? "still" : step == Step::Scrub ? "scrub" : "drag";
            std::printf("%s frame, 200 clips, inspector open (median of %d, ms):\n", name, frames);
            std::printf("  build   %6.2f   caches emptied %6.2f   ratio %.2f\n", wb, cb, wb / cb);
            std::printf("  layout  %6.2f   caches emptied %6.2f   ratio %.2f\n", wl, cl, wl / cl);
            std::printf("  paint   %6.2f   caches emptied %6.2f   ratio %.2f\n", wp, cp, wp / cp);
            std::printf(
                "  paint with damage %6.2f   painted whole %6.2f   ratio %.3f   repainted %.1f %% of the window\n", wp,
                whole, wp / whole, 100.0 * median(warm.repainted));
            std::printf("  whole   %6.2f   caches emptied %6.2f   ratio %.2f\n", wb + wl + wp, cb + cl + cp,
                        (wb + wl + wp) / (cb + cl + cp));
        }
        differ = !host->same();
        if (differ) std::printf("the frames painted with damage DIFFER from the whole ones\n");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return differ ? 1 : 0;
}
