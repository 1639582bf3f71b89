/*
 * Checks the cursor overlay by drawing it onto flat grey frames and comparing single pixels with
 * values computed by hand. The helpers build a frame, an overlay and the settings; draw_cursor
 * then changes a copy, and the untouched source serves as the reference. The drawing takes the
 * frame's offset within a larger picture and that picture's full size, so a frame may be just a
 * window onto it. Both the settings and the overlay decide what appears.
 */
#include "media/compose/cursor_draw.hpp"

#include "media/tests/compose_support.hpp"

#include <gtest/gtest.h>

namespace compose_cursor_cases {

using composetest::Pixel;
using composetest::pixel;

media::RgbaFrame grey(uint32_t w, uint32_t h) {
    // Alpha differs from pixel to pixel (x + y, wrapping at 256), so a drawing step that overwrote
    // it or moved it would show up.
    return composetest::picture(w, h, [](uint32_t x, uint32_t y) { return Pixel{128, 128, 128, uint8_t(x + y)}; });
}

core::CursorOverlay pointer_at(double x, double y, double opacity = 1.0) {
    core::CursorOverlay o;
    o.pointer = core::CursorOverlay::Pointer{x, y, opacity};
    return o;
}

core::CursorFx fx(bool smooth, bool highlight, core::ClickFx click = core::ClickFx::None,
                  core::CursorSize size = core::CursorSize::Normal) {
    core::CursorFx f;
    f.smooth = smooth;
    f.highlight = highlight;
    f.click = click;
    f.size = size;
    return f;
}

size_t changed(const media::RgbaFrame& a, const media::RgbaFrame& b) {
    size_t n = 0;
    // Alpha is left out of the comparison, and both frames must be the same size because one index
    // serves both.
    for (size_t i = 0; i < a.data.size(); i += 4)
        if (a.data[i] != b.data[i] || a.data[i + 1] != b.data[i + 1] || a.data[i + 2] != b.data[i + 2]) ++n;
    return n;
}

TEST(ComposeCursor, HandComputedSpotlightHighlightAndRipple) {
    const media::RgbaFrame src = grey(200, 200);
    // Spotlight of strength 0.5 around the centre: the far corner is halved, the centre untouched.
    core::CursorOverlay spot;
    spot.spotlight = core::CursorOverlay::Spotlight{0.5, 0.5, 0.5};
    media::RgbaFrame f = src;
    media::draw_cursor(f, 0, 0, 200, 200, {}, fx(false, false), spot);
    // Half of 128 is 64, while alpha keeps its value of 0 + 0.
    EXPECT_EQ(pixel(f, 0, 0), (Pixel{64, 64, 64, 0}));
    EXPECT_EQ(pixel(f, 100, 100), pixel(src, 100, 100));

    // Highlight under the pointer: weight 0.42 toward (10, 214, 255) right at it.
    f = src;
    media::draw_cursor(f, 0, 0, 200, 200, {}, fx(false, true), pointer_at(0.5, 0.5));
    // Blue is 128 + 0.42 × (10 − 128) = 78.4, green 164.1 and red 181.3. Smooth is off, so no
    // arrow covers the pixel.
    EXPECT_EQ(pixel(f, 99, 99), (Pixel{78, 164, 181, 198}));

    // A ripple's inside gets the faint shadow: weight 0.14 × 0.9 toward (30, 20, 10).
    core::CursorOverlay ripple;
    ripple.ripples = {core::Ripple{0.5, 0.5, 0.1, 0.9}};
    f = src;
    media::draw_cursor(f, 0, 0, 200, 200, {}, fx(false, false, core::ClickFx::Ripple), ripple);
    // The weight is 0.126, so the first channel is 128 − 0.126 × 98 = 115.7, stored as 116.
    EXPECT_EQ(pixel(f, 99, 99), (Pixel{116, 114, 113, 198}));
    // The radius 0.1 of 200 pixels is 20, which puts the ring at column 120.
    EXPECT_GT(pixel(f, 120, 99)[0], 200) << "the ring itself is near white";
    f = src;
    media::draw_cursor(f, 0, 0, 200, 200, {}, fx(false, false, core::ClickFx::Spotlight), ripple);
    EXPECT_EQ(f.data, src.data) << "ripples are drawn only for the ripple click";
}

TEST(ComposeCursor, WhatIsDrawnDependsOnTheSettingsAndThePointer) {
    const media::RgbaFrame src = grey(120, 120);
    struct Case {
        const char* name;
        core::CursorFx settings;
        core::CursorOverlay overlay;
        bool draws;
    };
    // The arrow needs the smooth setting and the glow needs highlight; with neither, a visible
    // pointer still draws nothing. At 0.99 the tip is near pixel 118.8 of 120, so the drawing has
    // to be clipped at the right and bottom edges.
    const Case cases[] = {
        {"arrow", fx(true, false), pointer_at(0.3, 0.3), true},
        {"neither smooth nor highlight", fx(false, false), pointer_at(0.3, 0.3), false},
        {"faded out", fx(true, true), pointer_at(0.3, 0.3, 0.0), false},
        {"outside the frame", fx(true, true), pointer_at(3.0, -2.0), false},
        {"partly outside", fx(true, true), pointer_at(0.99, 0.99), true},
    };
    for (const Case& c : cases) {
        media::RgbaFrame f = src;
        media::draw_cursor(f, 0, 0, 120, 120, {}, c.settings, c.overlay);
        EXPECT_EQ(changed(f, src) > 0, c.draws) << c.name;
        for (size_t i = 3; i < f.data.size(); i += 4) ASSERT_EQ(f.data[i], src.data[i]) << c.name << ": alpha";
    }
    media::RgbaFrame empty;
    // There is nothing to compare here: the call only has to return for a frame without pixels.
    media::draw_cursor(empty, 0, 0, 0, 0, {}, fx(true, true), pointer_at(0.5, 0.5));
}

TEST(ComposeCursor, ArrowSizeAndPlaceFollowSizeCropAndOffset) {
    // Huge on a 1080-wide picture: Y = 0.022 × 1080 × 2.4 ≈ 57 pixels from the tip down.
    const media::RgbaFrame src = grey(200, 200);
    media::RgbaFrame f = src;
    // The frame is the window at (440, 900) of a 1080 × 1920 picture; the tip lands at (50, 60).
    media::draw_cursor(f, 440, 900, 1080, 1920, {}, fx(true, false, core::ClickFx::None, core::CursorSize::Huge),
                       pointer_at(490.0 / 1080, 960.0 / 1920));
    // The tip is at row 60 and the arrow is about 57 pixels tall, so it ends near row 117: row 112
    // is still inside, and row 122 is below it.
    EXPECT_NE(pixel(f, 72, 112), pixel(src, 72, 112)) << "in the arrow's tail, near its bottom";
    EXPECT_EQ(pixel(f, 52, 122), pixel(src, 52, 122)) << "past it";
    EXPECT_EQ(pixel(f, 46, 80), pixel(src, 46, 80)) << "left of the tip";
    EXPECT_EQ(pixel(f, 53, 80), (Pixel{255, 255, 255, 133})) << "inside: white";

    // A crop of 0.25 at the left: a pointer at x = 0.25 of the source lands on column 0.
    media::RgbaFrame cropped = src;
    core::Crop crop;
    crop.left = 0.25;
    // The crop keeps the source from 0.25 to 1, so x becomes (0.25 − 0.25) / 0.75 = 0. If the crop
    // were ignored, the tip would land at column 250, outside this 200-pixel frame. The row is 0.1
    // × 200 = 20.
    media::draw_cursor(cropped, 0, 0, 1000, 200, crop, fx(true, false), pointer_at(0.25, 0.1));
    EXPECT_EQ(pixel(cropped, 4, 32)[0], 255);
    // Column 60 lies beyond a normal-sized arrow, so it must keep the source's grey.
    EXPECT_EQ(pixel(cropped, 60, 32), pixel(src, 60, 32));
}

}  // namespace compose_cursor_cases
