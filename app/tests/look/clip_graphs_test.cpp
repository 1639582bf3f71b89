// The speed-ramp and keyframe graphs without a window: what they draw, presses and drags turned into
// ramp points and keys, one undo entry per drag that changed something, graphs never painted, the
// main window's routing that carries and ends both drags; and a clip's place on the frame at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/stage/clip_position.hpp"
#include "app/vexel/look/keygraph.hpp"
#include "app/vexel/look/speed_ramp.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/workspace/pointer_routes.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/motion/keyframes.hpp"
#include "core/motion/presets.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace clip_graphs_test {
namespace {

using namespace opstest;
using opstest::media;

// A 4 s clip "c1" on v1 (selected) and "c2" after it; the graphs painted at (100, 200), 200 x 100.
app::TestView sample_view(double speed = 1.0) {
    core::Project p = empty_project();
    p.tracks = {track("v1")};
    p.assets.emplace("v", asset("v", AssetKind::Video, 40.0));
    core::MediaClip c1 = media("c1", "v1", 0.0, 4.0);
    c1.speed = speed;
    put(p, c1);
    put(p, media("c2", "v1", 10.0, 2.0));
    app::TestView v = app::TestView(p);
    selection_of(v).selected_clip = "c1";
    app::note_ramp_graph(v, {100.0f, 200.0f, 200.0f, 100.0f});
    app::note_key_graph(v, {100.0f, 200.0f, 200.0f, 100.0f});
    return v;
}

core::MediaClip& clip(app::Vexel& v, const std::string& id = "c1") {
    return *project_of(v).clips.at(id).get_if<core::MediaClip>();
}

std::vector<double> ramp(app::Vexel& v) { return clip(v).speed_ramp.value_or(std::vector<double>{}); }

// ----- speed ramp -----

TEST(SpeedRampGraph, AnEvenClipIsAFlatLineAtItsSpeed) {
    app::TestView v = sample_view(2.0);
    playhead_of(v) = 2.0;
    const app::RampGraphInputs in = app::ramp_graph_inputs(clip(v), playhead_of(v));
    ASSERT_EQ(in.curve.size(), 41u);
    ASSERT_EQ(in.handles.size(), 5u);
    for (const auto& [x, y] : in.curve) EXPECT_NEAR(y, 0.7153, 1e-4) << x;
    EXPECT_FLOAT_EQ(in.handles[4][0], 1.0f);
    EXPECT_NEAR(in.playhead, 0.5, 1e-6);
    playhead_of(v) = -3.0;  // before the clip: the left end
    EXPECT_EQ(app::ramp_graph_inputs(clip(v), playhead_of(v)).playhead, 0.0f);
    // Three stored points sit at 0, 0.5 and 1.
    clip(v).speed_ramp = std::vector<double>{2, 1, 2};
    const app::RampGraphInputs three = app::ramp_graph_inputs(clip(v), 0.0);
    ASSERT_EQ(three.handles.size(), 3u);
    EXPECT_FLOAT_EQ(three.handles[1][0], 0.5f);
    EXPECT_FLOAT_EQ(three.handles[1][1], 0.5f);
}

TEST(SpeedRampGraph, PressHeightsBecomeSpeeds) {
    struct Case {
        float y;
        double speed;
    };
    // Top edge 5x, bottom 0.2x, beyond the graph held; near the middle snaps to exactly 1x.
    const Case cases[] = {{200, 5.0}, {300, 0.2}, {-500, 5.0}, {900, 0.2}, {250, 1.0}, {251, 1.0}, {225, 2.25}};
    for (const Case& c : cases) {
        app::TestView v = sample_view(2.0);
        app::ramp_graph_press(v, 200.0f, c.y, 1);  // the middle point
        EXPECT_EQ(ramp(v), (std::vector<double>{2, 2, c.speed, 2, 2})) << c.y;
    }
}

TEST(SpeedRampGraph, ADragChangesTheClipLiveAndLeavesOneUndoEntry) {
    app::TestView v = sample_view();
    app::ramp_graph_press(v, 100.0f, 250.0f, 1);  // the first point, at 1x: an even ramp
    EXPECT_TRUE(inspector_of(v).graphs.ramp_drag);
    EXPECT_EQ(ramp(v), (std::vector<double>{1, 1, 1, 1, 1}));
    app::ramp_graph_drag(v, 200.0f);
    EXPECT_EQ(ramp(v), (std::vector<double>{5, 1, 1, 1, 1}));
    EXPECT_LT(clip(v).duration, 4.0);  // the clip got shorter as it plays faster
    app::ramp_graph_drag(v, 300.0f);   // from the press, not from the step before
    EXPECT_EQ(ramp(v), (std::vector<double>{0.2, 1, 1, 1, 1}));
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_TRUE(app::finish_drags(v));
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    app::undo(v);
    EXPECT_FALSE(clip(v).speed_ramp);
    EXPECT_EQ(clip(v).duration, 4.0);

    // A drag that comes back to where the ramp was records nothing.
    clip(v).speed_ramp = std::vector<double>{1, 1, 1, 1, 1};
    app::ramp_graph_press(v, 300.0f, 200.0f, 1);
    app::ramp_graph_drag(v, 250.0f);
    EXPECT_TRUE(app::finish_drags(v));
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_FALSE(app::finish_drags(v));

    // Autosave writing the view into the project during a drag is no change of the person's.
    app::ramp_graph_press(v, 300.0f, 250.0f, 1);
    playhead_of(v) = 1.5;
    (void)app::autosave_snapshot(v);
    EXPECT_TRUE(app::finish_drags(v));
    EXPECT_TRUE(history_of(v).undo.empty());
}

TEST(SpeedRampGraph, ShortRampsGrowToFivePointsAndDoubleClickTakesTheRampOff) {
    app::TestView v = sample_view();
    clip(v).speed_ramp = std::vector<double>{2, 1, 2};
    app::ramp_graph_press(v, 300.0f, 200.0f, 1);  // the last of five points, to the top
    EXPECT_EQ(ramp(v), (std::vector<double>{2, 1, 2, 1, 5}));
    (void)app::finish_drags(v);
    const std::size_t entries = history_of(v).undo.size();
    app::ramp_graph_press(v, 300.0f, 200.0f, 2);
    EXPECT_FALSE(clip(v).speed_ramp);
    EXPECT_EQ(clip(v).speed, 1.0);
    EXPECT_EQ(history_of(v).undo.size(), entries + 1);
    EXPECT_FALSE(inspector_of(v).graphs.ramp_drag);

    app::apply_ramp_preset(v, "bullet");
    EXPECT_EQ(ramp(v), (std::vector<double>{1.6, 0.3, 0.3, 0.3, 1.6}));
    app::apply_ramp_preset(v, "warp");
    EXPECT_EQ(ramp(v), (std::vector<double>{1.6, 0.3, 0.3, 0.3, 1.6}));
    // No clip selected: presses do nothing.
    selection_of(v).selected_clip.reset();
    app::ramp_graph_press(v, 200.0f, 200.0f, 1);
    EXPECT_FALSE(inspector_of(v).graphs.ramp_drag);
}

TEST(SpeedRampGraph, AGraphNeverPaintedGivesHeldFractions) {
    app::TestView v = sample_view();
    app::note_ramp_graph(v, {});
    app::ramp_graph_press(v, 37.0f, 55.0f, 1);  // right of and below a graph of no size
    EXPECT_EQ(ramp(v), (std::vector<double>{1, 1, 1, 1, 0.2}));
    app::ramp_graph_drag(v, -5.0f);
    EXPECT_EQ(ramp(v), (std::vector<double>{1, 1, 1, 1, 5}));
    for (double d : ramp(v)) EXPECT_TRUE(std::isfinite(d));
    EXPECT_TRUE(std::isfinite(clip(v).duration));
}

TEST(SpeedRampGraph, AMoveWithoutTheButtonEndsTheDrag) {
    app::TestView v = sample_view();
    app::ramp_graph_press(v, 200.0f, 200.0f, 1);
    EXPECT_TRUE(app::route_pointer_move(v, 0.0f, 300.0f, true));
    EXPECT_EQ(ramp(v)[2], 0.2);
    // Released outside the window: the next move with no (or another) button ends it.
    EXPECT_TRUE(app::route_pointer_move(v, 0.0f, 200.0f, false));
    EXPECT_FALSE(inspector_of(v).graphs.ramp_drag);
    EXPECT_EQ(ramp(v)[2], 0.2);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_FALSE(app::route_pointer_move(v, 0.0f, 200.0f, false));
}

// ----- keyframe graph -----

// The graph's y for a value of the property on a 0..3 range over the painted 100 px.
float zoom_y(double value) { return static_cast<float>(200.0 + (1.0 - value / 3.0) * 100.0); }

TEST(KeyGraph, ClickOnEmptyGraphAddsAKeyAndOneAtTheStart) {
    app::TestView v = sample_view();
    clip(v).transform.scale = 1.2;
    app::key_graph_press(v, 200.0f, 250.0f, 1);  // the middle: 2 s, zoom 1.5
    const auto keys = core::keyframes_of(clip(v), "scale");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].t, 0.0);
    EXPECT_EQ(keys[0].v, 1.2);
    EXPECT_EQ(keys[1].t, 2.0);
    EXPECT_EQ(keys[1].v, 1.5);
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_TRUE(app::finish_drags(v));  // a click that only adds is one entry
    EXPECT_EQ(history_of(v).undo.size(), 1u);

    // Within 1/60 s of the start the clicked key replaces the one at 0 s.
    app::TestView w = sample_view();
    app::key_graph_press(w, 100.5f, 250.0f, 1);
    ASSERT_EQ(core::keyframes_of(clip(w), "scale").size(), 1u);
    EXPECT_EQ(core::keyframes_of(clip(w), "scale")[0].v, 1.5);
}

TEST(KeyGraph, APressNearAKeyDragsItWithinItsNeighbours) {
    app::TestView v = sample_view();
    core::MediaClip& c = clip(v);
    c.keyframes.emplace();
    (*c.keyframes)["scale"] = {core::Keyframe{1.0, 1.0, {}}, core::Keyframe{2.0, 1.0, {}},
                               core::Keyframe{3.0, 1.0, {}}};
    core::JsonObject linear;
    linear.insert("linear", core::JsonValue(true));
    (*c.keyframes)["scale"][1].extra = linear;
    // 0.1 s and 0.1 off the middle key (tolerances 0.16 s and 0.24): it is picked, nothing is added.
    app::key_graph_press(v, 100.0f + 2.1f / 4.0f * 200.0f, zoom_y(1.1), 1);
    ASSERT_TRUE(inspector_of(v).graphs.key_drag);
    EXPECT_EQ(inspector_of(v).graphs.key_drag->time, 2.0);
    EXPECT_EQ(core::keyframes_of(clip(v), "scale").size(), 3u);
    app::key_graph_drag(v, 900.0f, zoom_y(2.0));  // far right: stops short of the next key
    auto keys = core::keyframes_of(clip(v), "scale");
    EXPECT_NEAR(keys[1].t, 2.98, 1e-12);
    EXPECT_NEAR(keys[1].v, 2.0, 1e-6);
    EXPECT_FALSE(keys[1].linear);                  // a dragged key keeps only time and value
    app::key_graph_drag(v, -900.0f, zoom_y(2.0));  // and far left: just after the previous
    EXPECT_NEAR(core::keyframes_of(clip(v), "scale")[1].t, 1.02, 1e-12);
    EXPECT_TRUE(app::finish_key_graph_drag(v));
    EXPECT_EQ(history_of(v).undo.size(), 1u);

    // The last key goes as far as the clip's end; a press without a move records nothing.
    app::key_graph_press(v, 100.0f + 3.0f / 4.0f * 200.0f, zoom_y(1.0), 1);
    app::key_graph_drag(v, 900.0f, zoom_y(1.0));
    EXPECT_EQ(core::keyframes_of(clip(v), "scale")[2].t, 4.0);
    (void)app::finish_key_graph_drag(v);
    EXPECT_EQ(history_of(v).undo.size(), 2u);
    app::key_graph_press(v, 300.0f, zoom_y(1.0), 1);
    (void)app::finish_key_graph_drag(v);
    EXPECT_EQ(history_of(v).undo.size(), 2u);
}

TEST(KeyGraph, NeighboursTooCloseHoldTheKeyJustAfterThePrevious) {
    app::TestView v = sample_view();
    core::MediaClip& c = clip(v);
    c.keyframes.emplace();
    (*c.keyframes)["scale"] = {core::Keyframe{1.0, 1.0, {}}, core::Keyframe{1.025, 1.0, {}},
                               core::Keyframe{1.03, 1.0, {}}};
    inspector_of(v).graphs.key_drag = app::KeyGraphDrag{"c1", project_of(v), "scale", 1.025};
    app::key_graph_drag(v, 300.0f, zoom_y(1.0));
    EXPECT_NEAR(core::keyframes_of(clip(v), "scale")[1].t, 1.02, 1e-12);
}

TEST(KeyGraph, DoubleClickRemovesTheKeyUnderThePointer) {
    app::TestView v = sample_view();
    core::MediaClip& c = clip(v);
    c.keyframes.emplace();
    (*c.keyframes)["scale"] = {core::Keyframe{2.0, 2.5, {}}};
    app::key_graph_press(v, 100.0f, zoom_y(0.5), 2);  // on empty graph: nothing
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_EQ(core::keyframes_of(clip(v), "scale").size(), 1u);
    app::key_graph_press(v, 200.0f, zoom_y(2.5), 2);
    EXPECT_FALSE(core::has_keyframes(clip(v), "scale"));
    EXPECT_EQ(clip(v).transform.scale, 2.5);  // the plain value becomes the key's
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_FALSE(inspector_of(v).graphs.key_drag);
}

TEST(KeyGraph, PresetsGoAndRangesFollowTheProperty) {
    app::TestView v = sample_view();
    core::set_motion_in_preset(clip(v), 5);  // pop-in
    ASSERT_EQ(core::motion_in_preset(clip(v)), 5);
    app::choose_key_graph_property(v, 4);
    app::key_graph_press(v, 300.0f, 200.0f, 1);
    EXPECT_EQ(core::motion_in_preset(clip(v)), 255);  // hand-made keys now, no preset to rebuild
    EXPECT_EQ(clip(v).extra.find("motionPreset"), nullptr);
    (void)app::finish_key_graph_drag(v);

    using R = std::pair<double, double>;
    EXPECT_EQ(app::key_graph_range(v, 3), (R{-180.0, 180.0}));
    EXPECT_EQ(app::key_graph_range(v, 0), (R{0.0, 3.0}));
    const R x = app::key_graph_range(v, 1);
    EXPECT_NEAR(x.first, -0.6, 1e-12);
    EXPECT_NEAR(x.second, 1.6, 1e-12);
    selection_of(v).selected_clip.reset();
    EXPECT_EQ(app::key_graph_range(v, 1), (R{-0.5, 1.5}));
    app::key_graph_press(v, 150.0f, 250.0f, 1);  // no clip: nothing
    EXPECT_FALSE(inspector_of(v).graphs.key_drag);
}

TEST(KeyGraph, AGraphNeverPaintedAndTheDragEndedByAMove) {
    app::TestView v = sample_view();
    app::note_key_graph(v, {});
    app::key_graph_press(v, 50.0f, 50.0f, 1);  // right of and below: clip end, lowest value
    const auto keys = core::keyframes_of(clip(v), "scale");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].t, 4.0);
    EXPECT_EQ(keys[1].v, 0.0);
    EXPECT_TRUE(app::route_pointer_move(v, -50.0f, -50.0f, true));
    EXPECT_EQ(core::keyframes_of(clip(v), "scale")[1].v, 3.0);
    EXPECT_TRUE(app::route_pointer_move(v, 0.0f, 0.0f, false));
    EXPECT_FALSE(inspector_of(v).graphs.key_drag);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

TEST(KeyGraph, GraphInputsAndTheBetweenMode) {
    app::TestView v = sample_view();
    core::MediaClip& c = clip(v);
    c.keyframes.emplace();
    (*c.keyframes)["scale"] = {core::Keyframe{0.0, 0.0, {}}, core::Keyframe{4.0, 3.0, {}},
                               core::Keyframe{6.0, 3.0, {}}};
    playhead_of(v) = 1.0;
    app::KeyGraphInputs in = app::key_graph_inputs(v, c);
    ASSERT_EQ(in.curve.size(), 65u);
    EXPECT_LT(in.curve[16][1], 0.25f);     // eased: slower than the straight line at a quarter
    EXPECT_FLOAT_EQ(in.keys[2][0], 1.5f);  // a key after the clip's end lies right of the graph
    EXPECT_FLOAT_EQ(in.playhead, 0.25f);
    app::edit_with_undo_between_mode(v, core::BetweenMode::Steady);
    EXPECT_EQ(core::between_mode(clip(v)), core::BetweenMode::Steady);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    in = app::key_graph_inputs(v, clip(v));
    EXPECT_NEAR(in.curve[16][1], 0.25f, 1e-6);
}

// ----- a clip's place at a time -----

TEST(ClipPosition, TextKeysAreStraightAndMediaKeysFollowTheMotionRules) {
    core::Project p = empty_project();
    p.tracks = {track("v1")};
    p.assets.emplace("v", asset("v", AssetKind::Video, 40.0));
    core::TextClip t = text("t", "v1", 10.0, 4.0);
    t.transform.x = 0.5;
    t.transform.y = 0.25;
    t.transform.scale = 2.0;
    t.keyframes.emplace();
    // Out of time order on purpose; an ease on a media clip would not reach 200 at the middle.
    (*t.keyframes)["x"] = {core::Keyframe{2.0, 300.0, {}}, core::Keyframe{0.0, 100.0, {}}};
    (*t.keyframes)["y"] = {};
    put(p, t);
    core::MediaClip m = media("m", "v1", 20.0, 4.0);
    m.keyframes.emplace();
    (*m.keyframes)["x"] = {core::Keyframe{0.0, 100.0, {}}, core::Keyframe{2.0, 300.0, {}}};
    put(p, m);
    core::ShapeClip shape;
    shape.id = "s";
    shape.track_id = "v1";
    shape.start = 10.0;
    shape.duration = 1.0;
    put(p, shape);
    struct Case {
        std::string id;
        double playhead;
        double x;
        double y;
    };
    const Case cases[] = {
        {"t", 11.0, 200.0, 0.25},
        {"t", 9.0, 100.0, 0.25},
        {"t", 30.0, 300.0, 0.25},
        {"m", 21.0, 200.0, m.transform.y},
        {"m", 20.5, core::transform_at(m, 0.5).x, m.transform.y},
        {"m", 19.0, 100.0, m.transform.y},
    };
    for (const Case& c : cases) {
        const auto at = app::clip_transform_at_playhead(p, c.playhead, c.id);
        ASSERT_TRUE(at) << c.id << " " << c.playhead;
        EXPECT_EQ(at->clip_id, c.id);
        EXPECT_NEAR(at->transform.x, c.x, 1e-9) << c.id << " " << c.playhead;
        EXPECT_NEAR(at->transform.y, c.y, 1e-9) << c.id << " " << c.playhead;
    }
    EXPECT_LT(core::transform_at(m, 0.5).x, 150.0);  // the media key eases, unlike the text's
    EXPECT_EQ(app::clip_transform_at_playhead(p, 11.0, "t")->transform.scale, 2.0);
    EXPECT_FALSE(app::clip_transform_at_playhead(p, 11.0, "gone"));
    EXPECT_FALSE(app::clip_transform_at_playhead(p, 10.5, "s"));  // a shape has no frame to show
}

}  // namespace
}  // namespace clip_graphs_test
