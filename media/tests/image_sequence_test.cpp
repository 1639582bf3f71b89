/*
 * Tests turning numbered pictures into a sequence and then a video, and the check that HEVC export
 * works. The import tests create tiny files in a temporary folder and compare the order, name or
 * message that comes back. The video test encodes real pictures, reads the result back, and then
 * checks that cancelled and failed writes leave nothing behind. The HEVC test replaces the export
 * with callbacks, so it encodes nothing.
 */
#include "media/image_sequence.hpp"

#include "media/ffmpeg_resources.hpp"
#include "media/probe.hpp"
#include "media/video_reader.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/media_fixtures.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// A fresh folder for one test process, removed at the end.
struct TempFolder {
    fs::path dir;
    // The process id keeps parallel test processes apart. Clearing the folder first matters
    // because an id can come round again after a run that never cleaned up.
    explicit TempFolder(const std::string& name)
        : dir(testsupport::fixture_dir() / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of the destructor,
        // which would end the process.
        fs::remove_all(dir, ec);
    }
    fs::path touch(const std::string& name) const {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. One byte is enough because the import tests depend on names, not
        // on picture content.
        std::ofstream(dir / name) << "x";
        return dir / name;
    }
};

std::vector<std::string> names(const std::vector<fs::path>& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps) out.push_back(p.filename().string());
    return out;
}

TEST(ImageSequence, SinglePickCompletesFromItsFolder) {
    TempFolder t("seq-single");
    for (const char* n : {"shot_0041.png", "shot_0043.png", "shot_0044.jpg", "shotB_0045.png"}) t.touch(n);
    const fs::path picked = t.touch("shot_0042.PNG");
    auto r = media::import_image_sequence({picked});
    // Extensions compare ignoring case, so the .PNG pick finds its .png siblings.
    ASSERT_TRUE(std::holds_alternative<media::ImageSequence>(r)) << std::get<std::string>(r);
    const auto& seq = std::get<media::ImageSequence>(r);
    // Siblings are found on both sides of the pick. The .jpg is left out for its extension and
    // shotB for its different prefix.
    EXPECT_EQ(names(seq.pictures), (std::vector<std::string>{"shot_0041.png", "shot_0042.PNG", "shot_0043.png"}));
    EXPECT_EQ(seq.name, "shot");
}

TEST(ImageSequence, OrderingGroupsAndMessages) {
    TempFolder t("seq-order");
    auto pick = [&](std::vector<std::string> ns) {
        std::vector<fs::path> ps;
        for (const auto& n : ns) ps.push_back(t.touch(n));
        return media::import_image_sequence(ps);
    };
    auto order = pick({"a_10.png", "a_2.png", "a_1.png"});
    EXPECT_EQ(names(std::get<media::ImageSequence>(order).pictures),
              (std::vector<std::string>{"a_1.png", "a_2.png", "a_10.png"}));
    // img1 and img01 both carry the number 1. The expected order differs from the order picked, so
    // ties are not left as they came.
    auto ties = pick({"img2.png", "img1.png", "img01.png"});
    EXPECT_EQ(names(std::get<media::ImageSequence>(ties).pictures),
              (std::vector<std::string>{"img01.png", "img1.png", "img2.png"}));
    // Both groups hold three pictures, so size cannot decide; the later prefix wins.
    auto last_key = pick({"a_1.png", "a_2.png", "a_3.png", "b_1.png", "b_2.png", "b_3.png"});
    EXPECT_EQ(std::get<media::ImageSequence>(last_key).name, "b");
    auto unnamed = pick({"-_frame_.001.png", "-_frame_.002.png", "-_frame_.003.png"});
    EXPECT_EQ(std::get<media::ImageSequence>(unnamed).name, "frame");
    auto digits_only = pick({"0001.png", "0002.png", "0003.png"});
    EXPECT_EQ(std::get<media::ImageSequence>(digits_only).name, "Pictures");
    // Three pictures are picked, but the larger group has only two: the minimum applies to a
    // group, not to the whole pick.
    EXPECT_EQ(std::get<std::string>(pick({"x_1.png", "x_2.png", "y_1.png"})), media::kTooFewPictures);
    EXPECT_EQ(std::get<std::string>(pick({"cover.png"})), media::kNoNumberedPictures);
    EXPECT_EQ(std::get<std::string>(media::import_image_sequence({})), media::kNoNumberedPictures);
}

TEST(ImageSequence, NameRules) {
    EXPECT_TRUE(media::is_sequence_picture("a/B.WebP"));
    EXPECT_FALSE(media::is_sequence_picture("a/b.heic"));
    EXPECT_FALSE(media::is_sequence_picture("a/png"));
    // Twelve digits are the longest number accepted. With thirteen the split fails as a whole
    // instead of taking the last twelve.
    EXPECT_EQ(media::split_trailing_number("x123456789012"), (media::TrailingNumber{"x", 123456789012ull}));
    EXPECT_FALSE(media::split_trailing_number("x1234567890123"));
    EXPECT_FALSE(media::split_trailing_number("frame"));
}

TEST(ImageSequence, WritesOneFramePerPictureTopLeftOnBlack) {
    TempFolder t("seq-video");
    const fs::path big =
        testsupport::make_media("seq_big.png", {"-f", "lavfi", "-i", "color=c=white:s=64x48", "-frames:v", "1"});
    const fs::path small =
        testsupport::make_media("seq_small.png", {"-f", "lavfi", "-i", "color=c=white:s=16x12", "-frames:v", "1"});
    std::vector<fs::path> pics;
    for (int i = 0; i < 5; ++i) {
        pics.push_back(t.dir / ("p_" + std::to_string(i) + ".png"));
        // Only picture 3 is small. At one picture a second it is on screen from 3.0 to 4.0, which
        // is why the frame at 3.0 is read below.
        fs::copy_file(i == 3 ? small : big, pics.back());
    }
    std::atomic<bool> cancel{false};
    const fs::path out = t.dir / "made" / "clip.mp4";
    auto done = media::write_image_sequence_video(pics, 0, out, cancel);  // 0 fps means 1 a second
    ASSERT_TRUE(done) << done.error().message();
    auto info = media::probe_media(out);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 64);
    EXPECT_EQ(info->height, 48);
    EXPECT_NEAR(info->duration, 5.0, 0.05);
    auto reader = media::VideoReader::open(out, 64, 48);
    ASSERT_TRUE(reader);
    auto f = reader->frame_at(3.0);  // the small picture: white top-left, black elsewhere
    ASSERT_TRUE(f);
    // A pixel starts at (y × 64 + x) × 4. Point (4, 4) lies inside the 16 × 12 picture and (60,
    // 40) outside it; the loose bounds leave room for lossy encoding.
    EXPECT_GT(f->data[(size_t(4) * 64 + 4) * 4], 200);
    EXPECT_LT(f->data[(size_t(40) * 64 + 60) * 4], 40);
    for (const auto& e : fs::directory_iterator(t.dir / "made")) EXPECT_EQ(e.path().filename(), "clip.mp4");

    cancel = true;
    const fs::path stopped = t.dir / "stopped.mp4";
    EXPECT_EQ(media::write_image_sequence_video(pics, 24, stopped, cancel).error().code, AVERROR_EXIT);
    EXPECT_FALSE(fs::exists(stopped));
    // The six entries are the five pictures and the folder "made".
    EXPECT_EQ(std::distance(fs::directory_iterator(t.dir), fs::directory_iterator()), 6);  // no part file left
    // Cancel is still set here, so an empty list must be reported ahead of the cancellation.
    EXPECT_EQ(media::write_image_sequence_video({}, 24, stopped, cancel).error().code, AVERROR_STREAM_NOT_FOUND);

    // A video past the file size limit fails with the code of a file too large, which the window tells
    // as a full drive; nothing is left under its name.
    cancel = false;
    const fs::path limited = t.dir / "limited.mp4";
    {
        // The limit lives only in this block, so it is gone before the checks and tests that
        // follow.
        const testsupport::FileSizeLimit limit(512);
        EXPECT_EQ(media::write_image_sequence_video(pics, 24, limited, cancel).error().code, AVERROR(EFBIG));
    }
    EXPECT_FALSE(fs::exists(limited));
    EXPECT_EQ(std::distance(fs::directory_iterator(t.dir), fs::directory_iterator()), 6);
}

TEST(OneTimeResources, HevcProbe) {
    int calls = 0;
    const std::string_view unknown[] = {"no_such_hevc_encoder"};
    // The callback counts its calls and would report success, so the false result can only come
    // from the unknown encoder name.
    EXPECT_FALSE(media::probe_hevc_export([&](const fs::path&) { return ++calls, true; }, unknown));
    EXPECT_EQ(calls, 0);  // nothing is written when no encoder is known
    fs::path used;
    const std::string_view x265[] = {"libx265"};
    EXPECT_TRUE(media::probe_hevc_export(
        [&](const fs::path& p) {
            used = p;
            // A real file is written so that its removal after the probe can be seen.
            std::ofstream(p) << "video";
            return true;
        },
        x265));
    EXPECT_NE(used.filename().string().find("vexel-hevc-check-"), std::string::npos);
    EXPECT_FALSE(fs::exists(used));  // deleted after the test export
    // A known encoder is not enough: the test export must succeed as well.
    EXPECT_FALSE(media::probe_hevc_export([](const fs::path&) { return false; }, x265));
}

}  // namespace
