// What the timeline toolbar, the focus-zoom controls, the zoom tool, keyframe navigation and the
// voice-over button do to a headless view: the magnet as one undo step, the fit button's way back,
// the toolbar's texts, zooms added at the playhead and made from a real cursor file, the zoom tool on
// mixed selections, jumps between keys, the compound path, and a voice-over take from a fake
// microphone into a real WAV file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/tests/timeline_support.hpp"
#include "app/ui/timeline/toolbar.hpp"
#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "app/vexel/timeline/keyframes.hpp"
#include "app/vexel/timeline/toolbar_ops.hpp"
#include "app/vexel/timeline/track_menu.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/ui_layout.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/motion/focus.hpp"
#include "core/motion/presets.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace timeline_toolbar_ops_test {
namespace {

using namespace tltest;
using tltest::media;
namespace fs = std::filesystem;

core::MediaClip& mc(app::Vexel& v, const std::string& id) {
    return *project_of(v).clips.at(id).get_if<core::MediaClip>();
}

TEST(TimelineToolbar, MagnetIsOneUndoStepThatPacksTheMainTrack) {
    core::Project p = two_clips();
    p.settings.magnetic.reset();
    app::TestView v = laid_out_view(p);
    app::toggle_magnet(v);
    EXPECT_EQ(project_of(v).settings.magnetic, std::optional(true));
    EXPECT_DOUBLE_EQ(start_of(project_of(v), "c1"), 0.0);
    EXPECT_DOUBLE_EQ(start_of(project_of(v), "c2"), 2.0);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_EQ(status_of(v).text, app::magnet_on_text);
    app::undo(v);
    EXPECT_FALSE(project_of(v).settings.magnetic);  // missing again, and the gaps are back
    EXPECT_DOUBLE_EQ(start_of(project_of(v), "c2"), 5.0);
    app::redo(v);
    app::toggle_magnet(v);
    EXPECT_EQ(project_of(v).settings.magnetic, std::optional(false));
    EXPECT_EQ(status_of(v).text, app::magnet_off_text);
    EXPECT_EQ(history_of(v).undo.size(), 2u);  // the setting alone changed: still a step
}

TEST(TimelineToolbar, MarkerTwiceAtOnePlaceIsOneMarker) {
    app::TestView v = laid_out_view(two_clips());
    playback_of(v).playhead = 1.5;
    app::edit_with_undo_add_marker(v);
    app::edit_with_undo_add_marker(v);
    EXPECT_EQ(project_of(v).markers.size(), 1u);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

TEST(TimelineToolbar, TimeTextsAndZoomReadout) {
    const std::pair<double, const char*> times[] = {
        {0.0, "00:00"},    {75.4, "01:15"}, {3600.0, "60:00"}, {0.49, "00:00"}, {200.5, "03:21"},
        {3599.6, "60:00"}, {59.5, "01:00"}, {0.4, "00:00"},    {-3.0, "00:00"}, {std::nan(""), "00:00"}};
    for (const auto& [t, text] : times) EXPECT_EQ(app::toolbar_time_text(t), text) << t;

    core::Project p = two_clips();
    put(p, media("long", "v1", 190.0, 10.5));  // 3 min 20.5 s long
    app::TestView v = laid_out_view(p);
    playback_of(v).playhead = 0.49;
    EXPECT_EQ(app::timecode_text(v), "00:00 / 03:21");
    app::zoom_timeline_to_fit(v);
    EXPECT_EQ(app::zoom_readout_text(v), "100%");
    app::zoom_timeline_step(v, app::zoom_in_factor);
    EXPECT_EQ(app::zoom_readout_text(v), "150%");
}

TEST(TimelineToolbar, FitThenFitAgainGoesBack) {
    core::Project p = two_clips();
    put(p, media("far", "v1", 60.0, 2.0));
    app::TestView v = laid_out_view(p);
    timeline_of(v).timeline_scroll_x = 300.0f;  // 100 px a second, scrolled
    app::fit_timeline_or_restore(v);
    EXPECT_TRUE(app::timeline_fitted(v));
    EXPECT_EQ(timeline_of(v).timeline_scroll_x, 0.0f);
    app::fit_timeline_or_restore(v);
    EXPECT_EQ(timeline_of(v).timeline_zoom, 100.0f);
    EXPECT_EQ(timeline_of(v).timeline_scroll_x, 300.0f);
    EXPECT_FALSE(timeline_of(v).zoom_before_fit);
    // Fit, scroll, fit: fitted once more and the earlier view is gone.
    app::fit_timeline_or_restore(v);
    timeline_of(v).timeline_scroll_x = 5.0f;
    timeline_of(v).timeline_zoom *= 3.0f;  // zoomed in by other means: not fitted any more
    app::fit_timeline_or_restore(v);
    EXPECT_TRUE(app::timeline_fitted(v));
    app::fit_timeline_or_restore(v);
    EXPECT_EQ(timeline_of(v).timeline_scroll_x, 5.0f);
    // A new project forgets the view put aside.
    app::fit_timeline_or_restore(v);
    EXPECT_TRUE(timeline_of(v).zoom_before_fit);
}

TEST(TimelineToolbar, AddTrackMenuAndSnappingSwitch) {
    app::TestView v = laid_out_view(two_clips());
    app::open_add_track_menu(v, {40.0f, 50.0f});
    ASSERT_TRUE(timeline_of(v).context_menu);
    std::vector<std::string> labels;
    for (const app::MenuEntry& e : timeline_of(v).context_menu->entries) labels.push_back(e.label.value_or("-"));
    EXPECT_EQ(labels, (std::vector<std::string>{"Video track (videos, photos, stickers)", "Text track (titles)",
                                                "Audio track (music, voice, sound effects)", "-",
                                                "Adjustment layer (colour for everything under it)"}));
    app::toggle_snapping(v);
    EXPECT_FALSE(timeline_of(v).snapping);
}

TEST(TimelineDivider, ChosenHeightStaysWithinTheWindowsLimits) {
    shell_test::TempDir dir;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    app::TestView v = app::TestView(two_clips(), fakes);
    struct Case {
        float window;
        float from;
        float moved_up;
        float want;
    };
    const Case cases[] = {{700, 236, 5000, 384}, {700, 236, -5000, 140}, {700, 236, 50, 286}, {400, 140, 300, 140}};
    for (const Case& c : cases) {
        timeline_of(v).window_height = c.window;
        timeline_of(v).height = c.from;
        app::divider_press(v, 500.0f);
        app::divider_move(v, 500.0f - c.moved_up, true);
        app::divider_release(v);
        EXPECT_EQ(timeline_of(v).custom_height, std::optional(c.want)) << c.window << " " << c.moved_up;
    }
}

// ----- keyframe navigation -----

TEST(KeyframeNavigation, TolerancesOfBothForms) {
    core::Project p = two_clips();  // c1 at 1..3
    put(p, text("title", "v1", 8.0, 1.0));
    app::TestView v = laid_out_view(p);
    core::MediaClip& c1 = mc(v, "c1");
    const auto keys = [](std::initializer_list<double> ts) {
        std::vector<core::Keyframe> out;
        for (double t : ts) out.push_back(core::Keyframe{t, 1.0, {}});
        return out;
    };
    c1.keyframes.emplace();
    (*c1.keyframes)["x"] = keys({0.0, 0.5, 1.5});
    (*c1.keyframes)["scale"] = keys({0.51, 1.51});  // 1/100 s after an x key: merged for the all-settings form
    const auto run = [&](double playhead, auto f) {
        playback_of(v).playhead = playhead;
        f();
        return playback_of(v).playhead;
    };
    const auto next = [&] { app::jump_to_keyframe(v, true); };
    const auto prev = [&] { app::jump_to_keyframe(v, false); };
    // No media clip selected: nothing moves.
    EXPECT_DOUBLE_EQ(run(1.2, next), 1.2);
    app::select_only(v, "title");
    EXPECT_DOUBLE_EQ(run(1.2, next), 1.2);
    app::select_only(v, "c1");
    EXPECT_NEAR(run(0.0, next), 1.5, 1e-9);  // before the clip: local 0, the key at 0 skipped
    EXPECT_NEAR(run(0.0, prev), 0.0, 1e-9);  // nothing earlier
    EXPECT_NEAR(run(1.5, next), 2.5, 1e-9);  // on a key: skipped; 0.51 merged into 0.5
    EXPECT_NEAR(run(9.0, prev), 2.5, 1e-9);  // after the end: local is the duration
    EXPECT_NEAR(run(9.0, next), 9.0, 1e-9);
    // One setting: a key 0.01 s ahead is within 1/60 s, the all-settings form reaches it.
    EXPECT_NEAR(run(1.5, [&] { app::jump_to_setting_keyframe(v, "scale", true); }), 2.5,
                1e-9);  // 1 + 1.51 on the frame grid
    EXPECT_NEAR(run(1.5, next), 2.5, 1e-9);
    playback_of(v).playing = true;
    EXPECT_NEAR(run(1.5, [&] { app::jump_to_setting_keyframe(v, "x", true); }), 2.5, 1e-9);
    EXPECT_FALSE(playback_of(v).playing);
    EXPECT_EQ(app::selected_clip_time(v)->first, "c1");
}

// ----- focus zooms -----

struct CursorFile {
    shell_test::TempDir dir;
    fs::path path = dir.path / "rec.cursor.json";
    explicit CursorFile(const std::string& clicks) {
        std::ofstream(path) << R"({"version":1,"samples":[[0,0.5,0.5],[1,0.4,0.4],[2,0.6,0.6],[3,0.5,0.5]],"clicks":[)"
                            << clicks << R"(],"clicksCaptured":true})";
    }
};

app::TestView recording_view(const fs::path& cursor_file) {
    core::Project p = two_clips();
    core::Asset rec = asset("rec", AssetKind::Video, 20.0);
    rec.extra.set("cursorTrack", core::JsonValue(cursor_file.string()));
    p.assets.emplace("rec", rec);
    put(p, media("r", "v1", 10.0, 10.0, "rec"));
    app::TestView v = laid_out_view(p);
    app::select_only(v, "r");
    return v;
}

TEST(FocusZooms, AutoZoomOnClicksTwiceKeepsHandMadeZooms) {
    // Two groups of clicks: around 1 s and at 6 s of the recording.
    CursorFile file("[1.0,0.2,0.2],[1.5,0.22,0.2],[6.0,0.8,0.8]");
    app::TestView v = recording_view(file.path);
    EXPECT_EQ(app::edit_with_undo_auto_focus_zooms(v), 2u);
    EXPECT_EQ(status_of(v).text, "Made 2 zooms. Click one on the clip to change it, or press Delete to remove it.");
    app::undo(v);
    // A zoom by hand at 6.5 s of the clip; Auto then leaves out the group at 6 s that would overlap it.
    playback_of(v).playhead = 10.0 + 6.5;
    const auto hand = app::edit_with_undo_add_focus_zoom(v, {0.1, 0.1, 0.5, 0.5});
    ASSERT_TRUE(hand);
    EXPECT_EQ(selection_of(v).selected_zoom->zoom_id, *hand);
    EXPECT_EQ(app::edit_with_undo_auto_focus_zooms(v), 1u);
    const auto first_run = *mc(v, "r").focus_zooms;
    EXPECT_EQ(app::edit_with_undo_auto_focus_zooms(v), 1u);
    EXPECT_EQ(status_of(v).text, "Made 1 zoom. Click it on the clip to change it, or press Delete to remove it.");
    EXPECT_FALSE(selection_of(v).selected_zoom);
    const auto& zooms = *mc(v, "r").focus_zooms;
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_TRUE(zooms[0].automatic);
    EXPECT_DOUBLE_EQ(zooms[0].start, first_run[0].start);  // made again the same
    EXPECT_DOUBLE_EQ(zooms[0].end, first_run[0].end);
    EXPECT_FALSE(zooms[1].automatic);
    EXPECT_EQ(zooms[1].id, *hand);
    // The track is read once and kept.
    EXPECT_EQ(timeline_of(v).focus.cursor_tracks.size(), 1u);
    // On a locked track nothing changes and the no-clicks text shows.
    project_of(v).tracks[0].locked = true;
    EXPECT_EQ(app::edit_with_undo_auto_focus_zooms(v), 0u);
    EXPECT_EQ(status_of(v).text, app::no_clicks_to_zoom_text);
}

TEST(FocusZooms, NoCursorFileMeansNothingAndIsTriedAgain) {
    shell_test::TempDir dir;
    app::TestView v = recording_view(dir.path / "later.json");
    EXPECT_EQ(app::edit_with_undo_auto_focus_zooms(v), 0u);
    EXPECT_EQ(status_of(v).text, "");
    EXPECT_TRUE(timeline_of(v).focus.cursor_tracks.empty());
    std::ofstream(dir.path / "later.json")
        << R"({"version":1,"samples":[],"clicks":[[2,0.5,0.5]],"clicksCaptured":true})";
    EXPECT_TRUE(app::clip_has_cursor_clicks(v, project_of(v).clips.at("r")));
}

TEST(FocusZooms, AddAtThePlayheadNearTheClipsEnd) {
    struct Case {
        const char* name;
        double playhead_local;
        std::optional<std::pair<double, double>> existing;
        std::optional<std::pair<double, double>> want;
    };
    const Case cases[] = {
        {"1 s before the end", 9.0, std::nullopt, std::pair{9.0, 10.0}},
        {"0.1 s before the end, a zoom ending 0.5 s before", 9.9, std::pair{8.0, 9.5}, std::pair{9.7, 10.0}},
        {"0.1 s before the end, a zoom ending there", 9.9, std::pair{8.0, 9.9}, std::nullopt},
    };
    for (const Case& c : cases) {
        shell_test::TempDir dir;
        app::TestView v = recording_view(dir.path / "none.json");
        if (c.existing) {
            core::FocusZoom z;
            z.id = "old";
            z.start = c.existing->first;
            z.end = c.existing->second;
            z.w = z.h = 0.5;
            mc(v, "r").focus_zooms = std::vector{z};
        }
        playback_of(v).playhead = 10.0 + c.playhead_local;
        const auto id = app::edit_with_undo_add_focus_zoom(v, {0.25, 0.25, 0.5, 0.5});
        ASSERT_EQ(id.has_value(), c.want.has_value()) << c.name;
        if (!id) {
            EXPECT_TRUE(history_of(v).undo.empty()) << c.name;
            continue;
        }
        const auto& zs = *mc(v, "r").focus_zooms;
        const auto it = std::ranges::find_if(zs, [&](const core::FocusZoom& z) { return z.id == *id; });
        ASSERT_NE(it, zs.end());
        EXPECT_NEAR(it->start, c.want->first, 1e-9) << c.name;
        EXPECT_NEAR(it->end, c.want->second, 1e-9) << c.name;
    }
}

TEST(FocusZooms, StepsEaseFollowDeleteAndArming) {
    CursorFile file("[2.0,0.5,0.5]");
    app::TestView v = recording_view(file.path);
    playback_of(v).playhead = 11.0;
    const double w = 1.0 / 2.7;  // a zoom drawn at factor 2.7
    const auto id = app::edit_with_undo_add_focus_zoom(v, {0.3, 0.3, w, w});
    ASSERT_TRUE(id);
    app::edit_with_undo_focus_zoom_step(v, 0.25);
    EXPECT_NEAR(core::zoom_factor(app::selected_focus_zoom(v)->second), 3.0, 1e-9);
    app::edit_with_undo_focus_zoom_ease(v, core::ZoomEase::Snappy);
    app::edit_with_undo_focus_zoom_follow(v, true);
    const core::FocusZoom z = app::selected_focus_zoom(v)->second;
    EXPECT_EQ(z.ease, core::ZoomEase::Snappy);
    EXPECT_TRUE(z.follow);
    EXPECT_FALSE(z.path.empty());
    // Down to 1×, then one more step out changes nothing and records nothing.
    for (int i = 0; i < 8; ++i) app::edit_with_undo_focus_zoom_step(v, -0.25);
    EXPECT_NEAR(core::zoom_factor(app::selected_focus_zoom(v)->second), 1.0, 1e-9);
    const std::size_t steps = history_of(v).undo.size();
    app::edit_with_undo_focus_zoom_step(v, -0.25);
    EXPECT_EQ(history_of(v).undo.size(), steps);

    // Arming while playing stops playback; a redraw replaces a new box; Zoom here again cancels.
    playback_of(v).playing = true;
    app::toggle_zoom_box(v);
    EXPECT_FALSE(playback_of(v).playing);
    EXPECT_EQ(timeline_of(v).focus.zoom_box.mode, app::ZoomBoxState::Mode::New);
    app::start_zoom_box_redraw(v);
    EXPECT_EQ(timeline_of(v).focus.zoom_box, (app::ZoomBoxState{app::ZoomBoxState::Mode::Redraw, *id}));
    app::toggle_zoom_box(v);
    EXPECT_EQ(timeline_of(v).focus.zoom_box.mode, app::ZoomBoxState::Mode::Idle);

    // Another primary clip: the zoom is not the selected one any more and Delete takes the clips.
    selection_of(v).selected_clip = "c1";  // the pair is left over from the other clip
    EXPECT_FALSE(app::selected_focus_zoom(v));
    app::delete_selected_clips(v, true);
    EXPECT_FALSE(project_of(v).clips.contains("c1"));
    EXPECT_TRUE(mc(v, "r").focus_zooms);
    // On a locked track Delete removes nothing, clears the zoom selection and deletes no clip.
    app::select_focus_zoom(v, "r", *id);
    project_of(v).tracks[0].locked = true;
    app::delete_selected_clips(v, true);
    EXPECT_TRUE(project_of(v).clips.contains("r"));
    EXPECT_TRUE(mc(v, "r").focus_zooms);
    EXPECT_FALSE(selection_of(v).selected_zoom);
    // Without a media clip nothing can be armed.
    app::clear_selection(v);
    app::toggle_zoom_box(v);
    EXPECT_EQ(timeline_of(v).focus.zoom_box.mode, app::ZoomBoxState::Mode::Idle);
}

TEST(ZoomTool, SlowZoomsOnMixedSelectionsAndRemoveZoom) {
    core::Project p = two_clips();
    p.tracks.push_back(track("v2", TrackKind::Video, true));
    p.assets.emplace("m", asset("m", AssetKind::Audio, 30.0));
    p.assets.emplace("pic", asset("pic", AssetKind::Image, 0.0, false));
    put(p, media("music", "a1", 0.0, 5.0, "m"));
    put(p, media("photo", "v1", 8.0, 2.0, "pic"));
    put(p, media("gone", "v1", 11.0, 2.0, "nothing"));
    put(p, media("locked", "v2", 0.0, 2.0));
    put(p, text("title", "v1", 14.0, 1.0));
    app::TestView v = laid_out_view(p);
    EXPECT_DOUBLE_EQ(timeline_of(v).focus.slow_zoom_amount, 1.2);
    app::set_slow_zoom_amount(v, 1.4);  // nothing selected: only the amount changes
    EXPECT_TRUE(history_of(v).undo.empty());
    app::select_only(v, "c1");
    selection_of(v).also_selected = {"gone", "music", "photo", "title"};
    app::apply_slow_zoom(v, true);
    EXPECT_EQ(core::motion_in_preset(mc(v, "c1")), 1);
    EXPECT_EQ(core::motion_in_preset(mc(v, "photo")), 1);
    EXPECT_EQ(core::motion_in_preset(mc(v, "music")), 0);
    EXPECT_EQ(core::motion_in_preset(mc(v, "gone")), 0);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_FALSE(edit_of(v).pending_notice);

    // Gentle for zoom-in, zoom-out and pop-in clips: the first two take 1.1, the third is left alone.
    core::set_zoom_motion(mc(v, "photo"), false, 1.4);
    core::set_motion_in_preset(mc(v, "c2"), core::MotionInPreset::from_name("pop-in"));
    selection_of(v).also_selected = {"c2", "photo"};
    const core::MediaClip pop = mc(v, "c2");
    app::set_slow_zoom_amount(v, 1.1);
    EXPECT_EQ(mc(v, "c1").extra.find("motionZoom")->as_double(), 1.1);
    EXPECT_EQ(core::motion_in_preset(mc(v, "photo")), 2);
    EXPECT_EQ(mc(v, "photo").extra.find("motionZoom")->as_double(), 1.1);
    EXPECT_EQ(mc(v, "c2"), pop);

    // Remove zoom: slow zoom and both focus zooms off c1, one step; the armed box ends too.
    core::FocusZoom a;
    a.id = "a";
    a.start = 0.0;
    a.end = 0.5;
    a.w = a.h = 0.5;
    core::FocusZoom b = a;
    b.id = "b";
    b.start = 1.0;
    b.end = 1.5;
    mc(v, "c1").focus_zooms = std::vector{a, b};
    selection_of(v).also_selected.clear();
    timeline_of(v).focus.zoom_box.mode = app::ZoomBoxState::Mode::New;
    const std::size_t steps = history_of(v).undo.size();
    app::remove_zoom(v);
    EXPECT_FALSE(mc(v, "c1").focus_zooms);
    EXPECT_FALSE(mc(v, "c1").extra.find("motionPreset"));
    EXPECT_EQ(history_of(v).undo.size(), steps + 1);
    EXPECT_EQ(timeline_of(v).focus.zoom_box.mode, app::ZoomBoxState::Mode::Idle);
    app::remove_zoom(v);  // nothing left: no step
    EXPECT_EQ(history_of(v).undo.size(), steps + 1);

    // A locked clip in the selection: the other one changes, and the notice says why not all.
    selection_of(v).also_selected = {"locked"};
    app::apply_slow_zoom(v, false);
    EXPECT_EQ(core::motion_in_preset(mc(v, "c1")), 2);
    EXPECT_EQ(core::motion_in_preset(mc(v, "locked")), 0);
    EXPECT_EQ(edit_of(v).pending_notice, std::string(app::locked_track_notice));
}

// ----- compounds -----

TEST(CompoundCrumb, PathOfNestedCompounds) {
    app::TestView v = laid_out_view(two_clips());
    EXPECT_FALSE(app::compound_path_text(v));
    core::JsonObject compounds;
    compounds.set("k1", core::JsonValue(core::JsonObject{{"name", core::JsonValue("Intro")}}));
    compounds.set("k2", core::JsonValue(core::JsonObject{{"name", core::JsonValue("Logo")}}));
    compounds.set("k3", core::JsonValue(core::JsonObject{{"name", core::JsonValue(3.0)}}));
    compounds.set("k4", core::JsonValue(core::JsonObject{{"name", core::JsonValue("")}}));
    project_of(v).extra.set("compounds", core::JsonValue(std::move(compounds)));
    for (const char* id : {"k1", "k2", "k3", "k4"})
        edit_of(v).open_compounds.push_back(app::OpenCompound{project_of(v), id, {}, 0.0});
    EXPECT_EQ(app::compound_path_text(v), "Inside Intro  ›  Logo  ›  Compound clip  ›  ");
}

// ----- voice-over -----

struct FakeMicrophone final : app::AudioRecorder {
    fs::path file;
    double seconds = 0.0;
    float level = 0.0f;
    float meter_level() const override { return level; }
    double recorded_seconds() const override { return seconds; }
    std::expected<app::RecordedTake, std::string> stop() override {
        return app::RecordedTake{file, seconds, std::nullopt};
    }
};

TEST(VoiceOver, TakesLandOnTheVoiceoverTrackWhereTheyBegan) {
    shell_test::TempDir dir;
    core::Project p = two_clips();
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    fakes.now_iso8601 = [] { return std::string("2026-12-17T12:30:05Z"); };
    app::TestView v = app::TestView(p, fakes);
    const fs::path tone = testsupport::tone_file(1.0);
    double length = 1.0;
    fs::path asked;
    voiceover_of(v).open_microphone =
        [&](const fs::path& file) -> std::expected<std::unique_ptr<app::AudioRecorder>, media::RecordError> {
        asked = file;
        fs::copy_file(tone, file, fs::copy_options::overwrite_existing);
        auto mic = std::make_unique<FakeMicrophone>();
        mic->file = file;
        mic->seconds = length;
        return mic;
    };
    playback_of(v).playhead = 2.0;
    app::toggle_voiceover(v);
    ASSERT_TRUE(voiceover_of(v).recorder);
    EXPECT_EQ(asked.filename(), "Voiceover 2026-12-17 12.30.05.wav");
    EXPECT_EQ(asked.parent_path(), app::recordings_dir(dir.path / "Projects"));
    EXPECT_DOUBLE_EQ(voiceover_of(v).start, 2.0);
    app::toggle_voiceover(v);
    EXPECT_FALSE(voiceover_of(v).recorder);
    EXPECT_FALSE(playback_of(v).playing);
    ASSERT_TRUE(selection_of(v).selected_clip);
    const core::Clip& clip = project_of(v).clips.at(*selection_of(v).selected_clip);
    EXPECT_DOUBLE_EQ(clip.start(), 2.0);
    const core::Track* track = project_of(v).track_by_id(clip.track_id());
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->name, "Voiceover");
    EXPECT_EQ(project_of(v).assets.at(clip.get_if<core::MediaClip>()->asset_id).name, "Voiceover 1");
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    // A take of 0.2 s is too short; the file stays.
    length = 0.2;
    app::toggle_voiceover(v);
    app::toggle_voiceover(v);
    EXPECT_EQ(status_of(v).text, app::voiceover_too_short_text);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    // No microphone: the capture's sentence with the way to pick one.
    voiceover_of(v).open_microphone =
        [](const fs::path&) -> std::expected<std::unique_ptr<app::AudioRecorder>, media::RecordError> {
        return std::unexpected(media::record_sentence(0, "No microphone was found."));
    };
    app::toggle_voiceover(v);
    EXPECT_FALSE(voiceover_of(v).recorder);
    EXPECT_EQ(status_of(v).text,
              "No microphone was found. Plug one in, or pick it in the system's Sound settings, "
              "under Input, then press the microphone again.");
}

}  // namespace
}  // namespace timeline_toolbar_ops_test
