// Blend preview draw items: each layer's picture placed on the canvas in pixels, the picture shared.

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "media/compose/blend_items.hpp"

namespace blend_items_test {

std::shared_ptr<const media::BgraFrame> picture(std::uint32_t w, std::uint32_t h, std::uint8_t value) {
    auto f = std::make_shared<media::BgraFrame>();
    f->width = w;
    f->height = h;
    f->data.assign(std::size_t{w} * h * 4, value);
    return f;
}

media::CanvasLayer layer(std::array<float, 2> fit, std::array<float, 2> box, double scale,
                         std::array<double, 2> centre = {0.5, 0.5}) {
    media::CanvasLayer l;
    l.fit_size = fit;
    l.box_size = box;
    l.scale = scale;
    l.centre = centre;
    return l;
}

TEST(BlendDrawItems, RectanglesOnTheCanvas) {
    EXPECT_TRUE(media::blend_draw_items({}, 540, 960).empty());
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        media::CanvasLayer layer;
        float w, h;
        std::array<float, 4> want;
    };
    const Case cases[] = {
        // The composed picture itself on a canvas of its shape fills the canvas.
        {layer({1080, 1920}, {1080, 1920}, 1), 540, 960, {0, 0, 540, 960}},
        {layer({1080, 1920}, {1080, 1920}, 2), 540, 960, {-270, -480, 810, 1440}},
        // A wide picture on a tall canvas: the width decides.
        {layer({1920, 1080}, {1920, 1080}, 1), 540, 960, {0, 328.125f, 540, 631.875f}},
        // A box half the fit size, off-centre.
        {layer({1080, 1920}, {540, 960}, 1, {0.25, 0.75}), 540, 960, {0, 480, 270, 960}},
        // No fit width: the height alone sets the scale.
        {layer({0, 1920}, {1080, 1920}, 1), 540, 960, {0, 0, 540, 960}},
        {layer({nan, 1920}, {1080, 1920}, 1), 540, 960, {0, 0, 540, 960}},
    };
    for (const Case& c : cases) {
        const auto items = media::blend_draw_items({c.layer}, c.w, c.h);
        ASSERT_EQ(items.size(), 1u);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(items[0].rect[i], c.want[i], 1e-3f) << i;
    }
}

TEST(BlendDrawItems, ItemsCopyFieldsAndSharePictures) {
    std::vector<media::CanvasLayer> layers;
    for (int i = 0; i < 3; ++i) {
        media::CanvasLayer l = layer({64, 64}, {64, 64}, 1);
        l.image = picture(64, 64, static_cast<std::uint8_t>(10 + i));
        l.bars = 0.5f;
        l.bars_ratio = core::FilmBarRatio::Scope239;
        l.region = {0.1f, 0.2f, 0.9f, 0.8f};
        l.opacity = 0.25f * static_cast<float>(i);
        l.blend = static_cast<std::uint8_t>(i);
        l.motion_blur = {{0.01 * i, -0.01}, {0.0, 0.0}};
        layers.push_back(std::move(l));
    }
    {
        auto items = media::blend_draw_items(layers, 128, 128);
        ASSERT_EQ(items.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const auto& item = items[static_cast<std::size_t>(i)];
            const auto& l = layers[static_cast<std::size_t>(i)];
            EXPECT_EQ(item.image.get(), l.image.get());
            EXPECT_EQ(l.image.use_count(), 2);
            EXPECT_EQ(item.motion_blur, l.motion_blur);
            EXPECT_NE(item.motion_blur.data(), l.motion_blur.data());
            EXPECT_EQ(item.bars, 0.5f);
            EXPECT_EQ(item.bars_ratio, core::FilmBarRatio::Scope239);
            EXPECT_EQ(item.region, l.region);
            EXPECT_EQ(item.opacity, l.opacity);
            EXPECT_EQ(item.blend, l.blend);
        }
        items.clear();
    }
    // Dropping the items leaves the layers' pictures whole (under ASan a freed picture would show here).
    for (int i = 0; i < 3; ++i) {
        const auto& l = layers[static_cast<std::size_t>(i)];
        EXPECT_EQ(l.image.use_count(), 1);
        ASSERT_EQ(l.image->data.size(), 64u * 64u * 4u);
        for (std::uint8_t b : l.image->data) ASSERT_EQ(b, 10 + i);
        EXPECT_EQ(l.motion_blur.size(), 2u);
    }
}

}  // namespace blend_items_test
