/*
 * Checks how export choices turn into numbers, names and text. Frame size, frame rate and bit rate
 * are derived from the project's format and the chosen Quality, in which an fps of 0 stands for
 * the project's own rate. The list of file types depends on what is known about the HEVC encoder:
 * no answer yet, found or not found. A typed file name can change the format, and the format in
 * turn decides the ending of the output path. Most cases are table rows, while the path case works
 * in a real folder that it creates and removes.
 */
#include "core/export/settings.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using core::ExportFormat;
using core::Quality;
using core::QualityLevel;

// The short side is given and the long side follows from the aspect. For 1000 by 700 the long side
// would be 1080 * 1000 / 700 = 1542.86, which comes out as the even number 1542.
TEST(ExportSettings, FrameSizeAndRate) {
    struct Case {
        core::FrameFormat aspect;
        uint32_t short_side;
        uint32_t w, h;
    };
    const Case cases[] = {
        {core::FrameFormat::Portrait, 1080, 1080, 1920}, {core::FrameFormat::Portrait, 720, 720, 1280},
        {core::FrameFormat::Feed, 1080, 1080, 1350},     {core::FrameFormat::Landscape, 1080, 1920, 1080},
        {core::FrameFormat::Square, 720, 720, 720},      {core::FrameFormat::Custom(1000, 700), 1080, 1542, 1080},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::export_frame_size(c.aspect, c.short_side), std::make_pair(c.w, c.h)) << c.aspect.stored_text();
    }
    EXPECT_EQ(core::export_frame_rate(0, 30), std::make_pair(30u, 1u));
    // Large rates are given in thousandths of a frame per second and become exact fractions: 23976
    // turns into 24000/1001. Small ones such as 50 are whole frames per second.
    EXPECT_EQ(core::export_frame_rate(23976, 30), std::make_pair(24000u, 1001u));
    EXPECT_EQ(core::export_frame_rate(29970, 30), std::make_pair(30000u, 1001u));
    EXPECT_EQ(core::export_frame_rate(59940, 30), std::make_pair(60000u, 1001u));
    EXPECT_EQ(core::export_frame_rate(50, 30), std::make_pair(50u, 1u));
}

TEST(ExportSettings, VideoBitrate) {
    struct Case {
        core::FrameFormat aspect;
        Quality q;
        uint32_t project_fps;
        uint64_t bps;
    };
    // A rate in the Quality wins over the project's: 29970 in a project of 25 gives the same
    // 12,000,000 as 30. At 1080 and 30, High is 1.8 times Standard and HEVC 0.6 times MP4. The
    // last row has four times the pixels at twice the rate, which would make 172,800,000 at High,
    // but a limit holds it at 108,000,000.
    const Case cases[] = {
        {core::FrameFormat::Portrait, {1080, 0, QualityLevel::Standard, ExportFormat::Mp4}, 30, 12'000'000},
        {core::FrameFormat::Portrait, {1080, 29970, QualityLevel::Standard, ExportFormat::Mp4}, 25, 12'000'000},
        {core::FrameFormat::Landscape, {360, 30, QualityLevel::Smaller, ExportFormat::Mp4}, 30, 1'200'000},
        {core::FrameFormat::Landscape, {1080, 30, QualityLevel::High, ExportFormat::Mp4}, 30, 21'600'000},
        {core::FrameFormat::Landscape, {1080, 30, QualityLevel::Standard, ExportFormat::Hevc}, 30, 7'200'000},
        {core::FrameFormat::Landscape, {2160, 60, QualityLevel::High, ExportFormat::Mp4}, 30, 108'000'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::video_bitrate(c.aspect, c.project_fps, c.q), c.bps) << core::quality_debug_text(c.q);
    }
    // ProRes: w × h × fps × 2.36, no level and no limits.
    const uint64_t prores =
        core::video_bitrate(core::FrameFormat::Landscape, 30, {1080, 30, QualityLevel::Smaller, ExportFormat::ProRes});
    // 1920 * 1080 * 30 * 2.36 is 146,810,880. The check allows a difference of 1 because the
    // product is a floating point number before it becomes an integer.
    EXPECT_NEAR(double(prores), 146'810'880.0, 1.0);
    // Converting a negative, NaN or too large double to an integer is undefined in C++, so these
    // are mapped to 0, 0 and the largest value first.
    EXPECT_EQ(core::saturate_u64(-1.0), 0u);
    EXPECT_EQ(core::saturate_u64(std::nan("")), 0u);
    EXPECT_EQ(core::saturate_u64(1e30), UINT64_MAX);
}

TEST(ExportSettings, QualityTextAndTypes) {
    EXPECT_EQ(core::quality_debug_text(core::DEFAULT_QUALITY),
              "Quality { short_side: 1080, fps: 0, level: Standard, format: Mp4 }");
    const auto& types = core::save_file_types();
    EXPECT_EQ(types[0].label, "MP4 video (H.264), plays everywhere");
    EXPECT_EQ(types[2].ending, "mov");
    EXPECT_EQ(types[3].format, ExportFormat::Audio);

    // The Save window lists the HEVC row until the probe found no encoder; a panel on a format not
    // listed starts the window on the first type.
    EXPECT_EQ(core::save_window_types(std::nullopt).size(), 4u);
    EXPECT_EQ(core::save_window_types(true).size(), 4u);
    const auto without_hevc = core::save_window_types(false);
    ASSERT_EQ(without_hevc.size(), 3u);
    EXPECT_EQ(without_hevc[1].label, "ProRes video (.mov), for other editors");
    EXPECT_EQ(core::selected_save_type(without_hevc, ExportFormat::Hevc), 0u);
    // Without the HEVC row Audio moves from index 3 to 2, so an index is valid only for the list
    // it was looked up in.
    EXPECT_EQ(core::selected_save_type(without_hevc, ExportFormat::Audio), 2u);
    EXPECT_EQ(core::selected_save_type(core::save_window_types(std::nullopt), ExportFormat::Hevc), 1u);
}

TEST(ExportSettings, FormatForFileEnding) {
    struct Case {
        const char* path;
        ExportFormat picked;
        std::optional<bool> hevc;
        ExportFormat want;
        bool notice;
    };
    // Endings are compared without regard to case. An ending that names a format wins over the
    // picked one, and an unknown one such as .txt, or none at all, keeps the pick. ".webm" falls
    // back to MP4 with a notice. ".mp4" fits both H.264 and HEVC, so with HEVC picked and no
    // encoder found it becomes MP4.
    const Case cases[] = {
        {"Video.MOV", ExportFormat::Mp4, std::nullopt, ExportFormat::ProRes, false},
        {"clip.m4v", ExportFormat::Mp4, std::nullopt, ExportFormat::Mp4, false},
        {"clip.m4v", ExportFormat::Audio, std::nullopt, ExportFormat::Mp4, false},
        {"talk.webm", ExportFormat::Mp4, std::nullopt, ExportFormat::Mp4, true},
        {"notes.txt", ExportFormat::Hevc, std::nullopt, ExportFormat::Hevc, false},
        {"a.mp4", ExportFormat::Hevc, false, ExportFormat::Mp4, false},
        {"a.m4a", ExportFormat::Mp4, true, ExportFormat::Audio, false},
        {"My video", ExportFormat::ProRes, std::nullopt, ExportFormat::ProRes, false},
        {".hidden", ExportFormat::Hevc, true, ExportFormat::Hevc, false},
    };
    for (const Case& c : cases) {
        const auto [format, notice] = core::format_for_file_ending(c.path, c.picked, c.hevc);
        EXPECT_EQ(format, c.want) << c.path;
        EXPECT_EQ(notice.has_value(), c.notice) << c.path;
        if (notice) {
            EXPECT_EQ(*notice, core::kChangedEndingNotice);
        }
    }
}

TEST(ExportSettings, OutputPathEndingsAndFreeNames) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("korvane-export-path-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* name;
        ExportFormat format;
        const char* want;
    };
    // A video ending that does not fit the format is replaced, while .txt and .final count as part
    // of the name and get the ending added. None of these files exists yet, so no number appears.
    const Case cases[] = {
        {"Video.MOV", ExportFormat::ProRes, "Video.MOV"},    {"clip.m4v", ExportFormat::Mp4, "clip.m4v"},
        {"talk.webm", ExportFormat::Mp4, "talk.mp4"},        {"notes.txt", ExportFormat::Mp4, "notes.txt.mp4"},
        {"clip.final", ExportFormat::Mp4, "clip.final.mp4"}, {"My video", ExportFormat::ProRes, "My video.mov"},
        {"song.mp4", ExportFormat::Audio, "song.m4a"},
    };
    for (const Case& c : cases) {
        Quality q = core::DEFAULT_QUALITY;
        q.format = c.format;
        EXPECT_EQ(core::export_output_path(dir / c.name, q).filename().string(), c.want) << c.name;
    }
    // Taken names count up and never stack; a folder counts as taken too.
    std::ofstream(dir / "video.mp4") << "x";
    fs::create_directories(dir / "video (2).mp4");
    EXPECT_EQ(core::export_output_path(dir / "video.mp4", core::DEFAULT_QUALITY).filename().string(), "video (3).mp4");
    // The ending is changed to .mp4 before the search for a free name; otherwise "video.webm"
    // would look free. Asking for a path creates no file, so both calls arrive at (3).
    EXPECT_EQ(core::export_output_path(dir / "video.webm", core::DEFAULT_QUALITY).filename().string(), "video (3).mp4");
    fs::remove_all(dir);
}

TEST(ExportSettings, FileSizeText) {
    // Sizes are decimal, with 1 MB as 1,000,000 bytes. The form is chosen before rounding, so
    // 9,999,999 keeps its decimal and reads 10.0 MB, and 999,999,999 reads 1000 MB and not 1.0 GB.
    const std::pair<double, const char*> cases[] = {
        {999'999, "under 1 MB"},           {1'000'000, "about 1.0 MB"},       {4'200'000, "about 4.2 MB"},
        {9'999'999, "about 10.0 MB"},      {37'000'000, "about 37 MB"},       {999'999'999, "about 1000 MB"},
        {2'500'000'000.0, "about 2.5 GB"}, {1'300'000'000.0, "about 1.3 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(core::file_size_text(bytes), text) << bytes;
}

}  // namespace
