// The open tool's choices in the side panel, drawn by the real main window on the headless back end:
// which sections show for which clip, the folded and unfolded speeds, the framing chips and their
// edits, the cursor and camera bubble choices; and the sound edits the Volume chips run, on the clip that carries a picture's sound.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/workspace/tool_edits.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "core/bubble.hpp"
#include "core/cursor.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/motion/keyframes.hpp"
#include "media/preview/recording_files.hpp"

namespace tools_panel_test {
namespace {

using frame_test::MainFrame;
using workspace_test::every_kind_project;

struct Editor : MainFrame {
    explicit Editor(core::Project p = every_kind_project()) : MainFrame({1400, 900}, true, std::move(p)) {}
    void open(const std::string& clip, app::Tool tool) {
        update([&](app::Vexel& v) {
            v.selection.selected_clip = clip;
            v.selection.also_selected.clear();
            v.frame.active_tool.reset();
            app::open_tool(v, static_cast<std::uint8_t>(tool));
        });
    }
    const core::MediaClip& clip(const std::string& id) { return opstest::media_of(vexel().project, id); }
    std::size_t undo_depth() { return vexel().history.undo.size(); }
};

TEST(ToolsPanel, EachToolShowsItsOwnChoicesForAPictureOnly) {
    struct Case {
        std::string clip;
        app::Tool tool;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"video", app::Tool::FitFill, {"framing-follow", "framing-fit", "framing-blur", "framing-fill", "framing-rotate"},
         {"blur-amount-medium"}},
        {"photo", app::Tool::FitFill, {"framing-fit", "framing-layout"}, {"framing-follow"}},
        {"video", app::Tool::Volume, {"volume-mute", "volume-0.5", "volume-2", "fade-in", "duck-under-voices", "bleep-here"},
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
    f.update([](app::Vexel& v) { v.project.assets.erase("v"); });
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
    EXPECT_TRUE(f.shows("More…"));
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
    EXPECT_TRUE(f.shows("This recording was made without the pointer, so the cursor only shows while Smooth cursor is on."));
    f.click("cursor-on");
    EXPECT_TRUE(f.probe("cursor-off")) << "smooth cursor and ripple are on now";
    f.click("cursor-size-huge");
    EXPECT_EQ(f.vexel().project.clips.at("video").cursor_fx()->size, core::CursorSize::Huge);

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
    app::Vexel v = app::Vexel::for_tests(split_sound_project(), {});
    v.selection.selected_clip = "video";
    v.selection.also_selected = {"music"};
    const auto m = [&](const std::string& id) -> const core::MediaClip& { return opstest::media_of(v.project, id); };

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
    v.playback.playhead = 9.0;
    core::MediaClip& keyed = *v.project.clips.at("vsound").get_if<core::MediaClip>();
    core::toggle_volume_keyframe(keyed, 0.0);
    core::toggle_volume_keyframe(keyed, 2.0);
    app::edit_with_undo_mute(v, true, 1.5);
    EXPECT_FALSE(m("vsound").audio_muted);
    EXPECT_FALSE(m("music").audio_muted);
    EXPECT_DOUBLE_EQ(core::volume_at(m("vsound"), 4.0), 1.5);
    EXPECT_DOUBLE_EQ(core::volume_at(m("vsound"), 0.0), 1.0);
}

}  // namespace
}  // namespace tools_panel_test
