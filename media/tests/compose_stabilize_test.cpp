#include "media/compose/stabilize.hpp"

#include "media/tests/compose_support.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace compose_stabilize_cases {

using composetest::pixel;

// A 400 × 400 grey texture (smooth enough for sub-pixel matching, busy enough for the texture test).
std::vector<float> texture() {
    std::vector<float> t(400 * 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            t[size_t(y) * 400 + x] = float(128 + 60 * std::sin(x * 0.31 + std::cos(y * 0.17) * 2.0) +
                                           50 * std::cos(y * 0.23 + x * 0.05) + 10 * std::sin((x * 7 + y * 13) % 17));
    return t;
}

// The 96 × 80 window at (ox, oy) of the texture.
media::AnalysisFrame window(const std::vector<float>& tex, int ox, int oy, double time) {
    media::AnalysisFrame f;
    f.width = 96;
    f.height = 80;
    f.time = time;
    f.gray.resize(96 * 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 96; ++x) f.gray[size_t(y) * 96 + x] = tex[size_t(y + oy) * 400 + size_t(x + ox)];
    return f;
}

TEST(ComposeStabilize, FrameMotionOfAShiftedPicture) {
    const auto tex = texture();
    // The content moves right by 3 and up by 2 when the window moves left by 3 and down by 2.
    const media::FrameMotion m = media::estimate_frame_motion(window(tex, 100, 100, 0), window(tex, 97, 102, 0.1));
    EXPECT_NEAR(m.tx, 3.0f, 0.05f);
    EXPECT_NEAR(m.ty, -2.0f, 0.05f);
    EXPECT_NEAR(m.angle, 0.0f, 0.001f);

    media::AnalysisFrame flat = window(tex, 0, 0, 0);
    std::fill(flat.gray.begin(), flat.gray.end(), 90.0f);
    const media::FrameMotion none = media::estimate_frame_motion(flat, flat);
    EXPECT_EQ(none.tx, 0.0f);
    EXPECT_FALSE(media::estimate_block_motion(flat, flat, 20, 20).found);
    media::AnalysisFrame small = window(tex, 0, 0, 0);
    small.width = 49;
    small.gray.resize(49 * 80);
    EXPECT_EQ(media::estimate_frame_motion(small, small).tx, 0.0f) << "49 pixels is too narrow";
}

TEST(ComposeStabilize, PlansOfStillPanningAndShakyClips) {
    const auto tex = texture();
    std::vector<media::AnalysisFrame> still, pan, shaky;
    for (int k = 0; k < 12; ++k) {
        still.push_back(window(tex, 100, 100, k / 10.0));
        shaky.push_back(window(tex, 100 + (k % 2 == 1 ? 4 : 0), 100, k / 10.0));
    }
    for (int k = 0; k < 40; ++k) pan.push_back(window(tex, 50 + 4 * k, 100, k / 10.0));
    const media::StabilizationPlan s = media::stabilize_frames(still, 0.45);
    ASSERT_EQ(s.points.size(), 12u);
    // Identical frames still differ in the sub-pixel step of a block's lopsided cost, so "no motion"
    // is within a millionth of the width and a thousandth of a degree.
    for (const auto& p : s.points) {
        EXPECT_NEAR(p.x, 0.0, 1e-5);
        EXPECT_NEAR(p.y, 0.0, 1e-5);
        EXPECT_NEAR(p.turn, 0.0, 1e-3);
    }
    EXPECT_NEAR(s.zoom, 1.0, 1e-4);

    // A steady pan is a straight path, which the smoothing (reflected at both ends) keeps while its
    // window fits in the clip (0.76 s here).
    for (const auto& p : media::stabilize_frames(pan, 0.45).points) EXPECT_NEAR(p.x, 0.0, 0.002);

    // A shake: frames whose content sits 4 pixels left get a correction to the right, and back.
    const media::StabilizationPlan j = media::stabilize_frames(shaky, 0.45);
    for (size_t k = 2; k + 2 < j.points.size(); ++k) {
        if (k % 2 == 1) EXPECT_GT(j.points[k].x, 0.005) << k;
        else EXPECT_LT(j.points[k].x, -0.005) << k;
    }
    EXPECT_GT(j.zoom, 1.0);

    EXPECT_TRUE(media::stabilize_frames(std::span(still).first(2), 0.5).points.empty());
    EXPECT_EQ(media::stabilize_frames(std::span(still).first(2), 0.5).zoom, 1.0);
}

TEST(ComposeStabilize, CorrectionsAreLimitedAndGiveTheZoom) {
    // A jump of 100 pixels on a 256-wide picture is corrected by at most 0.05 of the width.
    std::vector<double> times;
    std::vector<media::FrameMotion> motions;
    for (int k = 0; k < 30; ++k) times.push_back(k / 30.0);
    for (int k = 0; k < 29; ++k) motions.push_back(media::FrameMotion{k == 14 ? 100.0f : 0.0f, 0.0f, 0.0f});
    const media::StabilizationPlan plan = media::plan_stabilization(times, motions, 256, 144, 0.9);
    double largest = 0;
    for (const auto& p : plan.points) largest = std::max(largest, std::fabs(p.x));
    EXPECT_EQ(largest, 0.05);
    EXPECT_DOUBLE_EQ(plan.zoom, 1.1);
    EXPECT_TRUE(media::plan_stabilization(times, std::span(motions).first(10), 256, 144, 0.9).points.empty());

    // A turn of 1.5° alone on a 16:9 picture: sin 1.5° × 16/9 + cos 1.5°.
    std::vector<media::FrameMotion> turning(29);
    turning[14].angle = 0.5f;
    const media::StabilizationPlan t = media::plan_stabilization(times, turning, 256, 144, 0.9);
    const double r = 1.5 * 0.017453292519943295;
    EXPECT_NEAR(t.zoom, std::sin(r) * 256.0 / 144.0 + std::cos(r), 1e-9);
}

TEST(ComposeStabilize, ApplyingMovesTurnsAndZooms) {
    const media::RgbaFrame src = composetest::noise(8, 4);
    EXPECT_EQ(media::apply_stabilization(src, 0, 0, 0, 1).data, src.data);
    EXPECT_EQ(media::apply_stabilization(src, 0, 0, 0, 0).data, media::apply_stabilization(src, 0, 0, 0, 0.01).data);
    // A shift of a quarter of the width: column 3 shows column 1; the left edge repeats column 0.
    const media::RgbaFrame shifted = media::apply_stabilization(src, 0.25, 0, 0, 1);
    EXPECT_EQ(pixel(shifted, 3, 2), pixel(src, 1, 2));
    EXPECT_EQ(pixel(shifted, 0, 1), pixel(src, 0, 1));
    // Half a turn about the centre mirrors both axes.
    const media::RgbaFrame turned = media::apply_stabilization(src, 0, 0, 180, 1);
    EXPECT_EQ(pixel(turned, 0, 0), pixel(src, 7, 3));
    EXPECT_EQ(media::apply_stabilization(media::RgbaFrame{}, 0, 0, 0, 1).width, 0u);

    media::Layer l;
    l.start = 2;
    EXPECT_FALSE(media::stabilization_at(l, 3));
    auto track = std::make_shared<media::StabilizationTrack>();
    track->x = {core::KeyPoint{0, 0.0, true}, core::KeyPoint{2, 0.04, true}};
    track->zoom = 1.2;
    l.steady = track;
    const auto v = media::stabilization_at(l, 3);
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(v->x, 0.02);
    EXPECT_EQ(v->y, 0.0);
    EXPECT_EQ(v->zoom, 1.2);
}

}  // namespace compose_stabilize_cases
