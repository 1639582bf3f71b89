// The quick tools that hand over to other parts of the editor: Rotate (the quarter turn), Crop (the
// tool gate).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/vexel/clips/quick_tools.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace quick_tools_test {
namespace {

using namespace opstest;
using opstest::media;

// A 9:16 project: a 16:9 video v1 fitted on the main track, a photo, a music clip and a title.
core::Project turn_fixture() {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("main", TrackKind::Video), track("lk", TrackKind::Video, true),
                track("a1", TrackKind::Audio)};
    core::Asset wide = asset("v", AssetKind::Video, 20.0);
    wide.width = 1920;
    wide.height = 1080;
    p.assets.emplace("v", wide);
    core::Asset photo = asset("img", AssetKind::Image, 0.0, false);
    photo.width = 1000;
    photo.height = 1000;
    p.assets.emplace("img", photo);
    p.assets.emplace("quiet", asset("quiet", AssetKind::Video, 20.0, false));
    p.assets.emplace("snd", asset("snd", AssetKind::Audio, 3.0));
    put(p, media("v1", "main", 0.0, 4.0));
    put(p, media("p1", "main", 4.0, 2.0, "img"));
    put(p, media("q1", "main", 6.0, 2.0, "quiet"));
    put(p, media("lock1", "lk", 0.0, 2.0));
    put(p, media("m1", "a1", 0.0, 3.0, "snd"));
    put(p, text("title", "t1", 0.0, 2.0));
    return p;
}

app::TestView view(core::Project p, std::optional<std::string> primary, std::vector<std::string> rest = {}) {
    app::TestView v = app::TestView(std::move(p));
    selection_of(v).selected_clip = std::move(primary);
    selection_of(v).also_selected = std::move(rest);
    return v;
}

const core::MediaClip& clip(const app::Vexel& v, const std::string& id) { return media_of(project_of(v), id); }

TEST(QuickToolRotate, FourTurnsComeBackAndAFittedPictureStaysFitted) {
    // In a 4:5 frame a wide picture turned upright fits at a size below its fill, so fitting and filling
    // stay apart through the turns.
    core::Project feed = turn_fixture();
    feed.settings.aspect = core::FrameFormat::Feed;
    app::TestView v = view(std::move(feed), "v1");
    const double fitted_turned = core::quarter_turn_fit_scale(project_of(v), [&] {
        core::MediaClip m = clip(v, "v1");
        m.transform.rotation = 90.0;
        return m;
    }());
    EXPECT_EQ(fitted_turned, 1.25);  // upright, the picture is as tall as the 4:5 frame
    const double expected[] = {90.0, -180.0, -90.0, 0.0};
    for (std::size_t i = 0; i < 4; ++i) {
        app::run_quick_tool(v, 7);
        EXPECT_EQ(clip(v, "v1").transform.rotation, expected[i]) << i;
        EXPECT_NEAR(clip(v, "v1").transform.scale, i % 2 == 0 ? fitted_turned : 1.0, 1e-9) << i;
        EXPECT_EQ(history_of(v).undo.size(), i + 1);
    }

    // In a 9:16 frame the upright wide picture at its fit covers the frame exactly: it fills, so the next
    // turn gives it the fill of the lying picture rather than the fit.
    app::TestView tall = view(turn_fixture(), "v1");
    app::run_quick_tool(tall, 7);
    EXPECT_NEAR(clip(tall, "v1").transform.scale, 1920.0 / 1080.0, 1e-9);
    EXPECT_NEAR(core::fill_frame_scale(project_of(tall), clip(tall, "v1")), 1920.0 / 1080.0, 1e-9);
    app::run_quick_tool(tall, 7);
    EXPECT_NEAR(clip(tall, "v1").transform.scale, core::fill_frame_scale(project_of(tall), clip(tall, "v1")), 1e-9);

    // A size set by hand stays; the locked clip does not turn and the notice says why.
    app::TestView hand = view(turn_fixture(), "v1", {"lock1"});
    project_of(hand).clips.at("v1").get_if<core::MediaClip>()->transform.scale = 0.8;
    app::rotate_selected(hand);
    EXPECT_EQ(clip(hand, "v1").transform.rotation, 90.0);
    EXPECT_EQ(clip(hand, "v1").transform.scale, 0.8);
    EXPECT_EQ(clip(hand, "lock1").transform.rotation, 0.0);
    EXPECT_EQ(edit_of(hand).pending_notice, std::string(app::locked_track_notice));

    // A filling clip keeps filling: its scale and scale keys grow by one factor.
    app::TestView fill = view(turn_fixture(), "v1");
    app::edit_with_undo_fill_frame(fill, true);
    core::MediaClip& m = *project_of(fill).clips.at("v1").get_if<core::MediaClip>();
    const double before = m.transform.scale;
    m.keyframes = core::KeyframesMap{};
    (*m.keyframes)["scale"] = {core::Keyframe{0.0, before}, core::Keyframe{1.0, before * 1.25}};
    app::rotate_selected(fill);
    const core::MediaClip& after = clip(fill, "v1");
    const double factor = after.transform.scale / before;
    EXPECT_NE(factor, 1.0);
    EXPECT_NEAR(after.keyframes->at("scale")[1].v, before * 1.25 * factor, 1e-9);
}

TEST(QuickToolCrop, OpensTheCropToolOrSaysWhyNot) {
    app::TestView v = view(turn_fixture(), "v1");
    edit_of(v).framing_offer = app::FramingOffer{};
    app::run_quick_tool(v, 8);
    EXPECT_EQ(frame_of(v).active_tool, std::optional<std::uint8_t>(13));
    EXPECT_FALSE(edit_of(v).framing_offer.has_value());
    EXPECT_TRUE(status_of(v).text.empty());
    app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Crop));  // the same tool again closes it
    EXPECT_FALSE(frame_of(v).active_tool.has_value());

    struct Row {
        std::optional<std::string> primary;
        app::Tool tool;
        const char* status;  // "" when the tool opens
    };
    const Row rows[] = {
        {std::nullopt, app::Tool::Crop, "Click a clip on the timeline first."},
        {"p1", app::Tool::Speed, "Photos have no speed. Try Zoom or Animate to make a photo move."},
        {"p1", app::Tool::Rewind, "A photo has nothing to play backwards. Click a video or a sound."},
        {"q1", app::Tool::Volume, "This clip has no sound to change."},
        {"title", app::Tool::Volume, "This needs a clip with sound. Click a video or music clip."},
        {"title", app::Tool::Crop,
         "This tool changes videos and photos, not a title. Click a video or photo on the timeline."},
        {"m1", app::Tool::Filters,
         "Music has no picture. This tool changes videos and photos: click one on the timeline."},
        {"m1", app::Tool::Volume, ""},
        {"v1", app::Tool::Cursor, "Click a screen recording first (this one has no cursor data)."},
        {"v1", app::Tool::Bubble, "Click the camera bubble first."},
    };
    for (const Row& r : rows) {
        app::TestView w = view(turn_fixture(), r.primary);
        frame_of(w).active_tool = 4;
        app::open_tool(w, static_cast<std::uint8_t>(r.tool));
        EXPECT_EQ(status_of(w).text, r.status) << static_cast<int>(r.tool);
        EXPECT_EQ(frame_of(w).active_tool, r.status[0] == 0
                                               ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(r.tool))
                                               : std::optional<std::uint8_t>(4));
    }
}

}  // namespace
}  // namespace quick_tools_test
