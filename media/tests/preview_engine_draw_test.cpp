// Drawing one preview layer from a real reader: decode sizes, the blur path, turning and the order of
// the steps that can be seen from outside.
#include "media/kernels/geometry.hpp"
#include "media/kernels/scopes.hpp"
#include "media/preview/preview_draw.hpp"
#include "media/tests/preview_engine_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace preview_draw_test {

using previewtest::layer_of;

// The 1080 × 1080 box scales a 1920 × 1080 file down to 1080 × 608, while a 320 × 240 file fits
// and keeps its size.
media::VideoReader open_reader(const std::filesystem::path& path) {
    auto reader = media::VideoReader::open(path, 1080, 1080);
    if (!reader) ADD_FAILURE() << "cannot open " << path;
    return std::move(*reader);
}

// Larger than the reader's box, so a full-size decode and the small decode of the blur path give
// different sizes. At 10 fps the time 0.2 is the start of the third picture.
std::filesystem::path full_hd() {
    return testsupport::video_file({.width = 1920, .height = 1080, .fps = 10, .seconds = 0.5});
}
std::filesystem::path small_clip() {
    return testsupport::video_file({.width = 320, .height = 240, .fps = 10, .seconds = 0.5});
}

// An exact comparison, byte for byte. The sizes must be compared first: std::equal gets only the
// start of the image's pixels and relies on them being as long as the frame's data.
bool same_pixels(const media::RenderImage& image, const media::BgraFrame& frame) {
    return image.width() == frame.width && image.height() == frame.height &&
           std::equal(frame.data.begin(), frame.data.end(), image.pixels().begin());
}

// The box is 384 divided by the smaller kept fraction of the two axes, so the part left after the
// crop still has enough pixels. Keeping half gives 384 / 0.5 = 768, a quarter gives 1536, and the
// floor of 0.05 gives 7680 as the largest box.
TEST(PreviewDraw, BlurDecodeBoxGrowsWithTheCrop) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        core::Crop crop;  // top, right, bottom, left
        uint32_t box;
    } cases[] = {
        {{0, 0, 0, 0}, 384},       {{0, 0.25, 0, 0.25}, 768},  // half the width kept
        {{0.25, 0, 0.5, 0}, 1536},                             // a quarter of the height kept
        {{0.5, 0, 0.5, 0}, 7680},                              // kept fraction clamped to 0.02, then at least 0.05
        {{nan, 0, 0, 0}, 384},                                 // ky not a number: kx decides
        {{0, 0, 0, nan}, 384},                                 // kx not a number: ky decides
        {{0, -1, 0, -1}, 384},                                 // more than the whole frame is taken as the whole
    };
    for (const auto& c : cases) {
        EXPECT_EQ(media::preview_blur_decode_box(c.crop), c.box)
            << c.crop.top << " " << c.crop.right << " " << c.crop.bottom << " " << c.crop.left;
    }
}

// The reported size comes from the source scaled to the box without rounding: 1920 × 0.5625 = 1080
// and 1080 × 0.5625 = 607.5. The reader's own size is whole and even, 608, so 607.5 shows that the
// small decode did not set the reported size.
TEST(PreviewDraw, BlurredLayerIsDecodedSmallAndReportsItsFullSize) {
    auto reader = open_reader(full_hd());
    ASSERT_EQ(reader.output_size(), (media::FrameSize{1080, 608}));
    auto layer = layer_of(full_hd(), 0.2);
    layer.blur = 0.02f;
    media::PreviewMaskStates states;
    auto image = media::draw_preview_layer(layer, reader, states);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->drawn_width, 1080.0f);
    EXPECT_EQ(image->drawn_height, 607.5f);
    EXPECT_EQ(image->turned_width, 1080.0f);
    EXPECT_EQ(image->turned_height, 607.5f);
    EXPECT_EQ(image->image->width(), 192u);
    EXPECT_EQ(image->image->height(), 108u);
    EXPECT_NEAR(image->time, 0.2, 1e-6);

    // Its pixels: the small decode resized to 192 wide, blurred by round(0.02 × 192) = 4.
    auto check = open_reader(full_hd());
    // A second reader repeats the steps by hand. Fitting 1920 × 1080 into 384 gives 384 × 216,
    // which is then halved to 192 × 108.
    auto small = check.frame_at_fitted(0.2, 384, 384);
    ASSERT_TRUE(small);
    ASSERT_EQ(small->width, 384u);
    EXPECT_TRUE(same_pixels(*image->image, media::box_blur(media::frame_resize(*small, 192, 108), 4)));
}

// A blur of 0.005 stays on the full-size decode, so the drawn height is the reader's whole 608 and
// not 607.5. The picture is still reduced to 192 × 108 before blurring, with a radius of
// round(0.005 × 192) = round(0.96) = 1.
TEST(PreviewDraw, SlightBlurDecodesFullSizeAndStillBlurs) {
    auto reader = open_reader(full_hd());
    auto layer = layer_of(full_hd(), 0.2);
    layer.blur = 0.005f;
    media::PreviewMaskStates states;
    auto image = media::draw_preview_layer(layer, reader, states);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->drawn_width, 1080.0f);
    EXPECT_EQ(image->drawn_height, 608.0f);

    auto check = open_reader(full_hd());
    auto full = check.frame_at(0.2);
    ASSERT_TRUE(full);
    EXPECT_TRUE(same_pixels(*image->image, media::box_blur(media::frame_resize(*full, 192, 108), 1)));
}

TEST(PreviewDraw, TurnedLayerReportsBothSizesAndScopesComeBeforeMirrorAndTurn) {
    auto reader = open_reader(small_clip());
    auto layer = layer_of(small_clip(), 0.1);
    layer.rotation = 90.0;
    layer.mirror = true;
    layer.scopes = true;
    media::PreviewMaskStates states;
    auto image = media::draw_preview_layer(layer, reader, states);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->drawn_width, 320.0f);
    EXPECT_EQ(image->drawn_height, 240.0f);
    // A quarter turn swaps the sides. The drawn size stays as it was before the turn, so both must
    // be reported.
    EXPECT_EQ(image->turned_width, 240.0f);
    EXPECT_EQ(image->turned_height, 320.0f);
    EXPECT_EQ(image->image->width(), 240u);
    EXPECT_EQ(image->image->height(), 320u);

    auto check = open_reader(small_clip());
    auto plain = check.frame_at(0.1);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(image->scopes);
    const media::Scopes upright = media::compute_scopes(*plain);
    media::BgraFrame mirrored = *plain;
    media::mirror_frame(mirrored);
    EXPECT_EQ(image->scopes->waveform, upright.waveform);
    // This makes the check above meaningful: if mirroring left the waveform unchanged, the scopes
    // could have been taken on either side of the mirror step.
    EXPECT_NE(image->scopes->waveform, media::compute_scopes(mirrored).waveform);

    // The picture itself is the mirrored frame turned a quarter.
    EXPECT_TRUE(same_pixels(*image->image, media::layer_rotate(mirrored, 90.0)));
    // Without the scopes flag none are returned, even with the same reader and mask states as the
    // draw before.
    EXPECT_FALSE(media::draw_preview_layer(layer_of(small_clip(), 0.1), reader, states)->scopes);
}

TEST(PreviewDraw, ColourMaskKeepsTheColoursOutsideItFromAfterTheCrop) {
    auto reader = open_reader(small_clip());
    auto layer = layer_of(small_clip(), 0.1);
    layer.crop.left = 0.25;  // the copy must have the cropped size to be combined at all
    layer.look.exposure = 1.0f;
    core::Mask mask;
    mask.shape = core::MaskShape::Rect;
    mask.effect = core::MaskEffect::Colour;
    mask.x = 0.5f;
    mask.y = 0.5f;
    mask.w = 0.3f;
    mask.h = 0.3f;
    layer.mask = mask;
    media::PreviewMaskStates states;
    auto image = media::draw_preview_layer(layer, reader, states);
    ASSERT_TRUE(image);

    auto check = open_reader(small_clip());
    auto plain = check.frame_at(0.1);
    ASSERT_TRUE(plain);
    const media::BgraFrame cropped = media::crop_frame(*plain, layer.crop);
    // Both buffers are indexed with the cropped width below, so a differing width has to stop the
    // test here.
    ASSERT_EQ(image->image->width(), cropped.width);
    const auto px = image->image->pixels();
    // Four bytes a pixel, so pixel (5, 5) of a 240 wide picture starts at (5 × 240 + 5) × 4 =
    // 4820. It lies far from the centred mask.
    const size_t corner = (size_t(5) * cropped.width + 5) * 4;
    // One brighter blue or green byte among the 10 × 10 pixels around the centre is enough, since
    // a byte already at 255 cannot rise.
    bool brighter_inside = false;
    for (uint32_t y = cropped.height / 2 - 5; y < cropped.height / 2 + 5; ++y) {
        for (uint32_t x = cropped.width / 2 - 5; x < cropped.width / 2 + 5; ++x) {
            const size_t at = (size_t(y) * cropped.width + x) * 4;
            brighter_inside = brighter_inside || px[at] > cropped.data[at] || px[at + 1] > cropped.data[at + 1];
        }
    }
    EXPECT_TRUE(std::equal(px.begin() + corner, px.begin() + corner + 4, cropped.data.begin() + corner))
        << "outside the mask the colour work is undone";
    EXPECT_TRUE(brighter_inside) << "inside it the exposure shows";
}

}  // namespace preview_draw_test
