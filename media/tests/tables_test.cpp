/*
 * Pins down the numeric helpers behind colour tables and frame analysis with small inputs whose
 * results can be worked out by hand. Much of it concerns edges: NaN, negative and oversized
 * levels, empty ranges, zero-width steps and the last table index. Other tests cover a table
 * shared between threads and seeded draws that must repeat.
 */
#include "media/analysis.hpp"
#include "media/color_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

TEST(ColorTables, BlurEdgeWeights) {
    const float w[] = {1, 1, 1};
    // Radius 2 over ten positions: an entry is one over the sum of the weights that stay in range.
    // Position 0 reaches 0, 1 and 2, giving 1/3; position 1 reaches four, and the middle ones
    // reach all five.
    auto e = media::blur_edge_weights(w, 2, 10, 0, 10);
    ASSERT_EQ(e.size(), 10u);
    EXPECT_FLOAT_EQ(e[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(e[1], 1.0f / 4);
    for (int i = 2; i <= 7; ++i) EXPECT_FLOAT_EQ(e[size_t(i)], 1.0f / 5) << i;
    EXPECT_FLOAT_EQ(e[9], 1.0f / 3);
}

TEST(ColorTables, ScaleLevelsAndPercentiles) {
    const media::RgbF levels[] = {{100, 0.7f, NAN}, {1000, -5, 127.3f}};
    // Halved levels are rounded and clamped to 0..255: 63.65 becomes 64, 500 becomes 255, and NaN
    // ends as 0.
    auto s = media::scale_rgb_levels(levels, 0.5f);
    EXPECT_EQ(s[0], (std::array<uint32_t, 3>{50, 0, 0}));
    EXPECT_EQ(s[1], (std::array<uint32_t, 3>{255, 0, 64}));

    media::ChannelHistograms h{};
    h[0][0] = 100;  // all black
    h[1][10] = 50;
    h[1][200] = 50;
    auto p = media::channel_percentiles(h, 100);
    EXPECT_EQ(p[0], (media::RgbF{0, 0, 0}));
    EXPECT_FLOAT_EQ(p[1][0], 10 / 255.0f);
    EXPECT_FLOAT_EQ(p[1][1], 200 / 255.0f);   // 50 is not above 50: the median is the upper bin
    EXPECT_EQ(p[2], (media::RgbF{1, 1, 1}));  // empty channel
    // Low and high are both 0.2, so the range has no width and the division relies on the 0.05
    // minimum; 0.3 / 0.05 = 6 is then cut to 0.98.
    std::array<media::RgbF, 3> same{media::RgbF{0.2f, 0.5f, 0.2f}, {0.2f, 0.5f, 0.2f}, {0.2f, 0.5f, 0.2f}};
    auto ranges = media::balance_ranges(same);
    EXPECT_FLOAT_EQ(ranges[0].low, 0.2f);
    auto mids = media::balance_midpoints(same, ranges);
    EXPECT_FLOAT_EQ(mids[0], 0.98f);  // (0.5 − 0.2) / 0.05 clamped
}

TEST(ColorTables, LutHelpers) {
    EXPECT_EQ(media::lut_line_numbers("0.1 0.2\tx\u00a00.3"), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    auto axis = media::lut_axis_tables(2, {0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(axis[0][0].index, 0u);
    EXPECT_FLOAT_EQ(axis[0][0].fraction, 0.0f);
    // The top entry stays in cell 0 with fraction 1, so a lookup of index + 1 remains inside an
    // axis of size 2.
    EXPECT_EQ(axis[1][255].index, 0u);
    EXPECT_FLOAT_EQ(axis[1][255].fraction, 1.0f);
    const std::pair<float, float> pts[] = {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}};
    auto slopes = media::curve_secant_slopes(pts);
    EXPECT_FLOAT_EQ(slopes[0], 2.0f);
    // Two points at the same x would divide by zero; the step is taken as 0.000001 instead.
    EXPECT_FLOAT_EQ(slopes[1], -0.5f / 0.000001f);
}

TEST(ColorTables, RgbRamp) {
    auto black = media::build_rgb_ramp(0, 255, 0, {1, 1, 1});
    ASSERT_EQ(black.size(), 256u);
    EXPECT_EQ(black[255], (std::array<uint8_t, 3>{0, 0, 0}));
    auto warm = media::build_rgb_ramp(0, 255, 4.5f, {1.0f, 0.62f, 0.25f});
    EXPECT_EQ(warm[255], (std::array<uint8_t, 3>{255, 255, 255}));
    // Entry 100 is 100 × 4.5 × colour: 450, 279 and 112.5, clamped and rounded to 255, 255 and
    // 113.
    EXPECT_EQ(warm[100], (std::array<uint8_t, 3>{255, 255, 113}));
    EXPECT_EQ(warm[20], (std::array<uint8_t, 3>{90, 56, 23}));
    EXPECT_TRUE(media::build_rgb_ramp(5, 4, 1, {1, 1, 1}).empty());
}

TEST(ColorTables, HdrAndSrgbTables) {
    auto pq = media::hdr_linear_table(media::HdrTransfer::pq);
    auto hlg = media::hdr_linear_table(media::HdrTransfer::hlg);
    EXPECT_EQ(pq[0], 0.0f);
    EXPECT_EQ(hlg[0], 0.0f);
    EXPECT_NEAR(pq[65535], 10000.0 / 203.0, 0.01);
    EXPECT_NEAR(hlg[65535], 1.0, 1e-5);
    // HLG decodes the lower half of the signal as its square over 3, so 0.5 gives 0.25 / 3 = 1/12.
    EXPECT_NEAR(hlg[32767], 1.0 / 12, 1e-4);
    auto srgb = media::build_srgb_table();
    EXPECT_EQ(srgb[0], 0);
    EXPECT_EQ(srgb[4095], 255);
    EXPECT_EQ(srgb[2048], 188);
}

TEST(ColorTables, BlendTablesBuiltOnceUnderConcurrentUse) {
    const std::vector<uint8_t>* seen[4] = {};
    std::vector<std::thread> threads;
    // Each thread writes its own slot, and the joins come before the slots are compared.
    for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { seen[i] = &media::blend_table(3); });
    for (auto& t : threads) t.join();
    for (int i = 1; i < 4; ++i) EXPECT_EQ(seen[i], seen[0]);
    const auto& multiply = media::blend_table(2);
    EXPECT_EQ(multiply[255 * 256 + 128], 128);
    EXPECT_EQ(multiply[0 * 256 + 200], 0);
    EXPECT_EQ(media::blend_value(4, 200, 100), 255);  // add, clamped
    EXPECT_EQ(media::blend_value(1, 0, 77), 77);      // screen over black
}

TEST(Analysis, StabiliseGridAndCorrections) {
    EXPECT_FALSE(media::stabilize_sample_grid(49, 100, 49, 100));
    EXPECT_FALSE(media::stabilize_sample_grid(64, 64, 64, 65));
    auto grid = media::stabilize_sample_grid(64, 64, 64, 64);
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->size(), 48u);
    // The rows lie 14 / 5 = 2.8 apart with the fraction dropped: 15.8 becomes 15 and 18.6 becomes
    // 18. Points are stored row by row, eight to a row.
    const uint32_t xs[] = {13, 15, 17, 19, 21, 23, 25, 27}, ys[] = {13, 15, 18, 21, 24, 27};
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ((*grid)[size_t(j * 8 + i)].x, xs[i]);
            EXPECT_EQ((*grid)[size_t(j * 8 + i)].y, ys[j]);
        }
}

TEST(Analysis, MasksAndRows) {
    const float alphas[] = {0.45f, 0.46f};
    EXPECT_EQ(media::alpha_to_mask(alphas), (std::vector<uint8_t>{0, 1}));
    std::vector<uint8_t> mask(65536, 1);
    mask[0] = 0;
    mask[65535] = 0;
    auto seeds = media::border_seeds(mask);
    EXPECT_EQ(seeds, (std::vector<size_t>{0, 0, 65535, 65535}));  // corners appear twice
    const uint8_t px[] = {255, 255, 255, 0};
    EXPECT_NEAR(media::guide_luma(px)[0], 1.0f, 1e-6);
    const float map[] = {0.6f, 0.6f, 0, 0, 0, 0};
    EXPECT_EQ(media::busy_rows(map, 2, 0, 3), (std::vector<size_t>{0}));
}

TEST(Analysis, RandomDrawsAreReproducible) {
    EXPECT_EQ(media::line_positions(0, 100), media::line_positions(3, 100));
    auto a = media::speck_positions(17, 640, 360), b = media::speck_positions(17, 640, 360);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].x, b[i].x);
    for (const auto& sp : a) {
        EXPECT_GE(sp.size, 0.002 * 360);
        EXPECT_LT(sp.size, 0.005 * 360);
    }
    auto rays = media::ray_draws(9, 42, 3);
    EXPECT_EQ(rays.size(), 9u);
    for (const auto& r : rays)
        if (r.on) {
            EXPECT_GE(r.first, 0.1);
            EXPECT_LE(r.second, 0.55);
        }
    // Even the largest input must give a value below 1.
    EXPECT_LT(media::splitmix_unit(~0ull), 1.0);
}

}  // namespace
