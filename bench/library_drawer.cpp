// One frame of the audio drawer (the element tree built, laid out and painted headless) with a free
// library of 5,000 songs (packs included) and a search word typed, against the same frame with 50
// songs. Prints both medians and the ratio.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/ui/drawer/media_drawer.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/library/drawer_state.hpp"
#include "bench/frame_bench.hpp"
#include "gui/font_setup.hpp"
#include "gui/test_app.hpp"
#include "gui/text_system.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/fakes.hpp"
#include "core/project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace {

// Root view for the bench window: it paints the drawer alone, filling the window, so the frame
// time holds no other part of the editor's view.
class DrawerHost final : public gui::View {
public:
    explicit DrawerHost(gui::Entity<app::Vexel> e) : e_(std::move(e)) {}
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(e_.id());
        return w->app().update(e_, [](app::Vexel& v, gui::Context<app::Vexel>&) {
            return gui::AnyElement(gui::div().size_full().bg(app::kit::PANEL).child(app::render_audio_drawer(v)));
        });
    }

private:
    gui::Entity<app::Vexel> e_;
};

// Builds a fresh app, view and window for each call, so the two sizes share nothing but the text
// engine and the store path. Filling the library and opening the window happen before median_ms is
// called.
double frame_ms(std::size_t songs, const std::filesystem::path& store) {
    gui::TestApp t;
    // Made on the first call and kept until the process ends, so the fonts are loaded once, ahead
    // of the timed rounds of the first size.
    static const gui::TextSystem* text = [] {
        auto* s = new gui::TextSystem();
        (void)gui::add_ui_fonts(*s);
        return s;
    }();
    // The deleter does nothing because the static pointer above owns the engine. A normal deleter
    // would free it when the first call's app goes away, and the second call would use freed
    // memory.
    t.app().set_text_engine(std::shared_ptr<const gui::TextEngine>(text, [](const gui::TextEngine*) {}));
    app::VexelFakes fakes;
    fakes.store_dir = store;
    auto view = app::new_test_vexel(t.app(), core::new_project("Bench"), fakes);
    const char* moods[] = {"chill", "upbeat", "cinematic", "pop", "lofi"};
    vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        drawers_of(v).library.folder = store;
        for (std::size_t i = 0; i < songs; ++i) {
            core::LibraryItem item;
            // The mood goes round by index, so song 3 is "Song 3 pop" and so is every fifth one
            // after it: 10 matching titles among 50 songs, 1,000 among 5,000.
            item.title = fmt::format("Song {} {}", i, moods[i % 5]);
            // A hundred songs to a pack: the small library sits wholly in Pack 0, the large one
            // fills Pack 0 to Pack 49.
            item.file = fmt::format("Pack {}/song-{}.mp3", i / 100, i);
            item.mood = moods[i % 5];
            item.seconds = static_cast<double>(60 + i % 180);
            drawers_of(v).library.lists.music.push_back(std::move(item));
        }
        // The typed word: one song in five matches.
        drawers_of(v).audio_search.text = "pop";
    });
    t.open_window({.size = {300, 900}},
                  [view](gui::Window&, gui::App&) { return gui::AnyView(std::make_shared<DrawerHost>(view)); });
    // Lets the work of opening the window finish first, so that it isn't counted in the first
    // timed round.
    t.run_until_parked();
    return benchsupport::median_ms(
        15, [] {},
        [&] {
            // Nothing in the drawer changes between rounds, so each round has to ask for its
            // redraw.
            t.main_window().refresh();
            t.run_until_parked();
            (void)t.snapshot();
        });
}

}  // namespace

int main() {
    // The process id keeps two runs at the same time from sharing, and then deleting, one folder.
    const auto store = std::filesystem::temp_directory_path() / fmt::format("korvane-library-bench-{}", ::getpid());
    const double small = frame_ms(50, store);
    const double large = frame_ms(5'000, store);
    std::printf("Audio drawer frame with the search word \"pop\", median of 15\n");
    std::printf("  5,000 songs: %.2f ms\n", large);
    std::printf("  50 songs:    %.2f ms (reference)\n", small);
    std::printf("  ratio: %.1f\n", small > 0 ? large / small : 0.0);
    // With an error code, a failed cleanup doesn't throw after the results are printed.
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    return 0;
}
