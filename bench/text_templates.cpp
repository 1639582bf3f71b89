// The text template grid is drawn on every redraw of the titles drawer: the time of a headless frame
// holding a tile for every template (each name shaped in its own font), against the time of a frame
// holding the empty panel. Prints the median of each and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/ui/kit/theme.hpp"
#include "app/ui/text/text_tool_panel.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/text/text_tool.hpp"
#include "gui/test_app.hpp"
#include "gui/tests/app_fixture.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/fakes.hpp"
#include "core/project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Takes the list by value, so sorting leaves the caller's order alone. The list must not be empty,
// since index 0 is read even then. With an even count it returns the upper of the two middle
// values: for 100 times, index 50, the 51st smallest.
double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
}

}  // namespace

int main() {
    gui::TestApp t;
    app::VexelFakes fakes;
    fakes.store_dir = std::filesystem::temp_directory_path() / "korvane-text-templates-bench";
    auto view = app::new_test_vexel(t.app(), core::new_project("Bench"), fakes);
    // Captured by reference in the window's view builder below and set by frame_time, so one
    // window serves both measurements and only the grid's contents change.
    bool tiles = false;
    t.open_window({.size = {1400, 900}}, [&](gui::Window&, gui::App&) {
        return guitest::fn_view([&] {
            gui::Window* w = gui::Window::current();
            w->note_rendered_entity(view.id());
            return w->app().update(view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
                auto grid = gui::div()
                                .id("text-templates")
                                .size_full()
                                .flex_row()
                                .flex_wrap()
                                .gap(gui::px(6))
                                .bg(app::kit::PANEL);
                // The grid and its background are built either way, so the two medians differ by
                // the tiles alone. Fetching the template list falls inside the timed frame too.
                if (tiles) {
                    const auto templates = app::text_templates(brand_of(v).kit);
                    for (std::size_t i = 0; i < templates.size(); ++i)
                        grid.child(app::text_template_tile(v, i, templates[i], app::selected_title_style(v)));
                }
                return gui::AnyElement(std::move(grid));
            });
        });
    });
    t.run_until_parked();

    const int runs = 100;
    const auto frame_time = [&](bool with_tiles) {
        tiles = with_tiles;
        std::vector<double> times;
        // Runs 105 frames and keeps the last 100. The five dropped ones follow the switch of
        // tiles, so first-time work for the new contents stays out of the median.
        for (int i = 0; i < runs + 5; ++i) {
            const auto t0 = Clock::now();
            // The clock covers both calls, so the redraw is counted whichever of them carries it
            // out.
            t.main_window().refresh();
            t.run_until_parked();
            if (i >= 5) times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());  // warm first
        }
        return median(std::move(times));
    };
    const double empty = frame_time(false);
    const double full = frame_time(true);
    std::printf("Text template tiles, headless frames (%d runs each, medians)\n", runs);
    std::printf("  %-22s %8.1f us (reference)\n", "empty panel", empty * 1e6);
    // Times are in seconds, hence the 1e6. Medians of 0.0002 and 0.0009 print as 200.0 us, 900.0
    // us and ratio 4.5; a zero reference prints 0.0 instead of dividing.
    std::printf("  %-22s %8.1f us  ratio %.1f\n", "all template tiles", full * 1e6, empty > 0 ? full / empty : 0.0);
    return 0;
}
