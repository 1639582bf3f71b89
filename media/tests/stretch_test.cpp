/*
 * Checks that the time stretcher changes speed without changing pitch, begins with untouched input
 * and stays exact on silence. The tests hand a mono signal to source(), which doubles it into
 * interleaved stereo, and then pull output through read(). Buffers are therefore twice as long as
 * their frame counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "media/stretch.hpp"
#include "media/tests/mix_wav.hpp"

namespace {

using namespace media;

struct VectorSource : SoundSource {
    std::vector<float> samples;
    std::size_t pos = 0;
    void read(std::span<float> out) override {
        // Past its end the source keeps giving zeros, so a stretcher that reads ahead never runs
        // dry.
        for (auto& v : out) v = pos < samples.size() ? samples[pos++] : 0.0f;
    }
};

std::unique_ptr<VectorSource> source(const std::vector<float>& mono) {
    auto s = std::make_unique<VectorSource>();
    s->samples = mixtest::to_stereo(mono, mono);
    return s;
}

// Average frequency from the zero crossings of the left channel.
double crossing_hz(const std::vector<float>& stereo, std::size_t from, std::size_t to, double rate) {
    std::size_t crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((stereo[2 * (i - 1)] < 0) != (stereo[2 * i] < 0)) ++crossings;
    // A cycle crosses zero twice: 440 Hz over 0.9 s gives about 792 crossings, and 792 / 2 / 0.9 =
    // 440.
    return crossings / 2.0 / (static_cast<double>(to - from) / rate);
}

TEST(TimeStretch, KeepsThePitchAtOtherSpeeds) {
    const auto tone = mixtest::sine(440, 0.5, 48000, 48000 * 4);
    for (double ratio : {0.5, 1.5, 2.0}) {
        TimeStretcher st(source(tone), ratio, 48000);
        EXPECT_EQ(st.hop(), 960u);
        std::vector<float> out(2 * 48000);
        st.read(out);
        EXPECT_NEAR(crossing_hz(out, 4800, 48000, 48000), 440.0, 4.0) << ratio;
        EXPECT_NEAR(mixtest::tone_level(std::vector<float>(out.begin(), out.end()), 440, 96000, 9600, 96000), 0.5, 0.05)
            << ratio;  // both channels interleaved: the level at 2 × rate reads the same tone
    }
}

TEST(TimeStretch, FirstHopIsTheInputAndRatioOneIsTransparent) {
    const auto noise = mixtest::white_noise(0.5, 48000, 31);
    TimeStretcher two(source(noise), 2.0, 48000);
    std::vector<float> out(2 * 960);
    two.read(out);
    // Noise has no repeating period, so only an unshifted copy of the input matches it exactly.
    for (std::size_t i = 0; i < 960; ++i) ASSERT_EQ(out[2 * i], noise[i]);

    const auto tone = mixtest::sine(1000, 0.5, 48000, 48000);
    TimeStretcher one(source(tone), 1.0, 48000);
    std::vector<float> same(2 * 24000);
    one.read(same);
    for (std::size_t i = 0; i < 24000; ++i) ASSERT_NEAR(same[2 * i], tone[i], 1e-5f) << i;
}

TEST(TimeStretch, SilenceTakesTheEarliestCandidate) {
    TimeStretcher st(source(std::vector<float>(48000, 0.0f)), 1.3, 44100);
    EXPECT_EQ(st.hop(), 882u);
    std::vector<float> out(2 * 10000);
    st.read(out);
    // This also fails on NaN, so comparing windows of zero energy must not end in 0 / 0.
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

}  // namespace
