// Diagram layouts as separate graphics, and arranging the selected graphics on headless views: each
// command is one undo step that Undo takes back byte for byte, commands with nothing to do record
// nothing, and clips on locked tracks stay as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/graphics/arrange.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/text_style.hpp"
#include "core/ops/queries.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "media/text/font_book.hpp"
#include "media/text/overlay.hpp"
#include "media/text/raster.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace graphics_arrange_test {
namespace {

using namespace opstest;

// The text track starts empty and stands first in the list, which makes it the front one. The clip
// on v1 lasts 20 s, so graphics placed in the first seconds always have a picture under them.
core::Project fixture() {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("v1", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, opstest::media("c1", "v1", 0.0, 20.0));
    return p;
}

// The graphic travels inside the clip's style value, so it has to be set on the TextStyle before
// to_value() is called. x and y are fractions of the frame: the centre for a box, but the starting
// point for a line.
core::TextClip graphic_clip(std::string id, std::string track_id, double start, double duration, core::Graphic g,
                            float x = 0.5f, float y = 0.5f) {
    core::TextClip t = text(std::move(id), std::move(track_id), start, duration);
    core::TextStyle style = core::TextStyle::default_style();
    style.graphic = g;
    t.style = style.to_value();
    t.transform.x = x;
    t.transform.y = y;
    return t;
}

// Both sizes are fractions of the frame, the width of its width and the height of its height. At x
// = 0.3 the default 0.2 wide box therefore covers 0.2 to 0.4.
core::Graphic box(float w = 0.2f, float h = 0.1f) {
    core::Graphic g;
    g.kind = core::GKind::Rect;
    g.w = w;
    g.h = h;
    return g;
}

// One undo step that Undo takes back byte for byte and Redo repeats.
template <class F>
void expect_one_step(app::Vexel& v, F&& command) {
    // Comparing the whole project as JSON also catches a change to a track or clip that the
    // calling test never looks at. The helper ends on the redone state, so a caller can go on to
    // check what the command did.
    const std::string before = core::project_to_json(project_of(v));
    const std::size_t steps = history_of(v).undo.size();
    command(v);
    // Checked before undo runs, because with no new step the undo would take back something older
    // or nothing. A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(history_of(v).undo.size(), steps + 1);
    const std::string after = core::project_to_json(project_of(v));
    ASSERT_NE(after, before);
    app::undo(v);
    EXPECT_EQ(core::project_to_json(project_of(v)), before);
    app::redo(v);
    EXPECT_EQ(core::project_to_json(project_of(v)), after);
}

// With the playhead at 1 s the shared end is 1 + 8 = 9 s, whatever delay each piece has. Pieces
// that come in later are therefore shorter.
TEST(AddDiagram, EveryPieceComesInAfterItsDelayAndAllEndEightSecondsOn) {
    app::TestView v = app::TestView(fixture());
    playback_of(v).playhead = 1.0;
    // The picker is opened here so that the check further down can show that adding a diagram
    // closes it.
    text_tool_of(v).anim_picker = app::AnimSide::in;
    // The expected count and delays come from the same function that describes the layout, so a
    // change to the layout's pieces does not break this test. Index 0 passed to add_diagram has to
    // mean the same Flow kind.
    const auto pieces = app::diagram_graphic_pieces(core::DiagramKind::Flow, core::FrameFormat::Portrait);
    ASSERT_GE(pieces.size(), 3u);
    const std::string empty = core::project_to_json(project_of(v));
    app::add_diagram(v, 0);
    ASSERT_EQ(history_of(v).undo.size(), 1u);

    const std::vector<std::string> ids = app::selected_clip_ids(v);
    ASSERT_EQ(ids.size(), pieces.size());
    // All the new pieces end up selected together, and the single selected clip has to be the
    // first of that list.
    EXPECT_EQ(ids.front(), *selection_of(v).selected_clip);
    std::size_t shapes = 0;
    for (const std::string& id : ids) {
        const core::Clip& c = project_of(v).clips.at(id);
        if (app::graphic_of_clip(c)) ++shapes;
        EXPECT_NEAR(c.start() + c.duration(), 9.0, 1e-9) << id;
    }
    EXPECT_GE(shapes, 3u);  // the boxes and arrows; the paper and labels are plain text clips
    // The pieces come in one after another: their starts are the playhead plus each delay, on frames.
    std::vector<double> starts;
    // Both lists are sorted before they are compared, so the order in which the pieces are
    // selected does not matter. A delay of 0.25 s would give 1.25 * 30 = 37.5, rounded to frame
    // 38, a start of about 1.267 s. The equal sizes asserted above keep the indexing in range.
    for (const std::string& id : ids) starts.push_back(project_of(v).clips.at(id).start());
    std::vector<double> wanted;
    for (const auto& piece : pieces) wanted.push_back(std::round((1.0 + piece.delay) * 30.0) / 30.0);
    std::sort(starts.begin(), starts.end());
    std::sort(wanted.begin(), wanted.end());
    for (std::size_t i = 0; i < wanted.size(); ++i) EXPECT_NEAR(starts[i], wanted[i], 1e-9);
    EXPECT_FALSE(text_tool_of(v).anim_picker);
    EXPECT_EQ(status_of(v).text, "Added \"Flow: A \u2192 B \u2192 C\": " + std::to_string(pieces.size()) +
                                     " pieces you can change one by one. They come in one after another.");
    // One Undo takes every piece away.
    app::undo(v);
    EXPECT_EQ(core::project_to_json(project_of(v)), empty);
}

// Placed at 2 s, the shared end is 10 s. A delay of 7.5 s starts at 9.5 and leaves 0.5 s. A delay
// of 7.95 s would leave only about 0.05 s, yet 0.1 s is expected: a piece keeps a shortest length
// instead of shrinking towards nothing.
TEST(AddDiagram, LatePiecesAreShortenedToEndWithTheOthers) {
    core::Project p = fixture();
    app::GraphicPiece late;
    late.text = "late";
    late.delay = 7.5;
    app::GraphicPiece later = late;
    later.delay = 7.95;
    const auto ids = app::place_diagram_pieces(p, {late, later}, 2.0);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NEAR(p.clips.at(ids[0]).start(), 9.5, 1e-9);
    EXPECT_NEAR(p.clips.at(ids[0]).duration(), 0.5, 1e-9);
    EXPECT_NEAR(p.clips.at(ids[1]).duration(), 0.1, 1e-9);
}

// The drawer has seven diagram pictures, so 7 is the first index past the last one. Such an index
// must leave no undo step and no status text behind, as well as no change to the project.
TEST(AddDiagram, AnUnknownKindChangesNothing) {
    app::TestView v = app::TestView(fixture());
    const std::string before = core::project_to_json(project_of(v));
    app::add_diagram(v, 7);
    EXPECT_EQ(core::project_to_json(project_of(v)), before);
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_TRUE(status_of(v).text.empty());
}

// Text tracks 0, 1 and 2 hold a title, a title and a box, all overlapping in time.
core::Project three_layers() {
    // The spans are 0 to 5, 1 to 6 and 2 to 5 s, so all three clips are on screen together from 2
    // to 5 s. Only clips that overlap in time matter to the layering, which is why each test here
    // starts from this stack.
    core::Project p = fixture();
    p.tracks = {track("a", TrackKind::Text), track("b", TrackKind::Text), track("c", TrackKind::Text),
                track("v1", TrackKind::Video)};
    put(p, text("title0", "a", 0.0, 5.0));
    put(p, text("title1", "b", 1.0, 5.0));
    put(p, graphic_clip("box", "c", 2.0, 3.0, box()));
    return p;
}

// A smaller index is nearer the front. The optional is dereferenced unchecked, so the clip must
// exist and sit on a track of this project.
std::size_t track_index(const core::Project& p, const std::string& clip) {
    return *core::track_position(p, p.clips.at(clip).track_id());
}

TEST(ArrangeGraphics, ForwardPassesOneTitleAtATimeAndBackComesBack) {
    app::TestView v = app::TestView(three_layers());
    app::select_only(v, "box");
    // One step forward passes just the nearest overlapping clip, title1, and stops behind title0
    // instead of jumping to the top.
    expect_one_step(v, [](app::Vexel& x) { app::arrange_graphics(x, true); });
    // A new track between the two titles; the box's old track, now empty, is gone.
    EXPECT_EQ(track_index(project_of(v), "title0"), 0u);
    EXPECT_EQ(track_index(project_of(v), "box"), 1u);
    EXPECT_EQ(track_index(project_of(v), "title1"), 2u);
    EXPECT_FALSE(project_of(v).track_by_id("c"));
    // Still four tracks: one was made for the box and its emptied one was dropped, so repeated
    // moves do not pile up empty tracks.
    EXPECT_EQ(project_of(v).tracks.size(), 4u);

    app::arrange_graphics(v, true);
    EXPECT_EQ(track_index(project_of(v), "box"), 0u);
    EXPECT_EQ(track_index(project_of(v), "title0"), 1u);
    // The box is now in front of both titles. A further move forward may only set the notice; an
    // undo step that changes nothing would make the next Undo seem to do nothing.
    const std::size_t steps = history_of(v).undo.size();
    app::arrange_graphics(v, true);
    EXPECT_EQ(status_of(v).text, app::already_in_front_text);
    EXPECT_EQ(history_of(v).undo.size(), steps);

    app::arrange_graphics(v, false);
    app::arrange_graphics(v, false);
    // Two moves back pass title0 and then title1. The order is compared instead of a fixed index,
    // since the box's first track is gone and it returns on another one.
    EXPECT_GT(track_index(project_of(v), "box"), track_index(project_of(v), "title1"));
    const std::string settled = core::project_to_json(project_of(v));
    app::arrange_graphics(v, false);
    EXPECT_EQ(status_of(v).text, app::already_behind_text);
    EXPECT_EQ(core::project_to_json(project_of(v)), settled);
}

TEST(ArrangeGraphics, SelectedClipsAreNoObstaclesAndLockedOnesStay) {
    // title1 lies under title0 and overlaps it from 1 to 5 s, so on its own it could move forward.
    // The box is behind both and does not stand in their way.
    core::Project p = three_layers();
    app::TestView v = app::TestView(p);
    // The two titles together: in front, only each other would be in the way, so nothing moves.
    app::select_clips(v, {"title1", "title0"});
    app::arrange_graphics(v, true);
    EXPECT_EQ(status_of(v).text, app::already_in_front_text);
    EXPECT_TRUE(history_of(v).undo.empty());

    // Index 2 is track c, the one that holds the box.
    p.tracks[2].locked = true;
    app::TestView locked = app::TestView(p);
    app::select_only(locked, "box");
    const std::string before = core::project_to_json(project_of(locked));
    // Moving forward would be possible without the lock, while moving back would find nothing to
    // pass. Both give the locked notice, so the lock is reported ahead of any message about
    // position.
    for (const bool front : {true, false}) {
        app::arrange_graphics(locked, front);
        EXPECT_EQ(core::project_to_json(project_of(locked)), before);
        EXPECT_EQ(status_of(locked).text, app::locked_track_notice);
    }
    EXPECT_TRUE(history_of(locked).undo.empty());
}

// The target is the box around both graphics: 0.2 to 0.8 across and 0.25 to 0.8 down. Each graphic
// is moved so that its own edge or middle meets that box, and only along the axis of the mode.
TEST(AlignGraphics, EachModeLinesUpTheBoxesOfTheSelection) {
    core::Project p = fixture();
    p.tracks = {track("a", TrackKind::Text), track("b", TrackKind::Text), track("v1", TrackKind::Video)};
    put(p, graphic_clip("g1", "a", 0.0, 5.0, box(0.2f, 0.1f), 0.3f, 0.3f));  // 0.2..0.4, 0.25..0.35
    put(p, graphic_clip("g2", "b", 0.0, 5.0, box(0.4f, 0.2f), 0.6f, 0.7f));  // 0.4..0.8, 0.6..0.8
    struct Case {
        app::AlignMode mode;
        double g1x, g1y, g2x, g2y;
    };
    // Positions are centres, so half a size separates them from the edges. Left puts g2 at 0.2 +
    // 0.2 = 0.4, right puts g1 at 0.8 - 0.1 = 0.7, top puts g2 at 0.25 + 0.1 = 0.35. Middle is
    // (0.25 + 0.8) / 2 = 0.525 for both, and bottom puts g1 at 0.8 - 0.05 = 0.75.
    const Case cases[] = {
        {app::AlignMode::left, 0.3, 0.3, 0.4, 0.7},       {app::AlignMode::centre, 0.5, 0.3, 0.5, 0.7},
        {app::AlignMode::right, 0.7, 0.3, 0.6, 0.7},      {app::AlignMode::top, 0.3, 0.3, 0.6, 0.35},
        {app::AlignMode::middle, 0.3, 0.525, 0.6, 0.525}, {app::AlignMode::bottom, 0.3, 0.75, 0.6, 0.7},
    };
    for (const Case& c : cases) {
        // A new view for each mode, because the expected numbers hold only from the starting
        // positions.
        app::TestView v = app::TestView(p);
        playback_of(v).playhead = 1.0;
        app::select_clips(v, {"g1", "g2"});
        expect_one_step(v, [&](app::Vexel& x) { app::align_graphics(x, c.mode); });
        const auto& t1 = *project_of(v).clips.at("g1").get_if<core::TextClip>();
        const auto& t2 = *project_of(v).clips.at("g2").get_if<core::TextClip>();
        EXPECT_NEAR(t1.transform.x, c.g1x, 1e-6) << static_cast<int>(c.mode);
        EXPECT_NEAR(t1.transform.y, c.g1y, 1e-6) << static_cast<int>(c.mode);
        EXPECT_NEAR(t2.transform.x, c.g2x, 1e-6) << static_cast<int>(c.mode);
        EXPECT_NEAR(t2.transform.y, c.g2y, 1e-6) << static_cast<int>(c.mode);
    }
    // One graphic alone has nothing to line up with.
    app::TestView v = app::TestView(p);
    app::select_only(v, "g1");
    app::align_graphics(v, app::AlignMode::left);
    EXPECT_TRUE(history_of(v).undo.empty());
}

// The rows and columns a graphic covers in the frame the export draws at time t.
struct DrawnBox {
    // It starts inside out, so the first drawn pixel sets all four edges. If nothing is drawn,
    // right stays at -1, left of the left edge. The edges are pixel indexes and include the last
    // drawn pixel.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
// Measures the result from pixels, independently of the boxes the align command works out for
// itself. The other clips' layers are removed first, since their pixels would widen the box. The
// buffer starts fully transparent, and a pixel counts once its alpha, the fourth byte, is above
// 127, about half covered.
DrawnBox drawn_box(const core::Project& p, const std::string& id, double t) {
    const auto [w, h] = p.settings.aspect.frame_size();
    std::vector<media::TextLayer> layers = media::text_overlays_at(p, t, std::nullopt);
    std::erase_if(layers, [&](const media::TextLayer& l) { return l.clip_id != id; });
    std::vector<std::uint8_t> frame(std::size_t(w) * h * 4, 0);
    media::draw_text_premultiplied(media::shared_font_book(), frame, w, h, layers);
    DrawnBox b;
    for (int y = 0; y < static_cast<int>(h); ++y)
        for (int x = 0; x < static_cast<int>(w); ++x)
            if (frame[(std::size_t(y) * w + x) * 4 + 3] > 127)
                b.left = std::min(b.left, x), b.top = std::min(b.top, y), b.right = std::max(b.right, x),
                b.bottom = std::max(b.bottom, y);
    return b;
}

TEST(AlignGraphics, BentLinesTurnedScaledAndMovingShapesLineUpByWhatIsDrawn) {
    core::Project p = fixture();
    // In a square frame a fraction means the same number of pixels both ways. Turned by 45
    // degrees, the 0.2 square then reaches 0.2 * 1.414 / 2, about 0.141, from its centre in each
    // direction.
    p.settings.aspect = core::FrameFormat::Square;
    p.tracks = {track("a", TrackKind::Text), track("b", TrackKind::Text), track("c", TrackKind::Text),
                track("v1", TrackKind::Video)};
    core::Graphic square = box(0.2f, 0.2f);
    square.round = 0.0f;  // square corners, so the turned corners are drawn where the box says
    // Turned a quarter of the way round, and scaled, which a graphic's picture does not follow.
    auto turned = graphic_clip("turned", "a", 0.0, 5.0, square, 0.3f, 0.5f);
    turned.transform.rotation = 45.0;
    turned.transform.scale = 2.0;
    put(p, turned);
    // A line from (0.5, 0.45) to (0.9, 0.45), bowed up: its curve tops out well above its ends.
    core::Graphic bow;
    bow.kind = core::GKind::Line;
    bow.dx = 0.4f;
    bow.bend = -0.5f;
    bow.thick = 0.004f;
    put(p, graphic_clip("line", "b", 0.0, 5.0, bow, 0.5f, 0.45f));
    // Keyed to glide up: at the playhead it is halfway between its keys.
    auto moving = graphic_clip("moving", "c", 0.0, 5.0, square, 0.6f, 0.8f);
    moving.keyframes = core::KeyframesMap{};
    (*moving.keyframes)["y"] = {core::Keyframe{0.0, 0.8, {}}, core::Keyframe{2.0, 0.6, {}}};
    put(p, moving);
    // Antialiased edges and the line's stroke reach a few pixels past the measured box.
    constexpr int slack = 6;
    // The member pointer picks the one edge that a mode lines up. The keyed shape is missing from
    // the top case because its y follows its keys and cannot be brought up to the others.
    const struct {
        app::AlignMode mode;
        int DrawnBox::*edge;
        std::vector<std::string> lined_up;
    } cases[] = {
        {app::AlignMode::right, &DrawnBox::right, {"turned", "line", "moving"}},
        {app::AlignMode::left, &DrawnBox::left, {"turned", "line", "moving"}},
        {app::AlignMode::top, &DrawnBox::top, {"turned", "line"}},
        // The keyed shape is the lowest where the playhead shows it; its keys hold it there.
        {app::AlignMode::bottom, &DrawnBox::bottom, {"turned", "line", "moving"}},
    };
    for (const auto& c : cases) {
        app::TestView v = app::TestView(p);
        playback_of(v).playhead = 1.0;
        app::select_clips(v, {"turned", "line", "moving"});
        app::align_graphics(v, c.mode);
        // Drawing at 1 s has to match the playhead used for aligning, or the moving shape would be
        // measured somewhere else on its path. The first clip's edge serves as the reference for
        // the rest.
        const int first = drawn_box(project_of(v), c.lined_up[0], 1.0).*c.edge;
        for (const std::string& id : c.lined_up)
            EXPECT_NEAR(drawn_box(project_of(v), id, 1.0).*c.edge, first, slack)
                << id << " after lining up in mode " << static_cast<int>(c.mode);
    }
}

// Starts count from the earliest clip, 2.0 s, in steps of 0.4 s: 2.4 s is frame 72 and 2.8 s is
// frame 84 at 30 frames a second. C began at 5 s, so clips are also pulled earlier to close up the
// row.
TEST(StaggerGraphics, ABAndCRestartFourTenthsApartOnFrames) {
    core::Project p = fixture();
    p.tracks = {track("a", TrackKind::Text), track("b", TrackKind::Text), track("c", TrackKind::Text),
                track("v1", TrackKind::Video)};
    put(p, graphic_clip("A", "a", 2.0, 1.0, box()));
    put(p, graphic_clip("B", "b", 2.0, 1.0, box()));
    put(p, graphic_clip("C", "c", 5.0, 1.0, box()));
    const std::vector<std::string> ids{"A", "B", "C"};
    const auto [count, first] = app::stagger_clips(p, ids);
    EXPECT_EQ(count, 3u);
    EXPECT_DOUBLE_EQ(first, 2.0);
    EXPECT_DOUBLE_EQ(p.clips.at("A").start(), 2.0);
    EXPECT_DOUBLE_EQ(p.clips.at("B").start(), 72.0 / 30.0);
    EXPECT_DOUBLE_EQ(p.clips.at("C").start(), 84.0 / 30.0);

    // One clip only goes onto the frame grid: a step only when that moved it.
    app::TestView v = app::TestView(fixture());
    // Putting the clip straight into the project records no undo step, so the history stays empty
    // unless the command adds to it. A start of 1 s is frame 30 exactly, so nothing has to move
    // and playback does not start either.
    put(project_of(v), graphic_clip("solo", "t1", 1.0, 1.0, box()));
    app::select_only(v, "solo");
    app::stagger_graphics(v);
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_FALSE(playback_of(v).playing);
}

TEST(DuplicateGraphics, CopiesLandALittleRightAndBelowAndAreSelected) {
    app::TestView v = app::TestView(fixture());
    put(project_of(v), graphic_clip("g", "t1", 1.0, 2.5, box(), 0.5f, 0.5f));
    app::select_only(v, "g");
    const std::string before = core::project_to_json(project_of(v));
    app::duplicate_graphics(v);
    ASSERT_EQ(history_of(v).undo.size(), 1u);
    ASSERT_TRUE(selection_of(v).selected_clip);
    const std::string copy = *selection_of(v).selected_clip;
    ASSERT_NE(copy, "g");
    const auto& t = *project_of(v).clips.at(copy).get_if<core::TextClip>();
    // The copy moves by 0.03 across and 0.03 * 1080 / 1920 = 0.016875 down, the same distance in
    // pixels both ways in a tall frame. t refers into the live project, so it is read before the
    // undo that removes the copy.
    EXPECT_NEAR(t.transform.x, 0.53, 1e-6);
    EXPECT_NEAR(t.transform.y, 0.516875, 1e-6);
    EXPECT_DOUBLE_EQ(t.duration, 2.5);
    EXPECT_EQ(t.style, project_of(v).clips.at("g").get_if<core::TextClip>()->style);
    app::undo(v);
    EXPECT_EQ(core::project_to_json(project_of(v)), before);
    app::redo(v);
    app::select_only(v, "g");

    // Nothing selected: nothing happens.
    app::clear_selection(v);
    // The history already holds the redone duplicate, so the three commands are compared with the
    // count at this point, not with zero.
    const std::size_t steps = history_of(v).undo.size();
    app::duplicate_graphics(v);
    app::stagger_graphics(v);
    app::align_graphics(v, app::AlignMode::top);
    EXPECT_EQ(history_of(v).undo.size(), steps);
}

}  // namespace
}  // namespace graphics_arrange_test
