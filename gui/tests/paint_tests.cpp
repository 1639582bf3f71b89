/*
 * Paints small element trees into offscreen surfaces and checks chosen pixels of the result, so
 * the expected values follow from the geometry in each tree. Most tests go through render(), which
 * creates a surface, draws one tree on white and returns the snapshot; the surface and PNG tests
 * drive a WindowSurface themselves because they also check sizes, raw bytes, refusals and files.
 * Solid areas are compared exactly, while blends, gradients and blurs are compared through channel
 * values or brightness with some tolerance. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gui/element.hpp"
#include "gui/png.hpp"
#include "gui/test_images.hpp"
#include "gui/surface.hpp"

namespace {

using namespace gui;

// Channels are int so that differences and sums in the checks cannot wrap as bytes would.
struct Px {
    int b, g, r, a;
};
// Unpacks a pixel whose lowest byte is blue and highest is alpha: 0xFFFF7F7F gives b 127, g 127, r
// 255, a 255.
Px at(const BgraImage& img, uint32_t x, uint32_t y) {
    const uint32_t v = img.pixel(x, y);
    return {static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF),
            static_cast<int>(v >> 24)};
}
// Plain unweighted mean of the three colour channels, rounded down; pure red gives 85. Alpha is
// ignored, so this is meaningful only on an opaque background.
int luma(const BgraImage& img, uint32_t x, uint32_t y) {
    const Px p = at(img, x, y);
    return (p.r + p.g + p.b) / 3;
}

// The tree is moved into the draw and the surface ends with the call, so the snapshot is all that
// remains. The white default lets tests compare untouched pixels with kWhite and work out blends
// against 255.
BgraImage render(AnyElement root, Size size, Rgba clear = white, float scale = 1) {
    auto surface = WindowSurface::create(size, scale);
    EXPECT_TRUE(surface.has_value());
    DrawOptions options;
    options.clear_color = clear;
    surface->draw(std::move(root), options);
    return surface->snapshot();
}

// Packed as pixel() returns them, with alpha in the top byte, unlike the six-digit values passed
// to rgb().
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

TEST(Paint, ImageBytesAreBgraWithStraightAlpha) {
    // Pixel 0 is opaque blue, pixel 1 red at alpha 128, as B,G,R,A bytes.
    const std::vector<uint8_t> bytes{255, 0, 0, 255, 0, 0, 255, 128};
    const Image picture = Image::from_bgra({2, 1, bytes});
    // Seven bytes where a 2 x 1 picture needs eight. The image still gets an id and keeps its
    // stated width, but holds no pixels.
    const Image short_one = Image::from_bgra({2, 1, std::span(bytes).first(7)});
    EXPECT_GT(short_one.id(), picture.id());
    EXPECT_EQ(short_one.width(), 2u);
    EXPECT_TRUE(short_one.premultiplied().empty());
    // Both pictures are laid out at their natural size in a column, so the first fills row 0 and
    // the short one row 1, with no scaling to blur the values.
    const BgraImage out =
        render(div().flex_col().child(img(picture).w(px(2)).h(px(1))).child(img(short_one).w(px(2)).h(px(1))), {4, 2});
    EXPECT_EQ(out.pixel(0, 0), kBlue);
    EXPECT_EQ(out.pixel(1, 0), 0xFFFF7F7Fu);  // half red over white
    EXPECT_EQ(out.pixel(0, 1), kWhite);       // short bytes: a blank picture
    EXPECT_EQ(out.pixel(1, 1), kWhite);
}

// A picture of noise, every pixel opaque: nothing about it lines up with rows, words or vector widths.
std::vector<uint8_t> opaque_noise(uint32_t w, uint32_t h, uint32_t seed) {
    // A fixed seed gives the same picture on every run, so a failure can be repeated.
    std::mt19937 gen(seed);
    std::vector<uint8_t> bytes(size_t{w} * h * 4);
    // Each fourth byte is alpha and is set to 255 without drawing a number; the others keep the
    // low eight bits of one draw each.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(gen());
    return bytes;
}

TEST(Paint, AnOpaquePictureKeepsItsBytesWhereTheyAreAndAnyOtherIsCopied) {
    const uint32_t w = 37, h = 11;
    const auto opaque = std::make_shared<std::vector<uint8_t>>(opaque_noise(w, h, 1));
    // The copying path serves as the reference for the pixel values that the sharing path must
    // produce.
    const Image copied = Image::from_bgra({w, h, *opaque});
    const Image shared = Image::from_shared_bgra({w, h, *opaque}, opaque);
    EXPECT_TRUE(shared.opaque());
    // Compares addresses, not contents: the image must point into the caller's buffer. Both sides
    // are cast because the element types differ.
    EXPECT_EQ(static_cast<const void*>(shared.premultiplied().data()), static_cast<const void*>(opaque->data()))
        << "an opaque picture was copied";
    EXPECT_NE(shared.id(), copied.id());
    const std::vector<uint32_t> want(copied.premultiplied().begin(), copied.premultiplied().end());
    std::weak_ptr<std::vector<uint8_t>> owner = opaque;
    {
        std::shared_ptr<std::vector<uint8_t>> held = opaque;
        const Image again = Image::from_shared_bgra({w, h, *held}, held);
        held.reset();
        EXPECT_FALSE(owner.expired());
        EXPECT_TRUE(std::ranges::equal(again.premultiplied(), want));
    }
    // One pixel that lets what is under it through, anywhere in the picture, makes a premultiplied copy.
    for (const size_t pixel : {size_t{0}, size_t{w * h / 2 + 3}, size_t{w * h - 1}})
        for (const uint8_t alpha : {uint8_t{0}, uint8_t{128}, uint8_t{254}}) {
            // A fresh copy for each case, so exactly one pixel differs from opaque. The positions
            // are the first pixel, pixel 206 and the last, 406, which also covers the tail of a
            // scan in wider steps; alpha 254 is the smallest departure from opaque.
            auto bytes = std::make_shared<std::vector<uint8_t>>(*opaque);
            (*bytes)[pixel * 4 + 3] = alpha;
            const Image see_through = Image::from_shared_bgra({w, h, *bytes}, bytes);
            const Image reference = Image::from_bgra({w, h, *bytes});
            EXPECT_FALSE(see_through.opaque());
            EXPECT_NE(static_cast<const void*>(see_through.premultiplied().data()),
                      static_cast<const void*>(bytes->data()));
            EXPECT_TRUE(std::ranges::equal(see_through.premultiplied(), reference.premultiplied()))
                << "pixel " << pixel << " alpha " << int(alpha);
        }
    // Short bytes, no owner or bytes off a word's boundary: as from_bgra makes them.
    const std::span<const uint8_t> all(*opaque);
    EXPECT_TRUE(Image::from_shared_bgra({w, h, all.first(all.size() - 1)}, opaque).premultiplied().empty());
    EXPECT_TRUE(std::ranges::equal(Image::from_shared_bgra({w, h, all}, nullptr).premultiplied(), want));
    // One extra byte at the front pushes the picture to an odd address, since the vector's own
    // storage starts aligned. Only the pixel values are compared here, not where they live.
    auto offset = std::make_shared<std::vector<uint8_t>>(all.size() + 1);
    std::copy(all.begin(), all.end(), offset->begin() + 1);
    const Image off = Image::from_shared_bgra({w, h, std::span(*offset).subspan(1)}, offset);
    EXPECT_TRUE(std::ranges::equal(off.premultiplied(), want));
}

TEST(Paint, ImagesFitByCoverAndContain) {
    // Left half red, right half blue, twice as wide as tall.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 8; ++i) {
        // i % 4 is the column, so columns 0 and 1 of both rows are red and columns 2 and 3 blue.
        const bool left = i % 4 < 2;
        bytes.insert(bytes.end(), {static_cast<uint8_t>(left ? 0 : 255), 0, static_cast<uint8_t>(left ? 255 : 0), 255});
    }
    const Image picture = Image::from_bgra({4, 2, bytes});
    const BgraImage out = render(div()
                                     .flex_row()
                                     .child(img(picture).size(px(20)).object_cover())
                                     .child(img(picture).size(px(20)).object_contain()),
                                 {40, 20});
    // Cover: scaled to 40 x 20, the middle 20 px show; contain: 20 x 10, centred vertically.
    EXPECT_EQ(out.pixel(4, 10), kRed);
    // Cover cuts 10 px from each side of the 40 px wide picture, so the seam between the colours
    // falls at x 10 of the box. The check at (19, 1) shows that the picture also reaches the top
    // and right edges.
    EXPECT_EQ(out.pixel(15, 10), kBlue);
    EXPECT_EQ(out.pixel(19, 1), kBlue);
    // The second box starts at x 20, and its picture spans y 5 to 15 with the seam at x 30. Row 2
    // lies above it and shows the background.
    EXPECT_EQ(out.pixel(30, 2), kWhite);
    EXPECT_EQ(out.pixel(22, 10), kRed);
    EXPECT_EQ(out.pixel(37, 10), kBlue);
}

// The red child spans x 0 to 20 and the blue one x 10 to 30. If each child were faded on its own,
// red would show through the blue at x 15 and that pixel would differ from the blue alone at x 25.
TEST(Paint, OpacityGroupComposesChildrenAsOneLayer) {
    const BgraImage out = render(div()
                                     .relative()
                                     .size(px(40))
                                     .opacity(0.5f)
                                     .child(div().absolute().left(px(0)).size(px(20)).bg(rgb(0xFF0000)))
                                     .child(div().absolute().left(px(10)).size(px(20)).bg(rgb(0x0000FF))),
                                 {40, 20});
    // Where the two overlap only the top child shows, faded once.
    EXPECT_EQ(out.pixel(15, 10), out.pixel(25, 10));
    const Px red = at(out, 5, 10);
    EXPECT_EQ(red.r, 255);
    // Half red over white keeps red at 255 and leaves green about 127; the margin of 1 allows for
    // rounding.
    EXPECT_NEAR(red.g, 127, 1);
    EXPECT_EQ(out.pixel(35, 10), kWhite);
}

TEST(Paint, GradientAnglesRunInTheirDirection) {
    // An angle with one pixel near the start of its gradient line and one near the end. 180 runs
    // downwards, 0 upwards, 90 to the right and 270 to the left.
    struct Case {
        float angle;
        uint32_t dark_x, dark_y, light_x, light_y;
    };
    for (const Case& c :
         {Case{180, 50, 1, 50, 98}, Case{0, 50, 98, 50, 1}, Case{90, 1, 50, 98, 50}, Case{270, 98, 50, 1, 50}}) {
        const BgraImage out = render(div().size(px(100)).bg(linear_gradient(c.angle, black, 0, white, 1)), {100, 100});
        // The sampled pixel's centre is 1.5 px into a 100 px ramp, so it is about 4 rather than 0;
        // the limits leave room for that at both ends.
        EXPECT_LT(luma(out, c.dark_x, c.dark_y), 8) << c.angle;
        EXPECT_GT(luma(out, c.light_x, c.light_y), 247) << c.angle;
        EXPECT_NEAR(luma(out, 50, 50), 128, 3) << c.angle;
    }
    // Stops inside the line: solid before the first, solid after the last.
    const BgraImage stops =
        render(div().w(px(10)).h(px(100)).bg(linear_gradient(180, black, 0.25f, white, 0.75f)), {10, 100});
    // Row 10 lies about a tenth of the way along, before the stop at 0.25, and row 90 lies past
    // the stop at 0.75, so both must be exact.
    EXPECT_EQ(luma(stops, 5, 10), 0);
    EXPECT_EQ(luma(stops, 5, 90), 255);
}

TEST(Paint, ShadowsFallOnlyOutsideTheBox) {
    // The padding puts the box at 30 to 70 on both axes, so row 72 is just below its lower edge.
    // The shadow must fade outwards from there and be gone by row 99.
    const BgraImage blurred =
        render(div().p(px(30)).child(div().size(px(40)).shadow({{black, {0, 0}, 10, 0}})), {100, 100});
    EXPECT_EQ(blurred.pixel(50, 50), kWhite);  // the box itself is transparent: no shadow under it
    EXPECT_LT(luma(blurred, 50, 72), 200);
    EXPECT_GT(luma(blurred, 50, 72), luma(blurred, 50, 71));
    EXPECT_EQ(blurred.pixel(50, 99), kWhite);

    // Two layers, spread and offset, no blur: hard edges.
    const BgraImage hard = render(div().p(px(30)).child(div().size(px(40)).shadow(
                                      {{rgb(0xFF0000), {0, 0}, 0, 4}, {rgb(0x0000FF), {10, 0}, 0, 4}})),
                                  {100, 100});
    // With spread 4 the red layer covers 26 to 74 on both axes, and the blue one, shifted by 10,
    // covers x 36 to 84. Both cover (50, 72), only blue reaches x 77, and row 75 is past both.
    EXPECT_EQ(hard.pixel(50, 72), kRed);   // the first shadow is on top
    EXPECT_EQ(hard.pixel(77, 50), kBlue);  // the offset one shows beyond it
    EXPECT_EQ(hard.pixel(50, 75), kWhite);
}

TEST(Paint, BordersPerSideThinAndDashed) {
    // With 10 px gaps the boxes start at y 0, 30 and 60, which is where the sampled rows below
    // come from.
    const BgraImage out = render(div()
                                     .flex_col()
                                     .gap(px(10))
                                     .child(div().w(px(50)).h(px(20)).border_r(1).border_color(rgb(0xFF0000)))
                                     .child(div().w(px(50)).h(px(20)).border(1).border_color(rgb(0xFF0000)))
                                     .child(div().w(px(100)).h(px(20)).border(2).border_dashed().border_color(black)),
                                 {100, 80});
    EXPECT_EQ(out.pixel(49, 10), kRed);
    // The border is one pixel wide and lies inside the 50 px box, so column 49 is inked and column
    // 48 is not.
    EXPECT_EQ(out.pixel(48, 10), kWhite);
    EXPECT_EQ(out.pixel(25, 0), kWhite);  // no top border on the first box
    EXPECT_EQ(out.pixel(0, 40), kRed);
    EXPECT_EQ(out.pixel(25, 30), kRed);
    EXPECT_EQ(out.pixel(25, 40), kWhite);
    // The dashed border alternates along its top edge.
    int runs = 0;
    bool inked = false;
    for (uint32_t x = 0; x < 100; ++x) {
        // Row 61 is the second row of the 2 px top edge. The halfway threshold counts a softened
        // dash end as either ink or gap.
        const bool dark = luma(out, x, 61) < 128;
        // Counts only the change from clear to dark, so a dash several pixels long adds one run. A
        // solid edge would give 1.
        if (dark && !inked) ++runs;
        inked = dark;
    }
    // A range, not an exact count, so the dash length may vary a little: 8 to 12 runs over 100 px
    // means a period of roughly 8 to 12 px.
    EXPECT_GE(runs, 8);
    EXPECT_LE(runs, 12);
}

TEST(Paint, LargeRadiiRoundToPillsAndCircles) {
    const BgraImage out = render(div()
                                     .flex_col()
                                     .child(div().size(px(40)).rounded_full().bg(rgb(0xFF0000)))
                                     .child(div().w(px(100)).h(px(20)).rounded_full().bg(rgb(0x0000FF))),
                                 {100, 60});
    // The circle has radius 20 about (20, 20), and the corner pixel is almost 25 px from that
    // centre. On the pill, which starts at y 40, the radius is held to half the height, 10, so its
    // corner is empty while its top edge stays flat and filled at x 50.
    EXPECT_EQ(out.pixel(2, 2), kWhite);
    EXPECT_EQ(out.pixel(20, 20), kRed);
    EXPECT_EQ(out.pixel(20, 1), kRed);
    EXPECT_EQ(out.pixel(1, 42), kWhite);
    EXPECT_EQ(out.pixel(50, 41), kBlue);
    EXPECT_EQ(out.pixel(10, 50), kBlue);
}

TEST(Paint, OverflowClipsChildrenAndSetsTheContentMask) {
    std::vector<std::string> log;
    std::vector<Bounds> masks;
    // Builds an invisible element that fills its containing box and records when each phase runs.
    // The name travels from prepaint to paint through the std::any, so the paint entry also proves
    // that the value was handed on to the same element.
    auto probe = [&](std::string name) {
        return canvas(
                   [&log, &masks, name](const PrepaintInfo& info) {
                       log.push_back("prepaint " + name);
                       // Two entries per probe, bounds first and then the mask; the indices
                       // checked below depend on this order.
                       masks.push_back(info.bounds);
                       masks.push_back(info.content_mask);
                       return std::any(name);
                   },
                   [&log](const PaintInfo&, std::any& prepainted, Painter&) {
                       log.push_back("paint " + std::any_cast<std::string>(prepainted));
                   })
            .absolute()
            .top(px(0))
            .left(px(0))
            .size_full();
    };
    const BgraImage out =
        render(div()
                   .p(px(10))
                   .child(div()
                              .relative()
                              .size(px(40))
                              .overflow_hidden()
                              .child(div().size(px(100)).bg(rgb(0xFF0000)))
                              .child(div().absolute().left(px(20)).top(px(20)).size(px(40)).child(probe("inner"))))
                   .child(probe("outer")),
               {100, 100});
    // The clipping box spans 10 to 50 on both axes, so column 49 is its last red column and column
    // 50 is already background.
    EXPECT_EQ(out.pixel(20, 20), kRed);
    EXPECT_EQ(out.pixel(60, 60), kWhite);
    EXPECT_EQ(out.pixel(49, 30), kRed);
    EXPECT_EQ(out.pixel(50, 30), kWhite);
    // Every prepaint precedes every paint; a probe reports its parent's box and the clip in force.
    EXPECT_EQ(log, (std::vector<std::string>{"prepaint inner", "prepaint outer", "paint inner", "paint outer"}));
    // Stops the test on a wrong count, because the lines below index four entries.
    ASSERT_EQ(masks.size(), 4u);
    // The inner probe reports its full box, 30 to 70, although the clip ends at 50: bounds are not
    // cut by the mask. The outer one reports the root's box, padding included, 10 + 40 + 10 = 60
    // high, and the whole surface as its mask.
    EXPECT_EQ(masks[0], (Bounds{{30, 30}, {40, 40}}));
    EXPECT_EQ(masks[1], (Bounds{{10, 10}, {40, 40}}));
    EXPECT_EQ(masks[2], (Bounds{{0, 0}, {100, 60}}));
    EXPECT_EQ(masks[3], (Bounds{{0, 0}, {100, 100}}));
}

TEST(Paint, PathsFillAndStroke) {
    Path triangle;
    triangle.move_to({0, 0}).line_to({40, 0}).line_to({0, 40}).close();
    Path line;
    line.move_to({0, 45}).line_to({40, 45});
    const BgraImage out = render(canvas([](const PrepaintInfo&) { return std::any(); },
                                        [&](const PaintInfo& info, std::any&, Painter& p) {
                                            // The canvas starts at the window's origin, so path
                                            // coordinates read directly as pixel positions.
                                            EXPECT_EQ(info.bounds, (Bounds{{0, 0}, {40, 50}}));
                                            p.fill_path(triangle, Fill{rgb(0xFF0000)});
                                            p.stroke_path(line, 2, rgb(0x0000FF));
                                        })
                                     .w(px(40))
                                     .h(px(50)),
                                 {40, 50});
    EXPECT_EQ(out.pixel(5, 5), kRed);
    // The slanted edge runs along x + y = 40, so (5, 5) is inside and (35, 35) is outside.
    EXPECT_EQ(out.pixel(35, 35), kWhite);
    // A stroke of width 2 centred on y 45 covers 44 to 46, so row 45 is fully inked and row 42
    // untouched.
    EXPECT_EQ(out.pixel(20, 45), kBlue);
    EXPECT_EQ(out.pixel(20, 42), kWhite);
}

TEST(Surface, ScaleFactorPaintsInDevicePixels) {
    auto surface = WindowSurface::create({50, 40}, 2);
    ASSERT_TRUE(surface.has_value());
    EXPECT_EQ(surface->pixel_width(), 100u);
    EXPECT_EQ(surface->pixel_height(), 80u);
    const Frame frame = surface->draw(div().p(px(10)).child(div().id("sq").size(px(10)).bg(rgb(0xFF0000))));
    // Layout results stay in logical units; only the pixels are doubled, so this box covers device
    // pixels 20 to 39.
    EXPECT_EQ(frame.bounds_of("sq"), (Bounds{{10, 10}, {10, 10}}));
    const BgraImage out = surface->snapshot();
    EXPECT_EQ(out.pixel(20, 20), kRed);
    EXPECT_EQ(out.pixel(39, 39), kRed);
    // Drawn with default options rather than through render(), so uncovered pixels are fully
    // transparent, not white.
    EXPECT_EQ(out.pixel(19, 20), 0u);
    EXPECT_EQ(out.pixel(40, 39), 0u);
    // The presented bytes are the premultiplied form of the same pixels.
    const auto raw = surface->pixels();
    // Row offset by stride(), then four bytes per pixel; offsets 2 and 3 are red and alpha. Going
    // through stride() avoids assuming tightly packed rows.
    EXPECT_EQ(raw[20 * surface->stride() + 20 * 4 + 2], 255);
    EXPECT_EQ(raw[20 * surface->stride() + 20 * 4 + 3], 255);

    ASSERT_TRUE(surface->resize({30, 30}, 1).has_value());
    EXPECT_EQ(surface->pixel_width(), 30u);
    // A zero side, an oversized side and a zero scale are reported through the result.
    EXPECT_FALSE(WindowSurface::create({0, 10}).has_value());
    EXPECT_FALSE(WindowSurface::create({100000, 10}).has_value());
    EXPECT_FALSE(surface->resize({10, 10}, 0).has_value());
    EXPECT_EQ(surface->pixel_width(), 30u);  // a refused resize keeps the surface
}

TEST(Snapshot, PngRoundTripAndComparison) {
    auto surface = WindowSurface::create({30, 20});
    ASSERT_TRUE(surface.has_value());
    surface->draw(div().size_full().bg(linear_gradient(90, rgb(0x7C5CFF), 0, rgb(0x15171B), 1)));
    const BgraImage shot = surface->snapshot();
    const auto dir = std::filesystem::path(testing::TempDir()) / "gui-snapshot";
    std::filesystem::create_directories(dir);
    const auto file = dir / "shot.png";
    ASSERT_TRUE(surface->write_png(file).has_value());
    const auto back = read_png(file);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(back->bytes, shot.bytes);
    // With both tolerances at zero, only an identical picture passes.
    EXPECT_TRUE(images_match(shot, file, 0, 0).has_value());

    BgraImage changed = shot;
    // Flips one bit in the green byte of pixel (7, 5). Whatever the gradient put there, the value
    // moves by exactly 64, well over the tolerance of 2 used below.
    changed.bytes[(5 * 30 + 7) * 4 + 1] ^= 0x40;
    const ImageDiff d = compare_images(changed, shot, 2);
    EXPECT_TRUE(d.same_size);
    EXPECT_EQ(d.pixels_over, 1u);
    EXPECT_EQ(d.max_channel_delta, 0x40);
    const auto verdict = images_match(changed, file, 2, 0);
    ASSERT_FALSE(verdict.has_value());
    EXPECT_NE(verdict.error().find("1 of 600 pixels"), std::string::npos) << verdict.error();
    // One pixel in 600 is about 0.0017 of the picture, within the allowed share of 0.01 but not
    // within the share of 0 above.
    EXPECT_TRUE(images_match(changed, file, 2, 0.01).has_value());

    BgraImage smaller{10, 10, std::vector<uint8_t>(400, 255)};
    // Even a channel tolerance of 255, which would excuse every colour difference, does not make
    // different sizes count as the same.
    EXPECT_FALSE(compare_images(smaller, shot, 255).same_size);
    // A missing reference counts as a failed match, and a picture without pixels cannot be
    // written.
    EXPECT_FALSE(images_match(shot, dir / "missing.png", 2, 0).has_value());
    EXPECT_FALSE(write_png(BgraImage{}, dir / "empty.png").has_value());
}

}  // namespace
