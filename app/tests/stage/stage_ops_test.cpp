// The stage's operations on headless views: the preview's size, the layer list of a render pass,
// pairing layers with the engine's pictures, hidden fills, adjustment targets and the sound levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/podcast/podcast_state.hpp"
#include "app/vexel/stage/canvas.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/text/titles.hpp"
#include "core/ops/clip_index.hpp"
#include "core/export/flatten.hpp"
#include "core/forms/transition.hpp"
#include "core/json.hpp"
#include "core/ops/compound.hpp"
#include "media/compose/layers.hpp"
#include "media/preview/preview_layer.hpp"
#include "core/tests/ops_support.hpp"
#include "media/preview/render_image.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace stage_ops_test {
namespace {

using namespace opstest;
using opstest::media;

app::TestView view(core::Project p) { return app::TestView(std::move(p)); }

TEST(PreviewCanvasSize, FitsTheFrameIntoTheStageLessItsReserve) {
    struct Case {
        const char* what;
        float stage_w, stage_h, work_height;
        bool big_preview, offer;
        core::FrameFormat format;
        float w, h;
        int cameras = 0;            // a podcast of this many cameras: its camera strip stands under the picture
        bool strip_folded = false;  // the person folded that strip to its thin bar
    };
    const Case cases[] = {
        {"tall window", 1200, 900, 1200, false, false, core::FrameFormat::Portrait, 802.0f * 1080 / 1920, 802},
        {"short window", 1200, 900, 900, false, false, core::FrameFormat::Portrait, 488.25f, 868},
        {"short window, big preview", 1200, 900, 900, true, false, core::FrameFormat::Portrait, 802.0f * 1080 / 1920,
         802},
        {"framing offer above", 1200, 900, 1200, false, true, core::FrameFormat::Portrait, 426.375f, 758},
        {"framing offer above on a 759 px stage", 1200, 759, 1200, false, true, core::FrameFormat::Portrait,
         617.0f * 1080 / 1920, 617},
        {"framing offer under", 1200, 359, 1200, false, true, core::FrameFormat::Portrait, 261.0f * 1080 / 1920, 261},
        {"not measured", 0, 0, 0, false, false, core::FrameFormat::Landscape, 520, 292.5f},
        {"tiny stage", 100, 100, 1200, false, false, core::FrameFormat::Square, 120, 120},
        {"custom", 1048, 1098, 1200, false, false, core::FrameFormat::Custom(2000, 1000), 1000, 500},
        {"podcast camera strip", 1200, 900, 1200, false, false, core::FrameFormat::Portrait, 676.0f * 1080 / 1920, 676,
         2},
        {"folded camera strip", 1200, 900, 1200, false, false, core::FrameFormat::Portrait, 426.375f, 758, 2, true},
        {"one camera: no strip", 1200, 900, 1200, false, false, core::FrameFormat::Portrait, 802.0f * 1080 / 1920, 802,
         1},
        {"camera strip, big preview", 1200, 900, 900, true, false, core::FrameFormat::Portrait, 802.0f * 1080 / 1920,
         802, 2},
    };
    for (const Case& c : cases) {
        core::Project p = empty_project();
        p.settings.aspect = c.format;
        core::JsonArray cameras;
        for (int i = 0; i < c.cameras; ++i) {
            const std::string id = "cam" + std::to_string(i);
            p.assets.emplace(id, asset(id, AssetKind::Video, 60.0, true, id + ".mp4"));
            cameras.push_back(
                core::JsonValue(core::JsonObject{{"asset", core::JsonValue(id)}, {"offset", core::JsonValue(0.0)}}));
        }
        if (c.cameras > 0) p.extra.set("cameras", core::JsonValue(std::move(cameras)));
        app::TestView v = view(std::move(p));
        podcast_of(v).strip_hidden = c.strip_folded;
        stage_of(v).stage_size = {c.stage_w, c.stage_h};
        frame_of(v).work_height = c.work_height;
        frame_of(v).big_preview = c.big_preview;
        if (c.offer) edit_of(v).framing_offer = app::FramingOffer{{"c1"}, 0};
        const auto [w, h] = app::preview_canvas_size(v);
        EXPECT_NEAR(w, c.w, 0.01) << c.what;
        EXPECT_NEAR(h, c.h, 0.01) << c.what;
    }
}

TEST(PreviewCanvasSize, QualityStepsWithTheCanvasAndTheWindowScale) {
    EXPECT_EQ(app::preview_quality_for({135, 240}, 1.0), 360u);
    EXPECT_EQ(app::preview_quality_for({200, 360}, 1.0), 540u);
    EXPECT_EQ(app::preview_quality_for({200, 360}, 2.0), 1080u);
    EXPECT_EQ(app::preview_quality_for({480, NAN}, 1.0), 720u);
}

TEST(LayerPictures, PairByKeyThenWithoutOutThenByPositionOnlyWhenCountsMatch) {
    using Keys = std::vector<std::string>;
    using Pairs = std::vector<std::optional<std::size_t>>;
    struct Case {
        Keys layers, pictures;
        Pairs expected;
    };
    const Case cases[] = {
        {{"a", "b"}, {"b", "a"}, {1, 0}},
        {{"a:out", "b"}, {"b", "a"}, {1, 0}},
        {{"a:out:bg", "a:bg"}, {"a:bg", "x"}, {0, 0}},
        {{"a", "b", "c"}, {"x", "y", "z"}, {0, 1, 2}},
        {{"a", "b", "c"}, {"x", "y"}, {std::nullopt, std::nullopt, std::nullopt}},
        {{"a", "b", "c"}, {"x", "b"}, {std::nullopt, 1, std::nullopt}},
    };
    for (const Case& c : cases) EXPECT_EQ(app::pair_layer_pictures(c.layers, c.pictures), c.expected);
}

// A tall frame with one video track and a 1920×1080 video asset on it.
core::Project wide_video_project() {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("v", AssetKind::Video, 20.0);
    a.width = 1920;
    a.height = 1080;
    a.src = "/nowhere/wide.mp4";
    p.assets.emplace("v", a);
    return p;
}

// The engine's pictures for every layer wanted at the playhead, each `drawn` wide and high before
// turning, `turned` after.
void show_engine_pictures(app::Vexel& v, std::array<float, 2> drawn, std::array<float, 2> turned) {
    stage_of(v).shown.layers = app::wanted_pictures_of_layers(*app::cached_layers(v), playback_of(v).playhead);
    stage_of(v).shown.images.clear();
    for (const auto& l : stage_of(v).shown.layers) {
        ::media::LayerImage img;
        img.id = l.id;
        img.image = ::media::frame_to_render_image(::media::BgraFrame{{}, 16, 9, 0.0});
        img.drawn_width = drawn[0];
        img.drawn_height = drawn[1];
        img.turned_width = turned[0];
        img.turned_height = turned[1];
        stage_of(v).shown.images.push_back(img);
    }
}

// A landscape video with a blurred fill in a tall frame, and the engine's pictures for it.
struct FilledView {
    app::TestView v = view([] {
        core::Project p = wide_video_project();
        core::MediaClip c = media("c1", "v1", 0.0, 5.0);
        c.extra.set("blurFill", core::JsonValue(true));
        put(p, c);
        return p;
    }());
    void show_pictures() { show_engine_pictures(v, {1920, 1080}, {1920, 1080}); }
    void set_scale(double s) { project_of(v).clips.at("c1").get_if<core::MediaClip>()->transform.scale = s; }
};

TEST(LayerPictures, AtTheProjectsEndTheStageShowsTheLastFrame) {
    core::Project p = empty_project();
    p.settings.fps = 30;
    p.tracks = {track("v1")};
    p.assets.emplace("v", asset("v", AssetKind::Video, 10.0));
    put(p, media("c1", "v1", 0.0, 2.0));
    app::TestView v = view(std::move(p));
    for (const auto& [playhead, shows] : {std::pair{1.0, 1.0}, {2.0, 2.0 - 1.0 / 30.0}, {5.0, 2.0 - 1.0 / 30.0}}) {
        playback_of(v).playhead = playhead;
        EXPECT_NEAR(app::stage_picture_time(v), shows, 1e-9) << playhead;
        const auto wanted = app::wanted_pictures_of_layers(*app::cached_layers(v), app::stage_picture_time(v));
        ASSERT_EQ(wanted.size(), 1u) << "nothing on the stage at " << playhead;
        EXPECT_NEAR(wanted[0].source_time, shows, 1e-9);
    }
    // An end off the frame grid: the export's last frame (its 61st, at 2.0 s) is nearer the end
    // than one frame before it.
    put(project_of(v), media("c1", "v1", 0.0, 2.021));
    playback_of(v).playhead = 2.021;
    EXPECT_NEAR(app::stage_picture_time(v), 2.0, 1e-9);
    project_of(v).clips.clear();
    playback_of(v).playhead = 0.0;
    EXPECT_EQ(app::stage_picture_time(v), 0.0) << "an empty project stays at 0";
}

TEST(LayerBoxes, AFillHidesBehindAClipThatCoversTheFrame) {
    FilledView f;
    playback_of(f.v).playhead = 1.0;
    f.show_pictures();
    ASSERT_EQ(stage_of(f.v).shown.layers.size(), 2u);
    EXPECT_EQ(stage_of(f.v).shown.layers[0].id, "c1:bg");
    EXPECT_EQ(stage_of(f.v).shown.layers[1].id, "c1");
    auto boxes = app::layer_boxes_at_playhead(f.v);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(boxes[0].covered);
    EXPECT_NEAR(boxes[1].fit_size[0], 1080.0f, 0.01);
    EXPECT_NEAR(boxes[1].fit_size[1], 607.5f, 0.01);
    EXPECT_EQ(app::blend_preview_pieces(f.v, boxes).size(), 2u);
    // Scaled up to cover the tall frame, the clip hides its fill.
    f.set_scale(1920.0 / 607.5);
    boxes = app::layer_boxes_at_playhead(f.v);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].covered);
    EXPECT_EQ(app::blend_preview_pieces(f.v, boxes).size(), 1u);
    // Stale pictures draw no boxes at all; past the project's end (the clip's too) the boxes are the
    // last frame's, as the stage shows it and the export ends on it.
    stage_of(f.v).shown.layers.clear();
    EXPECT_TRUE(app::layer_boxes_at_playhead(f.v).empty());
    f.show_pictures();
    playback_of(f.v).playhead = 7.0;
    EXPECT_EQ(app::layer_boxes_at_playhead(f.v).size(), 2u);
}

// A jump to a clip of another source: until the engine's pictures for it come, the stage keeps the
// pictures it shows, laid out as their own clip was, whatever layers the new clip has.
TEST(LayerBoxes, AJumpToAnotherSourceKeepsThePicturesShownUntilItsOwnCome) {
    struct Case {
        const char* name;
        bool first_filled, second_filled;
    };
    for (const Case c : {Case{"filled to plain", true, false}, Case{"plain to filled", false, true}}) {
        SCOPED_TRACE(c.name);
        app::TestView v = view([&] {
            core::Project p = wide_video_project();
            core::Asset other = p.assets.at("v");
            other.id = "w";
            other.src = "/nowhere/other.mp4";
            p.assets.emplace("w", other);
            core::MediaClip a = media("c1", "v1", 0.0, 2.0);
            if (c.first_filled) a.extra.set("blurFill", core::JsonValue(true));
            core::MediaClip b = media("c2", "v1", 2.0, 2.0, "w");
            if (c.second_filled) b.extra.set("blurFill", core::JsonValue(true));
            put(p, a);
            put(p, b);
            return p;
        }());
        playback_of(v).playhead = 1.0;
        show_engine_pictures(v, {1920, 1080}, {1920, 1080});
        const std::vector<app::LayerBox> before = app::layer_boxes_at_playhead(v);
        ASSERT_EQ(before.size(), c.first_filled ? 2u : 1u);

        playback_of(v).playhead = 3.0;
        const std::vector<app::LayerBox> waiting = app::layer_boxes_at_playhead(v);
        ASSERT_EQ(waiting.size(), before.size()) << "the stage went black while the new source opened";
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            EXPECT_EQ(waiting[i].source, before[i].source);
            EXPECT_EQ(waiting[i].fit_size, before[i].fit_size);
            EXPECT_EQ(waiting[i].covered, before[i].covered);
        }

        show_engine_pictures(v, {1920, 1080}, {1920, 1080});
        const std::vector<app::LayerBox> after = app::layer_boxes_at_playhead(v);
        ASSERT_EQ(after.size(), c.second_filled ? 2u : 1u);
        EXPECT_EQ(after.back().source, stage_of(v).shown.images.back().image);
    }
}

// Two wide clips in a tall frame, the second wiping in (rightwards) over a second from 2 s, and the
// engine's pictures for them at the playhead, each `drawn` wide and high before turning, `turned` after.
struct WipingView {
    app::TestView v = view([] {
        core::Project p = wide_video_project();
        put(p, media("c1", "v1", 0.0, 2.0));
        core::MediaClip c = media("c2", "v1", 2.0, 2.0);
        c.transition_in = core::json_from_str(R"({"kind": "wipe", "duration": 1.0})").value();
        put(p, c);
        return p;
    }());
    void show_pictures(std::array<float, 2> drawn, std::array<float, 2> turned) {
        show_engine_pictures(v, drawn, turned);
    }
};

TEST(LayerBoxes, AWipeCutsItsOwnPictureAndATurnedPictureKeepsItsSize) {
    WipingView w;
    playback_of(w.v).playhead = 2.5;
    w.show_pictures({1920, 1080}, {1920, 1080});
    auto boxes = app::layer_boxes_at_playhead(w.v);
    ASSERT_EQ(boxes.size(), 2u);
    // The outgoing clip is whole; the incoming one shows the left half of its own picture, which
    // lies across the middle of the tall frame (607.5 of 1920 high).
    ASSERT_EQ(boxes[0].regions.size(), 1u);
    EXPECT_EQ(boxes[0].regions[0], (std::array{0.0f, 0.0f, 1.0f, 1.0f}));
    ASSERT_EQ(boxes[1].regions.size(), 1u);
    const float top = 0.5f - 607.5f / 1920.0f / 2.0f;
    EXPECT_NEAR(boxes[1].regions[0][0], 0.0f, 1e-6);
    EXPECT_NEAR(boxes[1].regions[0][1], top, 1e-6);
    EXPECT_NEAR(boxes[1].regions[0][2], 0.5f, 1e-6);
    EXPECT_NEAR(boxes[1].regions[0][3], 1.0f - top, 1e-6);
    const auto pieces = app::blend_preview_pieces(w.v, boxes);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].region, boxes[1].regions[0]);
    // A picture turned a quarter is fitted by its unturned size: 607.5 wide and 1080 high, not
    // shrunk until its turned box fits the frame.
    playback_of(w.v).playhead = 1.0;
    w.show_pictures({1920, 1080}, {1080, 1920});
    boxes = app::layer_boxes_at_playhead(w.v);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].fit_size[0], 607.5f, 0.01);
    EXPECT_NEAR(boxes[0].fit_size[1], 1080.0f, 0.01);
}

TEST(LayerCache, OneListWhileTheProjectStaysTheSameAndANewOneAfterAChange) {
    FilledView f;
    const auto a = app::cached_layers(f.v);
    EXPECT_EQ(a.get(), app::cached_layers(f.v).get());
    app::begin_render_pass(f.v);
    EXPECT_EQ(a.get(), app::cached_layers(f.v).get());
    app::end_render_pass(f.v);
    EXPECT_FALSE(stage_of(f.v).layer_cache);
    EXPECT_EQ(stage_of(f.v).layer_lists_built, 1u);
    // A clip less: the next list is built from the project as it is now.
    ASSERT_FALSE(a->empty());
    const std::string gone = a->front().clip_id;
    project_of(f.v).clips.erase(gone);
    const auto b = app::cached_layers(f.v);
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(std::ranges::none_of(*b, [&](const ::media::LayerItem& i) { return i.clip_id == gone; }));
    EXPECT_EQ(b.get(), app::cached_layers(f.v).get());
    EXPECT_EQ(stage_of(f.v).layer_lists_built, 2u);
}

// Cuts of one video on a main track and clips on an overlay track above it, every fifth cut coming in
// with a dissolve, the first two cuts made into a compound clip: a project of `pairs` × 2 clips.
core::Project many_cuts(int pairs) {
    core::Project p = empty_project();
    p.tracks = {track("v2", TrackKind::Video), track("v1", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 1e6));
    for (int i = 0; i < pairs; ++i) {
        core::MediaClip cut = media("c" + std::to_string(i), "v1", i * 2.0, 2.0);
        cut.source_in = i * 2.0;
        if (i % 5 == 0) cut.transition_in = core::TransitionIn{core::TransitionKind::Dissolve, 0.5, {}, {}}.to_value();
        put(p, cut);
        put(p, media("o" + std::to_string(i), "v2", i * 2.0 + 0.5, 1.0));
    }
    const std::vector<std::string> first{"c0", "c1"};
    EXPECT_TRUE(core::make_compound_clip(p, first).has_value());
    return p;
}

TEST(LayerCache, ALargeProjectsListHoldsTheClipsAboutThePlayheadAndDrawsAsTheWholeOne) {
    app::TestView v = view(many_cuts(3000));
    ASSERT_EQ(project_of(v).clips.size(), 5999u);
    std::vector<::media::LayerItem> whole = ::media::build_layers(*core::flatten_compounds(project_of(v)));
    const auto same_pictures = [&](double t) {
        const auto a = app::wanted_pictures_of_layers(*app::cached_layers(v), t);
        const auto b = app::wanted_pictures_of_layers(whole, t);
        return a.size() == b.size() && ::media::clips_render_equal(a, b, a.size());
    };
    // The compound at the start, a dissolve, a plain cut, the project's end.
    for (const double t : {0.5, 3.1, 2000.1, 2001.0, 4321.7, 5999.9}) {
        playback_of(v).playhead = t;
        EXPECT_TRUE(same_pictures(t)) << t;
        EXPECT_LT(app::cached_layers(v)->size(), 200u) << "the list holds clips far from the playhead, at " << t;
    }
    // Playing on a few seconds builds no list; an edit to a clip in view, seen by its record, does.
    const std::uint64_t built = stage_of(v).layer_lists_built;
    playback_of(v).playhead = 5990.0;
    (void)app::cached_layers(v);
    EXPECT_EQ(stage_of(v).layer_lists_built, built);
    project_of(v).clips.at("c2995").get_if<core::MediaClip>()->crop.left = 0.25;
    whole = ::media::build_layers(*core::flatten_compounds(project_of(v)));
    EXPECT_TRUE(same_pictures(5990.5)) << "the edited clip";
    EXPECT_EQ(stage_of(v).layer_lists_built, built + 1);
}

// A large project's frame finds its titles and pickable things among the clips at the playhead, by
// the index: an index kept without a title (a project state it stands for) hides that title from
// every frame path, which a walk over the project's clips would still find.
TEST(LargeProjectFrame, TitlesAndCanvasItemsAreFoundThroughTheIndex) {
    core::Project p = many_cuts(1100);
    p.tracks.insert(p.tracks.begin(), track("t1", TrackKind::Text));
    put(p, text("near", "t1", 100.0, 4.0));
    put(p, text("far", "t1", 2000.0, 4.0));
    app::TestView v = view(std::move(p));
    ASSERT_GT(project_of(v).clips.size(), app::ProjectStamp::whole_up_to);
    playback_of(v).playhead = 101.0;
    const auto titles = [&] {
        std::vector<std::string> ids;
        for (const ::media::TextLayer& l : app::stage_text_layers(v, playback_of(v).playhead)) ids.push_back(l.clip_id);
        return ids;
    };
    const auto picked = [&] {
        std::vector<std::string> ids;
        for (const app::CanvasItem& i : app::canvas_items(v))
            if (i.id == "near" || i.id == "far") ids.push_back(i.id);
        return ids;
    };
    EXPECT_EQ(titles(), std::vector<std::string>{"near"});
    EXPECT_EQ(picked(), std::vector<std::string>{"near"});
    core::Project without = project_of(v);
    without.clips.erase("near");
    app::keep_clip_index(v, std::make_shared<const core::ClipIndex>(without));
    EXPECT_TRUE(titles().empty()) << "the titles walked the project's clips";
    EXPECT_TRUE(picked().empty()) << "the canvas walked the project's clips";
}

TEST(AdjustmentTarget, TheFirstClipOfTheFirstListedTrackUnderTheLayersStart) {
    struct Case {
        const char* what;
        std::optional<core::JsonValue> only_tracks;
        double other_start, other_length;
        std::optional<std::string> expected;
    };
    const auto tracks = [](core::JsonValue first) {
        core::JsonArray a;
        a.push_back(std::move(first));
        a.push_back(core::JsonValue("v9"));
        return core::JsonValue(std::move(a));
    };
    const Case cases[] = {
        {"target", tracks(core::JsonValue("v1")), 1.0, 4.0, "c1"},
        {"ends at the layer's start", tracks(core::JsonValue("v1")), 0.0, 2.0, std::nullopt},
        {"starts just after", tracks(core::JsonValue("v1")), 2.0000005, 3.0, "c1"},
        {"starts too late", tracks(core::JsonValue("v1")), 2.01, 3.0, std::nullopt},
        {"no list", std::nullopt, 1.0, 4.0, std::nullopt},
        {"empty list", core::JsonValue(core::JsonArray{}), 1.0, 4.0, std::nullopt},
        {"not a list", core::JsonValue("v1"), 1.0, 4.0, std::nullopt},
        {"number first", tracks(core::JsonValue(1.0)), 1.0, 4.0, std::nullopt},
    };
    for (const Case& c : cases) {
        core::Project p = empty_project();
        p.tracks = {track("v1", TrackKind::Video), track("fx", TrackKind::Video)};
        p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
        put(p, media("c1", "v1", c.other_start, c.other_length));
        core::MediaClip layer = media("adj", "fx", 2.0, 3.0, "adjustment-layer");
        if (c.only_tracks) layer.extra.set("onlyTracks", *c.only_tracks);
        put(p, layer);
        // A second adjustment layer on the target track is never a target.
        core::MediaClip other = media("adj0", "v1", 1.0, 4.0, "adjustment-layer");
        put(p, other);
        const app::TestView v = view(std::move(p));
        EXPECT_EQ(app::adjustment_target_clip(v, "adj"), c.expected) << c.what;
    }
}

TEST(OutputPeaks, HeldWhilePlayingClippedFromPoint88AndZeroWhenStopped) {
    app::TestView v = view(empty_project());
    playback_of(v).playing = true;
    app::update_output_peaks(v, {0.5f, 0.2f});
    app::update_output_peaks(v, {0.1f, 0.3f});
    EXPECT_FLOAT_EQ(stage_of(v).output_peaks.first, 0.5f * 0.82f);
    EXPECT_FLOAT_EQ(stage_of(v).output_peaks.second, 0.3f);
    EXPECT_FALSE(stage_of(v).output_clipped);
    app::update_output_peaks(v, {0.88f, 0.0f});
    EXPECT_TRUE(stage_of(v).output_clipped);
    playback_of(v).playing = false;
    app::update_output_peaks(v, {0.7f, 0.7f});
    EXPECT_EQ(stage_of(v).output_peaks, (std::pair{0.0f, 0.0f}));
    EXPECT_TRUE(stage_of(v).output_clipped);  // it stays set
}

TEST(PreviewCopyProgress, RowsFollowWholePercentsAndAFinishedCopyLeavesEveryRow) {
    app::TestView v = view(empty_project());
    EXPECT_TRUE(app::on_preview_copy_progress(v, "/m/a.mp4", 0.501));
    EXPECT_FALSE(app::on_preview_copy_progress(v, "/m//a.mp4", 0.509));  // still 50 %
    EXPECT_TRUE(app::on_preview_copy_progress(v, "/m/a.mp4", 0.51));
    EXPECT_TRUE(app::on_preview_copy_progress(v, "/m/b.mp4", 0.0));
    ASSERT_EQ(stage_of(v).preview_copy_progress.size(), 2u);
    EXPECT_DOUBLE_EQ(stage_of(v).preview_copy_progress[0].progress, 0.51);
    // Too little disk: a sentence, rows untouched.
    EXPECT_FALSE(app::on_preview_copy_progress(v, "/m/a.mp4", -1.0));
    EXPECT_EQ(status_of(v).text, app::disk_full_copy_text);
    EXPECT_EQ(stage_of(v).preview_copy_progress.size(), 2u);
    stage_of(v).preview_copy_progress.push_back({"/m/a.mp4", 0.2});
    EXPECT_TRUE(app::on_preview_copy_progress(v, "/m/a.mp4", 1.0));
    ASSERT_EQ(stage_of(v).preview_copy_progress.size(), 1u);
    EXPECT_EQ(stage_of(v).preview_copy_progress[0].path, "/m/b.mp4");
}

}  // namespace
}  // namespace stage_ops_test
