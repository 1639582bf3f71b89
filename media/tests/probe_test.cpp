#include "media/probe.hpp"

#include "media/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace mediatest;

TEST(Probe, KindsSizesAndSound) {
    auto video =
        media::probe_media(testsupport::video_file({.width = 320, .height = 240, .seconds = 1, .audio = true}));
    ASSERT_TRUE(video) << video.error().message();
    EXPECT_EQ(video->kind, 0);
    EXPECT_EQ(video->codec, "h264");
    EXPECT_EQ(video->width, 320);
    EXPECT_EQ(video->height, 240);
    EXPECT_DOUBLE_EQ(video->fps, 30.0);
    EXPECT_NEAR(video->duration, 1.0, 0.1);
    EXPECT_TRUE(video->has_audio);

    auto rotated = media::probe_media(rotated_clip());
    ASSERT_TRUE(rotated);
    EXPECT_EQ(rotated->width, 32);  // coded 64 × 32, shown upright
    EXPECT_EQ(rotated->height, 64);

    auto png = media::probe_media(png_rgba8());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->kind, 2);
    EXPECT_EQ(png->duration, 0.0);
    EXPECT_FALSE(png->has_audio);

    auto mp3 = media::probe_media(mp3_with_cover());
    ASSERT_TRUE(mp3);
    EXPECT_EQ(mp3->kind, 1);
    EXPECT_TRUE(mp3->has_audio);
    EXPECT_EQ(mp3->width, 0);
    EXPECT_EQ(mp3->height, 0);
    EXPECT_TRUE(mp3->codec.empty());

    auto wav = media::probe_media(testsupport::tone_file(0.5));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->kind, 1);
    EXPECT_NEAR(wav->duration, 0.5, 0.01);
}

TEST(Probe, FailuresAreErrors) {
    auto missing = media::probe_media("/nonexistent/clip.mp4");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, AVERROR(ENOENT));
    fs::path text = testsupport::fixture_dir() / "not_media.txt";
    std::ofstream(text) << "just words, nothing to decode\n";
    EXPECT_FALSE(media::probe_media(text));
}

TEST(LogProfile, DecidedFromMetadataAndTransfer) {
    auto make = [](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args{"-f",   "lavfi",  "-i", "testsrc2=size=64x64:rate=10:duration=0.3",
                                      "-c:v", "libx264"};
        args.insert(args.end(), extra.begin(), extra.end());
        return testsupport::make_media(name, args);
    };
    EXPECT_EQ(media::detect_log_profile(make("log_sony.mp4", {"-metadata", "comment=Shot in S-LOG3"})),
              media::LogProfile::sony_s_log3);
    EXPECT_EQ(
        media::detect_log_profile(make("log_apple.mp4", {"-metadata", "comment=Apple iPhone", "-color_trc", "log100"})),
        media::LogProfile::apple_log);
    EXPECT_EQ(media::detect_log_profile(make("log_none.mp4", {"-color_trc", "bt709"})), std::nullopt);
    EXPECT_EQ(media::detect_log_profile("/nonexistent.mov"), std::nullopt);
    EXPECT_EQ(media::log_profile_from_text("maker CANON clog3"), media::LogProfile::canon_c_log3);
    EXPECT_STREQ(media::transfer_name(16), "SMPTE2084");
    EXPECT_STREQ(media::transfer_name(99), "Reserved0");
    EXPECT_STREQ(media::primaries_name(22), "EBU3213");
}

}  // namespace
