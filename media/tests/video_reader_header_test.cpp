// A reader of a file whose header already says what reading its pictures needs skips the
// stream-information pass; its pictures and their times must be those of a reader that had the pass.
#include "media/video_reader.hpp"
#include "tests/support/media_fixtures.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace video_reader_header_test {

namespace fs = std::filesystem;

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> picture(const std::string& size, const std::string& rate = "30") {
    return {"-f", "lavfi", "-i", "testsrc2=s=" + size + ":r=" + rate + ":d=1"};
}

const std::vector<std::string> kSound = {"-f", "lavfi", "-i", "sine=f=330:r=44100:d=1"};
const std::vector<std::string> kX264 = {"-c:v", "libx264", "-threads", "1", "-x264-params", "log-level=none"};

// A copy of an mp4 whose movie header states `duration` (in its own time scale) instead.
fs::path with_movie_duration(const fs::path& file, uint32_t duration, const std::string& name) {
    const fs::path out = file.parent_path() / name;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = bytes.find("mvhd");
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(bytes[at + 4], 0) << "a version 0 header";
    // Version and flags, then creation, change time and time scale come before the duration.
    const size_t d = at + 4 + 4 + 4 + 4 + 4;
    for (int i = 0; i < 4; ++i) bytes[d + size_t(i)] = char((duration >> (24 - 8 * i)) & 0xff);
    std::ofstream(out, std::ios::binary | std::ios::trunc) << bytes;
    return out;
}

struct Source {
    std::string name;
    std::vector<std::string> args;
    // The reader runs a pass that later openings are handed: a mov/mp4 whose header lacks the picture's
    // size (MPEG-4 part 2 keeps it in its own stream header) or its index (fragments).
    bool pass_kept;
};

std::vector<Source> sources() {
    return {
        {"header-x264-b3.mp4",
         with(with(with(picture("96x64"), kSound), kX264), {"-bf", "3", "-g", "12", "-c:a", "aac"}), false},
        {"header-x264-444-odd.mp4", with(with(picture("65x37", "25"), kX264), {"-bf", "0", "-pix_fmt", "yuv444p"}),
         false},
        {"header-x264-vfr.mp4",
         with(with(picture("64x64"), kX264), {"-vf", "select='lt(mod(n\\,5)\\,2)'", "-fps_mode", "vfr", "-bf", "2"}),
         false},
        {"header-x264-offset-rotated.mp4",
         with(with(picture("48x80"), kX264),
              {"-bf", "2", "-output_ts_offset", "1.25", "-metadata:s:v", "rotate=90", "-movflags", "+faststart"}),
         false},
        {"header-x265-b4.mp4",
         with(picture("64x64"), {"-c:v", "libx265", "-x265-params", "log-level=none:bframes=4:pools=1:frame-threads=1",
                                 "-tag:v", "hvc1"}),
         false},
        {"header-mpeg4-b2.mov",
         with(with(picture("80x48", "24000/1001"), kSound), {"-c:v", "mpeg4", "-bf", "2", "-c:a", "pcm_s16le"}), true},
        {"header-prores.mov", with(picture("64x48", "25"), {"-c:v", "prores_ks", "-profile:v", "2"}), false},
        {"header-mjpeg-odd.mov", with(picture("63x35"), {"-c:v", "mjpeg", "-pix_fmt", "yuvj422p"}), false},
        {"header-x264-fragments.mp4",
         with(with(picture("64x48"), kX264), {"-g", "6", "-movflags", "frag_keyframe+empty_moov"}), true},
        {"header-vp9.mkv",
         with(with(picture("64x48"), kSound), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-c:a", "libopus"}),
         false},
        {"header-mpeg2.ts", with(picture("64x48"), {"-c:v", "mpeg2video", "-bf", "2"}), false},
    };
}

struct Read {
    media::FrameSize decoded;
    double frame_duration = 0;
    std::vector<media::BgraFrame> pictures;
};

// The first picture, one further on past reordered ones, one back (a seek), the last.
Read read(const fs::path& file) {
    Read out;
    auto reader = media::VideoReader::open(file, 640, 640);
    if (!reader) {
        ADD_FAILURE() << reader.error().message();
        return out;
    }
    out.decoded = reader->decoded_size();
    out.frame_duration = reader->frame_duration();
    for (double t : {0.0, 0.45, 0.1, 5.0}) {
        auto f = reader->frame_at(t);
        if (!f) ADD_FAILURE() << "at " << t << ": " << f.error().message();
        else out.pictures.push_back(std::move(*f));
    }
    return out;
}

void expect_same(const Read& header, const Read& passed) {
    EXPECT_EQ(header.decoded, passed.decoded);
    EXPECT_EQ(header.frame_duration, passed.frame_duration);
    ASSERT_EQ(header.pictures.size(), passed.pictures.size());
    for (size_t i = 0; i < passed.pictures.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        const media::BgraFrame &a = header.pictures[i], &b = passed.pictures[i];
        EXPECT_EQ(a.time, b.time);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        ASSERT_EQ(a.data.size(), b.data.size());
        EXPECT_EQ(std::memcmp(a.data.data(), b.data.data(), a.data.size()), 0) << "not the same pixels";
    }
}

TEST(VideoReaderHeader, AReaderOfAFileWhoseHeaderSaysEnoughSkipsThePassAndShowsTheSamePictures) {
    ASSERT_TRUE(media::ffmpeg_init_once());
    std::vector<Source> all = sources();
    std::vector<std::pair<fs::path, bool>> files;
    for (const Source& s : all) files.emplace_back(testsupport::make_media(s.name, s.args), s.pass_kept);
    // A movie header with no duration, and one that says ten times the real one.
    files.emplace_back(with_movie_duration(files[0].first, 0, "header-no-duration.mp4"), false);
    files.emplace_back(with_movie_duration(files[0].first, 10 * 1000, "header-long-duration.mp4"), false);
    for (const auto& [file, pass_kept] : files) {
        SCOPED_TRACE(file.filename().string());
        media::forget_stream_info();
        const Read header = read(file);
        // A pass of a mov/mp4 is kept for its later openings: a full index makes it needless.
        EXPECT_EQ(media::stream_info_known(file), pass_kept);
        media::forget_stream_info();
        // What a pass found, handed to the reader as to any later opening.
        ASSERT_TRUE(media::open_input(file));
        const Read passed = read(file);
        expect_same(header, passed);
    }
    media::forget_stream_info();
}

}  // namespace video_reader_header_test
