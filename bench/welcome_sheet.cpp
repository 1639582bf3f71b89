// One frame of the whole main window on Home (the element tree built, laid out and painted headless)
// with the welcome sheet open over it, against the same frame without the sheet. Prints both medians
// and the ratio.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/shell/settings_files.hpp"
#include "bench/frame_bench.hpp"
#include "gui/font_setup.hpp"
#include "gui/test_app.hpp"
#include "gui/text_system.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/home_state.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace {

// Each call builds its own app, view and window, so nothing of the sheet's state carries over from
// one measurement to the other. Only the text system is shared.
double frame_ms(bool welcome, const std::filesystem::path& store) {
    gui::TestApp t;
    // Built on the first call and kept until the program ends, so the fonts are added once. This
    // happens before that call takes its samples and is not part of its median.
    static const gui::TextSystem* text = [] {
        auto* s = new gui::TextSystem();
        (void)gui::add_ui_fonts(*s);
        return s;
    }();
    // The empty deleter matters: the app's pointer must not delete the text system when the app
    // goes, because the next call uses it again.
    t.app().set_text_engine(std::shared_ptr<const gui::TextEngine>(text, [](const gui::TextEngine*) {}));
    app::VexelFakes fakes;
    fakes.store_dir = store;
    auto view = app::new_test_vexel(t.app(), core::new_project("Bench"), fakes);
    vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        home_of(v).editor_open = false;
        // Step 0 opens the sheet at its start; without the flag the field stays as the new view
        // set it.
        if (welcome) tour_of(v).welcome_step = 0;
    });
    t.open_window({.size = {1440, 900}}, [view](gui::Window&, gui::App&) { return vexeltest::window_view(view); });
    // Lets the work of opening the window finish first, so the samples hold repeated frames only.
    t.run_until_parked();
    return benchsupport::median_ms(
        21, [] {},
        [&] {
            // Nothing changes between samples, so each one has to ask for its frame.
            t.main_window().refresh();
            t.run_until_parked();
            (void)t.snapshot();
        });
}

}  // namespace

int main() {
    const auto store = std::filesystem::temp_directory_path() / fmt::format("korvane-welcome-bench-{}", ::getpid());
    std::filesystem::create_directories(store);
    const double without = frame_ms(false, store);
    const double with = frame_ms(true, store);
    std::printf("Main window frame on Home, median of 21\n");
    std::printf("  with the welcome sheet: %.2f ms\n", with);
    std::printf("  without it:             %.2f ms (reference)\n", without);
    // A median of zero prints a ratio of 0.0 instead of dividing by it.
    std::printf("  ratio: %.2f\n", without > 0 ? with / without : 0.0);
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    return 0;
}
