/*
 * Checks how a picture's size is fitted into a box, how still-image format names are told apart,
 * and how BGRA pictures are turned. The turn tests build tiny pictures in memory whose pixels
 * differ in their first byte, so one byte is enough to tell where a pixel went.
 */
#include "media/frame.hpp"

#include <gtest/gtest.h>

namespace {

using media::BgraFrame;
using media::fit_even_size;
using media::FrameSize;

TEST(FitEvenSize, Table) {
    struct Case {
        uint32_t w, h, bw, bh;
        bool up;
        FrameSize want;
    };
    // 1080 × 1920 in a 1080 box scales by 0.5625 to 607.5 × 1080, and the width ends as the even
    // 608. Without `up` a small picture keeps its size, yet 1 × 1 still becomes 2 × 2, and a zero
    // width gives 2.
    const Case cases[] = {
        {1920, 1080, 640, 640, false, {640, 360}}, {1080, 1920, 1080, 1080, false, {608, 1080}},
        {100, 50, 1920, 1920, false, {100, 50}},   {100, 50, 1920, 1920, true, {1920, 960}},
        {1, 1, 500, 500, false, {2, 2}},           {0, 100, 50, 50, false, {2, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_even_size(c.w, c.h, c.bw, c.bh, c.up), c.want)
            << c.w << "x" << c.h << " in " << c.bw << "x" << c.bh;
    }
}

TEST(StillImageFormat, Names) {
    EXPECT_TRUE(media::is_still_image_format("image2"));
    EXPECT_TRUE(media::is_still_image_format("image2pipe"));
    EXPECT_TRUE(media::is_still_image_format("png_pipe"));
    EXPECT_FALSE(media::is_still_image_format("mov,mp4,m4a,3gp,3g2,mj2"));
    // The bare word is refused, so a test for names ending in "pipe" would be too wide.
    EXPECT_FALSE(media::is_still_image_format("pipe"));
    EXPECT_FALSE(media::is_still_image_format(""));
}

BgraFrame two_pixels() {
    BgraFrame f;
    f.width = 2;
    f.height = 1;
    f.data = {1, 1, 1, 1, 2, 2, 2, 2};  // P then Q
    return f;
}

TEST(RotatePicture, QuarterAndHalfTurns) {
    BgraFrame r90 = media::rotate_picture(two_pixels(), 90);
    EXPECT_EQ(r90.width, 1u);
    EXPECT_EQ(r90.height, 2u);
    EXPECT_EQ(r90.data[0], 1);  // P on top
    BgraFrame r270 = media::rotate_picture(two_pixels(), 270);
    EXPECT_EQ(r270.data[0], 2);  // Q on top
    BgraFrame r180 = media::rotate_picture(two_pixels(), 180);
    EXPECT_EQ(r180.width, 2u);
    EXPECT_EQ(r180.data[0], 2);
    EXPECT_EQ(r180.data[4], 1);
    // An angle that is no quarter turn leaves the picture as it was.
    BgraFrame r45 = media::rotate_picture(two_pixels(), 45);
    EXPECT_EQ(r45.data[0], 1);
    EXPECT_EQ(r45.width, 2u);
}

TEST(RotatePicture, NinetyMapsLeftColumnToTopRow) {
    // 3 × 2 picture with distinct pixels; a clockwise turn puts the bottom-left pixel top-left.
    BgraFrame f;
    f.width = 3;
    f.height = 2;
    for (uint8_t i = 0; i < 6; ++i) f.data.insert(f.data.end(), {i, i, i, 255});
    BgraFrame r = media::rotate_picture(f, 90);
    ASSERT_EQ(r.width, 2u);
    ASSERT_EQ(r.height, 3u);
    const uint8_t want[] = {3, 0, 4, 1, 5, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.data[size_t(i) * 4], want[i]) << i;
}

}  // namespace
