#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/motion/follow_path.hpp"

namespace {

using namespace core;

std::vector<PathSample> steady(double from, double to, double step, double v) {
    std::vector<PathSample> s;
    for (double t = from; t <= to + 1e-9; t += step) s.push_back({t, v});
    return s;
}

TEST(MotionFollowPath, BoundsAndSingleSample) {
    // One sample at zoom 3: bounds -0.5..1.5; v = 0.9 wants 0.5 - 0.4 x 3 = -0.7, held to -0.5.
    const std::vector<PathSample> one = {{2.0, 0.9}};
    const std::vector<KeyPoint> keys = smooth_follow_path(one, 3.0);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], (KeyPoint{2.0, -0.5, true}));

    // zoom <= 1: the picture cannot move; thinning leaves the two end keys.
    std::vector<PathSample> moving;
    for (int i = 0; i <= 20; ++i) moving.push_back({i * 0.1, i % 2 == 0 ? 0.1 : 0.9});
    const std::vector<KeyPoint> fixed = smooth_follow_path(moving, 1.0);
    ASSERT_EQ(fixed.size(), 2u);
    EXPECT_EQ(fixed[0], (KeyPoint{0.0, 0.5, true}));
    EXPECT_EQ(fixed[1].v, 0.5);
    EXPECT_NEAR(fixed[1].t, 2.0, 1e-9);

    EXPECT_TRUE(smooth_follow_path({}, 2.0).empty());
}

TEST(MotionFollowPath, DeadZoneAndLimitedApproach) {
    // The first sample sets the start (0.5); the rest want 0.44, within the 0.07 dead zone: no movement.
    std::vector<PathSample> near = {{0.0, 0.5}};
    for (PathSample s : steady(0.5, 3.0, 0.5, 0.53)) near.push_back(s);
    const std::vector<KeyPoint> still = smooth_follow_path(near, 2.0);
    ASSERT_EQ(still.size(), 2u);
    EXPECT_EQ(still[0].v, 0.5);
    EXPECT_EQ(still[1].v, 0.5);

    // A subject far to the right (wanted centre 0.1, 0.4 away) is approached no faster than
    // max(2.5 x 0.4, 0.6) = 1 frame unit per second, stays inside the bounds 0..1 and settles near it.
    std::vector<PathSample> far = {{0.0, 0.5}, {0.05, 0.5}, {0.1, 0.5}};
    for (PathSample s : steady(0.15, 6.0, 0.05, 0.7)) far.push_back(s);
    const std::vector<KeyPoint> path = smooth_follow_path(far, 2.0);
    ASSERT_GE(path.size(), 3u);
    for (std::size_t i = 1; i < path.size(); ++i) {
        const double slope = (path[i].v - path[i - 1].v) / (path[i].t - path[i - 1].t);
        EXPECT_LE(std::fabs(slope), 1.0 + 1e-9) << i;
        EXPECT_GE(path[i].v, 0.0) << i;
    }
    EXPECT_NEAR(path.back().v, 0.1, 0.07);
    // The target jumps at 0.15 s (the median keeps 0.5 until then). From rest the velocity grows by at
    // most max(3 x 0.4, 1) x 0.05 per step: -0.06, then -0.11955, so the centre is at 0.497 after the
    // first step and 0.4910225 after the second (within the thinning tolerance on the kept keys).
    EXPECT_NEAR(*keyframes_value_at(path, 0.2), 0.4910225, 0.002);
}

TEST(MotionFollowPath, LongGapHoldsUntilTwoSecondsBefore) {
    const std::vector<PathSample> gap = {{0.0, 0.5}, {5.0, 0.7}};  // centres 0.5 and 0.1 at zoom 2
    const std::vector<KeyPoint> path = smooth_follow_path(gap, 2.0);
    EXPECT_EQ(*keyframes_value_at(path, 3.0), 0.5);
    EXPECT_LT(*keyframes_value_at(path, 5.0), 0.4);
    EXPECT_NEAR(path.back().t, 5.0, 1e-9);
}

TEST(MotionFollowPath, MedianRemovesOutlier) {
    std::vector<PathSample> samples = steady(0.0, 2.0, 0.1, 0.5);
    samples[8].v = 0.95;  // one detection far off
    const std::vector<KeyPoint> path = smooth_follow_path(samples, 2.0);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0].v, 0.5);
    EXPECT_EQ(path[1].v, 0.5);

    const std::vector<double> a = {1, 5, 2, 8, 3};
    EXPECT_EQ(median_filter(a), (std::vector<double>{1, 2, 3, 3, 3}));
    const std::vector<double> b = {0, 10, 0, 10, 0};
    EXPECT_EQ(median_filter(b), (std::vector<double>{0, 0, 0, 0, 0}));
    const std::vector<double> c = {4, 1};
    EXPECT_EQ(median_filter(c), c);
}

TEST(MotionFollowPath, SimplifyKeepsEndsAndBumps) {
    std::vector<PathSample> ramp;
    for (int i = 0; i <= 10; ++i) ramp.push_back({i * 0.1, i * 0.05});
    EXPECT_EQ(simplify_path(ramp), (std::vector<PathSample>{ramp.front(), ramp.back()}));

    std::vector<PathSample> bump = steady(0.0, 1.0, 0.1, 0.3);
    bump[4].v = 0.31;  // 0.01 above the chord: kept, and with it its neighbours that bend the line
    const std::vector<PathSample> kept = simplify_path(bump);
    EXPECT_NE(std::find(kept.begin(), kept.end(), bump[4]), kept.end());
    EXPECT_EQ(kept.front(), bump.front());
    EXPECT_EQ(kept.back(), bump.back());

    std::vector<PathSample> small = bump;
    small[4].v = 0.3015;  // within the tolerance: thinned away
    EXPECT_EQ(simplify_path(small).size(), 2u);

    const std::vector<PathSample> single = {{1, 2}};
    EXPECT_EQ(simplify_path(single), single);
}

}  // namespace
