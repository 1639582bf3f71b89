#include "media/convert.hpp"

#include "media/color_tables.hpp"
#include "media/video_reader.hpp"
#include "media/tests/fixtures.hpp"
#include "media/tests/probes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using namespace mediatest;

// A BGRA source whose pixel (x, y) is (x, y, 7, 255): positions survive an exact conversion.
media::FramePtr position_frame(int w, int h) {
    media::FramePtr f = media::make_frame();
    f->format = AV_PIX_FMT_BGRA;
    f->width = w;
    f->height = h;
    EXPECT_GE(av_frame_get_buffer(f.get(), 32), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = f->data[0] + y * f->linesize[0] + x * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 7;
            p[3] = 255;
        }
    return f;
}

TEST(ConvertFrame, CropOnARotatedSourceCutsCodedRows) {
    auto scaler = media::new_scaler_pair();
    ASSERT_TRUE(scaler);
    media::FramePtr src = position_frame(8, 4);  // coded 8 × 4, shown 4 × 8 after a quarter turn
    // The middle half across the upright picture is the middle half of the coded rows.
    auto out = media::convert_frame(src.get(), 1.5, 90, {0.25, 0, 0.75, 1}, 2, 8, *scaler, false);
    ASSERT_TRUE(out) << out.error().message();
    ASSERT_EQ(out->width, 2u);
    ASSERT_EQ(out->height, 8u);
    EXPECT_EQ(out->time, 1.5);
    for (uint32_t j = 0; j < 8; ++j)
        for (uint32_t k = 0; k < 2; ++k) {
            const uint8_t* p = out->data.data() + (j * 2 + k) * 4;
            // Clockwise: upright (k, j) comes from coded column j, coded row (rows 1..2) counted from the bottom.
            EXPECT_EQ(p[0], j) << j << "," << k;
            EXPECT_EQ(p[1], 2 - k) << j << "," << k;
        }
    // Left edge equal to right edge still keeps one column.
    auto thin = media::convert_frame(src.get(), 0, 0, {0.5, 0, 0.5, 1}, 1, 4, *scaler, false);
    ASSERT_TRUE(thin);
    EXPECT_EQ(thin->data[0], 4);
}

TEST(ConvertFrame, TwoStepKeepsTheIntermediateOnlyWhenScaling) {
    auto scaler = media::new_scaler_pair();
    ASSERT_TRUE(scaler);
    media::FramePtr nv12 = media::make_frame();
    nv12->format = AV_PIX_FMT_NV12;
    nv12->width = 1920;
    nv12->height = 1080;
    ASSERT_GE(av_frame_get_buffer(nv12.get(), 32), 0);
    std::memset(nv12->data[0], 235, size_t(nv12->linesize[0]) * 1080);
    std::memset(nv12->data[1], 128, size_t(nv12->linesize[1]) * 540);
    auto out = media::convert_frame(nv12.get(), 0, 0, {}, 640, 360, *scaler, true);
    ASSERT_TRUE(out);
    ASSERT_TRUE(scaler->intermediate);
    EXPECT_EQ(scaler->intermediate->width, 640);
    EXPECT_GE(out->data[0], 250);  // limited-range white

    auto fresh = media::new_scaler_pair();
    ASSERT_TRUE(fresh);
    auto same = media::convert_frame(nv12.get(), 0, 0, {}, 1920, 1080, *fresh, true);
    ASSERT_TRUE(same);
    EXPECT_FALSE(fresh->intermediate);
}

// libswscale's threaded YUV-to-RGB conversion writes a few pixels past each row: a picture 8 pixels
// short of a 16-pixel group (360, 1080 wide) came out with rows clobbered at the threads' borders,
// differently from run to run.
TEST(ConvertFrame, SeveralScalerThreadsGiveTheOneThreadPicture) {
    // Tall enough for the scaler's threads: smaller pictures are scaled on one thread.
    for (const auto& [w, h] : {std::pair{360, 2560}, std::pair{1080, 1920}, std::pair{320, 2880}}) {
        SCOPED_TRACE(w);
        media::FramePtr yuv = media::make_frame();
        yuv->format = AV_PIX_FMT_YUV420P;
        yuv->width = w;
        yuv->height = h;
        ASSERT_GE(av_frame_get_buffer(yuv.get(), 32), 0);
        uint32_t seed = 1;
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < yuv->linesize[p] * (p == 0 ? h : h / 2); ++i) {
                seed = seed * 1664525u + 1013904223u;
                yuv->data[p][i] = uint8_t(16 + (seed >> 24) % 200);
            }
        media::FrameScaler one{media::SwsSlot(SWS_BILINEAR, 1), media::SwsSlot(SWS_BILINEAR, 1), nullptr, nullptr,
                               nullptr};
        auto expected = media::convert_frame(yuv.get(), 0, 0, {}, uint32_t(w), uint32_t(h), one, false);
        ASSERT_TRUE(expected);
        media::FrameScaler four{media::SwsSlot(SWS_BILINEAR, 4), media::SwsSlot(SWS_BILINEAR, 4), nullptr, nullptr,
                                nullptr};
        for (int round = 0; round < 8; ++round) {
            auto got = media::convert_frame(yuv.get(), 0, 0, {}, uint32_t(w), uint32_t(h), four, false);
            ASSERT_TRUE(got);
            ASSERT_TRUE(got->data == expected->data) << "round " << round;
        }
        EXPECT_EQ(std::max(media::TestProbe::threads_in_use(four.main), media::TestProbe::threads_in_use(four.second)),
                  4);
    }
}

TEST(ConvertFrame, RefusesOversizedTargets) {
    auto scaler = media::new_scaler_pair();
    media::FramePtr src = position_frame(8, 4);
    auto out = media::convert_frame(src.get(), 0, 0, {}, 20000, 10, *scaler, false);
    ASSERT_FALSE(out);
    EXPECT_NE(out.error().message().find("16384"), std::string::npos);
}

media::BgraFrame first_frame(const fs::path& p) {
    auto r = media::VideoReader::open(p, 64, 64);
    EXPECT_TRUE(r) << r.error().message();
    auto f = r->frame_at(0);
    EXPECT_TRUE(f) << f.error().message();
    return std::move(*f);
}

TEST(ConvertFrame, AlphaSurvivesEightAndSixteenBitPictures) {
    for (const fs::path& p : {png_rgba8(), png_rgba16()}) {
        media::BgraFrame f = first_frame(p);
        ASSERT_EQ(f.width, 16u);
        EXPECT_NEAR(f.data[0], 0xCC, 1) << p;
        EXPECT_NEAR(f.data[1], 0x66, 1) << p;
        EXPECT_NEAR(f.data[2], 0x33, 1) << p;
        EXPECT_NEAR(f.data[3], 127, 1) << p;  // half transparent, not opaque
    }
}

TEST(ConvertFrame, DeepAndHdrSources) {
    // 10-bit SDR: precision reduced only, opaque.
    media::BgraFrame sdr = first_frame(hevc10("808080", ""));
    EXPECT_NEAR(sdr.data[0], 128, 2);
    EXPECT_EQ(sdr.data[3], 255);
    // PQ at reference white (signal 0.5807) and HLG at signal 0.75 both tone-map to about 247.
    media::BgraFrame pq = first_frame(hevc10("949494", "smpte2084"));
    EXPECT_NEAR(pq.data[1], 247, 3);
    media::BgraFrame hlg = first_frame(hevc10("BFBFBF", "arib-std-b67"));
    EXPECT_NEAR(hlg.data[1], 247, 3);
    // Peak PQ white rolls off to full white.
    media::BgraFrame peak = first_frame(hevc10("FFFFFF", "smpte2084"));
    EXPECT_EQ(peak.data[0], 255);
    EXPECT_EQ(peak.data[2], 255);
}

TEST(DeepKernels, KnownSamples) {
    const uint16_t samples[] = {0, 128, 65535, 257, 32767, 32768};
    const uint8_t want[] = {0, 0, 255, 1, 127, 128};
    media::Plane16 p{reinterpret_cast<const uint8_t*>(samples), int(sizeof samples)};
    media::Bytes out = media::deep_planes_to_frame(p, p, p, {}, 6, 1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(out[size_t(i) * 4], want[i]) << i;
        EXPECT_EQ(out[size_t(i) * 4 + 3], 255);
    }
    // PQ reference white: linear 1.0, rolled off to 0.9265, sRGB byte 247; PQ 0 is black.
    const uint16_t pq[] = {38055, 0};
    media::Plane16 q{reinterpret_cast<const uint8_t*>(pq), int(sizeof pq)};
    media::Bytes hdr = media::hdr_planes_to_frame(q, q, q, {}, 2, 1, true);
    EXPECT_EQ(hdr[0], 247);
    EXPECT_EQ(hdr[4], 0);
}

}  // namespace
