// What the window calls things and what its messages say: one name for a track in both modes, a
// title's style named as a style, the help naming the tools as the tools do; a missing microphone
// untick with a reason, the library's note beside the library, a transition with nothing before it
// said in words, "Show me →" pointing at its place; and times that never read later than they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/help/help_features.hpp"
#include "app/vexel/help/show_me.hpp"
#include "app/vexel/library/free_library.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/text/text_tool.hpp"
#include "app/vexel/text/titles.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "core/forms/style_presets.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ops/queries.hpp"
#include "tests/support/sound_server.hpp"
#include "app/qa/qa.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace window_words_test {
namespace {

using namespace frame_test;

std::string track_id(const core::Project& p, std::string_view name) {
    for (const core::Track& t : p.tracks)
        if (t.name == name) return t.id;
    return {};
}

core::MediaClip clip_on(const core::Project& p, std::string id, std::string_view track, double start, double length,
                        std::string asset) {
    core::MediaClip c;
    c.id = std::move(id);
    c.track_id = track_id(p, track);
    c.start = start;
    c.duration = length;
    c.asset_id = std::move(asset);
    return c;
}

// ----- names -----

TEST(Names, TheMusicTrackIsMusicInBothModes) {
    MainFrame f({1440, 900}, true, project_with_song());
    EXPECT_TRUE(f.shows("Music"));
    EXPECT_FALSE(f.shows("Audio 1"));
    f.update([](app::Vexel& v) { panels_of(v).mode = app::EditorMode::Advanced; });
    // Advanced names the track and says, beneath, what Simple calls it.
    EXPECT_TRUE(f.shows("Audio 1"));
    EXPECT_TRUE(f.probe("track-word-2"));
    EXPECT_TRUE(f.shows("Music"));
    // "Video 1" is already a video track's word: no second line beside the name, only "MAIN".
    EXPECT_FALSE(f.probe("track-word-1"));
    EXPECT_TRUE(f.probe("main-badge"));
}

// The title's panel opens on its font chips, each under the font's own label; no row names the
// style or the fonts.
TEST(Names, ATitlesPanelStartsWithItsFontChips) {
    MainFrame f({1440, 900}, true, project_with_song());
    core::TextStyle yellow;
    for (const core::CaptionStylePreset& row : core::text_look_presets())
        if (row.label == "Yellow pop") yellow = row.style;
    f.update([&](app::Vexel& v) { ASSERT_TRUE(app::add_title(v, yellow, "Hello")); });
    ASSERT_TRUE(f.probe("font-anton"));  // the font keeps its own label ("Tall")
    EXPECT_TRUE(f.shows("Tall"));
    EXPECT_FALSE(f.probe("text-style-name"));
    EXPECT_FALSE(f.shows("Style: Yellow pop"));
}

TEST(Names, HelpNamesEachToolAsTheToolStripDoes) {
    // "Select a clip → Transitions" for the tool "Transition": no place may name a tool in another form.
    std::vector<std::string> tools;
    for (const app::ToolRow& row : app::tool_table) {
        tools.emplace_back(row.label);
        tools.emplace_back(row.strip_label());
    }
    for (const app::FeatureGroup& g : app::feature_groups())
        for (const app::HelpFeature& f : g.features) {
            const std::string place(f.place);
            for (const std::string& tool : tools) {
                const std::string wrong = "\u2192 " + tool + "s";
                EXPECT_EQ(place.find(wrong), std::string::npos) << f.name << ": " << place;
            }
        }
}

// ----- messages -----

TEST(Messages, RecordingSetupWithoutAMicrophoneUnticksItAndSaysWhy) {
    MainFrame f({1440, 900}, true, project_with_song());
    f.update([](app::Vexel& v) {
        screen_rec_of(v).services.microphone_found = [] { return false; };
        screen_rec_of(v).services.list_cameras = [] { return std::vector<media::CameraDevice>{}; };
        app::open_record_setup(v);
    });
    ASSERT_TRUE(screen_rec_of(f.vexel()).pending);
    EXPECT_FALSE(screen_rec_of(f.vexel()).pending->mic);
    EXPECT_TRUE(f.probe("record-mic-missing"));
    EXPECT_TRUE(f.shows(std::string(app::no_microphone_note)));
    // With a microphone the saved choice (on) holds and nothing is said.
    f.update([](app::Vexel& v) {
        app::close_record_setup(v);
        screen_rec_of(v).services.microphone_found = [] { return true; };
        app::open_record_setup(v);
    });
    EXPECT_TRUE(screen_rec_of(f.vexel()).pending->mic);
    EXPECT_FALSE(f.probe("record-mic-missing"));
}

TEST(Messages, TheRealSoundServerTellsWhetherAMicrophoneExists) {
    const auto found = app::RecordingServices::default_set().microphone_found;
    ASSERT_TRUE(found);
    {
        testsupport::SoundServerEnv nowhere(std::string("unix:/nonexistent/korvane/native"));
        EXPECT_FALSE(found());
    }
    for (const auto& [input, has] :
         {std::pair{testsupport::SoundInput::None, false}, std::pair{testsupport::SoundInput::Tone, true}}) {
        testsupport::SoundServer server({.input = input});
        if (server.missing()) GTEST_SKIP() << server.failure();
        ASSERT_TRUE(server.ready()) << server.failure();
        testsupport::SoundServerEnv env(server);
        EXPECT_EQ(found(), has) << static_cast<int>(input);
    }
}

// The terms open the library's part of the drawer: under the person's own songs, above the tabs, and
// there whether or not the library is installed.
TEST(Messages, TheLibrarysTermsStandAboveItsTabsWithOrWithoutTheLibrary) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "words-library";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(core::write_file_safely(
                    folder / "index.json",
                    R"({"music": [{"title": "Sunny walk", "file": "m/sunny.wav", "mood": "happy", "seconds": 75}]})")
                    .has_value());
    MainFrame f({1440, 900}, true, project_with_song());
    f.update([&](app::Vexel& v) {
        auto loaded = app::load_free_library_index(folder);
        ASSERT_TRUE(loaded) << loaded.error();
        drawers_of(v).library = std::move(*loaded);
        app::set_drawer_page(v, app::DrawerPage::Audio);
        workspace_of(v).drawer_open = true;
    });
    // The person's own song reads its length as on its media tile: 7.6 s is 00:08.
    EXPECT_TRUE(f.shows("00:08"));
    for (const bool installed : {true, false}) {
        if (!installed) f.update([](app::Vexel& v) { drawers_of(v).library = app::LoadedLibrary{}; });
        const auto mine = f.bounds("your-music");
        const auto tab = f.bounds("audio-tab-music");
        const auto terms = f.bounds("audio-terms");
        ASSERT_TRUE(mine && tab && terms) << installed;
        EXPECT_LT(terms->top() + terms->size.height, tab->top()) << installed;
        EXPECT_GT(terms->top(), mine->top() + mine->size.height) << installed;
    }
}

TEST(Messages, ATransitionWithNothingBeforeItSaysWhatItWillLookLike) {
    app::TestView v = app::TestView(project_with_song());
    project_of(v).clips.insert_or_assign("c2", core::Clip(clip_on(project_of(v), "c2", "Video 1", 7.6, 4.0, "vid")));
    project_of(v).clips.insert_or_assign("c3", core::Clip(clip_on(project_of(v), "c3", "Video 1", 14.0, 4.0, "vid")));
    core::Track upper;
    upper.id = "upper";
    upper.name = "Video 2";
    upper.kind = core::TrackKind::Video;
    project_of(v).tracks.insert(project_of(v).tracks.begin() + 1, upper);
    project_of(v).clips.insert_or_assign("pip", core::Clip(clip_on(project_of(v), "pip", "Video 2", 2.0, 3.0, "vid")));
    struct Case {
        const char* clip;
        std::string background;
        std::optional<std::string> says;
    };
    const std::vector<Case> cases{
        {"c1", "#000000", "Nothing plays just before this clip, so the transition brings it in from black."},
        {"c2", "#000000", std::nullopt},  // a cut: the two clips cross
        {"c3", "#FFFFFF",
         "Nothing plays just before this clip, so the transition brings it in from the background colour."},
        {"pip", "#000000",
         "Nothing on this track plays just before this clip, so the transition brings it in over the tracks below."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        project_of(v).settings.background = c.background;
        status_of(v).text.clear();
        app::select_only(v, c.clip);
        app::edit_with_undo_transition_in(v, core::TransitionKind::Slide, 0.5, false);
        app::note_held_last_frame(v);
        EXPECT_EQ(app::transition_from_nothing_text(v, project_of(v).clips.at(c.clip)), c.says);
        EXPECT_EQ(status_of(v).text, c.says.value_or(""));
    }
    // The tool's panel says it too, for as long as the transition is there.
    MainFrame f({1440, 900}, true, project_with_song());
    f.update([](app::Vexel& x) {
        app::select_only(x, "c1");
        app::edit_with_undo_transition_in(x, core::TransitionKind::Dissolve, 0.5, false);
        app::open_tool(x, static_cast<std::uint8_t>(app::Tool::Transition));
    });
    EXPECT_TRUE(f.probe("transition-from-nothing"));
}

TEST(Messages, ShowMeRingsThePlaceItOpened) {
    MainFrame f({1440, 900}, true, project_with_song());
    // A tool open in the side panel: Titles' Show me still shows the titles drawer.
    f.update([](app::Vexel& v) {
        app::select_only(v, "c1");
        app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Speed));
        shortcuts_of(v).help_open = true;
        app::show_me(v, 3);
    });
    EXPECT_TRUE(f.probe("text-drawer"));
    ASSERT_TRUE(f.probe("show-me-ring"));
    const auto ring = f.bounds("rail-text");
    const app::ProbeRegistry probes = app::qa_probe_snapshot();
    ASSERT_TRUE(ring);
    const auto on = [](const gui::Bounds& inner, const gui::Bounds& outer) {
        return inner.left() >= outer.left() - 0.5f && inner.top() >= outer.top() - 0.5f &&
               inner.right() <= outer.right() + 0.5f && inner.bottom() <= outer.bottom() + 0.5f &&
               inner.size.width >= outer.size.width - 4.5f && inner.size.height >= outer.size.height - 4.5f;
    };
    EXPECT_TRUE(on(probes.at("show-me-ring").full, *ring));
    // The ring takes no clicks: the tab under it still works.
    f.click("rail-media");
    f.click("rail-text");
    EXPECT_EQ(panels_of(f.vexel()).panel, "text");
    f.wait(app::show_me_point_lifetime);
    EXPECT_FALSE(f.probe("show-me-ring"));

    // The zoom card opens the Zoom tool on the clip and rings the tool's button.
    f.update([](app::Vexel& v) { app::show_me(v, app::show_me_zoom_tool); });
    EXPECT_EQ(app::open_tool_number(f.vexel()), static_cast<std::uint8_t>(app::Tool::Zoom));
    ASSERT_TRUE(f.probe("show-me-ring"));
    EXPECT_TRUE(on(app::qa_probe_snapshot().at("show-me-ring").full, *f.bounds("ctx-zoom")));
}

// ----- times -----

TEST(Times, ATimeWithoutAFormatOfItsOwnIsCutDownNeverRoundedUp) {
    const std::vector<std::pair<double, std::string>> cases{
        {0.0, "00:00"},    {7.6, "00:07"},          {9.5, "00:09"},
        {59.999, "00:59"}, {60.0, "01:00"},         {3725.9, "62:05"},
        {-3.0, "00:00"},   {std::nan(""), "00:00"}, {1e300, "16666666666666:40"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(app::kit::minutes_seconds_down(seconds), text) << seconds;
}

}  // namespace
}  // namespace window_words_test
