/*
 * Checks the numeric and list helpers behind the media code against small inputs worked out by
 * hand: HDR curves and colour ramps, mask and filter steps, stabiliser limits, and picture
 * sequences. Each test builds its own values and compares results exactly where the arithmetic
 * allows it, so a change in rounding, clamping or ordering shows up here.
 */
#include <gtest/gtest.h>

#include <limits>

#include "media/analysis.hpp"
#include "media/audio_media.hpp"

namespace {

using namespace media;

TEST(MediaKernels, HdrAndRamps) {
    EXPECT_EQ(hdr_linear_value(HdrTransfer::pq, 0), 0.0f);
    // Full-scale PQ comes out near 49.26, so linear values may exceed one, while full-scale HLG
    // ends at 1. Half-scale HLG lies on the square-law part of the curve: 0.5 squared over 3 is
    // 0.0833.
    EXPECT_NEAR(hdr_linear_value(HdrTransfer::pq, 65535), 10000.0f / 203.0f, 1e-3f);
    EXPECT_NEAR(hdr_linear_value(HdrTransfer::hlg, 65535), 1.0f, 1e-5f);
    EXPECT_NEAR(hdr_linear_value(HdrTransfer::hlg, 32767), 0.0833f, 1e-4f);
    // Half of 255 is 127.5, which must round up to 128.
    EXPECT_EQ(rgb_ramp_entry(255, 1.0f, {1.0f, 0.5f, 0.0f}), (std::array<std::uint8_t, 3>{255, 128, 0}));
    EXPECT_EQ(rgb_ramp_entry(0, 1.0f, {1.0f, 0.5f, 0.0f}), (std::array<std::uint8_t, 3>{0, 0, 0}));
    // 128 doubled is 256 and must stop at 255 instead of wrapping to 0.
    EXPECT_EQ(rgb_ramp_entry(128, 2.0f, {1.0f, 1.0f, 1.0f}), (std::array<std::uint8_t, 3>{255, 255, 255}));
    // Single values and the precomputed tables must agree bit for bit.
    for (HdrTransfer kind : {HdrTransfer::pq, HdrTransfer::hlg}) {
        const auto table = hdr_linear_table(kind);
        // Covers each 16-bit code; the assertion ends the test at the first mismatch instead of
        // printing thousands.
        for (std::uint32_t code = 0; code < 65536; ++code)
            ASSERT_EQ(hdr_linear_value(kind, static_cast<std::uint16_t>(code)), table[code]) << code;
    }
    const RgbF warm{1.0f, 0.62f, 0.25f};
    const auto ramp = build_rgb_ramp(0, 255, 4.5f, warm);
    for (std::uint32_t level = 0; level < 256; ++level) EXPECT_EQ(rgb_ramp_entry(level, 4.5f, warm), ramp[level]);
    // NaN must become black, as converting it straight to an integer is undefined.
    EXPECT_EQ(colour_to_rgb8(std::numeric_limits<float>::quiet_NaN(), warm), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST(MediaKernels, MaskClosingAndBorder) {
    const std::size_t n = 16;
    std::vector<std::uint8_t> person(n * n, 1);
    person[8 * n + 8] = 0;  // a hole in the person
    // Closing: the inner pass spreads the ones over the hole, the outer pass spreads zeros back
    // and finds none left.
    auto closed = mask_morphology(n, mask_morphology(n, person, 1), 0);
    EXPECT_EQ(closed, std::vector<std::uint8_t>(n * n, 1));
    // A full mask must survive the pass for zeros, so what lies outside the grid can't count as
    // background.
    EXPECT_EQ(mask_morphology(n, std::vector<std::uint8_t>(n * n, 1), 0), std::vector<std::uint8_t>(n * n, 1));
    std::vector<std::uint8_t> corner(n * n, 1);
    corner[0] = 0;
    // The corner belongs to two edges and is listed twice; callers must accept duplicates.
    EXPECT_EQ(mask_border_background(n, corner), (std::vector<std::size_t>{0, 0}));
    // The range 1 to 2 excludes its end and gives one value: 3 * 5 + 1 = 16.
    EXPECT_EQ(guided_filter_output(std::vector<float>{2, 3}, std::vector<float>{4, 5}, std::vector<float>{1, 1}, 1, 2),
              (std::vector<float>{16}));
    // Ranges past the inputs stop at their end; a mask smaller than n × n has no border.
    EXPECT_EQ(guided_filter_output(std::vector<float>{2, 3}, std::vector<float>{4, 5}, std::vector<float>{1, 1}, 1, 9),
              (std::vector<float>{16}));
    EXPECT_TRUE(
        guided_filter_output(std::vector<float>{2}, std::vector<float>{4}, std::vector<float>{1}, 1, 0).empty());
    // One byte short of n × n: all background, yet nothing may be returned.
    EXPECT_TRUE(mask_border_background(n, std::vector<std::uint8_t>(n * n - 1, 0)).empty());
    std::vector<std::uint8_t> grid(256 * 256, 1);
    // One background cell on the top row, one in the left column and one in the last corner; both
    // functions must list them in the same order.
    grid[5] = grid[256 * 7] = grid[256 * 256 - 1] = 0;
    EXPECT_EQ(mask_border_background(256, grid), border_seeds(grid));
}

TEST(MediaKernels, StabiliserBounds) {
    // With all factors at 1 the radii pass through, except 0.5, which is raised to the minimum of
    // 0.75.
    auto radii = shrink_smoothing_radius(3, std::vector<double>{1, 1, 1}, std::vector<double>{5, 0.5, 2});
    EXPECT_EQ(radii, (std::vector<double>{5, 0.75, 2}));
    std::vector<PathPoint> raw = {{0, 0, 0}, {10, 0, 0}};
    // The second point is off by 64 px, a tenth of the 640 width, and by 3 degrees; the correction
    // comes back as 0.05 and 1.5.
    std::vector<PathPoint> smooth = {{0, 0, 0}, {10 + 64, 0, 3 * 0.017453292519943295}};
    double zoom = 1.0;
    // Identical paths need no correction, so `zoom`, which the call may raise, must stay at 1.
    auto same = stabilization_corrections(raw, raw, 640, 360, std::vector<double>{0, 0.1}, 16.0 / 9, 0, 2, zoom);
    EXPECT_EQ(same[1].dx, 0.0);
    EXPECT_EQ(zoom, 1.0);
    auto c = stabilization_corrections(smooth, raw, 640, 360, std::vector<double>{0, 0.1}, 16.0 / 9, 1, 2, zoom);
    // The range 1 to 2 covers one frame, so c[0] belongs to the second point.
    ASSERT_EQ(c.size(), 1u);
    EXPECT_DOUBLE_EQ(c[0].angle, 1.5);
    EXPECT_DOUBLE_EQ(c[0].dx, 0.05);
    EXPECT_GT(zoom, 1.1);
    // The camera drifted 4 px right of the smooth path: the correction moves the frame back left.
    const std::vector<PathPoint> drifted = {{4, 0, 0.05}}, still = {{0, 0, 0}};
    // Reset because the call above raised it, which would make the last check pass by itself.
    zoom = 1.0;
    const auto back = stabilization_corrections(still, drifted, 100, 100, std::vector<double>{0.5}, 1.0, 0, 1, zoom);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_DOUBLE_EQ(back[0].dx, -0.04);
    EXPECT_DOUBLE_EQ(back[0].angle, -1.5);  // 0.05 rad is held to 1.5 degrees
    EXPECT_GT(zoom, 1.0);
    // The factors are averaged over six frames either side; each frame's own radius scales them.
    const auto r = shrink_smoothing_radius(9, std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9},
                                           std::vector<double>{1, 0.5, 1, 1, 1, 1, 1, 1, 0.01});
    EXPECT_DOUBLE_EQ(r[0], 4.0);        // mean of 1..7
    EXPECT_DOUBLE_EQ(r[1], 4.5 * 0.5);  // mean of 1..8, halved
    EXPECT_DOUBLE_EQ(r[7], 5.5);        // mean of 2..9
    // The mean of 3..9 is 6, and 6 * 0.01 = 0.06 falls under the minimum.
    EXPECT_DOUBLE_EQ(r[8], 0.75);       // never below 0.75

    BgraFrame f;
    f.width = 2;
    f.height = 1;
    f.data = {1, 2, 3, 4, 5, 6, 7, 8};
    // Stored as blue, green, red, alpha and returned as red, green, blue, alpha; coordinates
    // outside the frame take the nearest edge pixel.
    EXPECT_EQ(fetch_pixel_clamped(f, -5, -5), (std::array<float, 4>{3, 2, 1, 4}));
    EXPECT_EQ(fetch_pixel_clamped(f, 12, 0), (std::array<float, 4>{7, 6, 5, 8}));
}

TEST(MediaKernels, PictureSequences) {
    std::vector<SequenceGroup> groups = {{"a", {"a1.png", "a2.png"}}, {"b", {"b1.png", "b2.png"}}};
    // Both groups have two pictures: the later one wins the tie.
    EXPECT_EQ(largest_sequence(groups)->key, "b");
    EXPECT_EQ(largest_sequence({}), nullptr);
    std::vector<std::filesystem::path> listing = {"/d/shot_001.PNG",  "/d/shot_002.png", "/d/shot_003.jpg",
                                                  "/d/other_004.png", "/d/shot_005",     "/d/shot.png"};
    // The extension matches whatever its case, so .PNG stays in; the .jpg, the other prefix and
    // the name without an extension drop out.
    EXPECT_EQ(sequence_frame_files(listing, std::string("png"), "shot_"),
              (std::vector<std::filesystem::path>{"/d/shot_001.PNG", "/d/shot_002.png"}));
    // No extension asked for means files that have none, not files of any kind.
    EXPECT_EQ(sequence_frame_files(listing, std::nullopt, "shot_"),
              (std::vector<std::filesystem::path>{"/d/shot_005"}));
}

}  // namespace
