/*
 * Checks beat detection and region tracking on inputs whose right answers can be worked out
 * beforehand. The beat tests build click trains, in memory or as a generated WAV, and compare the
 * tempo and beat times with the known spacing; the file test also holds the streamed analysis to
 * the result of a single pass over the same samples. The tracking tests draw a square that moves
 * by a fixed step, so the expected centre follows from the frame index. Coordinates go into and
 * come out of the tracker as fractions of the frame, hence the factors 96 and 64.
 */
#include "media/beats.hpp"
#include "media/audio_reader.hpp"
#include "media/tracking.hpp"

#include "media/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {

std::vector<float> click_track(uint32_t rate, double seconds, double every) {
    std::vector<float> s(size_t(rate * seconds), 0.0f);
    for (double t = 0.25; t < seconds; t += every) {
        // The time is truncated to a sample: at 11025 Hz the first click, at 0.25 s, starts at
        // sample 2756. The inner bound cuts off a click that would run past the end.
        const size_t at = size_t(t * rate);
        for (size_t k = 0; k < 10 && at + k < s.size(); ++k) s[at + k] = 1.0f;
    }
    return s;
}

TEST(Beats, ClickTrackAtHalfSecondSpacing) {
    const std::vector<float> clicks = click_track(11025, 10.0, 0.5);
    media::BeatAnalysis a = media::detect_beats(clicks, 11025);
    EXPECT_NEAR(a.tempo, 120.0, 2.0);
    ASSERT_GE(a.beats.size(), 15u);
    for (double b : a.beats) {
        // Rounds the beat to the closest click time: 1.27 gives round(2.04) = 2, so 1.25, an error
        // of 0.02 s. Missed clicks therefore pass here, and the count above guards against too few
        // beats.
        const double nearest = 0.25 + std::round((b - 0.25) / 0.5) * 0.5;
        EXPECT_NEAR(b, nearest, 0.04) << b;
        EXPECT_GE(b, 384.0 / 11025.0);
    }
}

TEST(Beats, NothingToFind) {
    // A constant level has no onsets, and 4607 samples is one short of 18 hops of 256.
    EXPECT_EQ(media::detect_beats(std::vector<float>(16 * 256 + 511, 0.5f), 11025).tempo, 0.0);
    media::BeatAnalysis silent = media::detect_beats(std::vector<float>(11025 * 5, 0.0f), 11025);
    EXPECT_TRUE(silent.beats.empty());
    EXPECT_EQ(silent.tempo, 0.0);
}

TEST(Beats, GridAdvancesAtLowRates) {
    // At 300 Hz a period is about one analysis frame, shorter than the snapping radius.
    const std::vector<float> clicks = click_track(300, 60.0, 0.5);
    media::BeatAnalysis a = media::detect_beats(clicks, 300);
    // Strict order matters: a repeated time would mean that the beat grid had stopped advancing.
    for (size_t i = 1; i < a.beats.size(); ++i) ASSERT_GT(a.beats[i], a.beats[i - 1]);
}

TEST(Beats, FromAFile) {
    // Clicks every 22 analysis hops (0.5108 s, 117.45 beats a minute), stereo at 44.1 kHz.
    const auto path = testsupport::make_media(
        "clicks_22hops.wav",
        {"-f", "lavfi", "-i", "aevalsrc='if(lt(mod(t\\,0.5108390)\\,0.005)\\,0.9\\,0)':s=44100:d=8", "-ac", "2"});
    // The file lasts 8 s but only 6 s are analysed. Clicks start at 0, 0.5108 and so on up to 11 ×
    // 0.5108 = 5.62 s; the eleven beats expected match those after the one at time zero.
    auto a = media::detect_beats_in_file(path, 6.0);
    ASSERT_TRUE(a) << a.error().message();
    EXPECT_NEAR(a->tempo, 117.45, 1.0);
    EXPECT_EQ(a->beats.size(), 11u);
    EXPECT_LE(a->beats.back(), 6.0);

    // Read block by block, the file gives what the analysis of all its samples at once gives: cut
    // inside a window, past the sound's end, and too short for any beat.
    auto reader = media::AudioReader::open(path, 11025);
    ASSERT_TRUE(reader) << reader.error().message();
    std::vector<float> mono, block(4096);
    while (!reader->is_finished()) {
        auto got = reader->read_some(block);
        ASSERT_TRUE(got) << got.error().message();
        // Samples arrive as interleaved left and right, so each pair is averaged into one mono
        // value.
        for (size_t i = 0; i + 1 < *got; i += 2) mono.push_back((block[i] + block[i + 1]) * 0.5f);
    }
    for (const double seconds : {3.01, 6.0, 20.0, 0.3}) {
        SCOPED_TRACE(seconds);
        const auto streamed = media::detect_beats_in_file(path, seconds);
        ASSERT_TRUE(streamed) << streamed.error().message();
        // The span only views mono, which must not change while it is in use. At 3.01 s it covers
        // 33185 samples, not a whole number of 256-sample hops; at 20 s the minimum holds it to
        // what was decoded.
        const std::span<const float> first(mono.data(), std::min(mono.size(), size_t(seconds * 11025.0)));
        const media::BeatAnalysis whole = media::detect_beats(first, 11025);
        // Equality is exact, with no tolerance, so both routes must do the same arithmetic on the
        // same samples.
        EXPECT_EQ(streamed->beats, whole.beats);
        EXPECT_EQ(streamed->tempo, whole.tempo);
    }
}

// Frames of a textured 16 × 16 square on a flat background, moved 2 px right per frame.
std::vector<media::GrayFrame> moving_square(int frames, int hide_from = -1, int hide_to = -1) {
    std::vector<media::GrayFrame> out;
    for (int n = 0; n < frames; ++n) {
        media::GrayFrame g;
        g.width = 96;
        g.height = 64;
        g.data.assign(96 * 64, 40.0f);
        // The hidden range is half open: 4 to 6 hides frames 4 and 5. With both defaults at -1 the
        // range is empty and the square is always drawn.
        const bool hidden = n >= hide_from && n < hide_to;
        for (int y = 0; y < 16 && !hidden; ++y)
            for (int x = 0; x < 16; ++x)
                g.data[size_t(20 + y) * 96 + size_t(20 + 2 * n + x)] = float(((x / 4 + y / 4) % 2) * 200 + 30);
        out.push_back(std::move(g));
    }
    return out;
}

TEST(Tracking, FollowsAMovingSquareBothWays) {
    auto frames = moving_square(12);
    // The box is given by its centre and size. In frame 5 the square's left edge is at 20 + 10, so
    // its centre is at 38; frames 0 to 4 have to be found by tracking backwards.
    auto pts = media::track_region(frames, 5, {(20 + 10 + 8) / 96.0, 28 / 64.0, 16 / 96.0, 16 / 64.0});
    ASSERT_EQ(pts.size(), 12u);
    for (int n = 0; n < 12; ++n) {
        EXPECT_TRUE(pts[size_t(n)].found) << n;
        EXPECT_NEAR(pts[size_t(n)].x * 96, 28 + 2 * n, 1.0) << n;
        EXPECT_NEAR(pts[size_t(n)].y * 64, 28, 1.0) << n;
        EXPECT_NEAR(pts[size_t(n)].scale, 1.0, 0.11);
    }
    // Index 12 is one past the last frame, which gives an empty result.
    EXPECT_TRUE(media::track_region(frames, 12, {}).empty());
    EXPECT_EQ(media::track_region(std::vector(frames.begin(), frames.begin() + 1), 0, {}).size(), 1u);
}

TEST(Tracking, LostWhileHiddenThenResumes) {
    auto frames = moving_square(10, 4, 6);
    auto pts = media::track_region(frames, 0, {28 / 96.0, 28 / 64.0, 16 / 96.0, 16 / 64.0});
    EXPECT_TRUE(pts[3].found);
    EXPECT_FALSE(pts[4].found);
    EXPECT_DOUBLE_EQ(pts[4].x, pts[3].x);  // holds the last found centre
    EXPECT_TRUE(pts[7].found);
    // By frame 7 the square is centred at 42, 8 pixels beyond the centre held from frame 3, so the
    // search has to reach past the gap.
    EXPECT_NEAR(pts[7].x * 96, 28 + 14, 1.0);
}

TEST(Tracking, SmallBoxesGrowAndEdgeBoxesMoveInside) {
    auto frames = moving_square(1);
    // A 2-pixel box at the left edge becomes a 10-pixel template shifted inside the frame.
    auto pts = media::track_region(frames, 0, {0.0, 0.5, 2 / 96.0, 2 / 64.0});
    EXPECT_DOUBLE_EQ(pts[0].x * 96, 5.0);
    media::BgraFrame bgra;
    bgra.width = 1;
    bgra.height = 1;
    bgra.data = {10, 20, 30, 255};
    // The weights for blue, green and red add up to 256, so white keeps its value. Here the sum is
    // 5600 / 256 = 21.875, which shows that the result is not rounded to an integer.
    EXPECT_FLOAT_EQ(media::frame_to_gray(bgra).data[0], (29.0f * 10 + 150.0f * 20 + 77.0f * 30) / 256.0f);
}

TEST(Tracking, SampledFramesFromAClip) {
    auto frames = media::sample_gray_frames(mediatest::coded_clip(15), 1.0, 1.5, 32);
    ASSERT_TRUE(frames) << frames.error().message();
    ASSERT_EQ(frames->size(), 16u);  // 1.0 .. 1.5 s at 30 fps
    EXPECT_NEAR(frames->front().time, 1.0, 1e-6);
    EXPECT_EQ(frames->front().gray.width, 32u);
}

}  // namespace
