/*
 * Checks layer drawing and audio helpers on small inputs whose results can be worked out by hand,
 * without opening a media file. The drawing tests ask for masks, blur offsets and layer sources at
 * chosen times; the audio tests pass short sample arrays and spectra. The tests share no mutable
 * state, so their order does not matter.
 */
#include "media/audio_helpers.hpp"
#include "media/layer_draw.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct PlainMask {
    float x = 0.1f, y = 0.2f, w = 0.5f, h = 0.4f, feather = 0.3f;
};

TEST(LayerDraw, MasksActiveAroundTheirXKeys) {
    media::KeyedMask<PlainMask> m;
    m.x_keys = {{2.0, 0.25, true}, {4.0, 0.75, true}};
    m.scale_keys = {{0.0, 10.0, true}};
    media::KeyedMask<PlainMask> no_x;
    no_x.y_keys = {{0.0, 0.9, true}};
    no_x.scale_keys = {{0.0, 2.0, true}};
    const media::KeyedMask<PlainMask> list[] = {m, no_x};
    // The x keys span 2 to 4 seconds, and the mask stays active a quarter second past either end.
    // The count is 1, not 2, because a mask without x keys is dropped even when it has other keys.
    for (double t : {1.75, 4.25}) EXPECT_EQ(media::masks_at_time<PlainMask>(list, t).size(), 1u) << t;
    for (double t : {1.65, 4.35}) EXPECT_TRUE(media::masks_at_time<PlainMask>(list, t).empty()) << t;
    auto at3 = media::masks_at_time<PlainMask>(list, 3.0);
    ASSERT_EQ(at3.size(), 1u);
    EXPECT_FLOAT_EQ(at3[0].x, 0.5f);
    EXPECT_FLOAT_EQ(at3[0].y, 0.2f);  // no y keys: its own y
    EXPECT_FLOAT_EQ(at3[0].w, 2.0f);  // 0.5 × 10 held to 2
    EXPECT_FLOAT_EQ(at3[0].feather, 0.3f);
    const media::KeyedMask<PlainMask> tiny[] = {{PlainMask{}, m.x_keys, {}, {{0.0, 0.001, true}}}};
    EXPECT_FLOAT_EQ(media::masks_at_time<PlainMask>(tiny, 3.0)[0].w, 0.01f);
}

TEST(LayerDraw, OffsetsColumnsAndBands) {
    std::vector<double> asked;
    auto offs = media::motion_blur_offsets(
        [&](double t) {
            asked.push_back(t);
            return media::Offset2{t * 100, 0};
        },
        1.0, 0.04, 4, 0, 4, {100, 0});
    ASSERT_EQ(asked.size(), 4u);
    // Samples sit in the middle of four equal slices of the 0.04 span centred on 1.0: the first is
    // 1.0 - 0.02 + 0.005 = 0.985. Its offset is 98.5 - 100 = -1.5.
    const double want[] = {0.985, 0.995, 1.005, 1.015};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(asked[size_t(i)], want[i], 1e-12);
        EXPECT_NEAR(offs[size_t(i)].dx, (want[i] - 1.0) * 100, 1e-9);
    }
    auto cols = media::resample_columns(0, 10, 2.0f, 10);
    EXPECT_EQ(cols[0].left, 0u);
    EXPECT_EQ(cols[0].right, 4u);
    EXPECT_EQ(cols[0].weight, 128u);
    for (const auto& c : cols) EXPECT_LE(c.right, 36u);
    using B = media::RowBand;
    // A non-zero first band comes before the bands of 4, and the last takes what is left: 1 + 4 +
    // 4 + 1 = 10 rows.
    EXPECT_EQ(media::row_bands(10, 1, 4), (std::vector<B>{{0, 1}, {1, 5}, {5, 9}, {9, 10}}));
    EXPECT_EQ(media::row_bands(10, 0, 4), (std::vector<B>{{0, 4}, {4, 8}, {8, 10}}));
}

TEST(LayerDraw, StillFrameSourcesKeepFullIndices) {
    struct L {
        double start, duration;
    };
    const L layers[] = {{0, 1}, {5, 1}, {0, 10}};
    const int values[] = {10, 20, 30};
    auto got = media::still_frame_sources<L, int, int>(
        layers, values, 0.5, [](size_t, const L&, const int& v) { return std::optional<int>(v); });
    ASSERT_EQ(got.size(), 2u);
    // The layer starting at 5 is skipped at 0.5, yet the third keeps index 2, its place in the
    // full list.
    EXPECT_EQ(got[1], (std::pair<size_t, int>{2, 30}));
    EXPECT_TRUE((media::still_frame_sources<L, int, int>(layers, values, 20.0, [](size_t, const L&, const int&) {
                    return std::optional<int>(1);
                })).empty());
}

TEST(AudioHelpers, ChannelsAndSpectra) {
    const float s[] = {1, -1, 2, -2, 3, -3};
    EXPECT_EQ(media::stereo_channel(s, media::StereoSide::left, 0, 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(media::stereo_channel(s, media::StereoSide::right, 0, 3), (std::vector<float>{-1, -2, -3}));
    const media::Complex x[] = {{0, 0}, {3, 4}}, y[] = {{1, 1}, {3, 4}};
    auto sync = media::cross_spectrum_sync(x, y, 0, 2);
    // A zero product has no magnitude to divide by, so the bin must come out as zero, not NaN.
    EXPECT_EQ(sync[0], media::Complex(0, 0));
    EXPECT_NEAR(sync[1].real(), 1.0f, 1e-6);
    EXPECT_EQ(media::cross_spectrum_podcast(x, y, 0, 1)[0], media::Complex(0, 0));
    EXPECT_EQ(media::power_spectrum(x, 1, 1), (std::vector<float>{25}));
    auto padded = media::padded_complex_input(s, 8);
    EXPECT_EQ(padded.size(), 8u);
    EXPECT_EQ(padded[7], media::Complex(0, 0));
}

TEST(AudioHelpers, BandsActivityAndBleep) {
    EXPECT_EQ(media::band_of_bin(0, 48000), 0u);
    EXPECT_EQ(media::band_of_bin(1, 48000), 1u);
    EXPECT_EQ(media::band_of_bin(2, 48000), 6u);
    EXPECT_EQ(media::band_of_bin(438, 48000), 46u);
    EXPECT_EQ(media::band_of_bin(439, 48000), 47u);
    auto act = media::speaker_activity_curves({std::vector<float>(200, 0.0f), std::vector<float>(200, 0.5f)}, 200);
    EXPECT_EQ(act[0][100], 0.0f);
    EXPECT_FLOAT_EQ(act[1][0], 1.0f);
    double phase = 0, split_phase = 0;
    auto whole = media::bleep_tone(0, 2000, 48000, phase);
    // The first call advances split_phase and the second continues from it, so the order of these
    // two calls matters.
    auto a = media::bleep_tone(0, 1000, 48000, split_phase), b = media::bleep_tone(1000, 2000, 48000, split_phase);
    EXPECT_EQ(whole[0], 0.0f);
    EXPECT_EQ(whole[1500], b[500]);  // the phase carries over between blocks
}

}  // namespace
