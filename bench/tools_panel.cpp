// The tools panel is built on every redraw: the time to build its element for each tool, against the
// time to build the empty panel (the frame with no section), on a video clip of a 1080 × 1920
// project. The Filters tool's pictures are ready (their set is made once before timing), so the
// figure is what a redraw costs, not the background job. Prints the median of each and its ratio.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ui/tools_panel.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/filter_thumbnails.hpp"
#include "gui/test_app.hpp"
#include "gui/view.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The ids tie this project to main, which selects and looks up "c1". Asset and clip both last 4 s,
// so the clip covers the whole fixture video.
core::Project one_clip() {
    core::Project p = core::new_project("Bench");
    core::Asset a;
    a.id = "vid";
    a.name = "clip.mp4";
    a.kind = core::AssetKind::Video;
    a.duration = 4;
    a.width = 320;
    a.height = 240;
    a.src = testsupport::video_file({.seconds = 4.0}).string();
    p.assets.emplace(a.id, a);
    core::MediaClip c;
    c.id = "c1";
    c.asset_id = "vid";
    // Needs a new project to have at least two tracks, as the index is not checked.
    c.track_id = p.tracks[1].id;
    c.duration = 4;
    p.clips.emplace("c1", core::Clip(std::move(c)));
    return p;
}

// Sorts its own copy, so the caller's order is kept. An even count gives the upper of the two
// middle values: for 200 times, index 100, the 101st smallest. The list must not be empty, as
// there would be no element to read.
double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
}

}  // namespace

int main() {
    gui::TestApp t;
    app::VexelFakes fakes;
    fakes.store_dir = std::filesystem::temp_directory_path() / "korvane-tools-panel-bench";
    auto view = app::new_test_vexel(t.app(), one_clip(), fakes);
    t.open_window({.size = {1400, 900}}, [&](gui::Window&, gui::App&) { return vexeltest::window_view(view); });
    gui::Window& window = t.main_window();
    vexeltest::update_view(t.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        selection_of(v).selected_clip = "c1";
        // at() throws on an absent id and the pointer from get_if is used unchecked; both hold
        // because one_clip stores a MediaClip under "c1".
        const core::MediaClip& clip = *project_of(v).clips.at("c1").get_if<core::MediaClip>();
        app::request_filter_thumbnails(v, clip);
    });
    // Lets the work queued by the request and by opening the window run before timing starts.
    t.run_until_parked();

    const int runs = 200;
    // The size is written out: a longer list fails to compile, while a shorter one leaves
    // value-initialised pairs at the end, timed as tool 0 under an empty name.
    constexpr std::array<std::pair<app::Tool, std::string_view>, 15> tools{{{app::Tool::Speed, "Speed"},
                                                                            {app::Tool::Rewind, "Rewind"},
                                                                            {app::Tool::Volume, "Volume"},
                                                                            {app::Tool::FitFill, "Fit & Fill"},
                                                                            {app::Tool::Filters, "Filters"},
                                                                            {app::Tool::Transition, "Transition"},
                                                                            {app::Tool::Beats, "Cut to the beat"},
                                                                            {app::Tool::Animate, "Animate"},
                                                                            {app::Tool::Zoom, "Zoom"},
                                                                            {app::Tool::Mask, "Mask & blur"},
                                                                            {app::Tool::Cinematic, "Cinematic"},
                                                                            {app::Tool::Bubble, "Camera bubble"},
                                                                            {app::Tool::Cursor, "Cursor"},
                                                                            {app::Tool::Crop, "Crop"},
                                                                            {app::Tool::Effects, "Effects"}}};
    // All runs share one entity update, so entering and leaving it is not timed. The clock is read
    // before push_back can grow the list, which keeps that allocation out of the figures too. The
    // result is in seconds.
    const auto time_of = [&](auto build) {
        std::vector<double> times;
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            for (int i = 0; i < runs; ++i) {
                const auto t0 = Clock::now();
                build(v);
                times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            }
        });
        return median(std::move(times));
    };
    // The panel is destroyed inside the timed call, as is the discarded result of
    // render_tools_panel below, so both figures include freeing the elements.
    const double empty = time_of([](app::Vexel&) {
        gui::AnyElement panel(gui::div().id(std::string("tool-panel")).w_full().flex_none().child(gui::div()));
        (void)panel;
    });
    std::printf("Tools panel element built per tool (%d runs each, medians)\n", runs);
    std::printf("  %-16s %8.1f us (reference: the empty panel)\n", "empty", empty * 1e6);
    for (const auto& [tool, name] : tools) {
        const double took = time_of([&, tool = tool](app::Vexel& v) {
            (void)app::render_tools_panel(v, static_cast<std::uint8_t>(tool), window);
        });
        // %s needs a terminated string, which a string_view does not promise; the temporary lives
        // until printf returns. With 2 us for the empty panel and 50 us for a tool the ratio is
        // 25.0; an empty time of zero prints 0.0 instead of dividing.
        std::printf("  %-16s %8.1f us  ratio %.1f\n", std::string(name).c_str(), took * 1e6,
                    empty > 0 ? took / empty : 0.0);
    }
    return 0;
}
