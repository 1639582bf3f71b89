// One frame of the transcript drawer (the element tree built, laid out and painted headless) on a
// project whose transcript holds 10,000 words, against the same frame with no words. Prints both
// medians and the ratio.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/ui/captions/transcript_drawer.hpp"
#include "app/ui/kit/theme.hpp"
#include "bench/frame_bench.hpp"
#include "core/ops/transcript.hpp"
#include "gui/font_setup.hpp"
#include "gui/test_app.hpp"
#include "gui/text_system.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"

namespace {

// Words start 0.4 s apart and last 0.3 s. For 10,000 words the asset lasts 4001 s and the last
// word ends at 3999.9 s, inside it; with no words the added second still gives the clip a length
// of 1 s.
core::Project talk(std::size_t words) {
    core::Project p = core::new_project("Bench");
    core::Asset a;
    a.id = "a";
    a.name = "talk.mp4";
    a.kind = core::AssetKind::Video;
    a.has_audio = true;
    a.src = "local:talk.mp4";
    a.duration = static_cast<double>(words) * 0.4 + 1.0;
    p.assets.emplace("a", a);
    core::MediaClip c;
    c.id = "c1";
    c.asset_id = "a";
    c.track_id = p.tracks[1].id;
    c.duration = a.duration;
    p.clips.emplace("c1", core::Clip(std::move(c)));
    std::vector<core::TranscriptWord> w;
    const char* texts[] = {"so", "today", "we", "cook", "rice", "and", "then", "wash", "it", "well."};
    for (std::size_t i = 0; i < words; ++i)
        w.push_back({texts[i % 10], static_cast<double>(i) * 0.4, static_cast<double>(i) * 0.4 + 0.3});
    // Called for an empty list too, and after the asset "a" it names is in the project.
    core::words_to_json(p, "a", w, "en");
    return p;
}

// Shows the drawer alone, filling the window. The tree is built inside an update of the entity,
// which gives the drawer the app::Vexel it is rendered from.
class DrawerHost final : public gui::View {
public:
    explicit DrawerHost(gui::Entity<app::Vexel> e) : e_(std::move(e)) {}
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(e_.id());
        return w->app().update(e_, [](app::Vexel& v, gui::Context<app::Vexel>&) {
            return gui::AnyElement(gui::div().size_full().bg(app::kit::PANEL).child(app::render_transcript_drawer(v)));
        });
    }

private:
    gui::Entity<app::Vexel> e_;
};

// Each call has its own app and window, so the two word counts share only the text system and the
// store folder.
double frame_ms(std::size_t words, const std::filesystem::path& store) {
    gui::TestApp t;
    static const gui::TextSystem* text = [] {
        auto* s = new gui::TextSystem();
        (void)gui::add_ui_fonts(*s);
        return s;
    }();
    // The deleter does nothing because the static text system outlives each app: the first call's
    // app must not free it, as the second call uses it again.
    t.app().set_text_engine(std::shared_ptr<const gui::TextEngine>(text, [](const gui::TextEngine*) {}));
    app::VexelFakes fakes;
    fakes.store_dir = store;
    auto view = app::new_test_vexel(t.app(), talk(words), fakes);
    t.open_window({.size = {300, 900}},
                  [view](gui::Window&, gui::App&) { return gui::AnyView(std::make_shared<DrawerHost>(view)); });
    t.run_until_parked();
    return benchsupport::median_ms(
        15, [] {},
        [&] {
            // Nothing changes the project between rounds, so each round asks for the redraw
            // itself.
            t.main_window().refresh();
            t.run_until_parked();
            (void)t.snapshot();
        });
}

}  // namespace

int main() {
    // The process id gives runs going on at the same time separate folders.
    const auto store = std::filesystem::temp_directory_path() / fmt::format("korvane-drawer-bench-{}", ::getpid());
    const double empty = frame_ms(0, store);
    const double full = frame_ms(10'000, store);
    std::printf("Transcript drawer frame, median of 15\n");
    std::printf("  10,000 words: %.2f ms\n", full);
    std::printf("  no words:     %.2f ms (reference)\n", empty);
    std::printf("  ratio: %.1f\n", empty > 0 ? full / empty : 0.0);
    // With an error code passed, a failed removal is not thrown and the bench still returns 0.
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    return 0;
}
