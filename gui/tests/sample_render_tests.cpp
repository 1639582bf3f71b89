#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "gui/element.hpp"
#include "gui/png.hpp"
#include "gui/test_images.hpp"
#include "gui/surface.hpp"
#include "gui/tests/window_sample_trees.hpp"

namespace {

using namespace gui;

AnyElement sample_tree() { return guitest::window_sample_box_tree(); }

TEST(SampleRender, MatchesTheReferencePicture) {
    auto surface = WindowSurface::create({480, 320});
    ASSERT_TRUE(surface.has_value());
    const Frame frame = surface->draw(sample_tree());
    // Insets count from the card's padding box (inside its 1 px border).
    EXPECT_EQ(frame.bounds_of("badge"), (Bounds{{211, 17}, {20, 20}}));
    const BgraImage shot = surface->snapshot();

    const auto reference = std::filesystem::path(GUI_TEST_DATA_DIR) / "sample_render.png";
    if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
        ASSERT_TRUE(write_png(shot, reference).has_value());
    }
    // Tolerance: every channel within 4 of 255 levels, and at most 0.02 % of the pixels (30 of
    // 153,600) beyond that, for anti-aliasing differences between library builds. A missing
    // border, badge or shadow changes far more pixels than that.
    const auto verdict = images_match(shot, reference, 4, 0.0002);
    if (!verdict) {
        const auto actual = std::filesystem::path(testing::TempDir()) / "sample_render_actual.png";
        (void)write_png(shot, actual);
        FAIL() << verdict.error() << " This run's picture: " << actual;
    }
}

TEST(SampleRender, ScaleTwoShowsTheSamePicture) {
    auto one = WindowSurface::create({480, 320}, 1);
    auto two = WindowSurface::create({480, 320}, 2);
    ASSERT_TRUE(one && two);
    one->draw(sample_tree());
    two->draw(sample_tree());
    const BgraImage small = one->snapshot();
    const BgraImage large = two->snapshot();
    ASSERT_EQ(large.width, 960u);
    // Each 2 x 2 block of device pixels, averaged, is the picture at scale 1 but for anti-aliased edges.
    BgraImage reduced{480, 320, std::vector<uint8_t>(small.bytes.size())};
    for (uint32_t y = 0; y < 320; ++y)
        for (uint32_t x = 0; x < 480; ++x)
            for (uint32_t k = 0; k < 4; ++k) {
                uint32_t sum = 0;
                for (uint32_t d = 0; d < 4; ++d) sum += large.bytes[((2 * y + d / 2) * 960 + 2 * x + d % 2) * 4 + k];
                reduced.bytes[(y * 480 + x) * 4 + k] = static_cast<uint8_t>((sum + 2) / 4);
            }
    const ImageDiff d = compare_images(reduced, small, 24);
    EXPECT_LT(d.fraction_over(), 0.002) << d.pixels_over << " pixels differ, by up to " << d.max_channel_delta;
}

}  // namespace
