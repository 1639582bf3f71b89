// Chroma key, colour grade, automatic colour curves, scopes and deep-colour conversion.
#include "media/kernels/chroma.hpp"
#include "media/kernels/geometry.hpp"
#include "media/kernels/grade.hpp"
#include "media/kernels/hdr.hpp"
#include "media/kernels/scopes.hpp"
#include "media/tests/kernels_fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>

// A named namespace: unity builds merge the test files of this folder.
namespace kernels_colour_test {

using kerneltest::frame_of;
using kerneltest::noise;
using kerneltest::px;
using kerneltest::solid;
using media::BgraFrame;

core::ChromaKey key_of(uint8_t r, uint8_t g, uint8_t b, float strength, float soft) {
    core::ChromaKey k;
    k.r = r;
    k.g = g;
    k.b = b;
    k.strength = strength;
    k.soft = soft;
    return k;
}

// Alpha and green after keying one opaque pixel (blue, green, red).
std::pair<int, int> keyed(const core::ChromaKey& key, uint8_t b, uint8_t g, uint8_t r) {
    BgraFrame f = solid(1, 1, b, g, r);
    media::apply_chroma_key(f, key);
    return {f.data[3], f.data[1]};
}

TEST(KernelsChroma, ThresholdsRampAndSpill) {
    const core::ChromaKey tight = key_of(0, 200, 60, 0, 0);  // keyed inside 12, kept beyond 18
    // Moving blue by n moves the chroma distance by about 0.507 n.
    EXPECT_EQ(keyed(tight, 80, 200, 0).first, 0);     // distance 10.1
    EXPECT_EQ(keyed(tight, 100, 200, 0).first, 255);  // distance 20.3
    const int mid = keyed(tight, 90, 200, 0).first;   // distance 15.2, inside the ramp
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 255);

    const core::ChromaKey wide = key_of(0, 200, 60, 1, 1);  // ramp 82 … 128
    EXPECT_EQ(keyed(wide, 218, 200, 0).first, 0);           // distance 80
    EXPECT_EQ(keyed(wide, 60, 200, 250).first, 255);        // distance 132 (red moved)

    // The key colour itself: clear, and its green pulled to the mean of red and blue.
    EXPECT_EQ(keyed(tight, 60, 200, 0), (std::pair<int, int>{0, 30}));
    // Grey of any brightness lies at the same distance.
    const core::ChromaKey soft = key_of(0, 200, 60, 0.9f, 0.5f);
    EXPECT_EQ(keyed(soft, 10, 10, 10).first, keyed(soft, 240, 240, 240).first);
    // Transparent stays transparent; an empty frame is left alone.
    BgraFrame clear = solid(2, 2, 0, 0, 255, 0);
    media::apply_chroma_key(clear, tight);
    EXPECT_EQ(clear.data[3], 0);
    BgraFrame empty;
    media::apply_chroma_key(empty, tight);

    const BgraFrame src = noise(300, 200, 8);
    kerneltest::expect_same_on_threads([&] {
        BgraFrame f = src;
        media::apply_chroma_key(f, soft);
        return f;
    });
}

TEST(KernelsChroma, KeyColourFromTheBorder) {
    const BgraFrame green = frame_of(9, 7, [](uint32_t x, uint32_t y, uint8_t* p) {
        const bool border = x == 0 || y == 0 || x == 8 || y == 6;
        p[0] = border ? 64 : 200;
        p[1] = border ? 177 : 10;
        p[2] = border ? 0 : 90;
        p[3] = 255;
    });
    const auto k = media::detect_key_color(green);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(*k, key_of(0, 177, 64, 0.5f, 0.4f));
    EXPECT_FALSE(media::detect_key_color(solid(9, 7, 128, 128, 128)).has_value());
    EXPECT_FALSE(media::detect_key_color(solid(3, 7, 64, 177, 0)).has_value());
}

core::Grade with_wheel(core::Wheel core::Grade::*which, float x, float y, float level) {
    core::Grade g;
    (g.*which) = core::Wheel{x, y, level};
    return g;
}

TEST(KernelsGrade, WheelTables) {
    struct Case {
        const char* what;
        core::Grade grade;
        int channel;  // 0 blue, 1 green, 2 red
        int entry, want;
    };
    using G = core::Grade;
    const Case cases[] = {
        {"lift 0", with_wheel(&G::shadows, 0, 0, 1), 1, 0, 64},
        {"lift 128", with_wheel(&G::shadows, 0, 0, 1), 0, 128, 160},
        {"lift 255", with_wheel(&G::shadows, 0, 0, 1), 2, 255, 255},
        {"gamma 1.5 at 64", with_wheel(&G::mids, 0, 0, 1), 1, 64, 101},
        {"gamma 1.5 at 128", with_wheel(&G::mids, 0, 0, 1), 1, 128, 161},
        {"gamma 0.5 at 64", with_wheel(&G::mids, 0, 0, -1), 2, 64, 16},
        {"gamma 0.5 at 128", with_wheel(&G::mids, 0, 0, -1), 2, 128, 64},
        {"gamma floor", with_wheel(&G::mids, 0, 0, -2), 0, 128, 8},
        {"gain 255", with_wheel(&G::highlights, 0, 0, -1), 0, 255, 128},
        {"gain 128", with_wheel(&G::highlights, 0, 0, -1), 0, 128, 64},
        {"shadows y red", with_wheel(&G::shadows, 0, 1, 0), 2, 0, 50},
        {"shadows y green", with_wheel(&G::shadows, 0, 1, 0), 1, 0, 0},
        {"shadows y green 64", with_wheel(&G::shadows, 0, 1, 0), 1, 64, 45},
        {"shadows y blue", with_wheel(&G::shadows, 0, 1, 0), 0, 0, 0},
        {"shadows x blue", with_wheel(&G::shadows, 1, 0, 0), 0, 0, 63},
        {"shadows x red", with_wheel(&G::shadows, 1, 0, 0), 2, 0, 0},
    };
    for (const Case& c : cases) {
        const auto t = media::grade_wheel_tables(c.grade);
        EXPECT_EQ(t[size_t(c.channel)][size_t(c.entry)], c.want) << c.what;
    }
}

TEST(KernelsGrade, NeutralGradesAndSmallFrames) {
    const BgraFrame src = noise(20, 12, 1);
    core::Grade off;
    off.grain = -1;
    off.grain_gauge = core::GrainGauge::Gauge8mm;
    off.halation_threshold = 0.6f;
    BgraFrame f = src;
    media::apply_grade(off, f, 3, 4, 2.0);
    EXPECT_TRUE(f.data == src.data);

    core::Grade all = with_wheel(&core::Grade::mids, 0.3f, 0.1f, 0.4f);
    all.glow = all.halation = all.grain = 1;
    BgraFrame empty;
    media::apply_grade(all, empty, 0, 0, 0);
    EXPECT_TRUE(empty.data.empty());

    // Halation needs an edge: a flat bright frame and a 3-wide frame get none.
    core::Grade hal;
    hal.halation = 1;
    BgraFrame flat = solid(40, 40, 250, 250, 250);
    media::apply_grade(hal, flat, 0, 0, 0);
    EXPECT_TRUE(flat.data == solid(40, 40, 250, 250, 250).data);
    const BgraFrame thin_src = frame_of(3, 100, [](uint32_t, uint32_t y, uint8_t* p) {
        p[0] = p[1] = p[2] = y < 50 ? 255 : 0;
        p[3] = 255;
    });
    BgraFrame thin = thin_src;
    media::apply_grade(hal, thin, 0, 0, 0);
    EXPECT_TRUE(thin.data == thin_src.data);

    // With halation on, a 3 × 3 frame gets no glow; with it off the full-size glow is drawn.
    core::Grade glow;
    glow.glow = 1;
    glow.halation = 1;
    const BgraFrame dot = frame_of(3, 3, [](uint32_t x, uint32_t y, uint8_t* p) {
        p[0] = p[1] = p[2] = (x == 1 && y == 1) ? 255 : 40;
        p[3] = 255;
    });
    BgraFrame g3 = dot;
    media::apply_grade(glow, g3, 0, 0, 0);
    EXPECT_TRUE(g3.data == dot.data);
    glow.halation = 0;
    media::apply_grade(glow, g3, 0, 0, 0);
    EXPECT_GT(px(g3, 0, 0)[1], 40);
}

TEST(KernelsGrade, HalationTintsTheDarkSideOfBrightEdges) {
    core::Grade hal;
    hal.halation = 1;
    const BgraFrame src = frame_of(64, 32, [](uint32_t x, uint32_t, uint8_t* p) {
        p[0] = p[1] = p[2] = x < 32 ? 255 : 20;
        p[3] = 200;
    });
    BgraFrame f = src;
    media::apply_grade(hal, f, 0, 0, 0);
    const uint8_t* near = px(f, 33, 16);
    EXPECT_GT(near[2], 20);                 // red lifted most
    EXPECT_GT(near[2] - 20, near[0] - 20);  // blue least
    EXPECT_EQ(near[3], 200);
    EXPECT_EQ(std::memcmp(px(f, 63, 16), px(src, 63, 16), 4), 0);  // far from the edge: untouched
}

// With halation on, the glow is worked out on a quarter-size grid: it still lifts the dark pixels beside a
// bright square in the square's own channels only (a yellow square gives no blue), and nothing far away.
TEST(KernelsGrade, BesideHalationTheGlowSpreadsTheBrightPartsOwnChannels) {
    const BgraFrame src = frame_of(128, 128, [](uint32_t x, uint32_t y, uint8_t* p) {
        const bool square = x >= 56 && x < 72 && y >= 56 && y < 72;
        p[0] = square ? 0 : 20;
        p[1] = p[2] = square ? 255 : 20;
        p[3] = 180;
    });
    core::Grade hal;
    hal.halation = 1;
    core::Grade glow = hal;
    glow.glow = 1;
    BgraFrame without = src, with = src;
    media::apply_grade(hal, without, 0, 0, 0);
    media::apply_grade(glow, with, 0, 0, 0);
    for (const auto& [x, y] : {std::pair{52u, 64u}, std::pair{64u, 76u}, std::pair{75u, 58u}}) {
        const uint8_t* a = px(without, x, y);
        const uint8_t* b = px(with, x, y);
        EXPECT_GT(b[1], a[1]) << x << "," << y;
        EXPECT_GT(b[2], a[2]) << x << "," << y;
        EXPECT_EQ(b[0], a[0]) << x << "," << y;
        EXPECT_EQ(b[3], 180);
    }
    EXPECT_EQ(std::memcmp(px(with, 2, 2), px(without, 2, 2), 4), 0);
    EXPECT_EQ(std::memcmp(px(with, 125, 120), px(without, 125, 120), 4), 0);
}

BgraFrame grained(const core::Grade& g, const BgraFrame& src, double time, uint32_t ox = 0, uint32_t oy = 0) {
    BgraFrame f = src;
    media::apply_grade(g, f, ox, oy, time);
    return f;
}

TEST(KernelsGrade, GrainIsSeededByWholeMilliseconds) {
    const BgraFrame grey = solid(48, 40, 120, 120, 120, 33);
    for (auto gauge : {core::GrainGauge::Classic, core::GrainGauge::Gauge16mm}) {
        core::Grade g;
        g.grain = 0.8f;
        g.grain_gauge = gauge;
        const BgraFrame a = grained(g, grey, 1.0);
        EXPECT_FALSE(a.data == grey.data);
        EXPECT_TRUE(a.data == grained(g, grey, 1.0).data);
        EXPECT_TRUE(a.data == grained(g, grey, 1.0004).data);
        EXPECT_FALSE(a.data == grained(g, grey, 1.001).data);
        EXPECT_TRUE(grained(g, grey, -3.0).data == grained(g, grey, 0.0).data);
        for (size_t i = 3; i < a.data.size(); i += 4) EXPECT_EQ(a.data[i], 33);
        // Offsets shift the pattern: a window graded with its place matches the whole.
        const BgraFrame whole = grained(g, noise(48, 40, 5), 2.5);
        const BgraFrame part = grained(g, media::copy_frame_region(noise(48, 40, 5), 7, 9, 30, 20), 2.5, 7, 9);
        for (uint32_t y = 0; y < 20; ++y) EXPECT_EQ(std::memcmp(px(part, 0, y), px(whole, 7, y + 9), 30 * 4), 0) << y;
    }
    // Classic grain stays within ±28 × amount.
    core::Grade classic;
    classic.grain = 0.5f;
    const BgraFrame c = grained(classic, grey, 4.2);
    for (size_t i = 0; i < c.data.size(); i += 4) {
        EXPECT_GE(c.data[i], 120 - 14);
        EXPECT_LE(c.data[i], 120 + 14);
        EXPECT_EQ(c.data[i], c.data[i + 2]);  // grain has no colour
    }
}

TEST(KernelsGrade, FilmGrainSparesBlackAndWhite) {
    core::Grade g;
    g.grain = 1;
    g.grain_gauge = core::GrainGauge::Gauge35mm;
    const BgraFrame bw = frame_of(64, 8, [](uint32_t x, uint32_t, uint8_t* p) {
        p[0] = p[1] = p[2] = x % 2 ? 255 : 0;
        p[3] = 255;
    });
    EXPECT_TRUE(grained(g, bw, 3.3).data == bw.data);
    const BgraFrame grey = solid(64, 64, 128, 128, 128);
    g.grain_size = 0;
    const BgraFrame smallest = grained(g, grey, 1);
    g.grain_size = 0.2f;
    EXPECT_TRUE(grained(g, grey, 1).data == smallest.data);
    g.grain_size = 1;
    EXPECT_FALSE(grained(g, grey, 1).data == smallest.data);
}

TEST(KernelsGrade, AlphaKeptAndSameBytesOnAllThreads) {
    const BgraFrame src = noise(320, 180, 12);
    for (float halation : {0.0f, 0.7f}) {
        core::Grade g = with_wheel(&core::Grade::highlights, -0.2f, 0.3f, 0.1f);
        g.mids = core::Wheel{0.1f, -0.1f, 0.2f};
        g.glow = 0.6f;
        g.halation = halation;
        g.halation_threshold = 0.5f;
        g.grain = 0.4f;
        g.grain_gauge = core::GrainGauge::Gauge8mm;
        const BgraFrame out = grained(g, src, 7.5, 11, 13);
        for (size_t i = 3; i < out.data.size(); i += 4) ASSERT_EQ(out.data[i], src.data[i]);
        kerneltest::expect_same_on_threads([&] { return grained(g, src, 7.5, 11, 13); });
    }
}

TEST(KernelsAutoColour, CurvesFromPercentiles) {
    EXPECT_TRUE(media::auto_color_curves(solid(8, 8, 10, 200, 90, 0)).is_identity());
    const core::Curves grey = media::auto_color_curves(solid(8, 8, 77, 77, 77));
    EXPECT_TRUE(grey.red.empty() && grey.green.empty() && grey.blue.empty());

    const core::Curves red = media::auto_color_curves(solid(8, 8, 0, 0, 255));
    for (const auto* list : {&red.red, &red.green, &red.blue}) {
        ASSERT_EQ(list->size(), 3u);
        EXPECT_EQ((*list)[0][1], 0.0f);
        EXPECT_EQ((*list)[2][1], 1.0f);
        EXPECT_FLOAT_EQ((*list)[2][0] - (*list)[0][0], 0.5f);
    }
    EXPECT_TRUE(red.master.empty());

    // Blue spans 0.2 … 0.8 while green and red span 0 … 1: blue's range is 0.1 … 0.9.
    const BgraFrame two = frame_of(100, 10, [](uint32_t x, uint32_t, uint8_t* p) {
        const bool low = x < 50;
        p[0] = low ? 51 : 204;
        p[1] = p[2] = low ? 0 : 255;
        p[3] = 255;
    });
    const core::Curves c = media::auto_color_curves(two);
    ASSERT_EQ(c.blue.size(), 3u);
    EXPECT_FLOAT_EQ(c.blue[0][0], 0.1f);
    EXPECT_FLOAT_EQ(c.blue[2][0], 0.9f);

    // A middle at the low end is held just inside the range.
    const BgraFrame lowmid = frame_of(100, 1, [](uint32_t x, uint32_t, uint8_t* p) {
        p[0] = p[1] = p[2] = x < 60 ? 0 : 255;
        p[3] = 255;
    });
    const core::Curves l = media::auto_color_curves(lowmid);
    ASSERT_EQ(l.green.size(), 3u);
    EXPECT_FLOAT_EQ(l.green[1][0], 0.01f);
    EXPECT_FLOAT_EQ(l.green[1][1], 0.02f);
}

TEST(KernelsAutoColour, StretchesAndEvensOutTheChannels) {
    // A flat grey: every channel's range is 0, so no curve at all.
    EXPECT_TRUE(media::auto_color_curves(solid(8, 8, 90, 90, 90)).is_identity());
    EXPECT_TRUE(media::auto_color_curves(solid(8, 8, 90, 90, 90)).red.empty());
    // A flat saturated colour: the channels' ends differ, so the stretch makes curves.
    const core::Curves flat = media::auto_color_curves(solid(8, 8, 40, 200, 30));
    EXPECT_EQ(flat.red.size(), 3u);
    EXPECT_TRUE(flat.master.empty());

    // A dull reddish ramp: each channel runs from 0 to 1 over its stretched range.
    const BgraFrame dull = frame_of(200, 1, [](uint32_t x, uint32_t, uint8_t* q) {
        q[0] = uint8_t(60 + x / 4);   // blue
        q[1] = uint8_t(70 + x / 4);   // green
        q[2] = uint8_t(110 + x / 4);  // red
        q[3] = 255;
    });
    const core::Curves c = media::auto_color_curves(dull);
    ASSERT_EQ(c.blue.size(), 3u);
    EXPECT_FLOAT_EQ(c.red[0][1], 0.0f);
    EXPECT_FLOAT_EQ(c.red[2][1], 1.0f);
    // Each black point lies half way between its channel's low level and the lowest of all three.
    EXPECT_NEAR(c.red[0][0], (110 / 255.0f + 60 / 255.0f) / 2, 1.0f / 255);
    EXPECT_NEAR(c.blue[0][0], 60 / 255.0f, 1.0f / 255);
    // The middles move towards one common output: the cast evens out.
    const float spread_before = std::abs(c.red[1][0] - c.blue[1][0]);
    const float spread_after = std::abs(c.red[1][1] - c.blue[1][1]);
    EXPECT_LT(spread_after, spread_before);
}

TEST(KernelsScopes, KnownFrames) {
    const media::Scopes black = media::compute_scopes(solid(10, 10, 0, 0, 0));
    EXPECT_EQ(black.vectorscope[32 * 64 + 32], 1.0f);
    EXPECT_EQ(std::count(black.vectorscope.begin(), black.vectorscope.end(), 0.0f), 4095);
    for (const auto* h : {&black.hist_red, &black.hist_green, &black.hist_blue, &black.hist_luma}) {
        EXPECT_EQ((*h)[0], 1.0f);
        EXPECT_EQ(std::count(h->begin(), h->end(), 0.0f), 63);
    }
    for (size_t i = 128; i < 8192; ++i) ASSERT_EQ(black.waveform[i], 0.0f);
    EXPECT_EQ(black.waveform[0], 1.0f);

    const media::Scopes white = media::compute_scopes(solid(10, 10, 255, 255, 255));
    EXPECT_EQ(white.vectorscope[32 * 64 + 32], 1.0f);
    EXPECT_EQ(white.hist_luma[63], 1.0f);
    EXPECT_EQ(white.waveform[63 * 128 + 115], 1.0f);  // column 9 of 10 is scope column 115

    const media::Scopes red = media::compute_scopes(solid(4, 4, 0, 0, 255));
    EXPECT_EQ(red.vectorscope[0 * 64 + 24], 1.0f);
    EXPECT_EQ(red.waveform[13 * 128 + 0], 1.0f);
    const media::Scopes blue = media::compute_scopes(solid(4, 4, 255, 0, 0));
    EXPECT_EQ(blue.vectorscope[34 * 64 + 63], 1.0f);

    const media::Scopes clear = media::compute_scopes(solid(4, 4, 10, 200, 30, 0));
    EXPECT_EQ(std::count(clear.waveform.begin(), clear.waveform.end(), 0.0f), 8192);
    const media::Scopes none = media::compute_scopes(BgraFrame{});
    EXPECT_EQ(none.waveform.size(), 8192u);
    EXPECT_EQ(none.hist_luma.size(), 64u);
}

TEST(KernelsScopes, SamplingAndSquareRootScale) {
    // A horizontal grey ramp: each of the 128 columns holds one level; the waveform rises with x.
    const BgraFrame ramp = frame_of(256, 4, [](uint32_t x, uint32_t, uint8_t* p) {
        p[0] = p[1] = p[2] = uint8_t(x);
        p[3] = 255;
    });
    const media::Scopes s = media::compute_scopes(ramp);
    EXPECT_EQ(s.waveform[0 * 128 + 0], 1.0f);
    EXPECT_EQ(s.waveform[63 * 128 + 127], 1.0f);
    for (size_t i = 0; i < 64; ++i) EXPECT_EQ(s.hist_green[i], 1.0f) << i;  // 16 per bin everywhere

    // Three quarters red, one quarter blue: the blue cell holds √(1/3) of the red one.
    const BgraFrame split = frame_of(4, 4, [](uint32_t x, uint32_t, uint8_t* p) {
        p[0] = x == 0 ? 255 : 0;
        p[2] = x == 0 ? 0 : 255;
        p[3] = 255;
    });
    const media::Scopes v = media::compute_scopes(split);
    EXPECT_FLOAT_EQ(v.vectorscope[34 * 64 + 63], std::sqrt(4.0f) / std::sqrt(12.0f));

    // 1920 × 1080 samples every 34th pixel: 60,989 samples in the histogram of a flat frame.
    const BgraFrame big = solid(1920, 1080, 5, 5, 5);
    media::Scopes b = media::compute_scopes(big);
    EXPECT_EQ(b.hist_red[1], 1.0f);
    // Recover the count through a frame where one sampled pixel differs: √1 / √60988.
    BgraFrame one_off = big;
    one_off.data[0] = 255;
    b = media::compute_scopes(one_off);
    EXPECT_FLOAT_EQ(b.hist_blue[63], 1.0f / std::sqrt(60988.0f));
}

TEST(KernelsHdr, ToneMappedSamples) {
    auto convert = [](std::array<uint16_t, 3> rgb, bool pq) {
        const uint16_t g = rgb[1], b = rgb[2], r = rgb[0];
        const media::Plane16 pg{reinterpret_cast<const uint8_t*>(&g), 2}, pb{reinterpret_cast<const uint8_t*>(&b), 2},
            pr{reinterpret_cast<const uint8_t*>(&r), 2};
        const media::Bytes out = media::hdr_to_frame(pg, pb, pr, 1, 1, pq);
        return std::array<int, 4>{out[0], out[1], out[2], out[3]};
    };
    EXPECT_EQ(convert({38055, 38055, 38055}, true), (std::array<int, 4>{247, 247, 247, 255}));
    EXPECT_EQ(convert({65535, 65535, 65535}, true), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(convert({0, 0, 0}, true), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(convert({49151, 49151, 49151}, false), (std::array<int, 4>{247, 247, 247, 255}));  // HLG 0.75
    const auto green = convert({0, 40000, 0}, true);  // BT.2020 green: red and blue go negative, held at 0
    EXPECT_EQ(green[0], 0);
    EXPECT_EQ(green[2], 0);
    EXPECT_GT(green[1], 100);
    const uint16_t deep[] = {257, 32768};
    const media::Plane16 p{reinterpret_cast<const uint8_t*>(deep), 4};
    const media::Bytes d = media::deep_color_to_frame(p, p, p, 2, 1);
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(d[6], 128);
    EXPECT_EQ(d[7], 255);
}

}  // namespace kernels_colour_test
