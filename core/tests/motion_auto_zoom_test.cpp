/*
 * Checks how recorded mouse clicks become zooms on a clip. Clicks close in time and place are
 * grouped, the recorded time of a group is mapped to clip time through the clip's start, speed and
 * direction, and a zoom is laid around it. With follow set, the zoom also gets a path made from
 * the cursor samples. The tests take these steps one by one and then together, so a failure in
 * grouping or time mapping usually shows in the zoom tests as well.
 */
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "core/ids.hpp"
#include "core/motion/auto_zoom.hpp"
#include "core/passes/zoom_lists.hpp"
#include "core/tests/motion_support.hpp"

namespace {

using namespace core;
using namespace motiontest;

// Wraps clicks in a track marked as having captured them, without cursor samples.
CursorTrack clicks_at(std::vector<Click> clicks) {
    CursorTrack t;
    t.version = 1;
    t.clicks = std::move(clicks);
    t.clicks_captured = true;
    return t;
}

TEST(MotionAutoZoom, GroupsJoinTheLatestGroupOnly) {
    // Given out of time order on purpose. The gap is measured from the latest click of the group,
    // not the first: 1.0, 2.4 and 3.8 join although they span 2.8 s. The centre is the mean of the
    // positions, (0.5 + 0.55 + 0.5) / 3 across.
    const std::vector<ClickGroup> g = group_clicks({{3.8, 0.5, 0.5}, {1.0, 0.5, 0.5}, {2.4, 0.55, 0.5}});
    ASSERT_EQ(g.size(), 1u);  // 1.4 s between each click and the latest one
    EXPECT_EQ(g[0].first_time, 1.0);
    EXPECT_EQ(g[0].last_time, 3.8);
    EXPECT_EQ(g[0].count, 3u);
    EXPECT_NEAR(g[0].centre_x, 1.55 / 3.0, 1e-12);

    EXPECT_EQ(group_clicks({{1.0, 0.5, 0.5}, {2.4, 0.55, 0.5}, {4.0, 0.5, 0.5}}).size(), 2u);  // 1.6 s later
    EXPECT_EQ(group_clicks({{1.0, 0.5, 0.5}, {1.1, 0.8, 0.5}}).size(), 2u);                    // 0.3 away
    // Back at the first group's place after another group: not joined again.
    EXPECT_EQ(group_clicks({{1.0, 0.2, 0.2}, {1.5, 0.8, 0.8}, {2.0, 0.2, 0.2}}).size(), 3u);
}

TEST(MotionAutoZoom, ClipTimeOfARecordedMoment) {
    MediaClip clip = clip_of(10);
    // The clip now plays 8 to 18 s of the recording. A moment just outside is pulled to the edge
    // to absorb rounding, as with 1e-10; at 2e-9 it is no longer part of the clip.
    clip.source_in = 8;
    EXPECT_EQ(clip_time_at_source(clip, 10), 2.0);
    EXPECT_EQ(clip_time_at_source(clip, 8 - 1e-10), 0.0);
    EXPECT_EQ(clip_time_at_source(clip, 8 - 2e-9), std::nullopt);
    EXPECT_EQ(clip_time_at_source(clip, 18 + 2e-9), std::nullopt);
    // At double speed the ten seconds of clip use 8 to 28 s of the recording, so 27 maps to (27 -
    // 8) / 2 = 9.5. Reversed, the result is counted from the end: 10 - 1 = 9.
    clip.speed = 2;
    EXPECT_EQ(clip_time_at_source(clip, 10), 1.0);
    EXPECT_EQ(clip_time_at_source(clip, 27), 9.5);
    clip.reversed = true;
    EXPECT_EQ(clip_time_at_source(clip, 10), 9.0);

    MediaClip ramped = clip_of(4);
    ramped.speed_ramp = std::vector<double>{1, 1};  // an even ramp maps like plain speed
    EXPECT_NEAR(*clip_time_at_source(ramped, 1.5), 1.5, 1e-12);
    ramped.speed_ramp = std::vector<double>{1};  // one point: no ramp
    EXPECT_EQ(clip_time_at_source(ramped, 1.5), 1.5);
}

// A zoom starts 0.2 s before the first click and ends 1.2 s after the last, cut to the clip:
// recorded 10 is clip time 2, giving 1.8 to 3.2. These margins are in clip time and do not shrink
// with speed. A group whose first click precedes the clip is dropped whole, even if a later click
// is inside, and so is a zoom with only 0.2 s left.
TEST(MotionAutoZoom, ZoomsFromClicks) {
    ScopedIdSeed seed(3);
    MediaClip clip = clip_of(10);
    clip.source_in = 8;
    struct Case {
        const char* what;
        std::vector<Click> clicks;
        double speed;
        std::vector<std::pair<double, double>> want;
    };
    const std::vector<Case> cases = {
        {"one click", {{10, 0.5, 0.5}}, 1, {{1.8, 3.2}}},
        {"twice as fast", {{10, 0.5, 0.5}}, 2, {{0.8, 2.2}}},
        {"click right after the start", {{8.1, 0.5, 0.5}}, 1, {{0, 1.3}}},
        {"click at the end", {{17.5, 0.5, 0.5}}, 1, {{9.3, 10}}},
        {"too little left", {{18, 0.5, 0.5}}, 1, {}},
        {"group starting before the clip", {{7.5, 0.5, 0.5}, {8.5, 0.5, 0.5}}, 1, {}},
        {"sorted by start", {{15, 0.9, 0.9}, {9, 0.1, 0.1}}, 1, {{0.8, 2.2}, {6.8, 8.2}}},
    };
    for (const Case& c : cases) {
        clip.speed = c.speed;
        const std::vector<FocusZoom> zooms = focus_zooms_from_clicks(clicks_at(c.clicks), clip, false);
        ASSERT_EQ(zooms.size(), c.want.size()) << c.what;
        for (std::size_t i = 0; i < zooms.size(); ++i) {
            EXPECT_NEAR(zooms[i].start, c.want[i].first, 1e-9) << c.what;
            EXPECT_NEAR(zooms[i].end, c.want[i].second, 1e-9) << c.what;
            EXPECT_TRUE(zooms[i].automatic);
            EXPECT_FALSE(zooms[i].follow);
            EXPECT_TRUE(zooms[i].path.empty());
            EXPECT_EQ(zooms[i].zoom_in, 0.6);
            EXPECT_EQ(zooms[i].w, 0.5555555555555556);
        }
    }

    clip.speed = 1;
    // The area is centred on the click and then pushed back into the picture. Across, 0.05 - 0.278
    // is below 0 and becomes 0; down, 0.95 - 0.278 = 0.672 exceeds the last possible place, 1 -
    // 0.5556 = 0.4444.
    const std::vector<FocusZoom> corner = focus_zooms_from_clicks(clicks_at({{10, 0.05, 0.95}}), clip, false);
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(corner[0].x, 0.0);
    EXPECT_EQ(corner[0].y, 0.4444444444444444);
    EXPECT_TRUE(focus_zooms_from_clicks(CursorTrack{}, clip, false).empty());
}

TEST(MotionAutoZoom, FollowPaths) {
    MediaClip clip = clip_of(10);
    CursorTrack two;
    // The range 2 to 3 is widened to 1.7 to 3.3, so the sample at 1.69 drops out and 1.71 stays.
    // Positions outside the picture are pulled to its edge, here 1.2 to 1.0.
    two.samples = {{1.71, 1.2, 0.5}, {1.69, 0.5, -0.1}};  // two samples: not smoothed
    const std::vector<PathPoint> edge = cursor_follow_path(two, clip, 2.0, 3.0);
    EXPECT_EQ(edge, (std::vector<PathPoint>{{1.71, 1.0, 0.5}}));

    // A reversed clip gives the samples in falling time: the path is sorted and thinned to 0.1 s.
    CursorTrack dense;
    for (int i = 0; i <= 160; ++i) dense.samples.push_back({i / 32.0, 0.4, 0.6});
    clip.reversed = true;
    const std::vector<PathPoint> path = cursor_follow_path(dense, clip, 5.0, 6.0);
    ASSERT_FALSE(path.empty());
    EXPECT_GE(path.front().t, 4.7);
    EXPECT_LE(path.back().t, 6.3);
    // Samples are 1/32 s apart, so three steps (0.094 s) are too close and a kept point is at
    // least four steps (0.125 s) after the one before.
    for (std::size_t i = 1; i < path.size(); ++i) EXPECT_GE(path[i].t - path[i - 1].t, 0.1);
    EXPECT_NEAR(path.front().x, 0.4, 1e-12);

    // With follow set, each zoom gets a path over start - 0.6 .. end + 0.6 (widened by 0.3).
    clip.reversed = false;
    CursorTrack track = dense;
    track.clicks = {{2.0, 0.4, 0.6}};
    track.clicks_captured = true;
    const std::vector<FocusZoom> zooms = focus_zooms_from_clicks(track, clip, true);
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_TRUE(zooms[0].follow);
    // The path may start at 1.8 - 0.6 - 0.3 = 0.9. The first sample from there on is 29/32 =
    // 0.906, hence the slack of one sample step in the next check.
    EXPECT_GE(zooms[0].path.front().t, 1.8 - 0.9);
    EXPECT_LE(zooms[0].path.front().t, 1.8 - 0.9 + 1.0 / 32.0);
    EXPECT_LE(zooms[0].path.back().t, 3.2 + 0.9);
}

}  // namespace
