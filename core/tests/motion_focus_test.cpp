/*
 * Checks how stored focus zooms become a moving view, and how editing commands keep the stored
 * list valid. The plan tests turn a list into a FocusPlan sorted by start and free of overlaps,
 * ask focus_phase_at for the phase at a time, and ask focus_zoom_rect and focus_view_at for the
 * resulting view. The edit tests call functions that change a Project in place and report whether
 * anything changed. Locked tracks, unknown ids and impossible times must leave the project equal
 * to its earlier copy.
 */
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ids.hpp"
#include "core/motion/focus.hpp"
#include "core/motion/focus_edit.hpp"
#include "core/tests/motion_support.hpp"

namespace {

using namespace core;
using namespace motiontest;
using Kind = FocusPhase::Kind;

// The default box is the middle half of the picture, which gives a zoom factor of 1 / 0.5 = 2.
// Times are in seconds, and the eases lie outside start..end.
FocusZoom zoom(std::string id, double start, double end, double in = 0.6, double out = 0.6) {
    FocusZoom z;
    z.id = std::move(id);
    z.start = start;
    z.end = end;
    z.x = 0.25;
    z.y = 0.25;
    z.w = 0.5;
    z.h = 0.5;
    z.zoom_in = in;
    z.zoom_out = out;
    return z;
}

// The optional is dereferenced unchecked, so callers must pass zooms that yield a plan.
FocusPlan plan_of(std::vector<FocusZoom> zooms, Crop crop = {}) { return *focus_plan_of(zooms, crop, 1.0, 1.0); }

TEST(MotionFocusPlan, PhasesOfOneZoom) {
    const FocusPlan plan = plan_of({zoom("a", 2, 4)});
    struct Case {
        double t;
        FocusPhase want;
    };
    // With a 0.6 s ease, In runs from 1.4 to 2.0. At 1.85 the progress is 0.75, giving 1 - 0.5 x
    // 0.5^3 = 0.9375. At 4.15 a quarter of the way out is done, giving 4 x 0.25^3 = 0.0625. Hold
    // includes both the start and the end time.
    const Case cases[] = {
        {1.4, {}},
        {1.7, {Kind::In, 0, 0, 0.5}},
        {1.85, {Kind::In, 0, 0, 1.0 - 0.5 * std::pow(2 - 2 * 0.75, 3)}},
        {2.0, {Kind::Hold, 0, 0, 0}},
        {4.0, {Kind::Hold, 0, 0, 0}},
        {4.15, {Kind::Out, 0, 0, 4 * 0.25 * 0.25 * 0.25}},
        {4.6, {}},
    };
    for (const Case& c : cases) {
        // Only the kind and the eased amount are compared; the two indices in the table are not
        // checked here.
        const FocusPhase got = focus_phase_at(plan, c.t);
        EXPECT_EQ(got.kind, c.want.kind) << c.t;
        EXPECT_NEAR(got.a, c.want.a, 1e-9) << c.t;
    }
}

TEST(MotionFocusPlan, PhasesBetweenZooms) {
    // The first zoom without an ease-in shows nothing before its start; a later one jumps in.
    const FocusPlan jumps = plan_of({zoom("a", 1, 2, 0, 0.6), zoom("b", 10, 11, 0, 0.6)});
    EXPECT_EQ(focus_phase_at(jumps, 0.99).kind, Kind::None);
    EXPECT_EQ(focus_phase_at(jumps, 1.0).kind, Kind::Hold);
    EXPECT_EQ(focus_phase_at(jumps, 9.99).kind, Kind::None);
    // Both indices name the zoom being held, here the second.
    EXPECT_EQ(focus_phase_at(jumps, 10.0), (FocusPhase{Kind::Hold, 1, 1, 0}));

    // 0.6 + 0.6 > 0.5: a straight pan with the second zoom's ease.
    std::vector<FocusZoom> close = {zoom("a", 1, 3), zoom("b", 3.5, 5)};
    // Gentle differs from the first zoom's Normal, so the result shows whose ease is used: a
    // quarter of the way through, Gentle gives 0.146 and Normal would give 0.0625.
    close[1].ease = ZoomEase::Gentle;
    const FocusPhase pan = focus_phase_at(plan_of(close), 3.125);
    EXPECT_EQ(pan.kind, Kind::Between);
    EXPECT_EQ(pan.j, 1u);
    EXPECT_NEAR(pan.a, 0.5 - 0.5 * std::cos(M_PI * 0.25), 1e-12);

    // A gap of exactly 1.2: out, nothing at the meeting point, then in.
    const FocusPlan apart = plan_of({zoom("a", 1, 3), zoom("b", 4.2, 5)});
    // The eases fill the gap exactly, 3.0 to 3.6 and 3.6 to 4.2, so they need no direct pan.
    EXPECT_EQ(focus_phase_at(apart, 3.3).kind, Kind::Out);
    EXPECT_EQ(focus_phase_at(apart, 3.6).kind, Kind::None);
    EXPECT_EQ(focus_phase_at(apart, 3.9).kind, Kind::In);

    // Stored zooms that overlap play one after the other.
    const FocusPlan overlapping = plan_of({zoom("b", 2, 5), zoom("a", 0, 3), zoom("c", 1, 2)});
    // Sorted by start the order is a, c, b. Zoom c lies wholly inside a, so it shrinks to zero
    // length at 3.0 but stays in the plan, which keeps the count at 3.
    ASSERT_EQ(overlapping.zooms.size(), 3u);
    EXPECT_EQ(overlapping.zooms[0].id, "a");
    EXPECT_EQ(overlapping.zooms[1].id, "c");
    EXPECT_EQ(overlapping.zooms[1].start, 3.0);
    EXPECT_EQ(overlapping.zooms[1].end, 3.0);
    EXPECT_EQ(overlapping.zooms[2].start, 3.0);
    EXPECT_EQ(overlapping.zooms[2].end, 5.0);
}

TEST(MotionFocusPlan, EasesFactorsAndCropMapping) {
    // Normal is cubic, 4 x 0.25^3, and Snappy rises with the fifth power, 16 x 0.25^5. Progress
    // outside 0..1 is clamped first.
    EXPECT_EQ(focus_ease(ZoomEase::Normal, 0.25), 0.0625);
    EXPECT_EQ(focus_ease(ZoomEase::Snappy, 0.25), 0.015625);
    EXPECT_EQ(focus_ease(ZoomEase::Gentle, -0.5), 0.0);
    EXPECT_EQ(focus_ease(ZoomEase::Snappy, 1.5), 1.0);
    for (ZoomEase e : {ZoomEase::Gentle, ZoomEase::Normal, ZoomEase::Snappy})
        EXPECT_NEAR(focus_ease(e, 0.5), 0.5, 1e-15);

    FocusZoom a = zoom("a", 0, 1);
    FocusZoom b = zoom("b", 0, 1);
    b.w = 0.25;
    b.h = 0.3;
    // The larger side limits a box's factor, so b gives 1 / 0.3 = 3.33 and beats a's 2. With no
    // zooms the answer is 1, meaning no enlargement.
    EXPECT_EQ(focus_max_zoom(std::vector<FocusZoom>{a, b}), 1.0 / 0.3);
    EXPECT_EQ(focus_max_zoom(std::vector<FocusZoom>{}), 1.0);
    b.w = 0.1;
    b.h = 0.1;
    // 1 / 0.1 would be 10; the factor is capped at 6.
    EXPECT_EQ(zoom_factor(b), 6.0);

    // A box entirely in the cropped-away left half lands on the crop's edge with the smallest size.
    FocusZoom hidden = zoom("h", 0, 1);
    hidden.x = 0.1;
    hidden.w = 0.2;
    hidden.path = {{0.5, 0.75, 2.0}};
    const FocusPlan cropped = plan_of({hidden}, Crop{0, 0, 0, 0.5});
    // The crop removes the left 0.5. The box spans 0.1 to 0.3, so both edges clamp to 0 and the
    // empty width is raised to 0.01. The path point maps to (0.75 - 0.5) / 0.5 = 0.5, and its y of
    // 2.0 is held to 1.
    EXPECT_EQ(cropped.zooms[0].x, 0.0);
    EXPECT_EQ(cropped.zooms[0].w, 0.01);
    EXPECT_EQ(cropped.zooms[0].path[0], (PathPoint{0.5, 0.5, 1.0}));

    MediaClip plain = clip_of(5);
    EXPECT_FALSE(focus_plan(plain, 1, 1).has_value());
    // An empty list must behave like no list at all: neither gives a plan.
    plain.focus_zooms.emplace();
    EXPECT_FALSE(focus_plan(plain, 1, 1).has_value());

    // A 1920 x 1080 picture fitted into a portrait frame spans the width and 0.316 of the height.
    const auto [ex, ey] = focus_extent(1920, 1080, Crop{}, 1080, 1920);
    // The fitted picture is 1080 wide and 1080 x 1080 / 1920 = 607.5 tall.
    EXPECT_NEAR(ex, 1.0, 1e-12);
    EXPECT_NEAR(ey, (1080.0 * 1080.0 / 1920.0) / 1920.0, 1e-12);
}

TEST(MotionFocusPlan, ViewsOfZooms) {
    const FocusView base{0.5, 0.5, 1.0};
    FocusZoom small = zoom("s", 2, 4);
    small.x = small.y = 0.45;
    small.w = small.h = 0.1;
    // A box 0.1 wide in a picture shown whole zooms 6, not 10.
    EXPECT_EQ(focus_zoom_rect(plan_of({small}), 0, 3, base), (FocusView{0.5, 0.5, 6.0}));

    FocusZoom whole = zoom("w", 2, 4);
    whole.x = whole.y = 0;
    whole.w = whole.h = 1;
    EXPECT_EQ(focus_zoom_rect(plan_of({whole}), 0, 3, base), base);

    // At the picture's corner the centre is held so that no border shows: the box is not centred.
    FocusZoom corner = small;
    corner.x = corner.y = 0;
    // Centring this box would need 0.5 - 6 x (0.05 - 0.5) = 3.2, which would leave a 0.2 wide
    // border at the left. At scale 6 a centre of 3.0 puts the picture's edge exactly on the
    // frame's edge.
    EXPECT_EQ(focus_zoom_rect(plan_of({corner}), 0, 3, base), (FocusView{3.0, 3.0, 6.0}));

    // A picture overhanging the right edge: only the visible 0.3..1 counts, and stays covered.
    const FocusView over{0.8, 0.5, 1.0};
    FocusZoom box = zoom("o", 2, 4);
    box.x = box.y = 0.6;
    box.w = box.h = 0.35;
    const FocusView v = focus_zoom_rect(plan_of({box}), 0, 3, over);
    // The visible part is 0.7 wide and the box 0.35, so the scale is 0.7 / 0.35 = 2, not 1 / 0.35.
    EXPECT_NEAR(v.scale, 2.0, 1e-12);
    EXPECT_LE(v.x - v.scale / 2, 0.3 + 1e-12);
    EXPECT_GE(v.x + v.scale / 2, 1.0 - 1e-12);

    // Following aims at the path, its first point before it starts; an empty path aims at the box.
    FocusZoom follow = zoom("f", 2, 4);
    follow.follow = true;
    follow.path = {{5, 0.4, 0.5}, {6, 0.6, 0.5}};
    const FocusView aimed = focus_zoom_rect(plan_of({follow}), 0, 3, base);
    // At time 3 the path has not begun, so its first point at 0.4 is used: 0.5 + 2 x 0.1 = 0.7.
    EXPECT_NEAR(aimed.x, 0.5 - 2.0 * (0.4 - 0.5), 1e-12);
    follow.path.clear();
    EXPECT_EQ(focus_zoom_rect(plan_of({follow}), 0, 3, base).x, 0.5);

    // Easing in blends from the base view: halfway at the middle of the ease.
    const FocusPlan plan = plan_of({small});
    const FocusView mid = focus_view_at(plan, 1.7, base);
    // The ease runs from 1.4 to 2.0, so 1.7 gives 0.5, and 1 + 0.5 x (6 - 1) = 3.5.
    EXPECT_NEAR(mid.scale, 3.5, 1e-12);
    EXPECT_EQ(focus_view_at(plan, 1.0, base), base);
    EXPECT_EQ(focus_view_at(plan, 3.0, base).scale, 6.0);
}

class MotionFocusEdit : public ::testing::Test {
protected:
    Project project_with_zooms(double duration, std::vector<FocusZoom> zooms, bool locked = false) {
        MediaClip clip = clip_of(duration);
        // An empty list leaves the optional unset, so tests can tell whether a refused edit
        // created one.
        if (!zooms.empty()) clip.focus_zooms = std::move(zooms);
        return project_with(clip, locked);
    }
    // The clip must have a zoom list, or this dereferences an empty optional. The reference points
    // into the project, so fetch it again after an edit.
    static const std::vector<FocusZoom>& zooms(const Project& p) { return *media_in(p, "c1").focus_zooms; }
    // gtest builds a new fixture for each test, so the seed object is also made anew and ends with
    // it.
    ScopedIdSeed seed{7};
};

TEST_F(MotionFocusEdit, AddFindsFreeRoom) {
    struct Case {
        const char* what;
        double duration;
        std::vector<FocusZoom> existing;
        double t;
        std::optional<std::pair<double, double>> want;
    };
    // A new zoom lasts 2 s if there is room and at least 0.3 s. Asked for at 9.8 in a 10 s clip,
    // it has only 0.2 s left, so its start moves back to 9.7. A time inside an existing zoom moves
    // to that zoom's end, and the following zoom cuts the length.
    const std::vector<Case> cases = {
        {"empty clip", 10, {}, 5, std::pair{5.0, 7.0}},
        {"near the end", 10, {}, 9, std::pair{9.0, 10.0}},
        {"moved back for 0.3 s", 10, {}, 9.8, std::pair{9.7, 10.0}},
        {"clip too short", 0.2, {}, 0.1, std::nullopt},
        {"after a covering zoom", 10, {zoom("z", 2, 4)}, 3, std::pair{4.0, 6.0}},
        {"between zooms", 10, {zoom("z", 2, 4), zoom("n", 5, 6)}, 3, std::pair{4.0, 5.0}},
        {"past the end", 10, {}, 42, std::pair{9.7, 10.0}},
    };
    for (const Case& c : cases) {
        Project p = project_with_zooms(c.duration, c.existing);
        const std::optional<std::string> id = add_focus_zoom(p, "c1", c.t, {0.9, 0.0, 0.3, 0.05});
        ASSERT_EQ(id.has_value(), c.want.has_value()) << c.what;
        if (!id) {
            // A failed add must not leave an empty list behind on a clip that had none.
            EXPECT_EQ(media_in(p, "c1").focus_zooms.has_value(), !c.existing.empty()) << c.what;
            continue;
        }
        const auto& list = zooms(p);
        // The new zoom is inserted in start order, not appended, so it is looked up by id.
        const auto it = std::find_if(list.begin(), list.end(), [&](const FocusZoom& z) { return z.id == *id; });
        ASSERT_NE(it, list.end());
        EXPECT_NEAR(it->start, c.want->first, 1e-12) << c.what;
        EXPECT_NEAR(it->end, c.want->second, 1e-12) << c.what;
        EXPECT_EQ(it->id.size(), 10u);
        EXPECT_EQ(it->zoom_in, 0.6);
        EXPECT_EQ(it->ease, ZoomEase::Normal);
        EXPECT_NEAR(it->x, 0.7, 1e-12) << c.what;  // w 0.3 keeps the box inside
        EXPECT_NEAR(it->h, 1.0 / 6.0, 1e-12) << c.what;
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                                   [](const FocusZoom& a, const FocusZoom& b) { return a.start < b.start; }));
    }
}

TEST_F(MotionFocusEdit, RefusedEditsChangeNothing) {
    Project locked = project_with_zooms(10, {zoom("z", 2, 4)}, true);
    const Project before = locked;
    EXPECT_FALSE(add_focus_zoom(locked, "c1", 5, {}).has_value());
    EXPECT_FALSE(remove_focus_zooms(locked, "c1", "z"));
    EXPECT_FALSE(move_focus_zoom(locked, "c1", "z", 1));
    EXPECT_FALSE(set_focus_zoom_ease(locked, "c1", "z", ZoomEase::Snappy));
    EXPECT_EQ(auto_focus_zooms(locked, "c1", CursorTrack{}, false), 0u);
    EXPECT_EQ(locked, before);

    Project p = project_with_zooms(10, {zoom("z", 2, 4)});
    EXPECT_FALSE(set_focus_zoom_ease(p, "nope", "z", ZoomEase::Snappy));
    EXPECT_FALSE(set_focus_zoom_ease(p, "c1", "nope", ZoomEase::Snappy));
    // The setters return true only when a stored value really changes.
    EXPECT_FALSE(set_focus_zoom_ease(p, "c1", "z", ZoomEase::Normal));  // already normal: nothing changed
    EXPECT_FALSE(move_focus_zoom(p, "c1", "z", std::nan("")));
    EXPECT_TRUE(set_focus_zoom_ease(p, "c1", "z", ZoomEase::Snappy));

    TextClip text;
    text.id = "t";
    p.clips.emplace("t", Clip(text));
    // The clip exists but is not a media clip, so it cannot hold zooms.
    EXPECT_FALSE(add_focus_zoom(p, "t", 1, {}).has_value());
}

TEST_F(MotionFocusEdit, RemoveMoveAndResize) {
    Project p = project_with_zooms(10, {zoom("a", 2, 4), zoom("b", 6, 7)});
    EXPECT_FALSE(remove_focus_zooms(p, "c1", "x"));
    EXPECT_TRUE(remove_focus_zooms(p, "c1", "b"));

    FocusZoom pathed = zoom("a", 2, 4);
    pathed.path = {{2.5, 0.5, 0.5}};
    Project m = project_with_zooms(10, {pathed});
    EXPECT_TRUE(move_focus_zoom(m, "c1", "a", 9));
    // The zoom keeps its 2 s length, so 8 is the latest start in a 10 s clip. Path times move by
    // the same 6 s, taking 2.5 to 8.5.
    EXPECT_EQ(zooms(m)[0].start, 8.0);
    EXPECT_EQ(zooms(m)[0].end, 10.0);
    EXPECT_EQ(zooms(m)[0].path[0].t, 8.5);
    EXPECT_TRUE(move_focus_zoom(m, "c1", "a", -1));
    EXPECT_EQ(zooms(m)[0].start, 0.0);

    Project n = project_with_zooms(10, {zoom("a", 1, 3), zoom("b", 5, 6)});
    EXPECT_TRUE(move_focus_zoom(n, "c1", "a", 4.5));  // stops against the next zoom
    EXPECT_EQ(zooms(n)[0].start, 3.0);
    EXPECT_EQ(zooms(n)[0].end, 5.0);
    Project squeezed = project_with_zooms(10, {zoom("a", 1, 3), zoom("m", 2.5, 4.5), zoom("b", 4, 6)});
    EXPECT_TRUE(move_focus_zoom(squeezed, "c1", "m", 3.5));  // room 3..4 is shorter than 2 s
    // When the room between the neighbours is too short, the zoom starts at the earlier
    // neighbour's end.
    EXPECT_EQ(zooms(squeezed)[1].start, 3.0);

    Project r = project_with_zooms(10, {zoom("a", 2, 4), zoom("b", 5, 6)});
    EXPECT_TRUE(resize_focus_zoom(r, "c1", "a", ZoomEdge::End, 2.1));
    // The end cannot come closer than 0.3 s to the start, so 2.1 becomes 2.3. Beyond that, the
    // next zoom and the clip's start are the limits.
    EXPECT_NEAR(zooms(r)[0].end, 2.3, 1e-12);
    EXPECT_TRUE(resize_focus_zoom(r, "c1", "a", ZoomEdge::End, 8));
    EXPECT_EQ(zooms(r)[0].end, 5.0);
    EXPECT_TRUE(resize_focus_zoom(r, "c1", "a", ZoomEdge::Start, -3));
    EXPECT_EQ(zooms(r)[0].start, 0.0);

    // No valid time (a zoom 0.2 s long right after its neighbour): the zoom stays as it is.
    Project tight = project_with_zooms(10, {zoom("a", 1, 3), zoom("s", 3, 3.2), zoom("b", 3.25, 4)});
    const Project before = tight;
    // The start would have to be at least 3.0, where a ends, and at most 3.2 - 0.3 = 2.9. The end
    // fails likewise: at least 3.3 but at most 3.25.
    EXPECT_FALSE(resize_focus_zoom(tight, "c1", "s", ZoomEdge::Start, 2.5));
    EXPECT_FALSE(resize_focus_zoom(tight, "c1", "s", ZoomEdge::End, 3.9));
    EXPECT_EQ(tight, before);
}

TEST_F(MotionFocusEdit, RemovingTheLastZoomDropsTheList) {
    Project p = project_with_zooms(10, {zoom("a", 2, 4)});
    EXPECT_TRUE(remove_focus_zooms(p, "c1", "a"));
    // The optional itself is cleared, so the saved project has no key for it either.
    EXPECT_FALSE(media_in(p, "c1").focus_zooms.has_value());
    EXPECT_EQ(project_to_json(p).find("focusZooms"), std::string::npos);
}

TEST_F(MotionFocusEdit, BoxAndLevel) {
    EXPECT_EQ(clamp_focus_box({0.9, 0.2, 0.3, 0.05}), (FocusBox{0.7, 0.2, 0.3, 1.0 / 6.0}));
    // A NaN position becomes 0 and a NaN size the minimum 1/6. Sizes are settled before positions:
    // height 2 becomes 1, which leaves y no value but 0.
    EXPECT_EQ(clamp_focus_box({std::nan(""), 0.2, std::nan(""), 2}), (FocusBox{0.0, 0.0, 1.0 / 6.0, 1.0}));

    Project p = project_with_zooms(10, {zoom("a", 2, 4)});  // box 0.25..0.75, zoom 2
    EXPECT_FALSE(set_focus_zoom_level(p, "c1", "a", 2));    // already level 2
    EXPECT_TRUE(set_focus_zoom_level(p, "c1", "a", 4));
    EXPECT_NEAR(zooms(p)[0].w, 0.25, 1e-12);
    // Changing the level keeps the box's centre: 0.5 - 0.25 / 2 = 0.375.
    EXPECT_NEAR(zooms(p)[0].x, 0.375, 1e-12);
    EXPECT_TRUE(set_focus_zoom_level(p, "c1", "a", 10));  // treated as 6
    EXPECT_NEAR(zooms(p)[0].w, 1.0 / 6.0, 1e-12);
    EXPECT_NEAR(zooms(p)[0].x + zooms(p)[0].w / 2, 0.5, 1e-12);

    EXPECT_TRUE(set_focus_zoom_box(p, "c1", "a", {0.95, 0.95, 0.5, 0.5}));
    EXPECT_EQ(zooms(p)[0].x, 0.5);
    EXPECT_EQ(zooms(p)[0].y, 0.5);
}

TEST_F(MotionFocusEdit, FollowAndReverse) {
    CursorTrack track;
    // Steps of 0.125 are exact in binary, so the path times below can be compared with EXPECT_EQ.
    for (int i = 0; i <= 80; ++i) track.samples.push_back({i * 0.125, 0.3, 0.7});
    Project p = project_with_zooms(10, {zoom("a", 2, 4)});
    EXPECT_TRUE(set_focus_zoom_follow(p, "c1", "a", &track, true));
    const FocusZoom& z = zooms(p)[0];
    EXPECT_TRUE(z.follow);
    ASSERT_FALSE(z.path.empty());
    // Samples from start - zoomIn - 0.3 = 1.1 to end + zoomOut + 0.3 = 4.9.
    EXPECT_EQ(z.path.front().t, 1.125);
    EXPECT_EQ(z.path.back().t, 4.875);
    // Samples 9 to 39 lie inside the window, both included, which makes 31.
    EXPECT_EQ(z.path.size(), 31u);
    EXPECT_TRUE(set_focus_zoom_follow(p, "c1", "a", &track, false));
    EXPECT_TRUE(zooms(p)[0].path.empty());
    // Following without a track is allowed: the flag is set and the path stays empty, in which
    // case the view aims at the box.
    EXPECT_TRUE(set_focus_zoom_follow(p, "c1", "a", nullptr, true));
    EXPECT_TRUE(zooms(p)[0].follow);
    EXPECT_TRUE(zooms(p)[0].path.empty());

    MediaClip clip = clip_of(10);
    FocusZoom r = zoom("r", 2, 3, 0.6, 1.0);
    r.path = {{2, 0.1, 0.1}, {3, 0.2, 0.2}};
    clip.focus_zooms = {zoom("late", 8, 9), r};
    reverse_focus_zooms(clip);
    // Times mirror as 10 - t, so 2..3 becomes 7..8 and the eases swap. Zoom "late" moves to 1..2,
    // so the list order must flip as well to stay sorted.
    const FocusZoom& back = (*clip.focus_zooms)[1];
    EXPECT_EQ(back.id, "r");
    EXPECT_EQ(back.start, 7.0);
    EXPECT_EQ(back.end, 8.0);
    EXPECT_EQ(back.zoom_in, 1.0);
    EXPECT_EQ(back.zoom_out, 0.6);
    EXPECT_EQ(back.path, (std::vector<PathPoint>{{7, 0.2, 0.2}, {8, 0.1, 0.1}}));
    EXPECT_EQ((*clip.focus_zooms)[0].id, "late");
}

TEST_F(MotionFocusEdit, AutomaticZoomsReplaceOnlyTheirOwn) {
    CursorTrack track;
    track.clicks_captured = true;
    track.clicks = {{1.0, 0.5, 0.5}, {5.0, 0.2, 0.2}, {8.0, 0.8, 0.8}};
    Project p = project_with_zooms(10, {zoom("hand", 4.5, 6)});  // covers the second click's zoom
    // The return value counts the zooms added. The click at 5.0 falls inside the handmade zoom and
    // gets none.
    EXPECT_EQ(auto_focus_zooms(p, "c1", track, false), 2u);
    ASSERT_EQ(zooms(p).size(), 3u);
    EXPECT_TRUE(has_auto_focus_zooms(media_in(p, "c1")));
    const std::vector<FocusZoom> first = zooms(p);

    // A second run removes its earlier automatic zooms before adding, so the result has the same
    // times under new ids instead of growing.
    EXPECT_EQ(auto_focus_zooms(p, "c1", track, false), 2u);
    const std::vector<FocusZoom> second = zooms(p);
    ASSERT_EQ(second.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(second[i].start, first[i].start);
        EXPECT_EQ(second[i].end, first[i].end);
        EXPECT_EQ(second[i].automatic, first[i].automatic);
        if (second[i].automatic) {
            EXPECT_NE(second[i].id, first[i].id);
        }
    }
    EXPECT_EQ(second[1].id, "hand");

    CursorTrack none;
    none.clicks_captured = true;
    // Zero here does not mean nothing happened: the old automatic zooms are gone and only the
    // handmade one remains.
    EXPECT_EQ(auto_focus_zooms(p, "c1", none, false), 0u);
    EXPECT_EQ(zooms(p).size(), 1u);
}

}  // namespace
