// Pictures painted at another size than their own: a kept copy resampled for the box paints the
// same pixels as resampling while painting, the painter names what it resampled once, and the
// window's changed rectangles cover every changed pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "gui/damage.hpp"
#include "gui/element.hpp"
#include "gui/image_scaling.hpp"
#include "gui/test_images.hpp"
#include "gui/surface.hpp"

namespace {

using namespace gui;

// A picture with detail that resampling cannot hide: stripes, a gradient and a see-through corner.
Image busy_picture(uint32_t w, uint32_t h) {
    std::vector<uint8_t> bytes(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &bytes[(size_t{y} * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / w);
            p[1] = static_cast<uint8_t>((x / 3 + y / 2) % 2 ? 220 : 30);
            p[2] = static_cast<uint8_t>(y * 255 / h);
            p[3] = x < w / 4 && y < h / 4 ? 128 : 255;
        }
    return Image::from_bgra({w, h, bytes});
}

AnyElement picture_tree(const Image& picture, ObjectFit fit, float left, float w, float h, float opacity) {
    return div()
        .size_full()
        .bg(rgb(0x203040))
        .child(img(picture).object_fit(fit).absolute().left(px(left)).top(px(7)).w(px(w)).h(px(h)).rounded(6).opacity(
            opacity));
}

TEST(ImageScaling, AKeptCopyPaintsWhatResamplingWouldHave) {
    struct Case {
        uint32_t iw, ih;
        ObjectFit fit;
        float scale, left, w, h, opacity;
    } cases[] = {
        {360, 640, ObjectFit::Fill, 1, 12, 101, 179, 1},        // down, as the stage does
        {360, 640, ObjectFit::Contain, 1, 12.5f, 240, 179, 1},  // letterboxed, a half-pixel origin
        {90, 60, ObjectFit::Cover, 2, 5, 77, 51, 0.6f},         // up, on a 2x display, see-through
        {120, 80, ObjectFit::Fill, 1.5f, 3, 120, 80, 1},        // its own size in points, not in pixels
    };
    for (const Case& c : cases) {
        const Image picture = busy_picture(c.iw, c.ih);
        auto surface = WindowSurface::create({300, 200}, c.scale);
        // Each frame paints the picture again, unchanged as it is.
        const DrawOptions whole{.whole = true};
        ASSERT_TRUE(surface.has_value());
        (void)take_resampled_images();
        surface->draw(picture_tree(picture, c.fit, c.left, c.w, c.h, c.opacity), whole);
        const BgraImage resampled = surface->snapshot();
        // The painter resampled it twice and says so once, with the box it painted into.
        EXPECT_TRUE(take_resampled_images().empty()) << "not for one frame";
        surface->draw(picture_tree(picture, c.fit, c.left, c.w, c.h, c.opacity), whole);
        const auto asked = take_resampled_images();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].image.id(), picture.id());
        const std::optional<DeviceBox> box = last_painted_box(picture);  // noted while painting
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(*box, asked[0].box);
        EXPECT_EQ(box->fit, c.fit);
        EXPECT_NEAR(box->width, c.w * c.scale, 1.0);

        ASSERT_TRUE(prepare_image(picture, *box));
        ASSERT_NE(scaled_copy(picture, *box), nullptr);
        const uint64_t resampled_before = resampled_paints();
        surface->draw(picture_tree(picture, c.fit, c.left, c.w, c.h, c.opacity), whole);
        const BgraImage copied = surface->snapshot();
        EXPECT_EQ(resampled_paints(), resampled_before) << "painted from its copy";
        const ImageDiff d = compare_images(copied, resampled, 1);
        EXPECT_TRUE(d.same_size);
        EXPECT_EQ(d.pixels_over, 0u) << c.iw << " x " << c.ih << " off by up to " << d.max_channel_delta;
    }
}

TEST(ImageScaling, ThePainterAsksOnceAndKeepsTwoCopies) {
    const Image picture = busy_picture(64, 48);
    auto surface = WindowSurface::create({200, 200});
    const DrawOptions whole{.whole = true};
    ASSERT_TRUE(surface.has_value());
    (void)take_resampled_images();
    // At its own size nothing is resampled.
    surface->draw(div().size_full().child(img(picture).w(px(64)).h(px(48))), whole);
    EXPECT_TRUE(take_resampled_images().empty());
    EXPECT_EQ(last_painted_box(picture), (DeviceBox{64, 48, ObjectFit::Fill}));
    // Another size is named once, at its second frame, while it keeps being painted that way.
    for (int i = 0; i < 4; ++i) {
        surface->draw(div().size_full().child(img(picture).w(px(100)).h(px(75))), whole);
        EXPECT_EQ(take_resampled_images().size(), i == 1 ? 1u : 0u) << i;
    }
    const DeviceBox a{100, 75, ObjectFit::Fill}, b{32, 24, ObjectFit::Fill}, c{10, 10, ObjectFit::Cover};
    for (const DeviceBox& box : {a, b, c}) EXPECT_TRUE(prepare_image(picture, box));
    EXPECT_EQ(scaled_copy(picture, a), nullptr) << "the oldest goes";
    EXPECT_NE(scaled_copy(picture, b), nullptr);
    EXPECT_NE(scaled_copy(picture, c), nullptr);
    // A picture no frame painted for a while is let go.
    for (int i = 0; i < 10; ++i) end_image_frame();
    EXPECT_EQ(scaled_copy(picture, b), nullptr);
    EXPECT_EQ(last_painted_box(picture), std::nullopt);
    // Nothing to make for an empty box or a blank picture.
    EXPECT_FALSE(prepare_image(picture, {0, 10, ObjectFit::Fill}));
    EXPECT_FALSE(prepare_image(Image::from_bgra({4, 4, {}}), a));
}

std::vector<uint8_t> frame(uint32_t w, uint32_t h, uint32_t fill) {
    std::vector<uint8_t> out(size_t{w} * h * 4);
    for (size_t i = 0; i < out.size(); i += 4) std::memcpy(&out[i], &fill, 4);
    return out;
}

void set(std::vector<uint8_t>& f, uint32_t w, uint32_t x, uint32_t y, uint32_t v) {
    std::memcpy(&f[(size_t{y} * w + x) * 4], &v, 4);
}

bool covered(const std::vector<PixelRect>& rects, uint32_t x, uint32_t y) {
    for (const PixelRect& r : rects)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    return false;
}

TEST(Damage, ChangedRectanglesCoverTheChangesAndLittleElse) {
    constexpr uint32_t w = 400, h = 300;
    const std::vector<uint8_t> before = frame(w, h, 0xFF101010);
    EXPECT_TRUE(changed_rects(before.data(), w * 4, before.data(), w * 4, w, h).empty());

    // One pixel: its band of rows, its own column.
    std::vector<uint8_t> now = before;
    set(now, w, 123, 40, 0xFF202020);
    EXPECT_EQ(changed_rects(now.data(), w * 4, before.data(), w * 4, w, h), (std::vector<PixelRect>{{123, 32, 1, 16}}));

    // A picture block and a thin line far from it stay two rectangles.
    now = before;
    for (uint32_t y = 20; y < 120; ++y)
        for (uint32_t x = 100; x < 300; ++x) set(now, w, x, y, 0xFF00FF00);
    for (uint32_t y = 200; y < 300; ++y) set(now, w, 10, y, 0xFFFFFFFF);
    const auto two = changed_rects(now.data(), w * 4, before.data(), w * 4, w, h);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (PixelRect{100, 16, 200, 112}));
    EXPECT_EQ(two[1], (PixelRect{10, 192, 1, 108}));

    // Rows of one band changing in different columns: the band's rectangle spans them all, whichever
    // row widens it.
    now = before;
    for (uint32_t x = 100; x < 110; ++x) set(now, w, x, 64, 0xFF00FF00);
    set(now, w, 105, 66, 0xFF00FF00);  // inside what is known already
    set(now, w, 10, 69, 0xFF00FF00);
    set(now, w, 300, 79, 0xFF00FF00);
    EXPECT_EQ(changed_rects(now.data(), w * 4, before.data(), w * 4, w, h),
              (std::vector<PixelRect>{{10, 64, 291, 16}}));

    // Most of the window changed: the whole of it in one.
    const std::vector<uint8_t> other = frame(w, h, 0xFF808080);
    EXPECT_EQ(changed_rects(other.data(), w * 4, before.data(), w * 4, w, h), (std::vector<PixelRect>{{0, 0, w, h}}));

    // Scattered changes, with a wider stride on the screen side: each one is covered.
    std::mt19937 rng(7);
    const size_t wide = w * 4 + 64;
    std::vector<uint8_t> screen(wide * h);
    for (uint32_t y = 0; y < h; ++y) std::memcpy(&screen[y * wide], &before[size_t{y} * w * 4], size_t{w} * 4);
    now = before;
    std::vector<std::pair<uint32_t, uint32_t>> spots;
    for (int i = 0; i < 40; ++i) {
        const uint32_t x = rng() % w, y = rng() % h;
        set(now, w, x, y, 0xFF000000 | rng());
        spots.emplace_back(x, y);
    }
    const auto rects = changed_rects(now.data(), w * 4, screen.data(), wide, w, h);
    EXPECT_LE(rects.size(), 8u);
    for (const auto& [x, y] : spots) EXPECT_TRUE(covered(rects, x, y)) << x << "," << y;
}

}  // namespace
