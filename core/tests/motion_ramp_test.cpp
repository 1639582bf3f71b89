#include <cmath>

#include <gtest/gtest.h>

#include "core/motion/ramp.hpp"
#include "core/motion/retime.hpp"
#include "core/tests/motion_support.hpp"

namespace {

using namespace core;
using namespace motiontest;

TEST(MotionRamp, PresetsAndWhichOneAClipCarries) {
    ASSERT_EQ(ramp_presets().size(), 7u);
    EXPECT_EQ(ramp_presets()[1].label, "Slow \u2192 fast");
    MediaClip clip = clip_of(4);
    EXPECT_EQ(ramp_preset_of(clip), std::nullopt);
    clip.speed_ramp = std::vector<double>{1, 1, 0.25, 1, 1.0000005};
    EXPECT_EQ(ramp_preset_of(clip), "hero");
    clip.speed_ramp = std::vector<double>{1, 1, 0.25, 1, 1.00001};
    EXPECT_EQ(ramp_preset_of(clip), std::nullopt);
    clip.speed_ramp = std::vector<double>{1, 1, 1, 2, 3};
    EXPECT_EQ(ramp_preset_of(clip), "flash-out");
    clip.speed_ramp = std::vector<double>{3, 2, 1, 1};
    EXPECT_EQ(ramp_preset_of(clip), std::nullopt);
}

TEST(MotionRamp, RateAndSourceTimeOfAClip) {
    MediaClip plain = clip_of(4);
    plain.source_in = 2;
    plain.speed = 2;
    EXPECT_EQ(clip_time_of_source(plain, 6), 2.0);
    EXPECT_EQ(speed_at(plain, 1), 2.0);
    plain.speed_ramp = std::vector<double>{0.5};  // one point: no ramp
    EXPECT_EQ(speed_at(plain, 1), 2.0);

    // Hero, applied as the edit does: the clip's length follows the table, so a factor of 1 is the
    // source's own rate.
    MediaClip hero = clip_of(4);
    const std::vector<double> points = {1, 1, 0.25, 1, 1};
    const RampTable table = ramp_time_table(points, 4.0);
    hero.duration = table[240];
    hero.speed = 4.0 / hero.duration;
    hero.speed_ramp = points;
    EXPECT_NEAR(speed_at(hero, hero.duration / 2), 0.25, 1e-3);
    EXPECT_NEAR(speed_at(hero, 0), 1.0, 1e-12);
    EXPECT_NEAR(speed_at(hero, hero.duration), 1.0, 1e-12);
    EXPECT_NEAR(clip_time_of_source(hero, 2.0), hero.duration / 2, 1e-9);

    MediaClip even = clip_of(3);
    even.speed_ramp = std::vector<double>{1, 1};
    EXPECT_NEAR(speed_at(even, 1.3), 1.0, 1e-12);
    EXPECT_NEAR(clip_time_of_source(even, 1.3), 1.3, 1e-12);
}

TEST(MotionRamp, TrackedPointsAsClipSamples) {
    MediaClip clip = clip_of(4);
    clip.source_in = 2;
    clip.speed = 2;
    clip.crop.left = 0.1;
    clip.crop.top = 0.2;
    const std::vector<TrackedPoint> points = {{2.0, 0.1, 0.2, 0.1},
                                              {4.0, 0.5, 0.6, 0.1},
                                              {6.0, 0.9, 0.8, 1.0},
                                              {8.0, 0.5, 0.5, 0.01},
                                              {10.0, 0.5, 0.5, 0.12}};
    // Sizes 0.01, 0.1, 0.1, 0.12, 1.0: the middle one is 0.1.
    const double typical = typical_tracked_size(points);
    EXPECT_EQ(typical, 0.1);
    const std::vector<ClipSample> forward = tracked_samples_to_clip(points, clip, 0.8, 0.6, typical);
    ASSERT_EQ(forward.size(), points.size());
    EXPECT_EQ(forward[1].t, 1.0);
    EXPECT_NEAR(forward[1].x, 0.5, 1e-12);
    EXPECT_NEAR(forward[1].y, 2.0 / 3.0, 1e-12);
    EXPECT_EQ(forward[2].size, 5.0);  // ten times the typical size is held to 5
    EXPECT_EQ(forward[3].size, 0.2);  // a tenth of it to 0.2
    EXPECT_NEAR(forward[4].size, 1.2, 1e-12);

    // Reversed: the source start lands at the clip's end and later points earlier; no ramp applies.
    clip.reversed = true;
    clip.speed_ramp = std::vector<double>{1, 1, 0.25, 1, 1};
    const std::vector<ClipSample> back = tracked_samples_to_clip(points, clip, 0.8, 0.6, typical);
    EXPECT_EQ(back[0].t, 4.0);
    EXPECT_EQ(back[1].t, 3.0);
    EXPECT_EQ(back[4].t, 0.0);

    // Even counts take the upper middle; tiny sizes give 0.001.
    EXPECT_EQ(typical_tracked_size(std::vector<TrackedPoint>{{0, 0, 0, 0.3}, {0, 0, 0, 0.2}}), 0.3);
    EXPECT_EQ(typical_tracked_size(std::vector<TrackedPoint>{{0, 0, 0, 0.0005}}), 0.001);
}

TEST(MotionRamp, RetimedZoomsStayOnTheirSourceMoment) {
    MediaClip clip = clip_of(10);
    FocusZoom z;
    z.id = "z";
    z.start = 2;
    z.end = 4;
    z.path = {{3, 0.5, 0.5}};
    FocusZoom late = z;
    late.id = "late";
    late.start = 7;
    late.end = 9;
    clip.focus_zooms = {z, late};
    const MediaClip before = clip;
    clip.speed = 2;
    clip.duration = 5;
    retime_focus_zooms(clip, before);
    const std::vector<FocusZoom>& got = *clip.focus_zooms;
    EXPECT_EQ(got[0].start, 1.0);
    EXPECT_EQ(got[0].end, 2.0);
    EXPECT_EQ(got[0].path[0].t, 1.5);
    EXPECT_EQ(got[1].start, 3.5);

    // Twice as fast and cut to 3 s: the late zoom now starts after the clip's end.
    MediaClip again = before;
    again.speed = 2;
    again.duration = 3;
    retime_focus_zooms(again, before);
    EXPECT_EQ((*again.focus_zooms)[1].start, again.duration);
    EXPECT_EQ((*again.focus_zooms)[1].end, again.duration);

    // Through a ramp and back: the times come back within the table's resolution.
    MediaClip ramped = before;
    ramped.speed_ramp = std::vector<double>{0.5, 2};
    retime_focus_zooms(ramped, before);
    MediaClip back = ramped;
    back.speed_ramp.reset();
    retime_focus_zooms(back, ramped);
    EXPECT_NEAR((*back.focus_zooms)[0].start, 2.0, 1e-9);
    EXPECT_NEAR((*back.focus_zooms)[0].path[0].t, 3.0, 1e-9);
    EXPECT_NE((*ramped.focus_zooms)[0].start, 2.0);
}

}  // namespace
