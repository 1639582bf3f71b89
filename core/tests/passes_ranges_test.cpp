// Removed time ranges, lane orders, clip selections of the edits, and ripple timing.

#include <gtest/gtest.h>

#include <cmath>

#include "core/passes/overlap.hpp"
#include "core/passes/ranges.hpp"
#include "core/passes/selection.hpp"
#include "core/passes/timing.hpp"
#include "core/tests/passes_support.hpp"

namespace passtest {

TEST(PassesRanges, SnapDropsShortRangesAndNaN) {
    // At 30 fps 1.01 s is frame 30.3 and snaps to 30. The first end, frame 30.45, snaps to 30 too
    // and leaves nothing. The second end, 30.6, snaps to 31 and the third, 31.8, to 32. The
    // reversed range and both ranges with a NaN edge are dropped as well.
    const std::vector<TimeSpan> ranges = {{1.01, 1.015}, {1.01, 1.02}, {1.01, 1.06},
                                          {2.0, 1.0},    {qnan, 3.0},  {4.0, qnan}};
    // The minimum length is one frame, so a range of exactly one frame has to survive.
    const std::vector<TimeSpan> snapped = snap_ranges(30, ranges, 1.0 / 30.0);
    ASSERT_EQ(snapped.size(), 2u);
    // The comparison is exact, so the expected edges are written as frame number over rate.
    EXPECT_EQ(snapped[0], TimeSpan(1.0, 31.0 / 30.0));
    EXPECT_EQ(snapped[1], TimeSpan(1.0, 32.0 / 30.0));
    EXPECT_TRUE(snap_ranges(0, ranges, 0.0).empty());  // a zero rate places nothing
}

TEST(PassesRanges, SortByStartOnlyThenMerge) {
    // Ends take no part in the order: {2, 3} stays ahead of {2, 2.5} because it came first.
    EXPECT_EQ(sort_stable_ranges({{2, 3}, {1, 4}, {2, 2.5}}), (std::vector<TimeSpan>{{1, 4}, {2, 3}, {2, 2.5}}));
    // A plain < treats -0.0 and 0.0 as equal and would keep the input order. The differing ends 1
    // and 2 show which range came first, as == cannot tell the two zeros apart.
    EXPECT_EQ(sort_stable_ranges({{0.0, 1}, {-0.0, 2}}), (std::vector<TimeSpan>{{-0.0, 2}, {0.0, 1}}));
    const std::vector<TimeSpan> meeting = {{1, 2}, {2, 3}};
    EXPECT_EQ(merge_sorted_ranges(meeting, 1e-6), (std::vector<TimeSpan>{{1, 3}}));
    const std::vector<TimeSpan> apart = {{1, 2}, {2.00001, 3}};
    // The gap of 1e-5 s is wider than the tolerance of 1e-6 s, so both ranges stay as they are.
    EXPECT_EQ(merge_sorted_ranges(apart, 1e-6), apart);
    const std::vector<TimeSpan> nested = {{1, 5}, {2, 3}, {4, qnan}};
    // A nested range must not pull the end back from 5 to 3. The last range starts inside the
    // merged one, and its NaN end must not replace the 5.
    EXPECT_EQ(merge_sorted_ranges(nested, 1e-6), (std::vector<TimeSpan>{{1, 5}}));
}

TEST(PassesOverlap, SpanAndLaneOrders) {
    const std::vector<ClipSpan> spans = {{"a", 2, 4}, {"b", 2, 3}, {"c", 1, 2}};
    // Clips a and b tie at 2 and keep their input order, although b ends earlier.
    EXPECT_EQ(sort_clip_spans(spans), (std::vector<ClipSpan>{{"c", 1, 2}, {"a", 2, 4}, {"b", 2, 3}}));
    EXPECT_TRUE(sort_clip_spans({}).empty());

    // The order covers the lanes 0 to n - 1 without k itself, nearest first and the lower index
    // first on a tie. For n = 5 and k = 2, lanes 1 and 3 are one away, then 0 and 4 are two away.
    const struct {
        std::size_t n, k;
        std::vector<std::size_t> order;
    } lanes[] = {{5, 2, {1, 3, 0, 4}}, {3, 0, {1, 2}}, {4, 3, {2, 1, 0}}, {1, 0, {}}};
    for (const auto& c : lanes) EXPECT_EQ(order_lanes_by_distance(c.n, c.k), c.order) << c.n << " " << c.k;
    EXPECT_EQ(order_lanes_before(2), (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(order_lanes_before(3), (std::vector<std::size_t>{2, 1, 0}));
    // The count is unsigned, so counting down from zero would wrap around; zero has to give an
    // empty list.
    EXPECT_TRUE(order_lanes_before(0).empty());
}

TEST(PassesSelection, SplitMarginsSelectionAndLocks) {
    Project p = project();
    p.tracks = {track("v"), track("l", TrackKind::Video, true)};
    put(p, media("a", "v", 1.0, 2.0, "L"));
    put(p, media("b", "v", 0.0, 5.0));
    put(p, media("locked", "l", 0.0, 5.0));
    // Half a frame at 30 fps, about 0.0167 s. A cut has to lie further than this from both ends of
    // a clip.
    const double m = 0.5 / 30.0;
    const TextSet locked = locked_track_ids(p);
    EXPECT_EQ(locked, (TextSet{"l"}));
    const struct {
        double t;
        std::vector<std::string> cut;
    } cases[] = {{1.0 + m, {"b"}}, {3.0 - m, {"b"}}, {1.0 + 1.0 / 30.0, {"a", "b"}}, {2.0, {"a", "b"}}};
    // Clip a runs from 1 to 3. Cuts at exactly the margin from either end leave it whole, while
    // one full frame inside cuts it. Clip b is cut each time, and a null selection limits nothing.
    for (const auto& c : cases) EXPECT_EQ(clips_to_split(p, c.t, m, nullptr, locked), c.cut) << c.t;
    const TextSet chosen = {"a", "locked"};
    // A selection narrows the result but does not lift a lock: b is not chosen, and the chosen
    // clip on the locked track is still left out.
    EXPECT_EQ(clips_to_split(p, 2.0, m, &chosen, locked), (std::vector<std::string>{"a"}));
}

TEST(PassesSelection, LinksAssetsTracksAndMovableClips) {
    Project p = project();
    p.tracks = {track("v"), track("a", TrackKind::Audio), track("l", TrackKind::Video, true),
                track("t", TrackKind::Text)};
    put(p, media("v1", "v", 0, 1, "L", "song"));
    put(p, media("a1", "a", 0, 1, "L", "song"));
    put(p, media("n1", "v", 2, 1));
    put(p, media("n2", "v", 4, 1));
    put(p, media("k", "l", 0, 1));
    // This clip names a track that is not in the project. It counts as unlocked below, yet it is
    // not movable.
    put(p, media("orphan", "gone", 0, 1));
    put(p, caption("cap", "t", 0, 1, "auto"));
    EXPECT_EQ(linked_clip_ids(p, "v1", "L"), (std::vector<std::string>{"a1"}));
    EXPECT_TRUE(linked_clip_ids(p, "n1", std::nullopt).empty());
    EXPECT_EQ(clip_ids_of_asset(p, "song"), (std::vector<std::string>{"a1", "v1"}));
    EXPECT_EQ(unlocked_clip_ids(p, {"k", "n1", "orphan"}), (std::vector<std::string>{"n1", "orphan"}));
    // There is one entry per existing clip, sorted, so v appears twice and the unknown id adds
    // nothing.
    EXPECT_EQ(track_ids_of_clips(p, {"n2", "n1", "ghost", "a1"}), (std::vector<std::string>{"a", "v", "v"}));
    // Only clips on unlocked video tracks remain. The audio clip, the caption, the clip on the
    // locked track and the orphan drop out.
    EXPECT_EQ(movable_clip_ids(p, std::nullopt), (std::vector<std::string>{"n1", "n2", "v1"}));
    // The given track is left out, and all three movable clips sit on it.
    EXPECT_TRUE(movable_clip_ids(p, "v").empty());
    const auto copies = copy_clips_of_set(p, {"n2", "ghost", "cap"});
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0], p.clips.at("cap"));
    EXPECT_EQ(copies[1], p.clips.at("n2"));
}

TEST(PassesSelection, InsideRangesUsesTheMicrosecondMargin) {
    Project p = project();
    p.tracks = {track("v")};
    // This start lies 1e-7 s before the range, within the margin of 1e-6 s; the next one, 1e-5 s
    // before it, is outside. The last clip starts inside but ends at 3.5, past the range end of
    // 3.0.
    put(p, media("close", "v", 2.0 - 1e-7, 0.5));
    put(p, media("early", "v", 2.0 - 1e-5, 0.5));
    put(p, media("long", "v", 2.5, 1.0));
    const std::vector<std::string> ids = {"long", "early", "close"};
    const std::vector<TimeSpan> ranges = {{2.0, 3.0}, {0.0, 1.0}};
    EXPECT_EQ(clips_inside_ranges(p, ids, ranges), (std::vector<std::string>{"close"}));
    EXPECT_TRUE(clips_inside_ranges(p, ids, {}).empty());

    std::vector<Track> tracks = {track("x"), track("y"), track("x"), track("z")};
    // Both tracks with the id go, not just the first, and the others keep their order.
    remove_tracks_with_id(tracks, "x");
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].id, "y");
    EXPECT_EQ(tracks[1].id, "z");
}

TEST(PassesTiming, ShiftsOfTheMainTrack) {
    Project p = project();
    p.tracks = {track("o"), track("m"), track("l", TrackKind::Video, true)};
    put(p, media("tiny", "m", 1.0 + 5e-7, 1));
    put(p, media("moved", "m", 3.0 + 2e-6, 1));
    const std::vector<ClipSpan> before = {{"tiny", 1.0, 2.0}, {"moved", 3.0, 4.0}, {"gone", 5.0, 6.0}};
    const auto shifts = shifted_main_spans(before, p);
    // A change of 5e-7 s is too small to count as a shift, and a clip that no longer exists is
    // skipped.
    ASSERT_EQ(shifts.size(), 1u);
    EXPECT_EQ(shifts[0].old_start, 3.0);
    EXPECT_NEAR(shifts[0].shift, 2e-6, 1e-12);

    put(p, media("back", "o", 1.0, 1));
    put(p, media("fwd", "o", 2.0, 1));
    put(p, media("lock", "l", 2.0, 1));
    put(p, media("nanstart", "o", qnan, 1));
    const TimeMap back_map = {{"back", 1.2}, {"lock", 1.0}, {"tiny", 1.0}, {"nanstart", 1.0}};
    // The start 1.0 - 1.2 would be negative and is held at 0, and a NaN start ends up at 0 as
    // well. The locked clip and the one on the main track m are not shifted.
    EXPECT_EQ(shifted_starts_back(back_map, p, "m"), (std::vector<ClipStart>{{"back", 0.0}, {"nanstart", 0.0}}));
    const auto forward = shifted_starts(TimeMap{{"fwd", 0.51}, {"tiny", 1.0}}, p, "m");
    ASSERT_EQ(forward.size(), 1u);
    // 2.0 + 0.51 = 2.51 s is frame 75.3, which rounds to frame 75, or 2.5 s.
    EXPECT_EQ(forward[0].start, std::round(75.3) / 30.0);
    // Without a main track the main-track clip follows too.
    EXPECT_EQ(shifted_starts(TimeMap{{"tiny", 1.0}}, p, std::nullopt).size(), 1u);
}

TEST(PassesTiming, DeletedSpansLatestFirstAndPullTargets) {
    Project p = project();
    p.tracks = {track("m"), track("b", TrackKind::Audio), track("a", TrackKind::Audio), track("t", TrackKind::Text)};
    put(p, media("x", "m", 2, 1));
    put(p, media("y", "b", 2, 1));
    put(p, media("z", "a", 2, 1));
    put(p, media("w", "a", 2, 3));
    put(p, media("v", "m", 9, 1));
    put(p, caption("c", "t", 0, 1, "auto"));
    put(p, media("lost", "nowhere", 0, 1));
    const std::vector<std::string> ids = {"x", "y", "z", "w", "v", "c", "lost", "ghost"};
    const auto spans = tracked_spans(p, ids);
    // Captions are included, but the clip without a track and the unknown id are left out. The
    // rest keep the order of the ids.
    ASSERT_EQ(spans.size(), 6u);
    EXPECT_TRUE(spans[5].is_caption);
    EXPECT_EQ(spans[1].track_kind, TrackKind::Audio);
    std::vector<std::string> order;
    for (const TrackedSpan& s : sort_tracked_spans_latest_first(spans)) order.push_back(s.track_id);
    // Four spans start at 2 and are ordered by track id: a, a, b, m. The span at 9 leads and the
    // caption at 0 comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"m", "a", "a", "b", "m", "t"}));
    EXPECT_EQ(tracked_spans_on_track(spans, "m"), (std::vector<TimeSpan>{{2, 3}, {9, 10}}));
    EXPECT_TRUE(tracked_spans_on_track(spans, std::nullopt).empty());

    // Pull: A stays, B are the chosen clips of the track.
    const auto pulled = pull_targets(p, {"x", "v", "y", "z"}, {"z"}, {"v", "z"}, "m", 5.0);
    // Clip v moves from 9 to 4. Clip y is on another track, so it follows without being chosen,
    // and 2 - 5 is held at 0. Clip x is on m but not chosen, and z is among those that stay.
    EXPECT_EQ(pulled, (std::vector<ClipStart>{{"v", 4.0}, {"y", 0.0}}));
    EXPECT_EQ(main_track_spans(p, std::vector<std::string>{"v", "x"}),
              (std::vector<ClipSpan>{{"v", 9, 10}, {"x", 2, 3}}));
}

TEST(PassesTiming, RampPointsAndMarkerOrder) {
    EXPECT_EQ(collect_ramp_points({}, 0, 1, 1), (std::vector<double>(5, 1.0)));
    // A single point is repeated five times as given.
    EXPECT_EQ(collect_ramp_points(std::vector<double>{7.0}, 0, 1, 1), (std::vector<double>(5, 7.0)));
    // The kept second half of a ramp 1 -> 3 -> 1 over a source of 4 s.
    const std::vector<double> old = {1.0, 3.0, 1.0};
    // The five samples fall at source times 2, 2.5, 3, 3.5 and 4, which gives 3, 2.5, 2, 1.5 and
    // 1.
    const auto pts = collect_ramp_points(old, 2.0, 4.0, 4.0);
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_DOUBLE_EQ(pts[0], 3.0);
    EXPECT_DOUBLE_EQ(pts[2], 2.0);
    EXPECT_DOUBLE_EQ(pts[4], 1.0);
    // Values are held to 0.2 .. 5.
    EXPECT_EQ(ramp_point_at(0, std::vector<double>{9.0, 0.01}, 0, 1, 1), 5.0);
    EXPECT_EQ(ramp_point_at(4, std::vector<double>{9.0, 0.01}, 0, 1, 1), 0.2);

    std::vector<Marker> markers = {marker(2, "b"), marker(1, "a"), marker(2, "c"), marker(0.0, "z"), marker(-0.0, "y")};
    sort_markers(markers);
    std::string labels;
    for (const Marker& m : markers) labels += m.label;
    // The marker at -0.0 precedes the one at 0.0, and b and c, both at 2, stay in list order.
    EXPECT_EQ(labels, "yzabc");
}

}  // namespace passtest
