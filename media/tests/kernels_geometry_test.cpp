/*
 * Checks the resize, blur, crop, mirror, rotate and bubble kernels against results worked out
 * separately or by hand. The pictures come from the shared fixtures, mostly seeded noise, so a
 * misplaced row, column or channel shows up as a byte difference. Resampling and blur are compared
 * with slow reference loops, whose rounding has to follow the kernels exactly because the
 * comparison is byte for byte. Windows and bands must equal the same part of the whole result, and
 * the last test expects the same bytes on one thread and on many.
 */
#include "media/kernels/geometry.hpp"
#include "media/tests/kernels_fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>

// A named namespace: unity builds merge the test files of this folder.
namespace kernels_geometry_test {

using kerneltest::frame_of;
using kerneltest::noise;
using kerneltest::px;
using kerneltest::solid;
using media::BgraFrame;

// Straight from the formulas: every output pixel computed alone, no row cache, no groups.
BgraFrame naive_resample(const BgraFrame& s, uint32_t tw, uint32_t th) {
    BgraFrame out = solid(tw, th, 0, 0, 0, 0);
    const float sx = float(s.width) / float(tw), sy = float(s.height) / float(th);
    for (uint32_t y = 0; y < th; ++y) {
        // Pixel centres are matched, not corners, which is what the two halves do; the clamp
        // repeats the border row beyond the outermost centres. Going from 2 rows to 1, sy is 2 and
        // t = 0.5 × 2 − 0.5 = 0.5, midway between rows 0 and 1.
        const float t = std::clamp((float(y) + 0.5f) * sy - 0.5f, 0.0f, float(s.height - 1));
        const uint32_t top = uint32_t(std::floor(t)), bottom = std::min(top + 1, s.height - 1);
        // A weight in steps of 1/256. It can reach 256 when the fraction rounds up (0.999 × 256 =
        // 255.7); then 256 - wy is 0 and the bottom row counts alone.
        const uint32_t wy = uint32_t(std::lround((t - std::floor(t)) * 256.0f));
        for (uint32_t x = 0; x < tw; ++x) {
            const float u = std::clamp((float(x) + 0.5f) * sx - 0.5f, 0.0f, float(s.width - 1));
            const uint32_t left = uint32_t(std::floor(u)), right = std::min(left + 1, s.width - 1);
            const uint32_t wx = uint32_t(std::lround((u - std::floor(u)) * 256.0f));
            for (int b = 0; b < 4; ++b) {
                const uint32_t hi = px(s, left, top)[b] * (256 - wx) + px(s, right, top)[b] * wx;
                const uint32_t lo = px(s, left, bottom)[b] * (256 - wx) + px(s, right, bottom)[b] * wx;
                // The two weights multiply to a scale of 65536, so adding 32768 before the shift
                // rounds to nearest. Rounding happens once, here; rounding hi and lo to bytes
                // first would change some results.
                out.data[(size_t(y) * tw + x) * 4 + b] = uint8_t((hi * (256 - wy) + lo * wy + 32768) >> 16);
            }
        }
    }
    return out;
}

TEST(KernelsResample, MatchesThePerPixelFormulaForManySizes) {
    const BgraFrame src = noise(37, 23, 7);
    const std::pair<uint32_t, uint32_t> sizes[] = {{18, 11}, {74, 46}, {37, 50}, {5, 90}, {1, 1}, {113, 7}};
    for (auto [w, h] : sizes) {
        const BgraFrame got = media::frame_resize(src, w, h);
        EXPECT_TRUE(got.data == naive_resample(src, w, h).data) << w << "x" << h;
        EXPECT_EQ(got.time, src.time);
    }
}

TEST(KernelsResample, RegionsAreWindowsOfTheWholeResult) {
    const BgraFrame src = noise(40, 30, 3);
    const BgraFrame whole = media::frame_resize(src, 57, 43);
    struct Case {
        uint32_t c0, c1, r0, r1;
    };
    for (const Case c : {Case{0, 57, 0, 43}, Case{13, 40, 5, 29}, Case{56, 57, 42, 43}, Case{3, 200, 9, 300}}) {
        const BgraFrame part = media::frame_resample_region(src, 57, 43, c.c0, c.c1, c.r0, c.r1);
        // Ends beyond the result are cut back to it, so the last case gives 57 - 3 = 54 columns
        // and 43 - 9 = 34 rows. The starts must lie inside, or this unsigned subtraction would
        // wrap.
        const uint32_t w = std::min(c.c1, 57u) - c.c0, h = std::min(c.r1, 43u) - c.r0;
        ASSERT_EQ(part.width, w);
        ASSERT_EQ(part.height, h);
        for (uint32_t y = 0; y < h; ++y)
            ASSERT_EQ(0, std::memcmp(px(part, 0, y), px(whole, c.c0, c.r0 + y), size_t(w) * 4)) << c.c0 << "," << c.r0;
    }
    const BgraFrame none = media::frame_resample_region(src, 57, 43, 57, 80, 0, 43);
    EXPECT_EQ(none.width, 0u);
    EXPECT_TRUE(none.data.empty());
}

TEST(KernelsResample, EdgeCasesOfSize) {
    const BgraFrame src = noise(9, 7);
    EXPECT_TRUE(media::frame_resize(src, 9, 7).data == src.data);

    const BgraFrame one = solid(1, 1, 10, 20, 30, 40);
    const BgraFrame big = media::frame_resize(one, 6, 5);
    for (size_t i = 0; i < big.data.size(); i += 4) EXPECT_EQ(std::memcmp(&big.data[i], one.data.data(), 4), 0);

    const BgraFrame zero = media::frame_resize(src, 0, 0);
    EXPECT_EQ(zero.width, 1u);
    EXPECT_EQ(zero.height, 1u);

    // Halving mixes columns 2x and 2x + 1 evenly: (10 + 21 + 1) / 2 = 16.
    const BgraFrame pair =
        frame_of(2, 1, [](uint32_t x, uint32_t, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = x ? 21 : 10; });
    EXPECT_EQ(media::frame_resize(pair, 1, 1).data[0], 16);

    // Sizes are capped and an empty source gives a transparent picture of the asked size.
    BgraFrame empty;
    const BgraFrame from_empty = media::frame_resize(empty, 3, 2);
    EXPECT_EQ(from_empty.width, 3u);
    EXPECT_EQ(from_empty.data, media::Bytes(24, 0));
    const BgraFrame capped = media::frame_resample_region(one, 1u << 30, 4, 0, 2, 0, 1);
    EXPECT_EQ(capped.width, 2u);
    // The width is capped before the window is cut, so a window that starts at the cap is empty
    // although the asked width reaches far beyond it.
    EXPECT_EQ(media::frame_resample_region(one, 1u << 30, 4, media::kMaxPictureSide, 1u << 30, 0, 1).width, 0u);
}

TEST(KernelsBoxBlur, RunningSumsMatchTwoRoundsOfWindowMeans) {
    const BgraFrame src = noise(23, 17, 5);
    EXPECT_TRUE(media::box_blur(src, 0).data == src.data);
    for (uint32_t radius : {1u, 3u, 40u}) {
        // Reference: each pass averages the shrinking window with a plain division.
        BgraFrame ref = src;
        for (int round = 0; round < 2; ++round) {
            // Rows are averaged before columns in each round. The order matters, because every
            // pass cuts its means down to whole bytes and the next pass starts from those.
            for (int vertical = 0; vertical < 2; ++vertical) {
                BgraFrame next = ref;
                const int n = vertical ? 17 : 23, lines = vertical ? 23 : 17;
                for (int line = 0; line < lines; ++line)
                    for (int k = 0; k < n; ++k)
                        for (int b = 0; b < 4; ++b) {
                            // The window is cut at the border and the mean divides by the pixels
                            // left in it. With radius 3 and k = 1 in a row of 23 it covers 0 to 4,
                            // so the divisor is 5, not 7.
                            const int lo = std::max(0, k - int(radius)), hi = std::min(n - 1, k + int(radius));
                            uint32_t sum = 0;
                            for (int j = lo; j <= hi; ++j) sum += vertical ? px(ref, line, j)[b] : px(ref, j, line)[b];
                            next.data[((vertical ? k * 23 + line : line * 23 + k)) * 4 + b] =
                                uint8_t(sum / uint32_t(hi - lo + 1));
                        }
                ref = next;
            }
        }
        EXPECT_TRUE(media::box_blur(src, radius).data == ref.data) << radius;
    }
}

TEST(KernelsBoxBlur, DividesThroughTheReciprocalNotPlainDivision) {
    // A window of 4178 pixels summing to 1031965: the reciprocal gives 247 where floor gives 246.
    BgraFrame row = frame_of(4178, 1, [](uint32_t x, uint32_t, uint8_t* p) { p[0] = x == 0 ? 246 : 247; });
    // The sum is one short of 247 × 4178 = 1031966, so the exact quotient lies just below 247.
    // Radius 5000 reaches across the row from every x, so all outputs share this one window. A
    // kernel changed to plain division would fail here while still passing the small windows of
    // the test above.
    const BgraFrame out = media::box_blur(row, 5000);
    for (uint32_t x = 0; x < 4178; x += 997) EXPECT_EQ(px(out, x, 0)[0], 247) << x;
}

TEST(KernelsCrop, RectangleRules) {
    struct Case {
        core::Crop crop;  // top, right, bottom, left
        media::PixelRect want;
    };
    // Each result is x, y, width, height. In the third case left 0.25 of 200 gives x 50, top 0.1
    // of 100 gives y 10, and the kept shares 1 - 0.5 and 1 - 0.3 give 100 × 70.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 200, 100}},
        {{-0.2, -1, 0, -0.5}, {0, 0, 200, 100}},
        {{0.1, 0.25, 0.2, 0.25}, {50, 10, 100, 70}},
        {{0, 0, 0, 0.99}, {196, 0, 4, 100}},    // offset held at 0.98, kept 0.02
        {{0, 0.5, 0, 0.49}, {98, 0, 4, 100}},   // left + right above 0.98 keep 0.02
        {{0.999, 0, 0.5, 0}, {0, 98, 200, 2}},  // kept 0.02 of the height, limited to the rest
        {{0, NAN, 0, 0}, {0, 0, 4, 100}},       // a fraction that is no number keeps the least
    };
    for (const Case& c : cases)
        EXPECT_EQ(media::crop_rect(200, 100, c.crop), c.want) << c.crop.left << " " << c.crop.top;
    EXPECT_EQ(media::crop_rect(30, 1, {0.9, 0, 0.9, 0}), (media::PixelRect{0, 0, 30, 1}));
}

TEST(KernelsCrop, CropAndCopyTakeTheRightPixels) {
    const BgraFrame src = noise(20, 10, 9);
    EXPECT_TRUE(media::crop_frame(src, {0, 0, 0, 0}).data == src.data);
    EXPECT_TRUE(media::crop_frame(src, {-0.5, 0, 0, 0}).data == src.data);
    const BgraFrame cut = media::crop_frame(src, {0.2, 0.25, 0.3, 0.1});  // x 2, y 2, w 13, h 5
    ASSERT_EQ(cut.width, 13u);
    ASSERT_EQ(cut.height, 5u);
    EXPECT_EQ(cut.time, src.time);
    for (uint32_t y = 0; y < 5; ++y) EXPECT_EQ(std::memcmp(px(cut, 0, y), px(src, 2, y + 2), 13 * 4), 0);
    // A rectangle reaching outside keeps the inside and leaves the rest transparent.
    const BgraFrame over = media::copy_frame_region(src, 18, 8, 4, 4);
    // The region covers source columns 18 to 21 and rows 8 to 11, so (1, 1) is the source's last
    // pixel, while (2, 2) and (3, 0) would be (20, 10) and (21, 8), both outside.
    EXPECT_EQ(std::memcmp(px(over, 1, 1), px(src, 19, 9), 4), 0);
    EXPECT_EQ(px(over, 2, 2)[3], 0);
    EXPECT_EQ(px(over, 3, 0)[0] | px(over, 3, 0)[3], 0);
}

TEST(KernelsCrop, AFrameThatNothingChangesPassesThroughWithoutACopy) {
    // The preview hands every decoded frame through crop and turn; with nothing to do they keep its buffer.
    BgraFrame frame = noise(20, 10, 4);
    const BgraFrame original = frame;
    const uint8_t* buffer = frame.data.data();
    // Moving in and assigning back lets one heap buffer travel through both calls. The address
    // check below shows if either call builds a new picture, even one with equal bytes.
    frame = media::crop_frame(std::move(frame), {0, 0, 0, 0});
    frame = media::layer_rotate(std::move(frame), 360.0);
    EXPECT_EQ(frame.data.data(), buffer);
    EXPECT_TRUE(frame.data == original.data);
    // A real cut or turn still makes its new picture.
    const BgraFrame cut = media::crop_frame(BgraFrame(original), {0.2, 0.25, 0.3, 0.1});
    EXPECT_EQ(cut.width, 13u);
    const BgraFrame turned = media::layer_rotate(BgraFrame(original), 90);
    EXPECT_EQ(turned.width, 10u);
    EXPECT_EQ(turned.height, 20u);
}

TEST(KernelsMirror, SwapsWholePixels) {
    const BgraFrame src = noise(7, 3, 2);
    BgraFrame m = src;
    media::mirror_frame(m);
    // Width 7 is odd, so column 3 maps to itself (6 - 3) and stays put while the others swap.
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 7; ++x) EXPECT_EQ(std::memcmp(px(m, x, y), px(src, 6 - x, y), 4), 0);
    media::mirror_frame(m);
    EXPECT_TRUE(m.data == src.data);
    BgraFrame empty;
    media::mirror_frame(empty);
}

TEST(KernelsRotate, QuarterTurnsAndTinyAngles) {
    const BgraFrame src = noise(24, 14, 4);
    const BgraFrame q = media::layer_rotate(src, 90);
    ASSERT_EQ(q.width, 14u);
    ASSERT_EQ(q.height, 24u);
    // Clockwise: the source's bottom-left pixel lands top-left.
    for (uint32_t y = 0; y < 24; y += 5)
        for (uint32_t x = 0; x < 14; x += 3)
            EXPECT_EQ(std::memcmp(px(q, x, y), px(src, y, 13 - x), 4), 0) << x << "," << y;
    EXPECT_EQ(q.time, src.time);

    const BgraFrame full = solid(192, 108, 1, 2, 3, 255);
    const BgraFrame turned = media::layer_rotate(full, 90);
    EXPECT_EQ(turned.width, 108u);
    EXPECT_EQ(turned.height, 192u);

    EXPECT_TRUE(media::layer_rotate(src, 0.005).data == src.data);
    EXPECT_TRUE(media::layer_rotate(src, 720).data == src.data);
    EXPECT_TRUE(media::layer_rotate(src, NAN).data == src.data);
    EXPECT_TRUE(media::layer_rotate(src, INFINITY).data == src.data);
    const BgraFrame almost = media::layer_rotate(src, -0.005);  // 359.995°: turned, not copied
    // The bounding box is 24 × cos + 14 × sin of the tiny angle, about 24.001, rounded up to 25.
    // The shortcut for tiny angles thus covers those just above zero, not those just below a full
    // turn.
    EXPECT_EQ(almost.width, 25u);
    EXPECT_FALSE(almost.data == src.data);

    const BgraFrame diag = media::layer_rotate(full, 45);
    EXPECT_EQ(diag.width, diag.height);
    EXPECT_EQ(px(diag, 0, 0)[3], 0);
    EXPECT_EQ(px(diag, diag.width - 1, diag.height - 1)[3], 0);
    EXPECT_EQ(px(diag, diag.width / 2, diag.height / 2)[3], 255);
    EXPECT_EQ(px(diag, diag.width / 2, diag.height / 2)[2], 3);
}

TEST(KernelsRotate, RefusesResultsBeyondTheSizeCaps) {
    // 16384 × 100 turned by 0.5° would be 16385 wide: returned unchanged instead.
    const BgraFrame wide = solid(16384, 100, 9, 9, 9);
    // The width needed is 16384 × cos 0.5° + 100 × sin 0.5°, about 16383.38 + 0.87 = 16384.25,
    // which rounds up to 16385.
    const BgraFrame out = media::layer_rotate(wide, 0.5);
    EXPECT_EQ(out.width, 16384u);
    EXPECT_EQ(out.height, 100u);
    BgraFrame short_buffer = solid(4, 4, 1, 1, 1);
    // A 4 × 4 frame needs 64 bytes; with only 10 the frame must come back as it is, not be sampled
    // past its end.
    short_buffer.data.resize(10);
    EXPECT_EQ(media::layer_rotate(short_buffer, 30).data.size(), 10u);
}

TEST(KernelsBubble, CircleKeepsADiscWithRingAndShadow) {
    core::Bubble bubble;
    bubble.shape = core::Bubble::Shape::Off;
    BgraFrame f = solid(100, 100, 40, 80, 120);
    media::apply_bubble_shape(f, 0, 0, 100, 100, bubble);
    EXPECT_TRUE(f.data == solid(100, 100, 40, 80, 120).data);

    bubble.shape = core::Bubble::Shape::Circle;
    media::apply_bubble_shape(f, 0, 0, 100, 100, bubble);
    // Radius 43: inside the disc the colour stays and is opaque.
    EXPECT_EQ(std::memcmp(px(f, 50, 50), solid(1, 1, 40, 80, 120).data.data(), 4), 0);
    EXPECT_EQ(px(f, 50, 10)[3], 255);
    // The rim (just inside radius 43) is white.
    const uint8_t* rim = px(f, 50, 7);
    EXPECT_EQ(rim[0], 255);
    EXPECT_EQ(rim[2], 255);
    // Below the disc a half-transparent black shadow; far corners fully clear.
    const uint8_t* shadow = px(f, 50, 94);
    EXPECT_EQ(shadow[0] | shadow[1] | shadow[2], 0);
    EXPECT_GT(shadow[3], 0);
    EXPECT_LT(shadow[3], 128);
    EXPECT_EQ(px(f, 50, 4)[3], 0);  // above the disc there is no shadow
    EXPECT_EQ(std::memcmp(px(f, 0, 0), "\0\0\0\0", 4), 0);
}

TEST(KernelsBubble, BandsOfAPictureMatchTheWhole) {
    for (auto shape : {core::Bubble::Shape::Circle, core::Bubble::Shape::Rounded}) {
        core::Bubble bubble;
        bubble.shape = shape;
        const BgraFrame src = noise(60, 48, 11);
        BgraFrame whole = src;
        media::apply_bubble_shape(whole, 0, 0, 60, 48, bubble);
        BgraFrame band = media::copy_frame_region(src, 10, 20, 30, 20);
        // The band is told where it sits and the size of the whole 60 × 48 picture, so that the
        // shape is placed from the whole. Using the band's own 30 × 20 size would draw a smaller
        // shape.
        media::apply_bubble_shape(band, 10, 20, 60, 48, bubble);
        for (uint32_t y = 0; y < 20; ++y) EXPECT_EQ(std::memcmp(px(band, 0, y), px(whole, 10, y + 20), 30 * 4), 0) << y;
    }
}

TEST(KernelsGeometry, SameBytesOnOneAndAllThreads) {
    const BgraFrame src = noise(301, 203, 13);
    kerneltest::expect_same_on_threads([&] { return media::frame_resize(src, 517, 389); });
    kerneltest::expect_same_on_threads([&] { return media::frame_resample_region(src, 150, 100, 7, 141, 3, 99); });
    kerneltest::expect_same_on_threads([&] { return media::box_blur(src, 6); });
    kerneltest::expect_same_on_threads([&] { return media::layer_rotate(src, 33.3); });
    kerneltest::expect_same_on_threads([&] {
        BgraFrame f = src;
        core::Bubble b;
        b.shape = core::Bubble::Shape::Rounded;
        // Offset -3 puts the frame's first three rows above the bubble's picture, and columns 5 to
        // 305 run past its width of 290, so pixels outside the picture are covered too.
        media::apply_bubble_shape(f, 5, -3, 290, 210, b);
        return f;
    });
}

}  // namespace kernels_geometry_test
