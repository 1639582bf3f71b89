// The noise chips of the Volume tool as the person sees them, drawn by the tools panel: the chosen
// chip for speech and for music, and "Cleaning…" while the clean copy of a recording is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/qa/qa.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/tools_panel.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/voice/noise.hpp"
#include "core/tests/forms_support.hpp"
#include "dfnet/cleaner.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace noise_chips_ui_test {
namespace {

namespace fs = std::filesystem;

struct VolumeTool {
    shell_test::TempDir dir;
    kittest::KitApp kit;
    gui::Entity<app::Vexel> view;

    // "talk" is a recording of speech whose file exists, "song" a music clip.
    VolumeTool() {
        using namespace opstest;
        core::Project p = core::new_project("Noise");
        core::Asset video = asset("v", AssetKind::Video, 2.0, true, "talk.wav");
        video.src = testsupport::tone_file(2.0).string();
        core::Asset music = asset("m", AssetKind::Audio, 2.0, true, "song.wav");
        music.src = testsupport::tone_file(2.0).string();
        p.assets.emplace("v", video);
        p.assets.emplace("m", music);
        put(p, opstest::media("talk", p.tracks[1].id, 0.0, 2.0, "v"));
        put(p, opstest::media("song", p.tracks[2].id, 0.0, 2.0, "m"));
        app::VexelFakes f;
        f.store_dir = dir.path / "Projects";
        view = app::new_test_vexel(kit.t.app(), std::move(p), std::move(f));
        act([&](app::Vexel& v) { storage_of(v).voice_clean_folder = dir.path / "Voice clean-up"; });
        kit.t.open_window({.size = {320, 250}}, [this](gui::Window&, gui::App&) {
            return guitest::fn_view([this] {
                gui::Window* w = gui::Window::current();
                w->note_rendered_entity(view.id());
                return w->app().update(view, [w](app::Vexel& v, gui::Context<app::Vexel>&) {
                    auto panel = app::render_tools_panel(v, static_cast<std::uint8_t>(app::Tool::Volume), *w);
                    gui::Div root = gui::div();
                    root.size_full().flex_col().p(gui::px(8.0f)).bg(app::kit::PANEL);
                    if (panel) root.child(std::move(*panel));
                    return gui::AnyElement(std::move(root));
                });
            });
        });
        kit.t.run_until_parked();
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(kit.t.app(), view, [&](app::Vexel& v) { f(v); });
        kit.t.run_until_parked();
    }
    void show(const std::string& clip, const char* denoise) {
        act([&](app::Vexel& v) {
            app::select_only(v, clip);
            auto& extra = project_of(v).clips.at(clip).common().extra;
            if (denoise == nullptr) (void)extra.remove("denoise");
            else extra.set("denoise", forms_support::json(denoise));
        });
        kit.t.main_window().refresh();
        kit.t.run_until_parked();
    }
};

TEST(NoiseChips, ChosenStatesAndCleaningAsReferencePictures) {
    VolumeTool d;
    // Speech without noise reduction: "No noise reduction" chosen, "Clean up voice" offered.
    d.show("talk", nullptr);
    kittest::expect_reference_picture(d.kit.t, "noise_chips_speech_off");
    // Speech with clean-up on and no clean copy yet: the middle chip is chosen and says "Cleaning…".
    d.show("talk", R"({"amount":0.82,"engine":"vexel"})");
    kittest::expect_reference_picture(d.kit.t, "noise_chips_speech_cleaning");
    // Once the copy is there, the chip reads "Clean up voice" again, still chosen.
    fs::path source, folder;
    d.act([&](app::Vexel& v) {
        source = project_of(v).assets.at("v").src;
        folder = storage_of(v).voice_clean_folder;
    });
    fs::create_directories(folder);
    std::ofstream(dfnet::voice_clean_cache_path(folder, source)) << "cleaned";
    d.show("talk", R"({"amount":0.82,"engine":"vexel"})");
    kittest::expect_reference_picture(d.kit.t, "noise_chips_speech_cleaned");
    // Music at the strong amount: "Reduce noise" and "Strong", the latter chosen.
    d.show("song", R"({"amount":0.85,"bands":[1,2]})");
    kittest::expect_reference_picture(d.kit.t, "noise_chips_music_strong");
}

}  // namespace
}  // namespace noise_chips_ui_test
