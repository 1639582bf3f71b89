#include "media/compose/masks.hpp"

#include "base/pool.hpp"
#include "media/kernels/geometry.hpp"
#include "media/tests/compose_support.hpp"

#include <gtest/gtest.h>

namespace compose_masks_cases {

using composetest::band;
using composetest::noise;
using composetest::pixel;
using composetest::Pixel;
using core::MaskEffect;
using core::MaskShape;

core::Mask make_mask(MaskShape shape, MaskEffect effect, float x, float y, float w, float h, float feather,
                     bool invert = false, float amount = 0.5f) {
    core::Mask m;
    m.shape = shape;
    m.effect = effect;
    m.x = x;
    m.y = y;
    m.w = w;
    m.h = h;
    m.feather = feather;
    m.invert = invert;
    m.amount = amount;
    return m;
}

media::RgbaFrame stacked(const media::RgbaFrame& top, const media::RgbaFrame& bottom) {
    media::RgbaFrame f = top;
    f.height += bottom.height;
    f.data.insert(f.data.end(), bottom.data.begin(), bottom.data.end());
    return f;
}

TEST(ComposeMasks, CoverageOfShapesFeatherAndInvert) {
    struct Case {
        const char* name;
        core::Mask mask;
        uint32_t col, row, full_w, full_h;
        float expected, tolerance;
    };
    const Case cases[] = {
        // Feather 0 still has a band of 0.001 of the half size: the centre is in, a pixel past the edge out.
        {"hard rect inside", make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f), 50, 50, 100,
         100, 1.0f, 0.0f},
        {"hard rect outside", make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f), 80, 50, 100,
         100, 0.0f, 0.0f},
        {"hard rect inverted", make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, true), 80, 50,
         100, 100, 1.0f, 0.0f},
        // Feather 1: the soft band is 0.8 of the half size; at X = 0.7 the rectangle is 1 − smoothstep(0.625).
        {"feathered rect", make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f), 8, 5, 10, 10,
         0.31641f, 0.0005f},
        {"hard rect at the same place", make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f), 8,
         5, 10, 10, 1.0f, 0.0f},
        {"feathered ellipse", make_mask(MaskShape::Ellipse, MaskEffect::Hide, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f), 65, 50,
         200, 100, 0.33358f, 0.0005f},
        {"ellipse corner of its box is outside",
         make_mask(MaskShape::Ellipse, MaskEffect::Hide, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f), 74, 74, 100, 100, 0.0f, 0.0f},
        // A zero-sized mask covers nothing, or everything when inverted.
        {"zero size", make_mask(MaskShape::Ellipse, MaskEffect::Hide, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f), 50, 50, 100, 100,
         0.0f, 0.0f},
        {"zero size inverted", make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, true), 50, 50,
         100, 100, 1.0f, 0.0f},
        {"full size zero treated as one", make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.5f, 2.0f, 2.0f, 0.0f), 0,
         0, 0, 0, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(media::mask_coverage(c.mask, c.col, c.row, 0, 0, c.full_w, c.full_h), c.expected, c.tolerance)
            << c.name;
    }
    // The offsets place the pixel in the whole picture: column 0 of a window at 80 is column 80.
    const core::Mask hard = make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f);
    EXPECT_EQ(media::mask_coverage(hard, 0, 50, 80, 0, 100, 100), 0.0f);
    EXPECT_EQ(media::mask_coverage(hard, 0, 50, 50, 0, 100, 100), 1.0f);
}

TEST(ComposeMasks, RectangleFeatherIsEquallyWideInPixelsOnBothAxes) {
    // A 20 × 10 picture: the vertical band is scaled by the aspect (2), so feather 0.5 gives 0.4 across
    // and 0.8 down. Row 6 sits at Y = 0.6, in the middle of the vertical band; column 12 at X = 0.5 is
    // inside the horizontal band's start.
    const core::Mask m = make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_NEAR(media::mask_coverage(m, 9, 6, 0, 0, 20, 10), 0.5f, 0.01f);
    EXPECT_EQ(media::mask_coverage(m, 12, 4, 0, 0, 20, 10), 1.0f);
}

TEST(ComposeMasks, HideScalesAlphaAndLeavesColours) {
    const media::RgbaFrame src = noise(16, 12);
    media::RgbaFrame whole = src;
    media::apply_mask_plain(whole, make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.5f, 2.0f, 2.0f, 0.0f), 0, 0, 16,
                            12);
    EXPECT_EQ(whole.data, src.data);

    media::RgbaFrame hidden = src;
    media::apply_mask_plain(hidden, make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.5f, 2.0f, 2.0f, 0.0f, true), 0,
                            0, 16, 12);
    for (uint32_t y = 0; y < 12; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const Pixel a = pixel(hidden, x, y), b = pixel(src, x, y);
            EXPECT_EQ(a[3], 0);
            EXPECT_EQ((std::array<uint8_t, 3>{a[0], a[1], a[2]}), (std::array<uint8_t, 3>{b[0], b[1], b[2]}));
        }

    // A colour mask is the colour work's business: apply_mask leaves the frame alone.
    media::RgbaFrame colour = src;
    media::apply_mask_plain(colour, make_mask(MaskShape::Ellipse, MaskEffect::Colour, 0.5f, 0.5f, 0.3f, 0.3f, 0.2f), 0,
                            0, 16, 12);
    EXPECT_EQ(colour.data, src.data);

    media::RgbaFrame empty;
    media::apply_mask_plain(empty, make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, true), 0,
                            0, 0, 0);
    EXPECT_TRUE(empty.data.empty());
}

TEST(ComposeMasks, BandsOfAPictureGetTheSameMaskAsTheWhole) {
    const media::RgbaFrame src = noise(64, 48, 7);
    // Pixelate blocks are means of their pixels inside the frame, so those bands are cut on block
    // edges (blocks of 2 and 3 pixels here); the grid itself must line up with the whole picture's.
    struct Case {
        core::Mask mask;
        std::vector<uint32_t> cuts;
    };
    const Case cases[] = {
        {make_mask(MaskShape::Ellipse, MaskEffect::Hide, 0.45f, 0.55f, 0.6f, 0.5f, 0.4f), {1, 17, 30}},
        {make_mask(MaskShape::Rect, MaskEffect::Hide, 0.5f, 0.4f, 0.5f, 0.7f, 0.3f, true), {1, 17, 30}},
        {make_mask(MaskShape::Rect, MaskEffect::Pixelate, 0.5f, 0.5f, 0.8f, 0.8f, 0.2f, false, 0.1f), {2, 18, 30}},
        {make_mask(MaskShape::Ellipse, MaskEffect::Pixelate, 0.4f, 0.5f, 0.7f, 0.9f, 0.0f, false, 0.7f), {3, 18, 30}},
    };
    for (const Case& c : cases) {
        const core::Mask& m = c.mask;
        media::RgbaFrame whole = src;
        media::apply_mask_plain(whole, m, 0, 0, 64, 48);
        for (uint32_t cut : c.cuts) {
            media::RgbaFrame top = band(src, 0, cut), bottom = band(src, cut, 48);
            media::apply_mask_plain(top, m, 0, 0, 64, 48);
            media::apply_mask_plain(bottom, m, 0, cut, 64, 48);
            EXPECT_EQ(stacked(top, bottom).data, whole.data) << "cut at row " << cut << " effect " << int(m.effect);
        }
    }
}

TEST(ComposeMasks, PixelateBlocksAreMeansOnTheWholePictureGrid) {
    // Amount 0 still uses blocks of 2 pixels; each block's colour bytes are its mean, remainder dropped.
    const media::RgbaFrame src = composetest::picture(4, 2, [](uint32_t x, uint32_t y) {
        const uint8_t v = uint8_t(10 * x + 3 * y);
        return Pixel{v, uint8_t(v + 1), uint8_t(200 - v), 77};
    });
    media::RgbaFrame f = src;
    media::apply_mask_plain(
        f, make_mask(MaskShape::Rect, MaskEffect::Pixelate, 0.5f, 0.5f, 2.0f, 2.0f, 0.0f, false, 0.0f), 0, 0, 4, 2);
    // Block of columns 0-1: blue values 0, 10, 3, 13 → 26 / 4 = 6.
    EXPECT_EQ(pixel(f, 0, 0), (Pixel{6, 7, 193, 77}));
    EXPECT_EQ(pixel(f, 1, 1), (Pixel{6, 7, 193, 77}));
    // Columns 2-3: 20, 30, 23, 33 → 26; red 180, 170, 177, 167 → 173.
    EXPECT_EQ(pixel(f, 3, 0), (Pixel{26, 27, 173, 77}));

    // A window starting at full-picture column 1 keeps the grid: its first block is one pixel wide.
    media::RgbaFrame window = composetest::picture(3, 2, [&](uint32_t x, uint32_t y) { return pixel(src, x + 1, y); });
    media::apply_mask_plain(window,
                            make_mask(MaskShape::Rect, MaskEffect::Pixelate, 0.5f, 0.5f, 2.0f, 2.0f, 0.0f, false, 0.0f),
                            1, 0, 4, 2);
    EXPECT_EQ(pixel(window, 0, 0), (Pixel{11, 12, 188, 77}));  // column 1 alone: (10 + 13) / 2
    EXPECT_EQ(pixel(window, 2, 1), pixel(f, 3, 1));
}

TEST(ComposeMasks, BlurWithAmountZeroStillBlursWithRadiusOne) {
    const media::RgbaFrame src = noise(20, 10, 3);
    media::RgbaFrame f = src;
    media::apply_mask_plain(f, make_mask(MaskShape::Rect, MaskEffect::Blur, 0.5f, 0.5f, 2.0f, 2.0f, 0.0f, false, 0.0f),
                            0, 0, 20, 10);
    const media::RgbaFrame blurred = media::box_blur(src, 1);
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 20; ++x) {
            const Pixel a = pixel(f, x, y), b = pixel(blurred, x, y);
            EXPECT_EQ(a[0], b[0]);
            EXPECT_EQ(a[2], b[2]);
            EXPECT_EQ(a[3], pixel(src, x, y)[3]) << "alpha stays";
        }
}

TEST(ComposeMasks, ColourMaskPutsBackTheUnadjustedColoursOutside) {
    const media::RgbaFrame unadjusted = noise(30, 20, 5);
    media::RgbaFrame graded = unadjusted;
    for (size_t i = 0; i < graded.data.size(); i += 4) {
        graded.data[i] = 255 - graded.data[i];
        graded.data[i + 3] = 9;  // proves alpha is never touched
    }
    const core::Mask m = make_mask(MaskShape::Rect, MaskEffect::Colour, 0.25f, 0.5f, 0.5f, 2.0f, 0.0f);
    for (bool invert : {false, true}) {
        core::Mask mm = m;
        mm.invert = invert;
        media::RgbaFrame f = graded;
        media::apply_person_alpha(f, unadjusted, mm, 0, 0, 30, 20);
        for (uint32_t x : {2u, 25u}) {
            const bool inside = (x < 15) != invert;
            const Pixel want = inside ? pixel(graded, x, 4) : pixel(unadjusted, x, 4);
            EXPECT_EQ(pixel(f, x, 4)[0], want[0]) << "column " << x << " invert " << invert;
            EXPECT_EQ(pixel(f, x, 4)[3], 9);
        }
    }
    media::RgbaFrame f = graded;
    media::apply_person_alpha(f, noise(30, 19), m, 0, 0, 30, 20);
    EXPECT_EQ(f.data, graded.data) << "a copy of another size changes nothing";

    // Bands agree with the whole for the colour mask as well.
    const core::Mask soft = make_mask(MaskShape::Ellipse, MaskEffect::Colour, 0.5f, 0.5f, 0.6f, 0.6f, 0.5f);
    media::RgbaFrame whole = graded;
    media::apply_person_alpha(whole, unadjusted, soft, 0, 0, 30, 20);
    media::RgbaFrame top = band(graded, 0, 7), bottom = band(graded, 7, 20);
    media::apply_person_alpha(top, band(unadjusted, 0, 7), soft, 0, 0, 30, 20);
    media::apply_person_alpha(bottom, band(unadjusted, 7, 20), soft, 0, 7, 30, 20);
    EXPECT_EQ(stacked(top, bottom).data, whole.data);
}

TEST(ComposeMasks, FastBlurPicksThePlainOrTheReducedBlur) {
    // Narrow frames and small radii are a plain box blur.
    const media::RgbaFrame narrow = noise(63, 100, 2);
    EXPECT_EQ(media::fast_blur(narrow, 10).data, media::box_blur(narrow, 10).data);
    const media::RgbaFrame big = noise(130, 90, 4);
    EXPECT_EQ(media::fast_blur(big, 5).data, media::box_blur(big, 5).data);

    // Radius 16: halved twice (130 → 65 → 33, 90 → 45 → 23), blurred with radius 4, scaled back.
    media::RgbaFrame small = media::frame_resample_region(big, 65, 45, 0, 65, 0, 45);
    small = media::frame_resample_region(small, 33, 23, 0, 33, 0, 23);
    const media::RgbaFrame expected = media::frame_resample_region(media::box_blur(small, 4), 130, 90, 0, 130, 0, 90);
    media::RgbaFrame timed = big;
    timed.time = 2.5;
    const media::RgbaFrame got = media::fast_blur(timed, 16);
    EXPECT_EQ(got.data, expected.data);
    EXPECT_EQ(got.time, 2.5);

    // Radius 10: halved once, radius 5.
    const media::RgbaFrame half = media::frame_resample_region(big, 65, 45, 0, 65, 0, 45);
    EXPECT_EQ(media::fast_blur(big, 10).data,
              media::frame_resample_region(media::box_blur(half, 5), 130, 90, 0, 130, 0, 90).data);
}

TEST(ComposeMasks, PersonCacheIsReusedFor130Milliseconds) {
    using namespace std::chrono;
    const auto t0 = steady_clock::time_point{} + hours(1);
    media::PersonMaskCache cache;
    EXPECT_TRUE(media::person_cache_stale(cache, 8, 8, t0));

    // Without a model the coverage is the whole picture: a person hide mask keeps every pixel.
    const media::RgbaFrame src = noise(8, 8);
    media::RgbaFrame f = src;
    const core::Mask person = make_mask(MaskShape::Person, MaskEffect::Hide, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f);
    if (!std::getenv("KORVANE_SEGMENT_MODEL")) {
        media::apply_mask_at(f, person, 0, 0, 8, 8, &cache, t0);
        EXPECT_EQ(f.data, src.data);
        ASSERT_TRUE(cache.plane);
        EXPECT_EQ(cache.plane->size(), 64u);
        EXPECT_EQ(cache.computed, t0);
    } else {
        cache.plane = std::vector<uint8_t>(64, 255);
        cache.width = cache.height = 8;
        cache.computed = t0;
    }
    EXPECT_FALSE(media::person_cache_stale(cache, 8, 8, t0 + milliseconds(129)));
    EXPECT_TRUE(media::person_cache_stale(cache, 8, 8, t0 + milliseconds(130)));
    EXPECT_TRUE(media::person_cache_stale(cache, 8, 9, t0 + milliseconds(1)));

    // A cached plane is used as it is while fresh: a cleared plane hides everything.
    cache.plane = std::vector<uint8_t>(64, 0);
    media::RgbaFrame g = src;
    media::apply_mask_at(g, person, 0, 0, 8, 8, &cache, t0 + milliseconds(50));
    EXPECT_EQ(pixel(g, 3, 3)[3], 0);
}

}  // namespace compose_masks_cases

namespace compose_masks_cases {

TEST(ComposeMasks, SameBytesOnOneThreadAndOnAll) {
    const media::RgbaFrame src = noise(150, 97, 11);
    const core::Mask masks[] = {
        make_mask(MaskShape::Ellipse, MaskEffect::Blur, 0.5f, 0.5f, 0.6f, 0.6f, 0.3f, false, 0.4f),
        make_mask(MaskShape::Rect, MaskEffect::Pixelate, 0.4f, 0.5f, 0.6f, 0.8f, 0.1f, true, 0.3f),
    };
    for (const core::Mask& m : masks) {
        media::RgbaFrame all = src, one = src;
        media::apply_mask_plain(all, m, 3, 5, 200, 120);
        base::run_with_threads(1, [&] { media::apply_mask_plain(one, m, 3, 5, 200, 120); });
        EXPECT_EQ(one.data, all.data);
    }
}

}  // namespace compose_masks_cases
