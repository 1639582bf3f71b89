/*
 * Checks the small helpers around sound cleaning, frame blending and look files, mostly through
 * tables of input and expected result. The channel tests generate stereo recordings with ffmpeg
 * and ask which side to use, then repeat the call with the cancel flag set. The look tests write
 * real files to a temporary directory, since the entry's name may come from the JSON text or from
 * the file name.
 */
#include "media/clean_support.hpp"
#include "media/frame_blend.hpp"
#include "media/look_files.hpp"

#include <fstream>
#include <gtest/gtest.h>

#include "tests/support/media_fixtures.hpp"

namespace {

// A 2 s stereo recording at 48 kHz whose channels are made by the given ffmpeg expressions.
std::filesystem::path stereo(const std::string& name, const std::string& left, const std::string& right) {
    // In aevalsrc the bar separates the expressions of the two channels.
    return testsupport::make_media(
        name, {"-f", "lavfi", "-i", "aevalsrc=" + left + "|" + right + ":s=48000:d=2", "-c:a", "pcm_s16le"});
}

TEST(VoiceChannelChoice, PicksTheSideThatCarriesTheVoice) {
    // The inverted pair is the subtle case: the sides are equally loud, but mixing them would
    // cancel to silence, so one side has to be chosen.
    const struct {
        const char* name;
        std::string left, right;
        media::ChannelChoice choice;
    } cases[] = {
        {"vc_right_silent.wav", "0.5*sin(440*2*PI*t)", "0", media::ChannelChoice::Left},
        {"vc_left_quiet.wav", "0.1*sin(440*2*PI*t)", "0.5*sin(440*2*PI*t)", media::ChannelChoice::Right},
        {"vc_same.wav", "0.5*sin(440*2*PI*t)", "0.5*sin(440*2*PI*t)", media::ChannelChoice::Both},
        {"vc_inverted.wav", "0.5*sin(440*2*PI*t)", "-0.5*sin(440*2*PI*t)", media::ChannelChoice::Left},
        {"vc_silent.wav", "0", "0", media::ChannelChoice::Both},
    };
    std::atomic<bool> cancel{false};
    for (const auto& c : cases) {
        auto choice = media::voice_channel_choice(stereo(c.name, c.left, c.right), 2.0, cancel);
        ASSERT_TRUE(choice) << c.name;
        EXPECT_EQ(*choice, c.choice) << c.name;
    }
    cancel = true;
    auto stopped = media::voice_channel_choice(stereo("vc_same.wav", "", ""), 2.0, cancel);
    ASSERT_FALSE(stopped);
    // A cancelled run reports AVERROR_EXIT, which lets a caller tell it from a decoding failure.
    EXPECT_EQ(stopped.error().code, AVERROR_EXIT);
    EXPECT_FALSE(media::voice_channel_choice("/nonexistent.wav", 1.0, cancel));
}

TEST(CleanSupport, PartNamesAndFileErrors) {
    EXPECT_TRUE(media::is_clean_part_name("clean-0123456789abcdef.part.wav"));
    EXPECT_FALSE(media::is_clean_part_name("clean-0123456789abcdef.wav"));
    EXPECT_FALSE(media::is_clean_part_name("CLEAN-0123456789abcdef.part.wav"));
    EXPECT_FALSE(media::is_clean_part_name(".part.wav"));
    EXPECT_EQ(media::io_error_kind_code(std::make_error_code(std::errc::no_such_file_or_directory)).code,
              AVERROR(ENOENT));
    // A default error_code holds 0, which FFmpeg reads as success, so it is mapped to EIO and
    // stays an error.
    EXPECT_EQ(media::io_error_kind_code(std::error_code{}).code, AVERROR(EIO));
}

TEST(FrameBlend, WeightsOutOf256) {
    std::vector<std::uint8_t> dst(10000, 10), src(9000, 21);
    // (10 × 128 + 21 × 128) / 256 = 15.5, which rounds up to 16. The calls below go on from this
    // result, so their order matters.
    media::blend_frames_weighted(dst, src, 128);
    EXPECT_EQ(dst[0], 16);
    EXPECT_EQ(dst[8999], 16);
    EXPECT_EQ(dst[9000], 10);  // past the shorter one
    media::blend_frames_weighted(dst, src, 0);
    EXPECT_EQ(dst[0], 16);
    // The weight runs to 256 inclusive, where the source replaces the destination completely; 255
    // would not be the full weight.
    media::blend_frames_weighted(dst, src, 256);
    EXPECT_EQ(dst[0], 21);
}

TEST(LookFiles, NamesFromTheDocumentOrTheFile) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("korvane-looks-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the path is handed to the reader.
        std::ofstream(dir / name) << text;
        return dir / name;
    };
    EXPECT_EQ(media::look_file_entry(write("a.json", R"({"name": "Golden hour", "x": 1})"))->name, "Golden hour");
    // A name that is not a string is passed over in favour of the file's stem.
    EXPECT_EQ(media::look_file_entry(write("b.json", R"({"name": 7})"))->name, "b");
    EXPECT_EQ(media::look_file_entry(write("warm.night.json", "{}"))->name, "warm.night");
    EXPECT_FALSE(media::look_file_entry(write("empty.json", "")));
    EXPECT_FALSE(media::look_file_entry(write("broken.json", "{\"name\":")));
    EXPECT_FALSE(media::look_file_entry(dir / "missing.json"));
    // No teal.cube is ever written: the entry is made from the path alone.
    EXPECT_EQ(media::lut_file_entry({dir / "teal.cube"})->name, "teal");
    // The byte FF can't occur in UTF-8, so it becomes U+FFFD, whose encoding is EF BF BD.
    EXPECT_EQ(media::lut_file_entry({dir / "bad\xff.cube"})->name, "bad\xEF\xBF\xBD");
    EXPECT_FALSE(media::lut_file_entry({std::filesystem::path("/")}));
    std::filesystem::remove_all(dir);
}

}  // namespace
