/*
 * Checks that a HEIC photo is probed, decoded and fitted through the media code, and that other
 * files are turned down without an error. The photo is encoded by libheif into the fixture folder
 * and then read back by path through the probe and the video reader. The remaining tests give the
 * HEIF helpers a tone file, a FIFO and an endless device, where "no picture" is a successful but
 * empty result.
 */
#include "media/heif.hpp"

#include "media/probe.hpp"
#include "media/video_reader.hpp"
#include "tests/support/media_fixtures.hpp"

#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace fs = std::filesystem;

// A 64 × 48 HEIC photo of one colour, encoded by libheif's HEVC encoder once per build tree.
fs::path heic_photo() {
    fs::path target = testsupport::fixture_dir() / "photo.heic";
    if (fs::exists(target)) return target;
#if defined(__SANITIZE_ADDRESS__)
    // libx265 keeps one allocation for the life of the process; it is not ours to free.
    __lsan_disable();
#endif
    heif_context* ctx = heif_context_alloc();
    heif_image* img = nullptr;
    // EXPECT is used because ASSERT returns without a value, which a function returning a path
    // cannot do.
    EXPECT_EQ(heif_image_create(64, 48, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &img).code, heif_error_Ok);
    EXPECT_EQ(heif_image_add_plane(img, heif_channel_interleaved, 64, 48, 8).code, heif_error_Ok);
    int stride = 0;
    uint8_t* px = heif_image_get_plane(img, heif_channel_interleaved, &stride);
    // Rows are stepped by `stride`, since libheif may pad them beyond 64 × 3 bytes.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = px + y * stride + x * 3;
            p[0] = 200;  // red
            p[1] = 60;
            p[2] = 30;
        }
    heif_encoder* enc = nullptr;
    EXPECT_EQ(heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &enc).code, heif_error_Ok);
    heif_encoder_set_lossy_quality(enc, 95);
    EXPECT_EQ(heif_context_encode_image(ctx, img, enc, nullptr, nullptr).code, heif_error_Ok);
    // The photo is written under a name with the process id and then renamed within the same
    // folder, so a test running in parallel never finds a half-written file under the final name.
    fs::path tmp = target;
    tmp += ".tmp-" + std::to_string(::getpid());
    EXPECT_EQ(heif_context_write_to_file(ctx, tmp.c_str()).code, heif_error_Ok);
    heif_encoder_release(enc);
    heif_image_release(img);
    heif_context_free(ctx);
#if defined(__SANITIZE_ADDRESS__)
    // Must be reached after each disable, or leaks in later tests would go unreported.
    __lsan_enable();
#endif
    fs::rename(tmp, target);
    return target;
}

TEST(Heif, ProbedAndDecodedThroughLibheif) {
    const fs::path photo = heic_photo();
    auto info = media::probe_media(photo);
    ASSERT_TRUE(info) << info.error().message();
    EXPECT_EQ(info->codec, "hevc");
    EXPECT_EQ(info->kind, 2);
    EXPECT_EQ(info->width, 64);
    EXPECT_EQ(info->height, 48);

    auto reader = media::VideoReader::open(photo, 32, 32);
    ASSERT_TRUE(reader) << reader.error().message();
    EXPECT_TRUE(reader->is_tiled());
    // A still has one picture, so a time of 3.0 s gives it too.
    auto f = reader->frame_at(3.0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 32u);  // fitted, sides not forced even
    EXPECT_EQ(f->height, 24u);
    // HEVC at quality 95 is lossy, so colours may be off by 8. Index 2 is red, as the frame is
    // BGRA.
    EXPECT_NEAR(f->data[2], 200, 8);
    EXPECT_NEAR(f->data[1], 60, 8);
    EXPECT_NEAR(f->data[0], 30, 8);
    EXPECT_EQ(f->data[3], 255);
    auto taken = reader->take_frame();
    // The outer value says that nothing failed, the inner one that no further frame is waiting.
    ASSERT_TRUE(taken);
    EXPECT_FALSE(taken->has_value());
}

TEST(Heif, OrdinaryFilesAreNotTiled) {
    const fs::path tone = testsupport::tone_file(0.1);
    EXPECT_FALSE(media::is_heif_file(tone));
    EXPECT_FALSE(media::tile_grid_display_size(tone));
    auto none = media::decode_tiled_still(tone);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
}

// Files put where a photo was named: a FIFO (which would hold a blocking open) and a link to
// /dev/zero (which never ends) are no HEIF picture, and nothing waits on them.
TEST(Heif, AFifoOrALinkToDevZeroIsNoPictureAndNeverWaitedOn) {
    const fs::path dir = fs::temp_directory_path() / ("heif-placed-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fifo = dir / "fifo.heic", zero = dir / "zero.heic";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", zero);
    for (const fs::path& p : {fifo, zero}) {
        EXPECT_FALSE(media::is_heif_file(p)) << p;
        EXPECT_FALSE(media::tile_grid_display_size(p)) << p;
        auto none = media::decode_tiled_still(p);
        ASSERT_TRUE(none) << p;
        EXPECT_FALSE(none->has_value()) << p;
    }
    // Removes the link itself, not the device it points to.
    fs::remove_all(dir);
}

}  // namespace
