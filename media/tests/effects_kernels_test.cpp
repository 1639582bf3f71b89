// Effect kernels against values worked out by hand, and the moments where they must leave the
// picture alone.
#include "media/effects/effects.hpp"
#include "media/effects/hash.hpp"
#include "media/effects/kernels.hpp"
#include "media/tests/effects_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// A named namespace: in a unity build the test files share one translation unit, and the using
// declarations below must neither reach the other files nor meet their helpers of the same name.
namespace effects_kernels {

using media::ClipEffect;
using K = media::ClipEffectKind;
using effecttest::alpha_equal;
using effecttest::expect_matches_reference;
using effecttest::flat_frame;
using effecttest::pixel;
using effecttest::same_bytes;
using effecttest::test_picture;

media::RgbaFrame with_effect(media::RgbaFrame f, ClipEffect e, double t) {
    media::apply_effects(e, f, t);
    return f;
}
media::RgbaFrame with_effect(media::RgbaFrame f, K k, float s, double t) {
    return with_effect(std::move(f), media::clip_effect_new(k, s), t);
}

TEST(EffectHashes, KnownValues) {
    EXPECT_EQ(media::hash64(0, 0), 0u);
    EXPECT_EQ(media::hash64(0, 1), 0xe220a8397b1dcdafull);  // first splitmix64 output from 0
    EXPECT_EQ(media::rand_unit(0, 1), 14819496.0f / 16777216.0f);
    EXPECT_EQ(media::seed64(3), uint64_t(3) << 32);
    for (uint64_t n = 0; n < 1000; ++n) {
        const float u = media::rand_unit(n * 7919, n);
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}

TEST(EffectKernels, StrobeFlashesEveryFourTenthsOfASecond) {
    struct Row {
        double t;
        uint8_t want;
    };
    // k = 0.65 at each flash: 100 + 155 × 0.65 + 0.5 → 201; 0.2 s later k = 0.65 e^−2.8 → 106.
    for (const Row r : {Row{0.0, 201}, Row{0.2, 106}, Row{0.4, 201}}) {
        const media::RgbaFrame f = with_effect(flat_frame(4, 4, 100, 100, 100, 77), K::Strobe, 1.0f, r.t);
        EXPECT_EQ(pixel(f, 2, 3)[0], r.want) << r.t;
        EXPECT_EQ(pixel(f, 2, 3)[2], r.want) << r.t;
        EXPECT_EQ(pixel(f, 2, 3)[3], 77);
    }
}

TEST(EffectKernels, PosterizeAndDuotoneValues) {
    media::RgbaFrame f = flat_frame(2, 2, 100, 100, 100);
    pixel(f, 1, 0)[0] = pixel(f, 1, 0)[1] = pixel(f, 1, 0)[2] = 0;
    uint8_t* c = pixel(f, 0, 1);
    c[0] = 200, c[1] = 50, c[2] = 10;  // luma 54 → level 85, colour pushed away from grey
    const media::RgbaFrame p = with_effect(f, K::Posterize, 1.0f, 0);
    EXPECT_EQ(pixel(p, 0, 0)[0], 85);
    EXPECT_EQ(pixel(p, 0, 0)[1], 85);
    EXPECT_EQ(pixel(p, 1, 0)[2], 0);
    EXPECT_EQ(pixel(p, 0, 1)[0], 255);
    EXPECT_EQ(pixel(p, 0, 1)[1], 76);
    EXPECT_EQ(pixel(p, 0, 1)[2], 0);

    media::RgbaFrame bw = flat_frame(2, 2, 0, 0, 0);
    std::fill_n(pixel(bw, 1, 1), 3, uint8_t(255));
    const media::RgbaFrame d = with_effect(bw, K::Duotone, 1.0f, 0);
    EXPECT_EQ(std::vector<uint8_t>(pixel(d, 0, 0), pixel(d, 0, 0) + 4), (std::vector<uint8_t>{70, 25, 15, 255}));
    EXPECT_EQ(std::vector<uint8_t>(pixel(d, 1, 1), pixel(d, 1, 1) + 4), (std::vector<uint8_t>{130, 215, 255, 255}));
}

TEST(EffectKernels, MirrorRowsAndMirrorFour) {
    auto numbered = [](uint32_t w, uint32_t h) {
        media::RgbaFrame f = flat_frame(w, h, 0, 0, 0);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                pixel(f, x, y)[0] = uint8_t(x);
                pixel(f, x, y)[1] = uint8_t(y);
                pixel(f, x, y)[3] = uint8_t(10 * x + y);
            }
        return f;
    };
    auto column_ids = [](const media::RgbaFrame& f, uint32_t y) {
        std::vector<int> ids;
        for (uint32_t x = 0; x < f.width; ++x) ids.push_back(pixel(f, x, y)[0]);
        return ids;
    };
    EXPECT_EQ(column_ids(with_effect(numbered(5, 2), K::Mirror, 1.0f, 0), 1), (std::vector<int>{0, 1, 2, 1, 0}));
    EXPECT_EQ(column_ids(with_effect(numbered(4, 2), K::Mirror, 1.0f, 0), 0), (std::vector<int>{0, 1, 1, 0}));

    const media::RgbaFrame in = numbered(5, 5);
    const media::RgbaFrame four = with_effect(in, K::MirrorFour, 1.0f, 0);
    EXPECT_TRUE(std::equal(pixel(four, 2, 2), pixel(four, 2, 2) + 4, pixel(in, 2, 2)));
    EXPECT_TRUE(std::equal(pixel(four, 4, 4), pixel(four, 4, 4) + 4, pixel(in, 0, 0)));
    EXPECT_EQ(column_ids(four, 4), (std::vector<int>{0, 1, 2, 1, 0}));
    EXPECT_EQ(pixel(four, 3, 4)[1], 0);  // row 4 is row 0
    EXPECT_EQ(pixel(four, 3, 3)[1], 1);  // row 3 is row 1
}

TEST(EffectKernels, BwFlashAndDesaturate) {
    media::RgbaFrame f = flat_frame(4, 2, 200, 50, 10);                   // luma (29·200 + 150·50 + 77·10) >> 8 = 54
    const media::RgbaFrame grey = with_effect(f, K::BwFlash, 1.0f, 0.2);  // sin(1.2) ≥ 0.625: fully grey
    EXPECT_EQ(pixel(grey, 1, 1)[0], 54);
    EXPECT_EQ(pixel(grey, 1, 1)[1], 54);
    EXPECT_EQ(pixel(grey, 1, 1)[2], 54);
    EXPECT_TRUE(same_bytes(with_effect(f, K::BwFlash, 1.0f, 0.7), f));  // sin(4.2) < 0
    media::RgbaFrame g = f;
    media::desaturate_to_luma(g.data, 0.0f);
    EXPECT_TRUE(same_bytes(g, f));
}

TEST(EffectKernels, ZoomKindsRestAtTheRightMoments) {
    const media::RgbaFrame in = test_picture(40, 30);
    // Heartbeat beats at 0.1 and 0.32 s of every second.
    for (const double t : {0.21, 0.5, 0.9, 1.45})
        EXPECT_TRUE(same_bytes(with_effect(in, K::Heartbeat, 1.0f, t), in)) << t;
    EXPECT_FALSE(same_bytes(with_effect(in, K::Heartbeat, 1.0f, 0.1), in));
    // Lightning strikes in the first 0.45 s of each 1.8 s cycle.
    EXPECT_TRUE(same_bytes(with_effect(in, K::Lightning, 1.0f, 2.3), in));
    EXPECT_FALSE(same_bytes(with_effect(in, K::Lightning, 1.0f, 0.0), in));
    // Squish at sin(πτ) = 0 and vertigo at τ = 0 and 2 sample every pixel at its own centre.
    for (const double t : {0.0, 1.0, 2.0}) EXPECT_TRUE(same_bytes(with_effect(in, K::Squish, 1.0f, t), in)) << t;
    for (const double t : {0.0, 2.0}) EXPECT_TRUE(same_bytes(with_effect(in, K::Vertigo, 1.0f, t), in)) << t;
    EXPECT_FALSE(same_bytes(with_effect(in, K::Vertigo, 1.0f, 1.0), in));
    // Blur pulse has no weight at τ = 0.
    EXPECT_TRUE(same_bytes(with_effect(in, K::BlurPulse, 1.0f, 0.0), in));
    EXPECT_FALSE(same_bytes(with_effect(in, K::BlurPulse, 1.0f, 0.8), in));
}

TEST(EffectKernels, CinemaBarsHeights) {
    // 1:1 frame at strength 0.5: bars of 0.1 × 25 = 2.5 rows, the third row half dark.
    const media::RgbaFrame sq = with_effect(flat_frame(25, 25, 200, 200, 200), K::CinemaBars, 0.5f, 0);
    const std::vector<int> want{0, 0, 100, 200, 200};
    for (uint32_t y = 0; y < 5; ++y) {
        EXPECT_EQ(pixel(sq, 7, y)[0], want[y]) << y;
        EXPECT_EQ(pixel(sq, 7, 24 - y)[2], want[y]) << y;
        EXPECT_EQ(pixel(sq, 7, y)[3], 255);
    }
    // A frame of 2.39:1 or wider keeps its picture.
    const media::RgbaFrame wide = flat_frame(240, 100, 9, 9, 9);
    EXPECT_TRUE(same_bytes(with_effect(wide, K::CinemaBars, 1.0f, 0), wide));
}

TEST(EffectKernels, ChromaticAberrationAndGhostOffsets) {
    // Exact centre keeps its colours; elsewhere blue and red come from either side.
    media::RgbaFrame f = test_picture(40, 30);
    const media::RgbaFrame ca = with_effect(f, K::ChromaticAberration, 1.0f, 0);
    EXPECT_TRUE(std::equal(pixel(ca, 20, 15), pixel(ca, 20, 15) + 4, pixel(f, 20, 15)));
    // At (0, 0) the shift is the full 0.012 × 40 = 0.48 pixel: rounds to none. At (39, 29) too.
    // A wider frame: 0.012 × 200 = 2.4 pixels at the corners.
    const media::RgbaFrame wide = test_picture(200, 30);
    const media::RgbaFrame wca = with_effect(wide, K::ChromaticAberration, 1.0f, 0);
    EXPECT_EQ(pixel(wca, 199, 0)[0], pixel(wide, 197, 0)[0]);  // blue from the left (round(199 − 2.35))
    EXPECT_EQ(pixel(wca, 199, 0)[1], pixel(wide, 199, 0)[1]);  // green stays
    EXPECT_EQ(pixel(wca, 199, 0)[2], pixel(wide, 199, 0)[2]);  // red from beyond the edge: clamped

    // Ghost at τ = 0: dx = 0, dy = round(100 × 0.02) = 2, so the ghost lies two rows lower.
    media::RgbaFrame bar = flat_frame(8, 100, 0, 0, 0);
    for (uint32_t x = 0; x < 8; ++x) std::fill_n(pixel(bar, x, 10), 3, uint8_t(250));
    const media::RgbaFrame g = with_effect(bar, K::Ghost, 1.0f, 0.0);
    EXPECT_EQ(pixel(g, 3, 12)[1], 100);  // 250 × 0.4
    EXPECT_EQ(pixel(g, 3, 11)[1], 0);
    EXPECT_EQ(pixel(g, 3, 13)[1], 0);
}

TEST(EffectKernels, LightAndGlowValues) {
    // Neon glow on a flat frame: no edges, each channel only darkens to v × (1 − 0.6), truncated.
    const media::RgbaFrame n = with_effect(flat_frame(9, 9, 200, 100, 37), K::NeonGlow, 1.0f, 0);
    EXPECT_EQ(pixel(n, 4, 4)[0], 79);
    EXPECT_EQ(pixel(n, 4, 4)[1], 39);
    EXPECT_EQ(pixel(n, 4, 4)[2], 14);
    // Red light leak: green and blue get nothing, red gets light; the top-right corner, out of reach
    // of both lights at τ = 0, none.
    ClipEffect leak = media::clip_effect_new(K::LightLeak, 1.0f);
    leak.colour = std::array<uint8_t, 3>{255, 0, 0};
    const media::RgbaFrame in = flat_frame(50, 50, 60, 60, 60);
    const media::RgbaFrame l = with_effect(in, leak, 0.0);
    EXPECT_GT(pixel(l, 5, 5)[2], 60);
    EXPECT_EQ(pixel(l, 5, 5)[1], 60);
    EXPECT_EQ(pixel(l, 5, 5)[0], 60);
    EXPECT_GT(pixel(l, 46, 42)[2], 60);
    EXPECT_TRUE(std::equal(pixel(l, 49, 0), pixel(l, 49, 0) + 4, pixel(in, 49, 0)));
    // Old TV at τ = 2 centres its bright bar (30 × s) on the middle row.
    const media::RgbaFrame tv = with_effect(flat_frame(20, 100, 0, 0, 0), K::OldTv, 1.0f, 2.0);
    EXPECT_EQ(pixel(tv, 10, 50)[0], 30);
    EXPECT_EQ(pixel(tv, 10, 20)[0], 0);
}

TEST(EffectKernels, RewindMarkBlinks) {
    // Mark rows 7..20 of a 100 × 100 frame; row 14 fills columns 6..12 of the first triangle.
    auto marked = [](double t) {
        const media::RgbaFrame f = with_effect(flat_frame(100, 100, 0, 0, 0), K::Rewind, 1.0f, t);
        const uint8_t* p = pixel(f, 10, 14);
        return p[0] == 245 && p[1] == 245 && p[2] == 245;
    };
    EXPECT_TRUE(marked(0.25));
    EXPECT_TRUE(marked(1.2));
    EXPECT_FALSE(marked(0.75));
}

TEST(EffectKernels, SpeedLinesKeepTheCentreClearAndHoldForATwelfth) {
    const media::RgbaFrame in = test_picture(64, 48);
    ClipEffect e = media::clip_effect_new(K::SpeedLines, 1.0f);
    e.amount = 2.0f;
    const media::RgbaFrame a = with_effect(in, e, 0.5), b = with_effect(in, e, 0.55);
    EXPECT_TRUE(same_bytes(a, b));  // 12 redraws a second: 0.5 and 0.55 s share a frame counter
    EXPECT_FALSE(same_bytes(a, with_effect(in, e, 0.6)));
    const float R = std::sqrt(32.0f * 32.0f + 24.0f * 24.0f);
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            const float dx = x + 0.5f - 32, dy = y + 0.5f - 24;
            if (dx * dx + dy * dy < 0.04f * R * R) {
                ASSERT_TRUE(std::equal(pixel(a, x, y), pixel(a, x, y) + 4, pixel(in, x, y)));
            }
        }
}

TEST(EffectKernels, AnimatedStatesHoldBetweenTheirSteps) {
    const media::RgbaFrame in = test_picture(48, 32);
    // Glitch: twelve states a second.
    EXPECT_TRUE(same_bytes(with_effect(in, K::Glitch, 1.0f, 0.01), with_effect(in, K::Glitch, 1.0f, 0.08)));
    // Old film: grain and dust change every 1/24 s.
    EXPECT_TRUE(same_bytes(with_effect(in, K::OldFilm, 1.0f, 0.005), with_effect(in, K::OldFilm, 1.0f, 0.04)));
    EXPECT_FALSE(same_bytes(with_effect(in, K::OldFilm, 1.0f, 0.005), with_effect(in, K::OldFilm, 1.0f, 0.045)));
}

TEST(EffectKernels, HandheldShake) {
    const media::RgbaFrame tiny = test_picture(3, 3, true);
    EXPECT_TRUE(same_bytes(with_effect(tiny, K::CameraShake, 1.0f, 0.4), tiny));
    const media::RgbaFrame big = with_effect(test_picture(40, 30, true), K::CameraShake, 1.0f, 0.4);
    for (std::size_t i = 3; i < big.data.size(); i += 4) ASSERT_EQ(big.data[i], 255);
    // The noise is continuous and bounded.
    double prev = media::shake_noise(0.0, 2.0, 0x1111);
    for (int i = 1; i <= 4000; ++i) {
        const double v = media::shake_noise(i * 0.001, 2.0, 0x1111);
        ASSERT_LE(std::fabs(v), 1.0);
        ASSERT_LT(std::fabs(v - prev), 0.05) << i;
        prev = v;
    }
}

TEST(EffectKernels, SoftDotsGridsAndBolts) {
    media::RgbaFrame f = flat_frame(12, 12, 0, 0, 0);
    const media::Bgr3 white{1, 1, 1};
    media::add_soft_dot(f, 5, 5, 0.3f, white, 1.0f);
    media::add_soft_dot(f, 5, 5, 3.0f, white, 0.003f);
    EXPECT_TRUE(same_bytes(f, flat_frame(12, 12, 0, 0, 0)));
    media::add_soft_dot(f, 5, 5, 3.0f, white, 0.5f);
    EXPECT_EQ(pixel(f, 5, 5)[1], 128);  // 0.5 × 255 + 0.5
    EXPECT_EQ(pixel(f, 8, 5)[1], 0);    // at the radius: outside
    EXPECT_GT(pixel(f, 7, 5)[1], 0);
    EXPECT_EQ(pixel(f, 5, 5)[3], 255);

    EXPECT_EQ(media::effect_grid_size(200, 100).width, 96u);
    EXPECT_EQ(media::effect_grid_size(200, 100).height, 48u);
    EXPECT_EQ(media::effect_grid_size(1920, 1080).width, 480u);
    EXPECT_EQ(media::effect_grid_size(1920, 1080).height, 270u);
    EXPECT_EQ(media::effect_grid_size(3, 2).width, 3u);
    const std::vector<float> grid{0, 1, 2, 3};  // 2 × 2
    EXPECT_FLOAT_EQ(media::sample_grid(grid, 2, 2, 0.5f, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(media::sample_grid(grid, 2, 2, 2.0f, -1.0f), 1.0f);

    const auto bolt = media::subdivide_bolt({0, 0}, {10, 50}, 6, 42);
    ASSERT_EQ(bolt.size(), 65u);
    EXPECT_EQ(bolt.front().x, 0.0f);
    EXPECT_EQ(bolt.back().y, 50.0f);
    EXPECT_EQ(media::subdivide_bolt({0, 0}, {10, 50}, 4, 42).size(), 17u);
    EXPECT_EQ(bolt[32].x, media::subdivide_bolt({0, 0}, {10, 50}, 6, 42)[32].x);
}

TEST(EffectKernels, CinemaHelpers) {
    // Row box blur of 0, 30, 60 with radius 1 (edges repeat).
    std::vector<uint8_t> row{0, 0, 0, 9, 30, 30, 30, 9, 60, 60, 60, 9};
    media::box_blur_row(row, 1);
    EXPECT_EQ(row, (std::vector<uint8_t>{10, 10, 10, 9, 30, 30, 30, 9, 50, 50, 50, 9}));
    // Bilinear sample at a pixel centre is that pixel; halfway between two is their 8-bit mix.
    const std::vector<uint8_t> px{0, 0, 0, 255, 200, 100, 50, 255};  // 2 × 1
    EXPECT_EQ(media::sample_bilinear_px(px, 2, 1, 1.5f, 0.5f), (std::array<uint8_t, 4>{200, 100, 50, 255}));
    EXPECT_EQ(media::sample_bilinear_px(px, 2, 1, 1.0f, 0.5f), (std::array<uint8_t, 4>{100, 50, 25, 255}));
    EXPECT_EQ(media::sample_bilinear_px(px, 2, 1, -7.0f, 3.0f), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // Bright pass: dark pixels go black, white stays.
    media::RgbaFrame b = flat_frame(2, 1, 100, 100, 100);
    std::fill_n(pixel(b, 1, 0), 3, uint8_t(255));
    media::bright_pass(b, 0.6f);
    EXPECT_EQ(pixel(b, 0, 0)[0], 0);
    EXPECT_GE(pixel(b, 1, 0)[0], 254);
    EXPECT_EQ(pixel(b, 0, 0)[3], 255);
    // Lens streak of a picture with nothing above the threshold changes nothing.
    const media::RgbaFrame dull = flat_frame(30, 20, 90, 90, 90);
    EXPECT_TRUE(same_bytes(with_effect(dull, K::LensStreak, 1.0f, 0), dull));
}

}  // namespace effects_kernels
