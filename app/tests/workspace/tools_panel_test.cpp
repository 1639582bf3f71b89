// The open tool's choices in the side panel, drawn by the real main window on the headless back end:
// which sections show for which clip, the folded and unfolded speeds, the framing chips and their
// edits, the cursor and camera bubble choices; and the sound edits the Volume chips run, on the clip that carries a
// picture's sound.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>
#include <fstream>
#include <functional>
#include <memory>

#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/vexel/assistant/agent_steps.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/workspace/tool_edits.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "core/bubble.hpp"
#include "core/cursor.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/motion/keyframes.hpp"
#include "media/preview/recording_files.hpp"
#include "app/ui/tools_panel.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/timeline/beats.hpp"
#include "app/vexel/look/filter_thumbnails.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/transition.hpp"
#include "media/compose/clip_look.hpp"
#include "media/effects/effects.hpp"
#include "media/kernels/lut.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/view/interactive.hpp"

namespace tools_panel_test {
namespace {

using frame_test::MainFrame;
using workspace_test::every_kind_project;

struct Editor : MainFrame {
    explicit Editor(core::Project p = every_kind_project()) : MainFrame({1400, 900}, true, std::move(p)) {}
    void open(const std::string& clip, app::Tool tool) {
        update([&](app::Vexel& v) {
            selection_of(v).selected_clip = clip;
            selection_of(v).also_selected.clear();
            frame_of(v).active_tool.reset();
            app::open_tool(v, static_cast<std::uint8_t>(tool));
        });
    }
    const core::MediaClip& clip(const std::string& id) { return opstest::media_of(project_of(vexel()), id); }
    std::size_t undo_depth() { return history_of(vexel()).undo.size(); }
};

TEST(ToolsPanel, EachToolShowsItsOwnChoicesForAPictureOnly) {
    struct Case {
        std::string clip;
        app::Tool tool;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"video",
         app::Tool::FitFill,
         {"framing-follow", "framing-fit", "framing-blur", "framing-fill", "framing-rotate"},
         {"blur-amount-medium"}},
        {"photo", app::Tool::FitFill, {"framing-fit", "framing-layout"}, {"framing-follow"}},
        {"video",
         app::Tool::Volume,
         {"volume-mute", "volume-0.5", "volume-2", "fade-in", "duck-under-voices", "bleep-here"},
         {"framing-fit"}},
        {"video", app::Tool::Crop, {"slider-crop-left", "slider-crop-bottom", "crop-reset"}, {}},
        {"video", app::Tool::Mask, {"tool-more"}, {}},
    };
    Editor f;
    for (const Case& c : cases) {
        f.open(c.clip, c.tool);
        ASSERT_TRUE(f.probe("tools-done")) << c.clip;
        EXPECT_TRUE(f.probe("tool-panel")) << c.clip;
        for (const auto& p : c.shown) EXPECT_TRUE(f.probe(p)) << c.clip << " " << p;
        for (const auto& p : c.absent) EXPECT_FALSE(f.probe(p)) << c.clip << " " << p;
    }
    // A clip whose asset is gone has no tools' clip: no block, the edit panel instead.
    f.update([](app::Vexel& v) { project_of(v).assets.erase("v"); });
    EXPECT_FALSE(f.probe("tool-panel"));
    EXPECT_FALSE(f.probe("tools-done"));
}

TEST(ToolsPanel, SpeedFoldsItsRarerChoicesUntilMoreOrAdvanced) {
    Editor f;
    f.open("video", app::Tool::Speed);
    for (const char* id : {"speed-0.5", "speed-1", "speed-1.5", "speed-2"}) EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_FALSE(f.probe("speed-3"));
    f.click("speed-2");
    EXPECT_DOUBLE_EQ(f.clip("video").speed, 2.0);
    f.click("tool-more");
    EXPECT_TRUE(f.probe("speed-0.25"));
    f.click("speed-3");
    EXPECT_DOUBLE_EQ(f.clip("video").speed, 3.0);
    // Opening the tool again folds it; the clip's own speed stays in view.
    f.open("video", app::Tool::Speed);
    EXPECT_FALSE(f.probe("speed-0.25"));
    EXPECT_TRUE(f.probe("speed-3"));
    EXPECT_TRUE(f.shows("Speed ramps…"));
}

TEST(ToolsPanel, FramingChipsSwitchBetweenBlurAndFillAsOneStepEach) {
    Editor f;
    f.open("video", app::Tool::FitFill);
    const std::size_t depth = f.undo_depth();
    f.click("framing-blur");
    EXPECT_TRUE(f.clip("video").extra.contains("blurFill"));
    EXPECT_DOUBLE_EQ(f.clip("video").transform.scale, 1.0);
    ASSERT_TRUE(f.probe("blur-amount-strong"));
    f.click("blur-amount-strong");
    EXPECT_NEAR(core::blur_fill_amount(f.clip("video")), 0.04, 1e-6);
    // Filling replaces the blurred copy: no blur left under a picture that covers the frame.
    f.click("framing-fill");
    const core::MediaClip& filled = f.clip("video");
    EXPECT_FALSE(filled.extra.contains("blurFill"));
    EXPECT_TRUE(filled.extra.contains("fillsFrame"));
    EXPECT_GT(filled.transform.scale, 3.0) << "a 16:9 picture covering a 9:16 frame";
    EXPECT_FALSE(f.probe("blur-amount-strong"));
    f.click("framing-fit");
    EXPECT_DOUBLE_EQ(f.clip("video").transform.scale, 1.0);
    EXPECT_FALSE(f.clip("video").extra.contains("fillsFrame"));
    EXPECT_EQ(f.undo_depth(), depth + 4);
    f.click("framing-rotate");
    EXPECT_DOUBLE_EQ(f.clip("video").transform.rotation, 90.0);
    EXPECT_TRUE(f.shows("Rotate 90° · now 90°"));
}

TEST(ToolsPanel, CursorAndBubbleShowForTheirOwnClipsOnly) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "tools_panel_cursor";
    std::filesystem::create_directories(dir);
    core::CursorTrack track;
    track.version = 1;
    track.samples = {{0.0, 0.5, 0.5}, {0.1, 0.6, 0.5}};
    ASSERT_TRUE(media::write_cursor_file(dir / "rec.mp4", track));
    core::Project p = every_kind_project();
    p.assets.at("v").src = (dir / "rec.mp4").string();
    p.assets.at("v").extra.set("pointerHidden", core::JsonValue(true));
    core::Bubble bubble;
    bubble.at = std::array<double, 2>{0.3, 0.3};
    p.clips.at("photo").get_if<core::MediaClip>()->extra.set("bubble", bubble.to_value());
    Editor f(p);

    f.open("video", app::Tool::Cursor);
    ASSERT_TRUE(f.probe("cursor-smooth"));
    EXPECT_TRUE(f.probe("cursor-on"));
    EXPECT_TRUE(
        f.shows("This recording was made without the pointer, so the cursor only shows while Smooth cursor is on."));
    f.click("cursor-on");
    EXPECT_TRUE(f.probe("cursor-off")) << "smooth cursor and ripple are on now";
    f.click("cursor-size-huge");
    EXPECT_EQ(project_of(f.vexel()).clips.at("video").cursor_fx()->size, core::CursorSize::Huge);

    // A bubble dragged to a place of its own: no corner chosen until one is picked; Off keeps only the shapes.
    f.open("photo", app::Tool::Bubble);
    ASSERT_TRUE(f.probe("bubble-corner-topleft"));
    EXPECT_FALSE(f.probe("cursor-smooth"));
    f.click("bubble-corner-topleft");
    const auto stored = app::selected_bubble(f.vexel());
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->bubble.at);
    EXPECT_EQ(stored->bubble.corner, core::Bubble::Corner::TopLeft);
    f.click("bubble-shape-off");
    EXPECT_TRUE(f.probe("bubble-shape-circle"));
    EXPECT_FALSE(f.probe("bubble-size-M"));
}

// A video whose sound was split onto an audio track: the sound edits change the copy.
core::Project split_sound_project() {
    using namespace opstest;
    core::Project p = every_kind_project();
    core::MediaClip& video = *p.clips.at("video").get_if<core::MediaClip>();
    video.link_id = "L";
    video.audio_muted = true;
    core::MediaClip copy = opstest::media("vsound", "a", 0.0, 4.0, "v");
    copy.link_id = "L";
    put(p, copy);
    core::MediaClip& music = *p.clips.at("music").get_if<core::MediaClip>();
    music.duration = 0.6;
    return p;
}

TEST(ToolsPanel, SoundEditsActOnTheClipThatCarriesTheSound) {
    app::TestView v = app::TestView(split_sound_project());
    selection_of(v).selected_clip = "video";
    selection_of(v).also_selected = {"music"};
    const auto m = [&](const std::string& id) -> const core::MediaClip& {
        return opstest::media_of(project_of(v), id);
    };

    // The primary's sound copy is not muted, so the switch mutes both targets; the picture is left alone.
    app::edit_with_undo_toggle_mute(v);
    EXPECT_TRUE(m("vsound").audio_muted);
    EXPECT_TRUE(m("music").audio_muted);
    app::edit_with_undo_toggle_mute(v);
    EXPECT_FALSE(m("vsound").audio_muted);
    EXPECT_FALSE(m("music").audio_muted);
    EXPECT_TRUE(m("video").audio_muted) << "the picture's own flag is not the sound";

    // A fade is as long as half the clip, at most half a second; the primary's fade decides for all.
    app::edit_with_undo_sound_fade(v, true);
    EXPECT_DOUBLE_EQ(m("vsound").fade_in, 0.5);
    EXPECT_DOUBLE_EQ(m("music").fade_in, 0.3);
    app::edit_with_undo_sound_fade(v, true);
    EXPECT_DOUBLE_EQ(m("vsound").fade_in, 0.0);
    EXPECT_DOUBLE_EQ(m("music").fade_in, 0.0);

    // Unmuting at a volume: with volume keys the key at the playhead's place changes, held to the clip.
    app::edit_with_undo_mute(v, false, 1.0);
    playhead_of(v) = 9.0;
    core::MediaClip& keyed = *project_of(v).clips.at("vsound").get_if<core::MediaClip>();
    core::toggle_volume_keyframe(keyed, 0.0);
    core::toggle_volume_keyframe(keyed, 2.0);
    app::edit_with_undo_mute(v, true, 1.5);
    EXPECT_FALSE(m("vsound").audio_muted);
    EXPECT_FALSE(m("music").audio_muted);
    EXPECT_DOUBLE_EQ(core::volume_at(m("vsound"), 4.0), 1.5);
    EXPECT_DOUBLE_EQ(core::volume_at(m("vsound"), 0.0), 1.0);
}

TEST(ToolsPanel, CutToTheBeatFindsThenOffersTheCutsAndSaysHowManyChanged) {
    Editor f;
    f.open("music", app::Tool::Beats);
    EXPECT_TRUE(f.probe("find-beats"));
    EXPECT_FALSE(f.probe("beats-every-1")) << "no cut choices before beats are marked";
    f.update([](app::Vexel& v) {
        const double beats[] = {1.0, 2.0, 3.0};
        app::edit_with_undo_beat_markers(v, beats);
    });
    for (const char* id : {"find-beats", "beats-every-1", "beats-every-2", "beats-every-4", "beats-clear"})
        EXPECT_TRUE(f.probe(id)) << id;
    const std::size_t depth = f.undo_depth();
    f.click("beats-every-2");
    EXPECT_EQ(status_of(f.vexel()).text.ends_with(" clips now cut on the beat.") ||
                  status_of(f.vexel()).text == "1 clip now cuts on the beat." ||
                  status_of(f.vexel()).text == "Nothing to change.",
              true)
        << status_of(f.vexel()).text;
    EXPECT_LE(f.undo_depth(), depth + 1);
    f.click("beats-clear");
    EXPECT_FALSE(f.probe("beats-every-1"));
    // While the finder listens the section only says so.
    auto [tx, rx] = base::Channel<app::BeatOutcome>::bounded(1);
    f.update([&rx](app::Vexel& v) { app::watch_beat_job(v, std::move(rx), {}); });
    EXPECT_TRUE(f.probe("beats-working"));
    EXPECT_FALSE(f.probe("find-beats"));
    const std::string status = status_of(f.vexel()).text;
    const std::size_t undo = f.undo_depth();
    tx.reset();  // the job ends without an answer: the button is back, nothing else changes
    f.update([](app::Vexel&) {});
    EXPECT_TRUE(f.probe("find-beats"));
    EXPECT_EQ(status_of(f.vexel()).text, status);
    EXPECT_EQ(f.undo_depth(), undo);
}

}  // namespace
}  // namespace tools_panel_test

// The tools panel's Rewind, Filters, Transition, Cinematic and Effects tools, drawn by the real main
// window on the headless back end: what each shows for the clip, that a chip's click is one edit with
// undo that shows chosen afterwards, and the sentences a click gives when it cannot do anything.
namespace tool_sections_test {
namespace {

namespace fs = std::filesystem;
using frame_test::MainFrame;
using workspace_test::every_kind_project;

// The file window answers at once with what the test put in.
struct AnsweringWindows final : app::FileWindows {
    platform::PathsAnswer answer;
    gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions) override {
        return std::move(gui::one_shot<platform::PathAnswer>().second);
    }
    gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions) override {
        auto [tx, rx] = gui::one_shot<platform::PathsAnswer>();
        tx.send(answer);
        return std::move(rx);
    }
    std::optional<std::string> reveal(const fs::path&) override { return std::nullopt; }
};

struct Editor : MainFrame {
    // The unfolded lists run past a 900-pixel window's edit panel; the tests that click their last rows
    // use a taller window rather than scrolling.
    explicit Editor(core::Project p = every_kind_project(), std::shared_ptr<app::FileWindows> windows = nullptr,
                    gui::Size size = {1400, 900})
        : MainFrame(size, true, std::move(p), std::move(windows)) {}
    void open(const std::string& clip, app::Tool tool) {
        update([&](app::Vexel& v) {
            selection_of(v).selected_clip = clip;
            selection_of(v).also_selected.clear();
            frame_of(v).active_tool.reset();
            app::open_tool(v, static_cast<std::uint8_t>(tool));
        });
    }
    const core::MediaClip& clip(const std::string& id) { return opstest::media_of(project_of(vexelp()), id); }
    const core::Clip& any(const std::string& id) { return project_of(vexelp()).clips.at(id); }
    std::size_t undo_depth() { return history_of(vexel()).undo.size(); }
    const std::string& status() { return status_of(vexel()).text; }
    void undo() {
        update([](app::Vexel& v) { app::undo(v); });
    }
    const app::Vexel& vexelp() { return vexel(); }
};

TEST(ToolSections, RewindShowsTheMarkedPartAndPlaysItBackwardsInOneStep) {
    core::Project p = every_kind_project();
    core::MediaClip& video = *p.clips.at("video").get_if<core::MediaClip>();
    video.start = 3.0;
    video.duration = 7.0;
    Editor f(p);
    f.open("video", app::Tool::Rewind);
    ASSERT_TRUE(f.probe("rewind-range"));
    EXPECT_TRUE(f.shows("0:03 to 0:10 (7.0 s), the whole piece you picked"));
    EXPECT_FALSE(f.probe("rewind-whole"));
    for (const char* id : {"rewind-start", "rewind-end", "rewind-reverse", "rewind-rewind", "rewind-tape",
                           "rewind-speed-1", "rewind-speed-2", "rewind-speed-4"})
        EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_DOUBLE_EQ(edit_of(f.vexel()).rewind_speed, 2.0);
    EXPECT_TRUE(edit_of(f.vexel()).tape_look);

    // Marks at 2 s and 5.26 s: the part is held to the clip; marking changes no project.
    const std::size_t depth = f.undo_depth();
    f.update([](app::Vexel& v) { playhead_of(v) = 2.0; });
    f.click("rewind-start");
    EXPECT_TRUE(f.shows("Starts at 0:02. Now move the playhead to where it ends and press End here."));
    ASSERT_TRUE(f.probe("rewind-whole"));
    f.update([](app::Vexel& v) { playhead_of(v) = 5.26; });
    f.click("rewind-end");
    EXPECT_TRUE(f.shows("0:03 to 0:05.3 (2.3 s)"));
    // End before the start: the start goes.
    f.update([](app::Vexel& v) { playhead_of(v) = 1.0; });
    f.click("rewind-end");
    EXPECT_TRUE(f.shows("Ends at 0:01. Now move the playhead to where it starts and press Start here."));
    f.click("rewind-whole");
    EXPECT_FALSE(f.probe("rewind-whole"));
    f.click("rewind-speed-4");
    f.click("rewind-tape");
    EXPECT_DOUBLE_EQ(edit_of(f.vexel()).rewind_speed, 4.0);
    EXPECT_FALSE(edit_of(f.vexel()).tape_look);
    EXPECT_EQ(f.undo_depth(), depth);

    // Marked: only that part plays backwards, as one undo entry.
    f.update([](app::Vexel& v) {
        edit_of(v).rewind_start = 4.0;
        edit_of(v).rewind_end = 6.0;
    });
    const std::size_t clips = project_of(f.vexel()).clips.size();
    f.click("rewind-reverse");
    EXPECT_EQ(f.undo_depth(), depth + 1);
    EXPECT_EQ(f.status(), app::reverse_done_text);
    EXPECT_EQ(project_of(f.vexel()).clips.size(), clips + 2) << "cut at 4 s and 6 s";
    EXPECT_FALSE(edit_of(f.vexel()).rewind_start) << "the marks are used up";
    f.undo();
    EXPECT_EQ(project_of(f.vexel()).clips.size(), clips);

    // Unmarked: the whole clip plays, then runs back at the chosen speed.
    f.update([](app::Vexel& v) { selection_of(v).selected_clip = "video"; });
    f.click("rewind-rewind");
    EXPECT_EQ(f.undo_depth(), depth + 1);
    EXPECT_EQ(f.status(), app::rewind_done_text);
    ASSERT_EQ(project_of(f.vexel()).clips.size(), clips + 1);
}

TEST(ToolSections, ChipsOnALockedOrDeletedClipChangeNothing) {
    Editor f;
    f.open("video", app::Tool::Effects);
    f.update([](app::Vexel& v) {
        for (core::Track& t : project_of(v).tracks)
            if (t.id == "v1") t.locked = true;
    });
    const core::Project before = project_of(f.vexel());
    const std::size_t depth = f.undo_depth();
    for (const char* id : {"effect-glitch", "rewind-reverse"}) {
        if (std::string(id) == "rewind-reverse") f.open("video", app::Tool::Rewind);
        f.click(id);
        EXPECT_EQ(f.status(), app::locked_track_notice) << id;
        EXPECT_EQ(project_of(f.vexel()).clips.at("video"), before.clips.at("video")) << id;
    }
    EXPECT_LE(f.undo_depth(), depth + 1) << "at most an entry that changed nothing is dropped";

    // The selected clip removed behind the panel's back: the panel goes, and a late click is nothing.
    f.update([](app::Vexel& v) { project_of(v).clips.erase("video"); });
    EXPECT_FALSE(f.probe("tool-panel"));
    f.update([](app::Vexel& v) { app::edit_with_undo_effect_strength(v, 0.5f); });
    EXPECT_FALSE(project_of(f.vexel()).clips.contains("video"));
}

TEST(ToolSections, FiltersPickALookAndItsIntensityAsOneStepEach) {
    Editor f;
    f.open("video", app::Tool::Filters);
    ASSERT_TRUE(f.probe("filter-none"));
    for (const char* id : {"filter-cinematic", "filter-bright", "tool-more", "look-str-50%", "green-screen", "lut"})
        EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_FALSE(f.probe("lut-remove"));
    EXPECT_EQ(f.probe("filter-noir"), false) << "the rarer looks are folded away";
    // The fixture's file is missing: plain tiles and the sentence, once.
    EXPECT_TRUE(f.shows("Couldn't read this clip's file for the filter pictures."));

    // Intensity before a filter: only the sentence.
    const std::size_t depth = f.undo_depth();
    f.click("look-str-50%");
    EXPECT_EQ(f.status(), app::pick_filter_first_text);
    EXPECT_EQ(f.undo_depth(), depth);

    f.click("filter-warm");
    EXPECT_EQ(media::read_clip_look(f.any("video")).filter, "warm");
    EXPECT_EQ(f.undo_depth(), depth + 1);
    f.click("look-str-50%");
    EXPECT_FLOAT_EQ(media::read_clip_look(f.any("video")).strength, 0.5f);
    EXPECT_EQ(f.undo_depth(), depth + 2);
    f.click("tool-more");
    ASSERT_TRUE(f.probe("filter-noir"));
    f.click("filter-none");
    EXPECT_FALSE(media::read_clip_look(f.any("video")).filter);
    f.undo();
    EXPECT_EQ(media::read_clip_look(f.any("video")).filter, "warm");

    // The green-screen chip says when the clip is keyed.
    EXPECT_TRUE(f.shows("Green screen"));
    f.update([](app::Vexel& v) { app::edit_with_undo_chroma_key(v, "video", core::ChromaKey{}); });
    EXPECT_TRUE(f.shows("Green screen: on"));
    f.undo();
    EXPECT_TRUE(f.shows("Green screen"));
}

TEST(ToolSections, TheLutRowAsksForAFileAndRefusesOneThatIsNoLut) {
    auto windows = std::make_shared<AnsweringWindows>();
    Editor f(every_kind_project(), windows, {1400, 1600});
    f.update([](app::Vexel& v) { interactive_of(v) = true; });
    f.open("video", app::Tool::Filters);
    const fs::path bad = f.dir.path / "broken.cube";
    std::ofstream(bad) << "LUT_3D_SIZE 2\n0 0 0\n";
    windows->answer = std::vector<fs::path>{bad};
    const std::size_t depth = f.undo_depth();
    f.click("lut");
    EXPECT_FALSE(core::clip_lut(f.any("video")));
    EXPECT_FALSE(f.status().empty()) << "a sentence says why";
    EXPECT_EQ(f.undo_depth(), depth);

    const fs::path good = f.dir.path / "Warm Film.cube";
    std::ofstream(good) << "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
    windows->answer = std::vector<fs::path>{good};
    f.click("lut");
    EXPECT_EQ(core::clip_lut(f.any("video")), good.string());
    EXPECT_TRUE(f.shows("LUT: Warm Film.cube"));
    EXPECT_FALSE(f.probe("lut-problem"));

    // A project whose LUT is not on this disk: once the stage or an export finds it can't be read, the
    // row says so, and no more once the file is there.
    const fs::path elsewhere = f.dir.path / "elsewhere.cube";
    f.update([&](app::Vexel& v) {
        std::vector<std::string> with_lut;
        for (const auto& [id, clip] : project_of(v).clips)
            if (core::clip_lut(clip)) with_lut.push_back(id);
        for (const std::string& id : with_lut)
            project_of(v).clips.find(id)->second.get_if<core::MediaClip>()->extra.set(
                "lut", core::JsonValue(elsewhere.string()));
    });
    EXPECT_FALSE(media::load_look(elsewhere.string()));
    f.update([](app::Vexel&) {});
    EXPECT_TRUE(f.shows("That LUT file can't be read. The picture is shown without it."));
    fs::copy_file(good, elsewhere);
    EXPECT_TRUE(media::load_look(elsewhere.string()));
    f.update([](app::Vexel&) {});
    EXPECT_FALSE(f.probe("lut-problem"));
    ASSERT_TRUE(f.probe("lut-remove"));
    f.click("lut-remove");
    EXPECT_FALSE(core::clip_lut(f.any("video")));
    EXPECT_EQ(f.undo_depth(), depth + 2);
}

TEST(ToolSections, FilterPicturesAreMadeOncePerFrameAndLateOnesDropped) {
    testsupport::VideoSpec spec;
    spec.width = 160;
    spec.height = 120;
    const fs::path file = testsupport::video_file(spec);
    core::Project p = every_kind_project();
    p.assets.at("v").src = file.string();
    app::TestView v = app::TestView(p);
    const core::MediaClip clip = opstest::media_of(project_of(v), "video");

    const auto key = app::filter_thumbnail_key(v, clip);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->first, "v@0.0@0");
    auto made = app::make_filter_thumbnails(key->second);
    ASSERT_TRUE(made) << made.error();
    ASSERT_FALSE(made->empty());
    EXPECT_EQ(made->front().first, "none");
    EXPECT_LE(made->front().second.width, 128u);
    EXPECT_LE(made->front().second.height, 128u);
    EXPECT_NE(made->at(1).second.data, made->front().second.data) << "a look changes the picture";

    // A set for a key no longer wanted is dropped; the wanted one replaces the current set.
    clip_tools_of(v).filter_thumbnails_pending = "v@1.0@0";
    app::finish_filter_thumbnails(v, "v@0.0@0", *made);
    EXPECT_FALSE(clip_tools_of(v).filter_thumbnails);
    app::finish_filter_thumbnails(v, "v@1.0@0", std::move(*made));
    ASSERT_TRUE(clip_tools_of(v).filter_thumbnails);
    EXPECT_FALSE(clip_tools_of(v).filter_thumbnails_pending);
    EXPECT_TRUE(app::filter_thumbnail(v, "warm"));

    // Within the same tenth of a second the key stays; a picture uses its first frame wherever the playhead is.
    playhead_of(v) = 0.04;
    EXPECT_EQ(app::filter_thumbnail_key(v, clip)->first, "v@0.0@0");
    playhead_of(v) = 2.0;
    EXPECT_EQ(app::filter_thumbnail_key(v, clip)->first, "v@2.0@0");
    EXPECT_EQ(app::filter_thumbnail_key(v, opstest::media_of(project_of(v), "photo"))->first, "p@0.0@0");

    // An unreadable file: a sentence, no pictures, nothing else touched.
    const auto broken = app::make_filter_thumbnails({"/nonexistent/clip.mp4", 0.0, {}});
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), "Couldn't read this clip's file for the filter pictures.");

    // A failed set is kept under its key with its sentence, so the next redraw starts no second job.
    clip_tools_of(v).filter_thumbnails_pending = "v@2.0@0";
    app::finish_filter_thumbnails(v, "v@2.0@0", std::unexpected(broken.error()));
    ASSERT_TRUE(clip_tools_of(v).filter_thumbnails);
    EXPECT_EQ(clip_tools_of(v).filter_thumbnails->problem, broken.error());
    EXPECT_FALSE(app::filter_thumbnail(v, "none"));
    app::request_filter_thumbnails(v, clip);
    EXPECT_FALSE(clip_tools_of(v).filter_thumbnails_pending);
}

TEST(ToolSections, TransitionKindsLengthsEveryCutAndTheFadeOut) {
    core::Project p = every_kind_project();
    opstest::put(p, opstest::media("video2", "v1", 4.0, 4.0, "v"));
    opstest::put(p, opstest::media("video3", "v1", 8.0, 2.0, "v"));
    Editor f(p, nullptr, {1400, 1600});
    f.open("video2", app::Tool::Transition);
    ASSERT_TRUE(f.probe("transition-none"));
    EXPECT_TRUE(f.probe("transition-rewind"));
    EXPECT_FALSE(f.probe("transition-heart"));
    EXPECT_FALSE(f.probe("transition-len-1")) << "no length row for None";
    ASSERT_TRUE(f.probe("transition-fade-out"));

    const std::size_t depth = f.undo_depth();
    f.click("transition-wipe");
    EXPECT_EQ(core::media_clip_transition(f.clip("video2")).kind, core::TransitionKind::Wipe);
    EXPECT_EQ(f.undo_depth(), depth + 1);
    for (const char* id : {"transition-right", "transition-len-0.25", "transition-all"}) EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_FALSE(f.probe("transition-strength-bold")) << "a wipe has no strength";
    f.click("transition-len-1");
    EXPECT_DOUBLE_EQ(core::media_clip_transition(f.clip("video2")).duration, 1.0);

    // "Use on every cut": the next cut gets the same wipe; the first clip has nothing before it.
    f.click("transition-all");
    EXPECT_EQ(f.undo_depth(), depth + 3);
    EXPECT_EQ(core::media_clip_transition(f.clip("video3")).kind, core::TransitionKind::Wipe);
    EXPECT_DOUBLE_EQ(core::media_clip_transition(f.clip("video3")).duration, 1.0);
    EXPECT_EQ(core::media_clip_transition(f.clip("video")).kind, core::TransitionKind::None);

    // A kind outside the common ones still shows its own chip.
    f.update([](app::Vexel& v) { app::edit_with_undo_transition_in(v, core::TransitionKind::Heart, 0.5, false); });
    EXPECT_TRUE(f.probe("transition-heart"));
    // "More…" opens the browser of every kind over the editor.
    f.click("tool-more");
    EXPECT_TRUE(f.probe("browser-panel"));
    EXPECT_TRUE(f.probe("transition-cross-zoom"));
    f.click("browse-close");

    // The picture's fade out: the transition's length, then off again.
    f.click("transition-fade-out");
    EXPECT_DOUBLE_EQ(core::clip_fade_out_len(f.any("video2")), 0.5);
    f.click("transition-fade-out");
    EXPECT_DOUBLE_EQ(core::clip_fade_out_len(f.any("video2")), 0.0);
}

// The picture's fade out at the end and the sound's fade out are two settings: every way the window and
// the control API's steps change one leaves the other as it was (the assistant's fade out, of the whole
// clip, sets both). The clip starts with the picture fading over 2 s and the sound over 1 s.
TEST(ToolSections, ThePicturesFadeOutAndTheSoundsChangeApart) {
    using app::Tool;
    const auto tool_click = [](Tool tool, const char* id) {
        return [tool, id](Editor& f) {
            f.open("clip", tool);
            f.click(id);
        };
    };
    const auto steps = [](std::vector<core::ChatStep> list) {
        return [list](Editor& f) { f.update([&](app::Vexel& v) { (void)app::run_agent_steps(v, "", list, false); }); };
    };
    struct Case {
        const char* name;
        std::function<void(Editor&)> change;
        double picture;  // the fades after the change
        double sound;
    };
    const Case cases[] = {
        {"the Transition section's fade out, off", tool_click(Tool::Transition, "transition-fade-out"), 0.0, 1.0},
        {"the Transition tool's Reset", tool_click(Tool::Transition, "tool-reset"), 0.0, 1.0},
        {"the Volume section's fade out, off", tool_click(Tool::Volume, "fade-out"), 2.0, 0.0},
        {"the Volume tool's Reset", tool_click(Tool::Volume, "tool-reset"), 2.0, 0.0},
        // The assistant's fade out is the whole clip's.
        {"a fade_out step over 3 s", steps({{core::ChatAction::FadeOut, 3.0, {}}}), 3.0, 3.0},
        {"a fade_in step", steps({{core::ChatAction::FadeIn, 1.0, {}}}), 2.0, 1.0},
        {"a set step of fade-out-seconds", steps({{core::ChatAction::Set, 0.5, "fade-out-seconds"}}), 2.0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project p = every_kind_project();
        opstest::put(p, opstest::media("clip", "v1", 4.0, 8.0, "v"));
        Editor f(p);
        f.update([](app::Vexel& v) {
            selection_of(v).selected_clip = "clip";
            app::edit_with_undo_selected_fades(v, 1.0, false);
            app::edit_with_undo_fade_out_at_end(v, 2.0);
        });
        EXPECT_DOUBLE_EQ(core::clip_fade_out_len(f.any("clip")), 2.0) << "before";
        EXPECT_DOUBLE_EQ(f.clip("clip").fade_out, 1.0) << "before";
        c.change(f);
        EXPECT_DOUBLE_EQ(core::clip_fade_out_len(f.any("clip")), c.picture) << "the picture's";
        EXPECT_DOUBLE_EQ(f.clip("clip").fade_out, c.sound) << "the sound's";
    }
}

TEST(ToolSections, EffectsSwitchKindsKeepingTheirSettingsAndExplainAMissingStrength) {
    Editor f;
    f.open("video", app::Tool::Effects);
    for (const char* id :
         {"effect-none", "effect-glitch", "effect-rewind", "tool-more", "effect-str-50%", "effectctl-speed-slow"})
        EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_FALSE(f.probe("effect-vertigo"));

    const std::size_t depth = f.undo_depth();
    f.click("effect-str-50%");
    EXPECT_EQ(f.status(), app::effect_without_strength_text);
    EXPECT_EQ(f.undo_depth(), depth);

    f.click("effect-glitch");
    ASSERT_TRUE(core::clip_effect(f.any("video")));
    EXPECT_EQ(f.undo_depth(), depth + 1);
    f.click("effect-glitch");  // already on: nothing
    EXPECT_EQ(f.undo_depth(), depth + 1);
    f.click("effect-str-50%");
    EXPECT_FLOAT_EQ(core::clip_effect(f.any("video"))->strength, 0.5f);
    f.click("effectctl-speed-faster");
    EXPECT_FLOAT_EQ(core::clip_effect(f.any("video"))->speed, 2.0f);
    EXPECT_EQ(f.undo_depth(), depth + 3);

    // Another kind takes over strength, speed (held to its top), mix and ease.
    f.update([](app::Vexel& v) {
        auto e = *core::clip_effect(project_of(v).clips.at("video"));
        e.mix = 0.5f;
        e.ease = 0.3f;
        project_of(v).clips.at("video").get_if<core::MediaClip>()->extra.set("effect", e.to_value());
    });
    f.click("effect-vhs");
    const core::ClipEffect vhs = *core::clip_effect(f.any("video"));
    EXPECT_EQ(vhs.kind, core::ClipEffectKind::Vhs);
    const auto vhs_has = [](media::EffectSlot slot) {
        return media::effect_kind_has_param(static_cast<std::uint8_t>(core::ClipEffectKind::Vhs),
                                            static_cast<std::uint8_t>(slot));
    };
    EXPECT_FLOAT_EQ(vhs.strength, vhs_has(media::EffectSlot::Strength) ? 0.5f : 1.0f);
    EXPECT_FLOAT_EQ(vhs.speed, vhs_has(media::EffectSlot::Speed) ? 2.0f : 1.0f);
    EXPECT_FLOAT_EQ(vhs.mix, vhs_has(media::EffectSlot::Mix) ? 0.5f : 1.0f);
    EXPECT_FLOAT_EQ(vhs.ease, 0.3f);
    f.click("tool-more");
    f.click("effect-strobe");
    EXPECT_FLOAT_EQ(core::clip_effect(f.any("video"))->speed, 1.0f) << "a strobe runs at most at 1";
    // Strobe's faster speeds are dimmed and do nothing.
    const std::size_t before = f.undo_depth();
    f.click("effectctl-speed-faster");
    EXPECT_EQ(f.undo_depth(), before);
    f.click("effect-none");
    EXPECT_FALSE(core::clip_effect(f.any("video")));
}

TEST(ToolSections, CinematicPartsAndTheFinerRowsBehindMore) {
    Editor f(every_kind_project(), nullptr, {1400, 1600});
    f.open("video", app::Tool::Cinematic);
    for (const char* id :
         {"cinematic-on", "cinematic-blur-off", "cinematic-blur-medium", "cinematic-colour", "cinematic-glow",
          "cinematic-grain", "cinematic-bars", "cinematic-look-teal-orange", "tool-more"})
        EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_TRUE(f.shows("Turn on"));
    EXPECT_FALSE(f.probe("cinematic-strength-80"));

    const std::size_t depth = f.undo_depth();
    f.click("cinematic-glow");
    EXPECT_TRUE(app::cinematic_part_on(f.any("video"), app::CinematicPart::Glow));
    EXPECT_EQ(f.undo_depth(), depth + 1);
    f.click("cinematic-bars");
    EXPECT_TRUE(app::cinematic_part_on(f.any("video"), app::CinematicPart::Bars));
    f.click("cinematic-glow");
    EXPECT_FALSE(app::cinematic_part_on(f.any("video"), app::CinematicPart::Glow));
    EXPECT_EQ(f.undo_depth(), depth + 3);

    f.click("tool-more");
    for (const char* id : {"cinematic-strength-80", "cinematic-grain-35mm", "cinematic-halation", "cinematic-ratio-239",
                           "cinematic-reframe-center", "cinematic-motion-blur", "cinematic-shutter-180",
                           "cinematic-log-auto", "cinematic-log-sony-slog3"})
        EXPECT_TRUE(f.probe(id)) << id;
    f.click("cinematic-ratio-185");
    EXPECT_EQ(media::read_clip_look(f.any("video")).adjust.bars_ratio, core::FilmBarRatio::Flat185);
    f.click("cinematic-shutter-90");
    EXPECT_TRUE(f.clip("video").extra.contains("shutterAngle"));
    // The test clip's file names no camera profile.
    f.click("cinematic-log-auto");
    EXPECT_EQ(f.status(), app::no_log_profile_text);
}

TEST(ToolSections, EachNewToolLooksAsItsReferencePicture) {
    Editor f;
    const std::pair<app::Tool, const char*> tools[] = {{app::Tool::Rewind, "tools_rewind"},
                                                       {app::Tool::Filters, "tools_filters"},
                                                       {app::Tool::Transition, "tools_transition"},
                                                       {app::Tool::Cinematic, "tools_cinematic"},
                                                       {app::Tool::Effects, "tools_effects"}};
    for (const auto& [tool, name] : tools) {
        f.open("video", tool);
        ASSERT_TRUE(f.probe("tool-panel")) << name;
        kittest::expect_reference_picture(f.kit.t, name);
    }
}

TEST(ToolSections, SpeedRampsAndAnimateRows) {
    Editor f;
    f.open("video", app::Tool::Speed);
    EXPECT_TRUE(f.shows("Speed ramps…"));
    f.click("tool-more");
    EXPECT_TRUE(f.shows("RAMP"));
    EXPECT_TRUE(f.shows("Fewer"));

    f.open("video", app::Tool::Animate);
    ASSERT_TRUE(f.probe("tool-panel")) << "Animate shows its motions for any picture";
    EXPECT_TRUE(f.shows("IN"));
    EXPECT_TRUE(f.shows("OUT"));
}

}  // namespace
}  // namespace tool_sections_test
