#include "media/probe.hpp"

#include "media/tests/fixtures.hpp"
#include "media/video_reader.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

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

// A raw H.264 stream whose sequence header claims `width_mbs` × `height_mbs` macroblocks: a small
// real stream with the two sizes of its header rewritten (the pictures stay small).
struct Bits {
    const std::vector<uint8_t>& in;
    std::size_t at = 0;
    unsigned bit() {
        const unsigned b = (in[at / 8] >> (7 - at % 8)) & 1u;
        ++at;
        return b;
    }
    unsigned bits(int n) {
        unsigned v = 0;
        while (n-- > 0) v = (v << 1) | bit();
        return v;
    }
    unsigned ue() {
        int zeros = 0;
        while (bit() == 0) ++zeros;
        return (1u << zeros) - 1 + bits(zeros);
    }
};

struct BitsOut {
    std::vector<uint8_t> out;
    int used = 8;
    void bit(unsigned b) {
        if (used == 8) {
            out.push_back(0);
            used = 0;
        }
        out.back() |= uint8_t((b & 1u) << (7 - used++));
    }
    void bits(unsigned v, int n) {
        while (n-- > 0) bit(v >> n);
    }
    void ue(unsigned v) {
        const unsigned x = v + 1;
        int len = 0;
        while ((x >> len) > 1) ++len;
        bits(0, len);
        bits(x, len + 1);
    }
};

std::vector<uint8_t> resized_sps(const std::vector<uint8_t>& rbsp, unsigned width_mbs, unsigned height_mbs) {
    Bits in{rbsp};
    BitsOut out;
    const unsigned profile = in.bits(8);
    out.bits(profile, 8);
    out.bits(in.bits(16), 16);  // constraints, level
    const auto copy_ue = [&] { out.ue(in.ue()); };
    copy_ue();  // id
    EXPECT_TRUE(profile == 66 || profile == 77) << "made baseline, so no chroma fields";
    copy_ue();  // log2 max frame num
    const unsigned poc = in.ue();
    out.ue(poc);
    EXPECT_NE(poc, 1u);
    if (poc == 0) copy_ue();
    copy_ue();          // reference frames
    out.bit(in.bit());  // gaps allowed
    (void)in.ue();      // width in macroblocks - 1
    (void)in.ue();      // height in map units - 1
    out.ue(width_mbs - 1);
    out.ue(height_mbs - 1);
    std::size_t last_one = rbsp.size() * 8 - 1;  // the stop bit
    while (((rbsp[last_one / 8] >> (7 - last_one % 8)) & 1u) == 0) --last_one;
    while (in.at <= last_one) out.bit(in.bit());
    return out.out;
}

fs::path lying_h264(unsigned width_mbs, unsigned height_mbs) {
    const fs::path small = testsupport::make_media(
        "small_baseline.h264", {"-f", "lavfi", "-i", "testsrc2=s=64x64:r=30:d=0.2", "-c:v", "libx264", "-profile:v",
                                "baseline", "-pix_fmt", "yuv420p", "-f", "h264"});
    std::ifstream f(small, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i < bytes.size();) {
        // Each NAL unit after its 00 00 01 start; the sequence header (type 7) is rewritten.
        std::size_t start = i;
        while (start + 3 <= bytes.size() && !(bytes[start] == 0 && bytes[start + 1] == 0 && bytes[start + 2] == 1))
            ++start;
        if (start + 3 > bytes.size()) break;
        std::size_t end = start + 3;
        while (end + 3 <= bytes.size() && !(bytes[end] == 0 && bytes[end + 1] == 0 && bytes[end + 2] <= 1)) ++end;
        if (end + 3 > bytes.size()) end = bytes.size();
        const std::vector<uint8_t> nal(bytes.begin() + long(start) + 3, bytes.begin() + long(end));
        out.insert(out.end(), {0, 0, 1});
        if (nal.empty() || (nal[0] & 0x1f) != 7) {
            out.insert(out.end(), nal.begin(), nal.end());
        } else {
            std::vector<uint8_t> rbsp;
            for (std::size_t k = 1; k < nal.size(); ++k) {
                if (k >= 3 && nal[k] == 3 && nal[k - 1] == 0 && nal[k - 2] == 0) continue;
                rbsp.push_back(nal[k]);
            }
            out.push_back(nal[0]);
            int zeros = 0;
            for (const uint8_t b : resized_sps(rbsp, width_mbs, height_mbs)) {
                if (zeros >= 2 && b <= 3) {
                    out.push_back(3);
                    zeros = 0;
                }
                out.push_back(b);
                zeros = b == 0 ? zeros + 1 : 0;
            }
        }
        i = end;
    }
    const fs::path lying = testsupport::fixture_dir() / ("lying_" + std::to_string(width_mbs * 16) + ".h264");
    std::ofstream(lying, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), long(out.size()));
    return lying;
}

// A header claiming a picture no video has is refused at the probe, in words, and no decoder makes
// a frame of that size; the same stream's true size still plays.
TEST(Probe, AHeaderClaimingAHugePictureIsRefusedBeforeAnyDecoderAllocates) {
    const auto honest = media::probe_media(lying_h264(4, 4));
    ASSERT_TRUE(honest) << honest.error().message();
    EXPECT_EQ(honest->width, 64);

    const fs::path lying = lying_h264(960, 960);
    const auto probed = media::probe_media(lying);
    ASSERT_FALSE(probed) << probed->width << " x " << probed->height;
    EXPECT_EQ(probed.error().message(), "Its picture is 15360 × 15360 pixels, and a video can be at most 8192 × 4352.");
    // A reader asked for it anyway (a project naming the file) gets no frame of that size.
    auto reader = media::VideoReader::open(lying, 64, 64);
    if (reader) {
        EXPECT_FALSE(reader->frame_at(0.0));
    }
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
