// One frame of the main window (the element tree built, laid out and painted headless) on the editor
// with the help overlay open on its features tab and the word "music" in its search field, against
// the same frame with the overlay closed. Prints both medians and the ratio.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/ui/kit/theme.hpp"
#include "app/vexel/help/help_overlay.hpp"
#include "app/vexel/help/help_state.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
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

double frame_ms(bool help, const std::filesystem::path& store) {
    gui::TestApp t;
    static const gui::TextSystem* text = [] {
        auto* s = new gui::TextSystem();
        (void)gui::add_ui_fonts(*s);
        return s;
    }();
    t.app().set_text_engine(std::shared_ptr<const gui::TextEngine>(text, [](const gui::TextEngine*) {}));
    app::VexelFakes fakes;
    fakes.store_dir = store;
    fakes.app = &t.app();
    auto view = app::new_test_vexel(t.app(), core::new_project("Bench"), fakes);
    vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        home_of(v).editor_open = true;
        shortcuts_of(v).help_open = help;
    });
    t.open_window({.size = {1440, 900}}, [view](gui::Window&, gui::App&) { return vexeltest::window_view(view); });
    t.run_until_parked();
    if (help) {
        // The field exists after the first frame of the open overlay.
        vexeltest::change_view(t.app(), view, [&](app::Vexel& v) {
            if (help_of(v).search_input)
                help_of(v).search_input->update(
                    t.app(),
                    [](app::kit::TextInput& in, gui::Context<app::kit::TextInput>& icx) { in.set_text("music", icx); });
        });
        t.run_until_parked();
        std::printf("  (the search field holds \"%s\")\n",
                    app::help_search_text(vexeltest::read_view(t.app(), view)).c_str());
    }
    return benchsupport::median_ms(
        15, [] {},
        [&] {
            t.main_window().refresh();
            t.run_until_parked();
            (void)t.snapshot();
        });
}

}  // namespace

int main() {
    const auto store = std::filesystem::temp_directory_path() / fmt::format("korvane-help-bench-{}", ::getpid());
    const double without = frame_ms(false, store / "a");
    const double with = frame_ms(true, store / "b");
    std::printf("Main window frame on the editor, median of 15\n");
    std::printf("  help open, searching \"music\": %.2f ms\n", with);
    std::printf("  help closed:                  %.2f ms (reference)\n", without);
    std::printf("  ratio: %.2f\n", without > 0 ? with / without : 0.0);
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    return 0;
}
