// Picture quality of plain exports: a layer shown whole and unchanged reaches the encoder as it was
// decoded (no 8-bit RGB round trip), with titles drawn over it, and untagged HD video is read with
// the HD colour matrix.
#include "export_support.hpp"

#include "media/scale.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace exporttest;
using media::ExportJob;

// Mean PSNR of Y, U and V of `file` against `source`, by the ffmpeg CLI's psnr filter.
std::vector<double> psnr_yuv(const fs::path& file, const fs::path& source, const fs::path& scratch) {
    const fs::path stats = scratch / "psnr.log";
    const std::string graph = "[0:v][1:v]psnr=stats_file=" + stats.string();
    if (testsupport::run_program({"ffmpeg", "-v", "error", "-i", file.string(), "-i", source.string(), "-lavfi", graph,
                                  "-f", "null", "-"}) != 0)
        return {};
    std::ifstream in(stats);
    std::string line;
    double y = 0, u = 0, v = 0;
    int n = 0;
    while (std::getline(in, line)) {
        auto value = [&](const std::string& key) {
            const size_t at = line.find(key + ":");
            return at == std::string::npos ? 0.0 : std::stod(line.substr(at + key.size() + 1));
        };
        y += value("psnr_y");
        u += value("psnr_u");
        v += value("psnr_v");
        ++n;
    }
    if (n == 0) return {};
    return {y / n, u / n, v / n};
}

TEST(ExportQuality, PlainLayerSkipsTheRgbRoundTripWithOrWithoutTitles) {
    ::setenv("VEXEL_GPU", "off", 1);
    TempDir dir("quality");
    const fs::path src = testsupport::video_file(
        {.width = 320,
         .height = 240,
         .seconds = 0.5,
         .extra = {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-b:v", "4M"}});
    const std::atomic<bool> cancel{false};
    auto job = [&](const std::string& name) {
        ExportJob j = small_job(dir.path / name, 320, 240, 0.5);
        j.bitrate = 8'000'000;
        j.layers.push_back(video_layer(src, 0, 0.5));
        return j;
    };
    // A painter that draws a white square in the corner.
    auto white = std::make_shared<media::TextRaster>();
    white->width = white->height = 16;
    white->pixels.assign(16 * 16 * 4, 255);
    auto square = [white](double, uint32_t, uint32_t) { return media::TextBoxes{white}; };

    ExportJob plain = job("plain.mp4");
    plain.draw_text = [](double, uint32_t, uint32_t) { return media::TextBoxes{}; };  // no text at any time
    ASSERT_TRUE(media::export_video_parallel(std::move(plain), cancel, nullptr));
    const auto kept = psnr_yuv(dir.path / "plain.mp4", src, dir.path);
    ASSERT_EQ(kept.size(), 3u);
    // An 8-bit RGB round trip costs Y ~38, U ~35, V ~31 dB on its own.
    EXPECT_GT(kept[0], 45.0);
    EXPECT_GT(kept[1], 45.0);
    EXPECT_GT(kept[2], 45.0);
    EXPECT_EQ(ffprobe(dir.path / "plain.mp4", "v:0", "stream=color_space,color_transfer,color_primaries"),
              "bt709\nbt709\nbt709");

    ExportJob titled = job("titled.mp4");
    titled.draw_text = square;
    ASSERT_TRUE(media::export_video_parallel(std::move(titled), cancel, nullptr));
    const auto frames = decode_all(dir.path / "titled.mp4", 320, 240);
    ASSERT_EQ(frames.size(), 15u);
    for (const auto& f : {frames.front(), frames.back()}) {
        EXPECT_GT(pixel(f, 4, 4)[0], 230);
        EXPECT_GT(pixel(f, 4, 4)[1], 230);
    }
    ::unsetenv("VEXEL_GPU");
}

TEST(ExportQuality, UntaggedHdVideoIsReadAsBt709) {
    struct Case {
        int width, height, format, range, space, expected;
    };
    const std::vector<Case> cases{
        {1280, 720, AV_PIX_FMT_YUV420P, AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED, AVCOL_SPC_BT709},
        {1080, 1920, AV_PIX_FMT_NV12, AVCOL_RANGE_MPEG, AVCOL_SPC_UNSPECIFIED, AVCOL_SPC_BT709},
        {640, 480, AV_PIX_FMT_YUV420P, AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED},
        {1920, 1080, AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_JPEG, AVCOL_SPC_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED},
        {1920, 1080, AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M, AVCOL_SPC_SMPTE170M},
        {1920, 1080, AV_PIX_FMT_RGB24, AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED},
    };
    for (const Case& c : cases) {
        media::FramePtr f = media::make_frame();
        f->width = c.width;
        f->height = c.height;
        f->format = c.format;
        f->color_range = AVColorRange(c.range);
        f->colorspace = AVColorSpace(c.space);
        EXPECT_EQ(media::effective_colorspace(f.get()), c.expected) << c.width << "x" << c.height << " " << c.format;
    }
}

}  // namespace
