#include "media/probe.hpp"
#include "media/parameter_sets.hpp"

#include "media/tests/fixtures.hpp"
#include "media/video_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <span>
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

// A sequence header NAL unit (type byte first, escaped) with its two sizes rewritten.
std::vector<uint8_t> resized_sps_nal(const std::vector<uint8_t>& nal, unsigned width_mbs, unsigned height_mbs) {
    std::vector<uint8_t> rbsp;
    for (std::size_t k = 1; k < nal.size(); ++k) {
        if (k >= 3 && nal[k] == 3 && nal[k - 1] == 0 && nal[k - 2] == 0) continue;
        rbsp.push_back(nal[k]);
    }
    std::vector<uint8_t> out{nal[0]};
    int zeros = 0;
    for (const uint8_t b : resized_sps(rbsp, width_mbs, height_mbs)) {
        if (zeros >= 2 && b <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
    return out;
}

std::vector<uint8_t> file_bytes(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

fs::path write_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = testsupport::fixture_dir() / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path;
}

fs::path lying_h264(unsigned width_mbs, unsigned height_mbs) {
    const std::vector<uint8_t> bytes = file_bytes(testsupport::make_media(
        "small_baseline.h264", {"-f", "lavfi", "-i", "testsrc2=s=64x64:r=30:d=0.2", "-c:v", "libx264", "-profile:v",
                                "baseline", "-pix_fmt", "yuv420p", "-f", "h264"}));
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
        const std::vector<uint8_t> kept =
            nal.empty() || (nal[0] & 0x1f) != 7 ? nal : resized_sps_nal(nal, width_mbs, height_mbs);
        out.insert(out.end(), kept.begin(), kept.end());
        i = end;
    }
    return write_bytes("lying_" + std::to_string(width_mbs * 16) + ".h264", out);
}

// The boxes in `in` copied with every avcC's sequence header rewritten and each box around it
// sized again (the MP4's own sizes stay those of the small pictures).
std::vector<uint8_t> mp4_with_resized_sps(std::span<const uint8_t> in, unsigned width_mbs, unsigned height_mbs) {
    const auto u32 = [&](std::size_t at) {
        return uint32_t(in[at]) << 24 | uint32_t(in[at + 1]) << 16 | uint32_t(in[at + 2]) << 8 | in[at + 3];
    };
    std::vector<uint8_t> out;
    for (std::size_t at = 0; at + 8 <= in.size();) {
        const std::size_t size = u32(at);
        const std::string type(in.begin() + long(at) + 4, in.begin() + long(at) + 8);
        EXPECT_GE(size, 8u);
        std::vector<uint8_t> body(in.begin() + long(at) + 8, in.begin() + long(at + size));
        // Containers, after the fields of their own that come before their boxes.
        static const std::map<std::string, std::size_t> fields{{"moov", 0}, {"trak", 0}, {"mdia", 0}, {"minf", 0},
                                                               {"stbl", 0}, {"stsd", 8}, {"avc1", 78}};
        if (const auto f = fields.find(type); f != fields.end()) {
            std::vector<uint8_t> inner =
                mp4_with_resized_sps(std::span(body).subspan(f->second), width_mbs, height_mbs);
            body.resize(f->second);
            body.insert(body.end(), inner.begin(), inner.end());
        } else if (type == "avcC") {
            const std::size_t len = std::size_t(body[6]) << 8 | body[7];
            const std::vector<uint8_t> sps =
                resized_sps_nal({body.begin() + 8, body.begin() + 8 + long(len)}, width_mbs, height_mbs);
            std::vector<uint8_t> rest(body.begin() + 8 + long(len), body.end());
            body.resize(6);
            body.insert(body.end(), {uint8_t(sps.size() >> 8), uint8_t(sps.size())});
            body.insert(body.end(), sps.begin(), sps.end());
            body.insert(body.end(), rest.begin(), rest.end());
        }
        const std::size_t whole = body.size() + 8;
        out.insert(out.end(), {uint8_t(whole >> 24), uint8_t(whole >> 16), uint8_t(whole >> 8), uint8_t(whole)});
        out.insert(out.end(), type.begin(), type.end());
        out.insert(out.end(), body.begin(), body.end());
        at += size;
    }
    return out;
}

fs::path lying_mp4(unsigned width_mbs, unsigned height_mbs) {
    // Made with the sample table after the data, so no offset moves when the header grows.
    const std::vector<uint8_t> bytes = file_bytes(
        testsupport::make_media("small_baseline.mp4", {"-f", "lavfi", "-i", "testsrc2=s=64x64:r=30:d=0.2", "-c:v",
                                                       "libx264", "-profile:v", "baseline", "-pix_fmt", "yuv420p"}));
    return write_bytes("lying_" + std::to_string(width_mbs * 16) + ".mp4",
                       mp4_with_resized_sps(bytes, width_mbs, height_mbs));
}

// A header claiming a picture no video has is refused at the probe, in words, and no decoder makes
// a frame of that size; the same stream's true size still plays. Past INT_MAX pixels FFmpeg drops
// the header without a word, so an MP4 then shows only its own small size.
TEST(Probe, AHeaderClaimingAHugePictureIsRefusedBeforeAnyDecoderAllocates) {
    struct Case {
        fs::path (*make)(unsigned, unsigned);
        unsigned mbs;
        const char* refused;  // empty: probes as 64 × 64
    };
    const Case cases[] = {
        {lying_h264, 4, ""},
        {lying_mp4, 4, ""},
        {lying_h264, 960, "Its picture is 15360 × 15360 pixels, and a video can be at most 8192 × 4352."},
        {lying_mp4, 960, "Its picture is 15360 × 15360 pixels, and a video can be at most 8192 × 4352."},
        {lying_h264, 6250, "Its picture is 100000 × 100000 pixels, and a video can be at most 8192 × 4352."},
        {lying_mp4, 6250, "Its picture is 100000 × 100000 pixels, and a video can be at most 8192 × 4352."},
    };
    for (const Case& c : cases) {
        const fs::path file = c.make(c.mbs, c.mbs);
        SCOPED_TRACE(file.filename().string());
        const auto probed = media::probe_media(file);
        if (*c.refused == 0) {
            ASSERT_TRUE(probed) << probed.error().message();
            EXPECT_EQ(probed->width, 64);
            EXPECT_EQ(probed->height, 64);
            continue;
        }
        ASSERT_FALSE(probed) << probed->width << " x " << probed->height;
        EXPECT_EQ(probed.error().message(), c.refused);
        // A reader asked for it anyway (a project naming the file) gets no frame of that size.
        auto reader = media::VideoReader::open(file, 64, 64);
        if (reader) {
            EXPECT_FALSE(reader->frame_at(0.0));
        }
    }
}

// The body of the first box of `type` in an MP4 (its configuration records sit in no other box).
std::vector<uint8_t> box_body(const std::vector<uint8_t>& file, const std::string& type) {
    const auto at = std::search(file.begin(), file.end(), type.begin(), type.end());
    EXPECT_NE(at, file.end()) << type;
    if (at == file.end()) return {};
    const std::size_t size = std::size_t(at[-4]) << 24 | std::size_t(at[-3]) << 16 | std::size_t(at[-2]) << 8 | at[-1];
    return {at + 4, at - 4 + long(size)};
}

// The size the editor reads from a sequence header itself, in each form files carry it; a record cut
// anywhere or with any bit turned reads as nothing or as some size, and never past its end.
TEST(ParameterSets, TheClaimedSizeIsReadFromEachFormAndNothingPastItsEnd) {
    const auto mp4 = [](const std::string& name, std::vector<std::string> args) {
        std::vector<std::string> all{"-f", "lavfi", "-i", "testsrc2=s=" + name + ":r=30:d=0.2", "-pix_fmt", "yuv420p"};
        all.insert(all.end(), args.begin(), args.end());
        return file_bytes(testsupport::make_media("sps_" + name + "_" + args[1] + ".mp4", all));
    };
    struct Case {
        const char* what;
        media::ParameterSetCodec codec;
        std::vector<uint8_t> record;
        uint64_t width, height;
    };
    const std::vector<Case> cases{
        {"avcC, high profile", media::ParameterSetCodec::h264, box_body(mp4("64x64", {"-c:v", "libx264"}), "avcC"), 64,
         64},
        {"avcC, 1080 lines coded as 1088", media::ParameterSetCodec::h264,
         box_body(mp4("1920x1080", {"-c:v", "libx264", "-preset", "ultrafast"}), "avcC"), 1920, 1088},
        {"Annex B, baseline, rewritten", media::ParameterSetCodec::h264, file_bytes(lying_h264(6250, 6250)), 100000,
         100000},
        {"hvcC", media::ParameterSetCodec::hevc,
         box_body(mp4("96x64", {"-c:v", "libx265", "-x265-params", "log-level=none"}), "hvcC"), 96, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto size = media::claimed_picture_size(c.codec, c.record);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
        const std::size_t ends = std::min<std::size_t>(c.record.size(), 600);
        for (std::size_t n = 0; n < ends; ++n) {
            // Copied so a read past the cut is past the buffer (seen by the address checker).
            const std::vector<uint8_t> cut(c.record.begin(), c.record.begin() + long(n));
            (void)media::claimed_picture_size(c.codec, cut);
            std::vector<uint8_t> turned = c.record;
            turned.resize(ends);
            turned[n] ^= uint8_t(1u << (n % 8));
            (void)media::claimed_picture_size(c.codec, turned);
        }
    }
    EXPECT_FALSE(media::claimed_picture_size(media::ParameterSetCodec::h264, std::vector<uint8_t>{1, 0, 0, 0, 0xff}));
    EXPECT_FALSE(media::claimed_picture_size(media::ParameterSetCodec::hevc, std::vector<uint8_t>{0, 0, 1}));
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
