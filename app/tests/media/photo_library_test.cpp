// A film or a sound starts with a file type box as a HEIF photo does. Telling them apart needs the
// photo library only when the box may be a photo's: the stage's first open of a video, and every
// probe of one, leaves the library (and the decoders it brings) unopened. This process links no
// HEIF library of its own, so its mapped files say whether it was opened.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "media/heif.hpp"
#include "media/video_reader.hpp"
#include "tests/support/media_fixtures.hpp"

namespace {

bool photo_library_mapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libheif") != std::string::npos) return true;
    return false;
}

TEST(PhotoLibrary, FilmsAndSoundsInTypeBoxesAreToldApartFromPhotosWithoutOpeningIt) {
    if (photo_library_mapped()) GTEST_SKIP() << "an earlier test in this process opened the photo library";
    // Made by the ffmpeg CLI's own muxers, each writing the brands of its kind of file.
    struct Made {
        const char* name;
        std::vector<std::string> args;
        bool video;
    };
    const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc2=s=176x144:r=15:d=0.4"};
    const std::vector<std::string> sound = {"-f", "lavfi", "-i", "sine=d=0.4"};
    const auto with = [](std::vector<std::string> a, std::initializer_list<std::string> more) {
        a.insert(a.end(), more);
        return a;
    };
    const Made made[] = {
        {"brands-x264.mp4", with(picture, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}), true},
        {"brands-x265.mp4", with(picture, {"-c:v", "libx265", "-tag:v", "hvc1", "-x265-params", "log-level=none"}),
         true},
        {"brands-mpeg4.mov", with(picture, {"-c:v", "mpeg4"}), true},
        {"brands-h263.3gp", with(picture, {"-c:v", "h263"}), true},
        {"brands-fragmented.ismv", with(picture, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}), true},
        {"brands-f4v.f4v", with(picture, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}), true},
        {"brands-aac.m4a", with(sound, {"-c:a", "aac"}), false},
        {"brands-alac.m4b", with(sound, {"-c:a", "alac", "-f", "ipod"}), false},
    };
    for (const Made& m : made) {
        const std::filesystem::path file = testsupport::make_media(m.name, m.args);
        EXPECT_FALSE(media::is_heif_file(file)) << m.name;
        if (m.video) {
            auto reader = media::VideoReader::open(file, 32, 32);
            ASSERT_TRUE(reader) << m.name << ": " << reader.error().message();
            EXPECT_FALSE(reader->is_tiled()) << m.name;
            EXPECT_TRUE(reader->frame_at(0.1)) << m.name;
        }
        EXPECT_FALSE(photo_library_mapped()) << m.name;
    }
}

}  // namespace
