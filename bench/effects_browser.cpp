// The effects and transitions browser is drawn over the editor on every frame while its preview
// plays: the time of one whole main-window frame (render, layout and paint) with the browser of all
// 38 effects and of all 37 transitions open and a card hovered, against the same frame with the
// browser closed, on one clip in the same process. The hovered card's 24 preview pictures are made
// before timing, so the figure is what a frame of a playing preview costs. Prints the medians and
// their ratios.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/effects_browser.hpp"
#include "app/vexel/look/previews.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "bench/frame_bench.hpp"
#include "gui/test_app.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace {

core::Project one_clip() {
    core::Project p = core::new_project("Bench");
    core::Asset a;
    a.id = "vid";
    a.name = "clip.mp4";
    a.kind = core::AssetKind::Video;
    a.duration = 4;
    a.width = 1920;
    a.height = 1080;
    a.src = "/nonexistent/clip.mp4";  // the stage shows no picture: only the panels are timed
    p.assets.emplace(a.id, a);
    core::MediaClip c;
    c.id = "c1";
    c.asset_id = "vid";
    c.track_id = p.tracks[1].id;
    c.duration = 4;
    p.clips.emplace("c1", core::Clip(std::move(c)));
    return p;
}

}  // namespace

int main() {
    gui::TestApp t;
    app::VexelFakes fakes;
    fakes.store_dir = std::filesystem::temp_directory_path() / "korvane-effects-browser-bench";
    auto view = app::new_test_vexel(t.app(), one_clip(), fakes);
    vexeltest::update_view(t.app(), view,
                           [](app::Vexel& v, gui::Context<app::Vexel>&) { home_of(v).editor_open = true; });
    t.open_window({.size = {1400, 900}}, [&](gui::Window&, gui::App&) { return vexeltest::window_view(view); });
    t.run_until_parked();
    gui::Window& window = t.main_window();
    const auto set = [&](auto f) {
        vexeltest::change_view(t.app(), view, [&](app::Vexel& v) { f(v); });
        t.run_until_parked();
    };
    const int runs = 60;
    // One frame: the clock moves on (so the preview shows its next picture), then the window draws.
    const auto frame_ms = [&] {
        return benchsupport::median_ms(
            runs, [&] { t.advance_clock(std::chrono::milliseconds(16)); },
            [&] {
                window.refresh();
                t.run_until_parked();
            });
    };
    // The editor's first frames do one-time work (the stage's first look at its file, the Home lists):
    // they are drawn before anything is timed.
    for (int i = 0; i < 5; ++i) (void)frame_ms();
    std::printf("Main window frame with the effects browser (%d frames each, medians)\n", runs);
    for (const app::Tool tool : {app::Tool::Transition, app::Tool::Effects}) {
        const bool transitions = tool == app::Tool::Transition;
        set([&](app::Vexel& v) {
            selection_of(v).selected_clip = "c1";
            frame_of(v).active_tool.reset();
            app::open_tool(v, static_cast<std::uint8_t>(tool));
        });
        (void)frame_ms();  // the tool's own first frames
        const double closed = frame_ms();
        // Open, with the first card under the pointer and its preview made.
        const core::BrowseItem first = core::browse_items(transitions).front();
        set([&](app::Vexel& v) {
            app::toggle_browser(v);
            app::hover_browser_choice(v, first, true);
        });
        for (int i = 0; i < 600 && !previews_of(vexeltest::read_view(t.app(), view)).preview_pending.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            t.run_until_parked();
        }
        const double open = frame_ms();
        std::printf("  %-12s closed %8.2f ms   open and hovered %8.2f ms   ratio %.2f\n",
                    transitions ? "transitions" : "effects", closed, open, closed > 0 ? open / closed : 0.0);
        set([](app::Vexel& v) {
            if (previews_of(v).picker_open) app::toggle_browser(v);
        });
    }
    return 0;
}
