// The preview canvas on headless views: its geometry and hit tests, the press that picks or grabs, the
// drag moves with their snaps and clamps, the release as one undo entry, Escape putting the project
// back byte for byte, locked tracks, and the zoom box drawn over a clip.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/stage/canvas.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/text_style.hpp"
#include "core/motion/focus_edit.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace canvas_ops_test {
namespace {

using namespace opstest;
using opstest::media;

// A 16:9 project whose unmeasured canvas is 520 × 292.5 px with its origin at the window's corner.
core::Project landscape() {
    // The helpers take track ids as plain strings, so every clip a test puts in must name "v1",
    // "v2" or "t1" as listed here.
    core::Project p = empty_project();
    p.settings.aspect = core::FrameFormat::Landscape;
    p.tracks = {track("v1"), track("v2"), track("t1", TrackKind::Text)};
    core::Asset a = asset("v", AssetKind::Video, 10.0, false);
    // The source is 16:9 like the project, so a clip at scale 1 fills the canvas edge to edge, and
    // a scale reads directly as a share of 520 px: 0.5 draws 260 × 146.25 px. The pixel
    // expectations of the drag tests rest on this.
    a.width = 1920;
    a.height = 1080;
    p.assets.emplace("v", a);
    return p;
}

// The position is the clip's centre as a fraction of the canvas, not a pixel corner. With x 0.3, y
// 0.5 and scale 0.3 the clip is 156 px wide, centred at pixel (156, 146.25). It runs from 0 to 5
// s, so it is on screen at the start of the timeline.
core::MediaClip small_media(std::string id, std::string track_id, double x, double y, double scale) {
    core::MediaClip m = media(std::move(id), std::move(track_id), 0.0, 5.0);
    m.transform.x = x;
    m.transform.y = y;
    m.transform.scale = scale;
    return m;
}

// A shape is a text clip whose words are emptied and whose style carries a graphic. For a box, x
// and y give the centre; for a line they give its start point. The rotation is in degrees.
core::TextClip shape_clip(std::string id, core::Graphic g, double x, double y, double rotation = 0.0) {
    core::TextClip t = text(std::move(id), "t1", 0.0, 5.0);
    t.text = "";
    core::TextStyle style;
    style.graphic = g;
    t.style = core::TextStyle::to_value_opt(style);
    t.transform.x = x;
    t.transform.y = y;
    t.transform.rotation = rotation;
    return t;
}

app::TestView view(core::Project p) { return app::TestView(std::move(p)); }

// The id must name a media or a text clip of the project: at() throws for a missing id, and a clip
// that isn't media is taken to be text without a further test. Tests call it again after each
// step, to read the value the last move or undo left.
const core::Transform& transform_of(const app::Vexel& v, const std::string& id) {
    const core::Clip& c = project_of(v).clips.at(id);
    if (const auto* m = c.get_if<core::MediaClip>()) return m->transform;
    return c.get_if<core::TextClip>()->transform;
}

// Press, move through the points, release.
void drag(app::Vexel& v, float x0, float y0, std::initializer_list<std::pair<float, float>> moves, bool shift = false) {
    // A click count of 1 and no toggle key make this a plain press, so what it grabs depends on
    // the point and the current selection: a handle of the selected clip, a clip's body, or
    // nothing. Shift reaches the moves alone, where it changes how a rotation snaps.
    app::canvas_pointer_down(v, x0, y0, 1, false);
    for (const auto& [x, y] : moves) app::canvas_drag_move(v, x, y, shift);
    app::finish_canvas_drag(v);
}

// Pure geometry: apart from the first block, the shapes are built by hand in canvas pixels, so
// their expected values need no project or view.
TEST(CanvasGeometry, SizesHitsAndHandles) {
    {
        app::TestView v = view(empty_project());  // Portrait, stage not measured
        // The portrait canvas is 484 px high and 484 × 9 / 16 = 272.25 px wide.
        const auto [w, h] = app::preview_canvas_size(v);
        EXPECT_FLOAT_EQ(w, 272.25f);
        EXPECT_FLOAT_EQ(h, 484.0f);
    }
    app::CanvasShape hollow;
    // The box runs from 50 to 150 on both axes, so x = 60 is 10 px inside its left edge, 47 is 3
    // px outside and 45 is 5 px outside, where the hit ends.
    hollow.centre_x = 100, hollow.centre_y = 100, hollow.width = 100, hollow.height = 100;
    hollow.shaped = hollow.hollow = true;
    EXPECT_FALSE(app::canvas_hit(hollow, 100, 100)) << "the inside of a hollow shape lets the press through";
    EXPECT_TRUE(app::canvas_hit(hollow, 60, 100)) << "10 px inside an edge";
    EXPECT_TRUE(app::canvas_hit(hollow, 47, 100)) << "3 px outside it";
    EXPECT_FALSE(app::canvas_hit(hollow, 45, 100));
    // At 20 px wide the box runs from 90 to 110. Its middle is then 10 px from either side, as
    // near an edge as the point that hit above, so no hole is left.
    hollow.width = 20;
    EXPECT_TRUE(app::canvas_hit(hollow, 100, 100)) << "a narrow hollow shape is picked everywhere";

    core::Graphic line;
    line.kind = core::GKind::Line;
    line.dx = 0.5f;
    line.dy = 0.0f;
    // The position given is the line's start: 0.1 × 400 = 40 px, and 0.5 of the width further on
    // it ends at 240 px, at height 100. The bend handle of a straight line is the middle of that
    // chord, 140.
    const app::CanvasShape l = app::canvas_shape_for_graphic(line, 0.1f, 0.5f, 400, 200);
    // Points 9 px and 11 px below the line, one on each side of its reach.
    EXPECT_TRUE(app::canvas_hit(l, 200, 109));
    EXPECT_FALSE(app::canvas_hit(l, 200, 111));
    EXPECT_FLOAT_EQ(app::canvas_bend_handle(l)[0], 140.0f);

    app::CanvasShape layer;  // a media layer touching the canvas's top
    // The layer's top edge is at 50 - 100 / 2 = 0, so a handle 22 px above it would lie off the
    // canvas where no press reaches it. It is put below the edge instead. With the centre at 150
    // the top is 100 and the handle takes its usual place at 78.
    layer.centre_x = 200, layer.centre_y = 50, layer.width = 300, layer.height = 100;
    EXPECT_EQ(app::canvas_rotate_handle(layer, 400, 300), (app::CanvasPoint{200, 22})) << "22 px inside the top edge";
    layer.centre_y = 150;
    EXPECT_EQ(app::canvas_rotate_handle(layer, 400, 300), (app::CanvasPoint{200, 78}));
    // The corners come in a fixed order that the drag tests rely on: index 0 is the top left and
    // index 3 the bottom right.
    const auto corners = app::canvas_corner_handles(layer, 400, 300);
    EXPECT_EQ(corners[0], (app::CanvasPoint{50, 100}));
    // A layer as wide as the canvas has its right corners at x = 400, on the very border. The
    // handle is pulled in to 393 so that it can still be seen whole and grabbed.
    layer.width = 400;
    EXPECT_EQ(app::canvas_corner_handles(layer, 400, 300)[3], (app::CanvasPoint{393, 200})) << "kept 7 px inside";

    app::CanvasShape turned = hollow;
    turned.width = 100, turned.height = 40, turned.rotation = 90;
    // The bounds come as left, top, right, bottom of the upright box round the turned shape. A
    // quarter turn swaps the sides, so 100 × 40 becomes 40 wide and 100 high.
    const auto b = app::canvas_bounds(turned);
    EXPECT_NEAR(b[2] - b[0], 40, 1e-3);
    EXPECT_NEAR(b[3] - b[1], 100, 1e-3);
}

// The items come bottom to top, so the video on "v1" precedes the title on "t1". The press tests
// depend on the same stacking, since the topmost clip under the pointer is the one picked.
TEST(CanvasItems, MediaTitlesAndShapesInDrawingOrder) {
    core::Project p = landscape();
    put(p, small_media("m", "v1", 0.5, 0.5, 0.5));
    core::TextClip t = text("t", "t1", 0.0, 5.0);
    t.text = "";
    put(p, t);
    app::TestView v = view(std::move(p));
    const auto items = app::canvas_items(v);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, "m");
    EXPECT_NEAR(items[0].shape.width, 260.0f, 0.01);
    EXPECT_NEAR(items[0].shape.height, 146.25f, 0.01);
    EXPECT_TRUE(items[1].shape.padded);
    EXPECT_GT(items[1].shape.width, 0.0f) << "an empty text is one line 0.4 × the font size wide";
    // The line is 1.15 × the font size high, so the ratio 0.4 / 1.15 holds whatever the font size
    // is. An empty title thus keeps a box that can be grabbed.
    EXPECT_NEAR(items[1].shape.width / items[1].shape.height, 0.4 / 1.15, 1e-3);
}

// One drag is followed through its whole life, with the project read between the moves, because
// the moves write to the project at once and only the release makes the undo entry.
TEST(CanvasDrag, DeadZoneCentreSnapAndOneUndoEntry) {
    core::Project p = landscape();
    put(p, small_media("m", "v1", 0.3, 0.5, 0.3));
    app::TestView v = view(std::move(p));
    const std::size_t undo_before = history_of(v).undo.size();
    // The press lands on the clip's centre, pixel (156, 146.25). From here on the pointer's
    // position and the clip's centre are the same point, which makes the snap distances below easy
    // to read.
    const float cx = 0.3f * 520, cy = 0.5f * 292.5f;
    app::canvas_pointer_down(v, cx, cy, 1, false);
    ASSERT_TRUE(stage_of(v).canvas.drag);
    EXPECT_EQ(selection_of(v).selected_clip, "m");
    app::canvas_drag_move(v, cx + 2, cy, false);
    EXPECT_FALSE(stage_of(v).canvas.drag->moved) << "2 px does nothing";
    EXPECT_DOUBLE_EQ(transform_of(v, "m").x, 0.3);
    // The offset is counted from the press, not from where the dead zone ended: 3 px gives 0.3 + 3
    // / 520 ≈ 0.3058, with nothing taken off. The 20 px downwards keep the clip away from the
    // middle height.
    app::canvas_drag_move(v, cx + 3, cy + 20, false);
    EXPECT_TRUE(stage_of(v).canvas.drag->moved) << "3 px starts the drag";
    EXPECT_NEAR(transform_of(v, "m").x, 0.3 + 3.0 / 520, 1e-9);
    // Within 5 px of the centre the clip snaps to it and the guide shows; 6 px away it does not.
    app::canvas_drag_move(v, 260 + 5, cy, false);
    // The pointer at 265 would put the centre at about 0.5096; the snap replaces that with exactly
    // 0.5.
    EXPECT_DOUBLE_EQ(transform_of(v, "m").x, 0.5);
    EXPECT_TRUE(stage_of(v).canvas.guide_vertical);
    app::canvas_drag_move(v, 260 + 6, cy, false);
    // At 266 the clip follows the pointer again, at about 0.5115. The snap is worked out afresh
    // for each move, so leaving the centre isn't sticky and the guide goes out with it.
    EXPECT_NEAR(transform_of(v, "m").x, 0.5 + 6.0 / 520, 1e-6);
    EXPECT_FALSE(stage_of(v).canvas.guide_vertical);
    app::finish_canvas_drag(v);
    EXPECT_FALSE(stage_of(v).canvas.drag);
    // The drag ended with the clip's centre at the middle height, so this is the guide that a
    // release could leave standing.
    EXPECT_FALSE(stage_of(v).canvas.guide_horizontal);
    EXPECT_EQ(history_of(v).undo.size(), undo_before + 1);
    // One undo goes all the way back to 0.3, not to one of the places in between.
    app::undo(v);
    EXPECT_DOUBLE_EQ(transform_of(v, "m").x, 0.3);

    // A press and release without moving 3 px makes no entry.
    const std::size_t n = history_of(v).undo.size();
    // The count is taken after the undo, which itself changed the list. The undo also put the clip
    // back under (cx, cy), so this press does grab it; the pointer then moves about 1.4 px, inside
    // the dead zone.
    drag(v, cx, cy, {{cx + 1, cy + 1}});
    EXPECT_EQ(history_of(v).undo.size(), n);
}

TEST(CanvasDrag, GroupMoveIsOneEntryAndEscapeRestoresTheProjectExactly) {
    core::Project p = landscape();
    put(p, small_media("a", "v1", 0.2, 0.3, 0.2));
    put(p, small_media("b", "v2", 0.7, 0.3, 0.2));
    core::TextClip t = text("t", "t1", 0.0, 5.0);
    t.transform.y = 0.8;
    put(p, t);
    app::TestView v = view(std::move(p));
    // The group is set directly, with "a" as the main clip and the others beside it. A plain press
    // on a member must keep the group, or only "a" would move below.
    selection_of(v).selected_clip = "a";
    selection_of(v).also_selected = {"b", "t"};
    // The whole project is compared as JSON text, so a restore that left a rounding difference in
    // one number, or an extra field, would fail.
    const std::string before = core::project_to_json(project_of(v));
    const std::size_t undo_before = history_of(v).undo.size();

    // Escape in the middle of a drag: the project as it was, the undo list as it was.
    app::canvas_pointer_down(v, 0.2f * 520, 0.3f * 292.5f, 1, false);
    app::canvas_drag_move(v, 0.2f * 520 + 40, 0.3f * 292.5f + 30, false);
    // The move has already changed the project, so Escape has something to put back. Without this
    // check the comparison after it could pass for a drag that never began.
    EXPECT_NE(core::project_to_json(project_of(v)), before);
    EXPECT_TRUE(app::dismiss_canvas(v));
    EXPECT_EQ(core::project_to_json(project_of(v)), before);
    EXPECT_EQ(history_of(v).undo.size(), undo_before);
    // The return value tells whether there was a drag to take back, so that Escape can go on to
    // something else when there was none.
    EXPECT_FALSE(app::dismiss_canvas(v)) << "nothing left to cancel";

    // 52 px are 0.1 of the width: "a" goes from 0.2 to 0.3, "b" from 0.7 to 0.8 and "t" from 0.5
    // to 0.6. The drag is level, so the heights stay.
    drag(v, 0.2f * 520, 0.3f * 292.5f, {{0.2f * 520 + 52, 0.3f * 292.5f}});
    EXPECT_EQ(history_of(v).undo.size(), undo_before + 1) << "three clips moved, one entry";
    // Pointer positions are single precision: the moves agree to a millionth.
    EXPECT_NEAR(transform_of(v, "a").x, 0.3, 1e-6);
    EXPECT_NEAR(transform_of(v, "b").x, 0.8, 1e-6);
    EXPECT_NEAR(transform_of(v, "t").x, 0.6, 1e-6);
    EXPECT_NEAR(transform_of(v, "t").y, 0.8, 1e-6);
    // One offset is applied to all members, so the rounding of the pointer cancels out and the
    // distance holds to the last digits, tighter than the millionth allowed for each place.
    EXPECT_DOUBLE_EQ(transform_of(v, "b").x - transform_of(v, "a").x, 0.5) << "the group moved by the same amount";
}

TEST(CanvasDrag, ScaleAndRotateClampAndSnap) {
    core::Project p = landscape();
    put(p, small_media("m", "v1", 0.5, 0.5, 0.5));
    app::TestView v = view(std::move(p));
    // The clip has to be selected before the press: handles belong to the selected clip, and
    // otherwise the same point would grab its body.
    selection_of(v).selected_clip = "m";
    const float cx = 260, cy = 146.25f;
    // The bottom-right corner of a 260 × 146.25 box.
    const float bx = cx + 130, by = cy + 73.125f;
    // The new scale follows the pointer's distance from the centre. The corner is about 149 px out
    // and the pointer ends about 1.4 px out, so 0.5 would shrink to about 0.005 without the lower
    // limit.
    drag(v, bx, by, {{cx + 1, cy + 1}});
    EXPECT_DOUBLE_EQ(transform_of(v, "m").scale, 0.05) << "held at 0.05";
    // Each undo brings back scale 0.5. The next drag needs it, because the handle moves with the
    // box and would no longer be at (bx, by).
    app::undo(v);
    // The pointer ends about 5,880 px from the centre, some 39 times the corner's distance, which
    // would ask for a scale near 20.
    drag(v, bx, by, {{bx + 5000, by + 2800}});
    EXPECT_DOUBLE_EQ(transform_of(v, "m").scale, 10.0) << "held at 10";
    app::undo(v);

    // The rotate handle sits 22 px above the box; turning about the centre.
    const float rx = cx, ry = cy - 73.125f - 22;
    // The handle's distance from the centre, 73.125 + 22, so the pointer travels along the
    // handle's own circle.
    const float r = 95.125f;
    const auto rotate_to = [&](double deg) {
        // Rotation 0 is straight up and grows clockwise, while cos and sin start from the right
        // with y pointing down. Taking off 90 lines them up: 90 degrees gives an angle of 0, a
        // point straight to the right.
        const double a = (deg - 90.0) * 0.017453292519943295;
        drag(v, rx, ry, {{cx + static_cast<float>(r * std::cos(a)), cy + static_cast<float>(r * std::sin(a))}});
        // The value is read before the undo, which returns the clip to rotation 0 and the handle
        // to (rx, ry) for the next call.
        const double got = transform_of(v, "m").rotation;
        app::undo(v);
        return got;
    };
    // 3 degrees from the quarter turn is near enough to snap to it; 85, 5 degrees away, stays as
    // it is. The third call shows that a negative angle is kept rather than turned into 326.6 or
    // 327.
    EXPECT_DOUBLE_EQ(rotate_to(87), 90.0);
    EXPECT_DOUBLE_EQ(rotate_to(85), 85.0);
    EXPECT_DOUBLE_EQ(rotate_to(-33.4), -33.0) << "whole degrees";
}

TEST(CanvasDrag, TitleCornersScaleTheTextSize) {
    core::Project p = landscape();
    core::TextClip t = text("t", "t1", 0.0, 5.0);
    t.text = "Hello there";
    put(p, t);
    app::TestView v = view(std::move(p));
    selection_of(v).selected_clip = "t";
    const auto items = app::canvas_items(v);
    ASSERT_EQ(items.size(), 1u);
    // The box of a title depends on its measured words, so the corner is asked for instead of
    // being worked out from the scale as for a video.
    const auto corner = app::canvas_corner_handles(items[0].shape, 520, 292.5f)[3];
    EXPECT_FALSE(app::canvas_handles_of(items[0].shape, 520, 292.5f).rotate) << "titles have no rotate handle";
    const float dx = corner[0] - 260, dy = corner[1] - 146.25f;
    // The target is twice as far from the centre in the same direction, which doubles the title's
    // size.
    drag(v, corner[0], corner[1], {{260 + 2 * dx, 146.25f + 2 * dy}});
    const auto style = app::resolved_text_style(project_of(v).clips.at("t"));
    EXPECT_NEAR(style->size, 0.1f, 1e-4);
    // A title grows through the font size in its style. Its transform scale must stay 1, or the
    // enlargement would count twice.
    EXPECT_DOUBLE_EQ(transform_of(v, "t").scale, 1.0);
}

TEST(CanvasGeometry, GraphicBoundsAsFramefractions) {
    core::Project p = landscape();
    core::Graphic box;
    box.w = 0.2f, box.h = 0.4f;
    put(p, shape_clip("s", box, 0.5, 0.5));
    put(p, shape_clip("r", box, 0.5, 0.5, 90));
    put(p, text("t", "t1", 0.0, 5.0));
    app::TestView v = view(std::move(p));
    const auto plain = app::graphic_bounds(v, "s");
    ASSERT_TRUE(plain);
    // Left is 0.5 - 0.2 / 2 = 0.4 and bottom is 0.5 + 0.4 / 2 = 0.7. Each side is a fraction of
    // its own axis.
    EXPECT_NEAR((*plain)[0], 0.4, 1e-5);
    EXPECT_NEAR((*plain)[3], 0.7, 1e-5);
    // Turned a quarter: 0.2 of the width becomes 104 px of height.
    const auto turned = app::graphic_bounds(v, "r");
    ASSERT_TRUE(turned);
    // The turn has to be done in pixels, since the two axes have different lengths: 0.2 × 520 =
    // 104 px, which is about 0.356 of the height and not 0.2.
    EXPECT_NEAR(((*turned)[3] - (*turned)[1]) * 292.5, 104.0, 1e-3);
    EXPECT_FALSE(app::graphic_bounds(v, "t")) << "a plain title carries no graphic";
    // An id that isn't in the project gives an empty result, the same answer as for a clip without
    // a graphic, so callers have one case to test.
    EXPECT_FALSE(app::graphic_bounds(v, "gone"));
}

TEST(CanvasDrag, ShapesRotateInStepsAndLinesBendAndStayLongEnough) {
    core::Project p = landscape();
    core::Graphic box;
    box.w = 0.2f, box.h = 0.2f;
    put(p, shape_clip("s", box, 0.5, 0.5));
    app::TestView v = view(std::move(p));
    selection_of(v).selected_clip = "s";
    const auto items = app::canvas_items(v);
    ASSERT_EQ(items.size(), 1u);
    const auto rot = app::canvas_rotate_handle(items[0].shape, 520, 292.5f);
    // Pointer at 37° clockwise from straight up: Shift lands on 30, without it stays 37.
    const double a = (37.0 - 90.0) * 0.017453292519943295;
    // The handle turns by the direction from the centre (260, 146.25) to the pointer. The 80 px
    // only set how far out the pointer is and don't enter the angle.
    const float px = 260 + 80 * static_cast<float>(std::cos(a)), py = 146.25f + 80 * static_cast<float>(std::sin(a));
    drag(v, rot[0], rot[1], {{px, py}}, true);
    EXPECT_DOUBLE_EQ(transform_of(v, "s").rotation, 30.0);
    app::undo(v);
    drag(v, rot[0], rot[1], {{px, py}}, false);
    EXPECT_DOUBLE_EQ(transform_of(v, "s").rotation, 37.0);

    // A corner dragged past the opposite one stops with the shorter side at 14 px.
    app::undo(v);
    // The corner is looked up only after the undo has set the box upright again. On the turned box
    // it would be elsewhere and the press would miss it.
    const auto br = app::canvas_corner_handles(app::canvas_items(v)[0].shape, 520, 292.5f)[3];
    drag(v, br[0], br[1], {{0, 0}});
    // The clip's stored style is laid over the defaults to get a complete style, and the graphic
    // is read from that.
    const auto g = core::TextStyle::merge_json(core::TextStyle::default_style(),
                                               project_of(v).clips.at("s").get_if<core::TextClip>()->style)
                       .graphic;
    // The height is the shorter side: the box starts at 104 × 58.5 px. Without the limit a pointer
    // at (0, 0), beyond the opposite corner at (208, 117), would turn it inside out or leave
    // nothing to grab.
    EXPECT_NEAR(g->h * 292.5f, 14.0f, 1e-3);

    core::Project q = landscape();
    core::Graphic line;
    line.kind = core::GKind::Line;
    line.dx = 0.5f, line.dy = 0.0f;
    // The line starts at 0.25 × 520 = 130 px and is 260 px long, so it ends at 390 and its middle
    // is at 260, all at height 146.25.
    put(q, shape_clip("l", line, 0.25, 0.5));
    app::TestView w = view(std::move(q));
    selection_of(w).selected_clip = "l";
    const auto bend = app::canvas_bend_handle(app::canvas_items(w)[0].shape);
    drag(w, bend[0], bend[1], {{bend[0], bend[1] + 40}});
    const auto bent = [&] {
        return core::TextStyle::merge_json(core::TextStyle::default_style(),
                                           project_of(w).clips.at("l").get_if<core::TextClip>()->style)
            .graphic->bend;
    };
    // The bend is twice the handle's distance from the chord, as a share of the chord's length: 2
    // × 40 / 260 ≈ 0.308. Pulling down on a line drawn to the right gives a positive bend.
    EXPECT_NEAR(bent(), 2.0f * 40.0f * 260.0f / (260.0f * 260.0f), 1e-4);
    // The handle has moved with the curve, so it is looked up again. The drop point is measured
    // from the old one, which lay on the straight chord: 4 px off it.
    const auto bend2 = app::canvas_bend_handle(app::canvas_items(w)[0].shape);
    drag(w, bend2[0], bend2[1], {{bend[0], bend[1] + 4}});
    EXPECT_FLOAT_EQ(bent(), 0.0f) << "back within 5 px of the chord: straight again";
    // An end dropped within 6 px of the other end changes nothing.
    const std::size_t n = history_of(w).undo.size();
    drag(w, 130 + 260, 146.25f, {{130 + 4, 146.25f}});
    // The end would have landed 4 px from the start at 130. Such a line would have next to no
    // length to grab, so the drag is dropped and leaves no undo entry.
    EXPECT_EQ(history_of(w).undo.size(), n);
}

TEST(CanvasDrag, ADraggedCameraClipTakesItsBubbleAlong) {
    // The bubble starts as S in both rounds, so reading M or L afterwards shows that its size was
    // chosen from the clip's scale: 0.3 gives M and 0.35 gives L.
    for (const auto& [scale, size] : {std::pair{0.3, core::Bubble::Size::M}, std::pair{0.35, core::Bubble::Size::L}}) {
        core::Project p = landscape();
        core::MediaClip cam = small_media("cam", "v2", 0.7, 0.6, scale);
        core::Bubble bubble;
        bubble.size = core::Bubble::Size::S;
        core::Bubble::store_in_clip(cam, bubble);
        put(p, cam);
        app::TestView v = view(std::move(p));
        const float cx = 0.7f * 520, cy = 0.6f * 292.5f;
        drag(v, cx, cy, {{cx - 40, cy - 20}});
        const auto placed = project_of(v).clips.at("cam").bubble();
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->size, size) << scale;
        ASSERT_TRUE(placed->at);
        // The bubble's place follows the clip's new centre, 0.7 - 40 / 520 ≈ 0.623. The margin of
        // 0.02 is about 10 px across, smaller than the 40 px moved, so a bubble left at 0.7 would
        // fail.
        EXPECT_NEAR((*placed->at)[0], 0.7 - 40.0 / 520, 0.02) << scale;
        EXPECT_EQ(history_of(v).undo.size(), 1u) << "the drag and its bubble are one entry";
    }
}

TEST(CanvasDrag, MasksMoveAndResizeWithinTheirClip) {
    core::Project p = landscape();
    core::MediaClip m = small_media("m", "v1", 0.5, 0.5, 1.0);  // fills the 520 × 292.5 canvas
    core::Mask mask;
    mask.shape = core::MaskShape::Rect;
    // The mask travels as a value under the clip's "mask" key; clip_mask reads it back from the
    // clip below.
    m.extra.set("mask", mask.to_value());
    put(p, m);
    app::TestView v = view(std::move(p));
    panels_of(v).mode = app::EditorMode::Advanced;
    selection_of(v).selected_clip = "m";
    const auto box = app::canvas_mask_box(v);
    ASSERT_TRUE(box);
    const auto corner = app::canvas_mask_resize_handle(v, box->box);
    // The mask covers the middle half of the clip, so its corner is 130 px right of and 73.125 px
    // below the centre: (390, 219.375).
    EXPECT_EQ(corner, (app::CanvasPoint{390, 219.375f}));
    // It hands out a copy read afresh from the project, so each check sees the state after the
    // last drag or undo.
    const auto mask_of = [&] { return *core::clip_mask(project_of(v).clips.at("m")); };

    // 10 px off the corner handle on both axes still grabs it; dragged onto the centre the mask stops at 2 %.
    drag(v, corner[0] + 10, corner[1] + 10, {{260, 146.25f}});
    // Resizing works about the mask's centre. With the pointer on that centre both sides would be
    // 0, and a mask of no size would hide everything and offer no handle to undo it by.
    EXPECT_FLOAT_EQ(mask_of().w, 0.02f);
    EXPECT_FLOAT_EQ(mask_of().h, 0.02f);
    EXPECT_FLOAT_EQ(mask_of().x, 0.5f) << "it stays centred";
    app::undo(v);
    // 11 px off falls through to the body test: outside the mask, the clip itself is moved.
    drag(v, corner[0] + 11, corner[1] + 11, {{corner[0] + 31, corner[1] + 11}});
    EXPECT_FLOAT_EQ(mask_of().w, 0.5f);
    // The press at (401, 230.375) is past the mask but still on the clip, so the 20 px to the
    // right go to the clip: x becomes about 0.538.
    EXPECT_NE(transform_of(v, "m").x, 0.5);
    app::undo(v);
    // Moved far outside, its centre stops at the clip's edge.
    drag(v, 260, 146.25f, {{2000, 146.25f}});
    // The mask's position is a fraction of its clip, so 1 is the clip's right edge. Half of the
    // mask stays on the clip and can be dragged back.
    EXPECT_FLOAT_EQ(mask_of().x, 1.0f);
    EXPECT_DOUBLE_EQ(transform_of(v, "m").x, 0.5) << "the clip stays";
}

// The presses build on each other: each one starts from the selection the one before it left, so
// their order matters.
TEST(CanvasPress, SelectionClicksDoublePressesAndPlayback) {
    core::Project p = landscape();
    put(p, small_media("m", "v1", 0.3, 0.5, 0.3));
    put(p, small_media("n", "v2", 0.7, 0.5, 0.3));
    core::TextClip t = text("t", "t1", 0.0, 5.0);
    t.transform.y = 0.15;
    put(p, t);
    app::TestView v = view(std::move(p));
    // "m" is centred at 156 px and "n" at 364 px. Both are 156 px wide and about 88 px high, which
    // leaves (260, 280) free as a spot where a press hits nothing.
    const float mx = 0.3f * 520, nx = 0.7f * 520, y = 146.25f;
    // Ctrl or Shift adds and keeps; a plain press on empty canvas clears.
    app::canvas_pointer_down(v, mx, y, 1, false);
    app::finish_canvas_drag(v);
    // The last argument stands for Ctrl or Shift being held.
    app::canvas_pointer_down(v, nx, y, 1, true);
    EXPECT_FALSE(stage_of(v).canvas.drag) << "a toggle press begins no drag";
    EXPECT_EQ(app::selected_clip_ids(v), (std::vector<std::string>{"m", "n"}));
    // A toggle press that misses leaves the group alone, so a slip while gathering clips doesn't
    // lose them.
    app::canvas_pointer_down(v, 260, 280, 1, true);
    EXPECT_EQ(app::selected_clip_ids(v).size(), 2u);
    // A double press on a video selects only it and moves it.
    app::canvas_pointer_down(v, nx, y, 2, false);
    // The press falls on a member of the group of two, yet the group isn't kept as it would be for
    // a single press.
    EXPECT_EQ(app::selected_clip_ids(v), (std::vector<std::string>{"n"}));
    EXPECT_TRUE(stage_of(v).canvas.drag);
    app::finish_canvas_drag(v);
    // On a title it asks for its words to be edited and moves nothing.
    app::canvas_pointer_down(v, 260, 0.15f * 292.5f, 2, false);
    EXPECT_EQ(selection_of(v).selected_clip, "t");
    // The press only raises this request. No drag may begin beside it, or a small slip of the hand
    // would move the title while its words are being edited.
    EXPECT_TRUE(stage_of(v).canvas.text_edit_wanted);
    EXPECT_FALSE(stage_of(v).canvas.drag);
    // A press on nothing while playing stops playback and clears the selection.
    playback_of(v).playing = true;
    app::canvas_pointer_down(v, 260, 280, 1, false);
    EXPECT_FALSE(playback_of(v).playing);
    EXPECT_FALSE(selection_of(v).selected_clip);
}

TEST(CanvasPress, LockedTracksAreNeverChanged) {
    core::Project p = landscape();
    // The third argument locks the text track. Both clips are centred at (260, 146.25), so the
    // press below has the locked title on top of the video.
    p.tracks = {track("v1"), track("t1", TrackKind::Text, true)};
    put(p, small_media("m", "v1", 0.5, 0.5, 1.0));
    core::TextClip t = text("t", "t1", 0.0, 5.0);
    put(p, t);
    app::TestView v = view(std::move(p));
    // The title on the locked track lets the press through to the video under it.
    app::canvas_pointer_down(v, 260, 146.25f, 1, false);
    EXPECT_EQ(selection_of(v).selected_clip, "m");
    // The press began a drag of the video. It is cancelled so that the next one starts from a
    // clean state.
    app::cancel_canvas_drag(v);

    // A group holding the locked title: the rest moves, the title stays, the notice says why.
    selection_of(v).selected_clip = "m";
    selection_of(v).also_selected = {"t"};
    // (100, 100) is on the full-size video and away from the title in the middle. 40 px bring the
    // video to about 0.577, out of reach of the centre snap.
    drag(v, 100, 100, {{140, 100}});
    EXPECT_DOUBLE_EQ(transform_of(v, "t").x, 0.5);
    EXPECT_NE(transform_of(v, "m").x, 0.5);
    EXPECT_EQ(edit_of(v).pending_notice, std::string(app::locked_track_notice));

    // Its handles grab nothing either.
    app::undo(v);
    // A press can't pick the locked title, but the selection can still hold it, so the lock has to
    // be checked again when a drag begins.
    selection_of(v).selected_clip = "t";
    selection_of(v).also_selected.clear();
    const std::string before = core::project_to_json(project_of(v));
    // The drag is begun directly, past the hit test that would have skipped the title. This shows
    // that the refusal sits in the start of the drag as well.
    app::begin_canvas_drag(v, "t", {}, 260, 146.25f);
    EXPECT_FALSE(stage_of(v).canvas.drag);
    EXPECT_EQ(core::project_to_json(project_of(v)), before);
}

TEST(CanvasZoomBox, ClicksBoxesCropsAndMisses) {
    struct Case {
        const char* what;
        // Press and release in canvas pixels. When they are less than 12 px apart on both axes it
        // is a click, and the zoom is centred on the press.
        float x0, y0, x1, y1;
        // The shares cut off the picture's sides. The expected box counts in the whole, uncropped
        // picture: corner to corner over a clip cropped by 0.1 all round gives 0.1, 0.1, 0.8, 0.8.
        core::Crop crop;
        bool made;
        // A 2x zoom shows half of each side, so a click at 0.5 gives 0.25 to 0.75. A click at 26
        // px, which is 0.05, would reach from -0.2 to 0.3; the part below 0 is cut off, leaving a
        // width of 0.3 rather than shifting the box.
        core::FocusBox box;
    };
    // The clip fills the 520 × 292.5 canvas.
    const Case cases[] = {
        {"a click makes a 2x zoom centred on it", 260, 146.25f, 260, 146.25f, {}, true, {0.25, 0.25, 0.5, 0.5}},
        {"11 x 11 is still a click", 260, 146.25f, 271, 157.25f, {}, true, {0.25, 0.25, 0.5, 0.5}},
        {"near an edge it is cut there", 26, 146.25f, 26, 146.25f, {}, true, {0.0, 0.25, 0.3, 0.5}},
        {"12 x 3 is used as drawn (then held to the smallest zoom box)",
         130,
         146.25f,
         142,
         149.25f,
         {},
         true,
         core::clamp_focus_box({0.25, 0.5, 12.0 / 520, 3.0 / 292.5})},
        {"the whole picture of a cropped clip", 0, 0, 520, 292.5f, {0.1, 0.1, 0.1, 0.1}, true, {0.1, 0.1, 0.8, 0.8}},
        {"outside the picture makes nothing", 600, 300, 700, 400, {}, false, {}},
    };
    // Each case gets its own project and view, so no zoom or box mode carries over from the one
    // before.
    for (const Case& c : cases) {
        core::Project p = landscape();
        core::MediaClip m = small_media("m", "v1", 0.5, 0.5, 1.0);
        m.crop = c.crop;
        put(p, m);
        app::TestView v = view(std::move(p));
        selection_of(v).selected_clip = "m";
        // With the mode on, the same press and moves draw a box instead of moving the selected
        // clip.
        app::toggle_zoom_box(v);
        ASSERT_EQ(timeline_of(v).focus.zoom_box.mode, app::ZoomBoxState::Mode::New) << c.what;
        // The 3 px dead zone of a clip drag doesn't swallow this one: a release on the spot still
        // makes a zoom.
        drag(v, c.x0, c.y0, {{c.x1, c.y1}});
        // The mode ends with the release even when nothing was made, so the next press moves clips
        // again.
        EXPECT_EQ(timeline_of(v).focus.zoom_box.mode, app::ZoomBoxState::Mode::Idle) << c.what;
        const auto& zooms = project_of(v).clips.at("m").get_if<core::MediaClip>()->focus_zooms;
        // The list may be absent or present and empty; both count as no zoom.
        EXPECT_EQ(zooms && !zooms->empty(), c.made) << c.what;
        // The checks above don't stop the test when they fail, so an empty list has to be ruled
        // out again before front() is called.
        if (!c.made || !zooms || zooms->empty()) continue;
        const auto& z = zooms->front();
        EXPECT_NEAR(z.x, c.box.x, 1e-6) << c.what;
        EXPECT_NEAR(z.y, c.box.y, 1e-6) << c.what;
        EXPECT_NEAR(z.w, c.box.w, 1e-6) << c.what;
        EXPECT_NEAR(z.h, c.box.h, 1e-6) << c.what;
    }
}

}  // namespace
}  // namespace canvas_ops_test
