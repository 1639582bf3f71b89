// The blend preview picture: layers drawn bottom to top onto opaque black by export's own drawing,
// the bottom layer always normal, a later layer's blend mode kept, a flat rectangle still drawn, an
// empty picture skipped, and the sample previews of transitions and effects.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "media/compose/blend_preview.hpp"
#include "media/preview/effect_previews.hpp"

namespace blend_preview_test {

std::shared_ptr<const media::BgraFrame> solid(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> bgra) {
    auto f = std::make_shared<media::BgraFrame>();
    f->width = w;
    f->height = h;
    f->data.resize(f->expected_size());
    for (std::size_t i = 0; i < f->data.size(); i += 4)
        for (std::size_t c = 0; c < 4; ++c) f->data[i + c] = bgra[c];
    return f;
}

media::BlendDrawItem item(std::shared_ptr<const media::BgraFrame> image, std::array<float, 4> rect,
                          std::uint8_t blend = 0) {
    media::BlendDrawItem it;
    it.image = std::move(image);
    it.rect = rect;
    it.region = {0, 0, 1, 1};
    it.blend = blend;
    return it;
}

std::array<std::uint8_t, 4> at(const media::BgraFrame& f, std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (std::size_t(y) * f.width + x) * 4;
    return {f.data[i], f.data[i + 1], f.data[i + 2], f.data[i + 3]};
}

TEST(BlendPreview, LayersOnOpaqueBlackWithTheBottomAlwaysNormal) {
    const media::BgraFrame empty = media::compose_blend_preview({}, 100, 100, 20, 10);
    ASSERT_EQ(empty.data.size(), 20u * 10 * 4);
    EXPECT_EQ(at(empty, 19, 9), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));

    // Multiply as the bottom layer is drawn normally: the grey shows on black as grey.
    const auto grey = solid(8, 8, {128, 128, 128, 255});
    const media::BgraFrame bottom = media::compose_blend_preview({item(grey, {0, 0, 100, 100}, 2)}, 100, 100, 50, 50);
    EXPECT_EQ(at(bottom, 25, 25), (std::array<std::uint8_t, 4>{128, 128, 128, 255}));

    // Screen of grey over grey brightens, multiply darkens; the view's units scale to the picture.
    const media::BgraFrame screen =
        media::compose_blend_preview({item(grey, {0, 0, 100, 100}), item(grey, {0, 0, 50, 100}, 1)}, 100, 100, 50, 50);
    EXPECT_GT(at(screen, 10, 25)[0], 180);
    EXPECT_EQ(at(screen, 40, 25)[0], 128);
    const media::BgraFrame multiply =
        media::compose_blend_preview({item(grey, {0, 0, 100, 100}), item(grey, {0, 0, 100, 100}, 2)}, 100, 100, 50, 50);
    EXPECT_LT(at(multiply, 25, 25)[0], 80);
}

TEST(BlendPreview, FlatRectanglesAreDrawnAndEmptyPicturesLeftOut) {
    const auto white = solid(4, 4, {255, 255, 255, 255});
    // A rectangle of no width is drawn one pixel wide.
    const media::BgraFrame flat = media::compose_blend_preview({item(white, {50, 0, 50, 100})}, 100, 100, 100, 100);
    int lit = 0;
    for (std::uint32_t x = 0; x < 100; ++x) lit += at(flat, x, 50)[0] == 255;
    EXPECT_EQ(lit, 1);
    // A 0 × 0 picture and a view of no size give black, never a division by zero.
    auto nothing = std::make_shared<media::BgraFrame>();
    const media::BgraFrame skipped = media::compose_blend_preview({item(nothing, {0, 0, 100, 100})}, 100, 100, 10, 10);
    EXPECT_EQ(at(skipped, 5, 5), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    const media::BgraFrame no_view = media::compose_blend_preview({item(white, {0, 0, 100, 100})}, 0, 0, 10, 10);
    EXPECT_EQ(at(no_view, 5, 5), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
}

// A 4 x 2 picture worked out by hand: the bottom layer's own mode (add) is ignored, the second
// layer adds onto it and onto black, and a third layer outside its visible region draws nothing.
TEST(BlendPreview, ASmallStackByteForByte) {
    const auto picture = [](std::vector<std::uint8_t> bgra) {
        auto f = std::make_shared<media::BgraFrame>();
        f->width = 2;
        f->height = static_cast<std::uint32_t>(bgra.size() / 8);
        f->data.assign(bgra.begin(), bgra.end());
        return f;
    };
    const auto p0 = picture({10, 20, 30, 255, 40, 50, 60, 255,  //
                             70, 80, 90, 255, 200, 210, 220, 255});
    const auto p1 = picture({100, 100, 100, 255, 50, 60, 70, 255,  //
                             1, 2, 3, 255, 250, 250, 250, 255});
    media::BlendDrawItem hidden = item(solid(1, 1, {255, 255, 255, 255}), {3, 0, 4, 1}, 0);
    hidden.region = {0, 0, 0.5f, 1};
    const media::BgraFrame out =
        media::compose_blend_preview({item(p0, {0, 0, 2, 2}, 4), item(p1, {1, 0, 3, 2}, 4), hidden}, 4, 2, 4, 2);
    const std::vector<std::uint8_t> expected{
        10, 20, 30, 255, 140, 150, 160, 255, 50,  60,  70,  255, 0, 0, 0, 255,  //
        70, 80, 90, 255, 201, 212, 223, 255, 250, 250, 250, 255, 0, 0, 0, 255,
    };
    EXPECT_EQ(std::vector<std::uint8_t>(out.data.begin(), out.data.end()), expected);
}

TEST(EffectPreviews, SampleCardsAndFrames) {
    const auto a = media::transition_sample_card(media::sample_card_a, false);
    ASSERT_EQ(a->width, 192u);
    ASSERT_EQ(a->height, 108u);
    EXPECT_EQ(at(*a, 96, 54), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));  // the circle
    EXPECT_EQ(at(*a, 0, 0), (std::array<std::uint8_t, 4>{200, 70, 30, 255}));      // top colour, B G R
    const auto b = media::transition_sample_card(media::sample_card_b, true);
    EXPECT_EQ(at(*b, 96 + 40, 54)[0], 255);       // inside the diamond's tip
    EXPECT_NE(at(*b, 96 + 25, 54 - 18)[0], 255);  // outside its edge, where a circle would be white
    EXPECT_EQ(at(*a, 96 + 25, 54 - 18)[0], 255);

    const auto effect = media::render_effect_preview_frames(core::ClipEffectKind::Posterize);
    ASSERT_EQ(effect.size(), 24u);
    EXPECT_EQ(effect[0].data, effect[3].data);
    EXPECT_NE(effect[0].data, effect[4].data);

    const auto wipe =
        media::render_transition_preview_frames(core::TransitionKind::Fade, core::TransitionDirection::Left);
    ASSERT_EQ(wipe.size(), 24u);
    EXPECT_EQ(wipe[0].width, 192u);
    // The fade starts on the first picture and ends on the second.
    EXPECT_NE(wipe[0].data, wipe[23].data);
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(at(wipe[0], 0, 0)[c], at(*a, 0, 0)[c], 8) << c;
        EXPECT_NEAR(at(wipe[23], 0, 0)[c], at(*b, 0, 0)[c], 8) << c;
    }
}

}  // namespace blend_preview_test
