/*
 * Runs noise reduction on generated sound and measures the outcome, from the band lookup up to the
 * full path. That path learns a 48-level profile from a recording, creates a denoiser from it and
 * an amount, then processes samples in place. Output lags input by 1024 samples, so
 * sample-by-sample comparisons shift one against the other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "media/denoise.hpp"
#include "media/tests/mix_wav.hpp"

namespace {

using namespace media;

TEST(Denoise, BandLayout) {
    EXPECT_EQ(noise_band_of(0.0f), 0u);
    EXPECT_EQ(noise_band_of(40.0f), 0u);
    EXPECT_EQ(noise_band_of(22000.0f), 47u);
    EXPECT_EQ(noise_band_of(30000.0f), 47u);
    EXPECT_EQ(noise_band_of(172.27f), 11u);
    EXPECT_EQ(noise_band_of(258.40f), 14u);
    auto w = hann_window_1024();
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_FLOAT_EQ(w[512], 1.0f);
}

TEST(Denoise, AZeroProfilePassesTheSoundThroughAfter1024Samples) {
    // Too short a profile is ignored; a longer one is read up to its 48th level.
    std::vector<float> longer(48, 0.0f);
    // These levels would cut the sound heavily if they were read, so an unchanged signal shows
    // that entries past the 48th have no effect.
    longer.insert(longer.end(), 4, 1e9f);
    for (const auto& bands : {std::vector<float>(48, 0.0f), std::vector<float>(47, 5.0f), longer}) {
        auto d = Denoiser::create({bands, 1.0f}, 48000);
        auto in = mixtest::white_noise(0.5, 6000, 4);
        auto out = in;
        // Any split of the calls gives the same stream.
        d.process(std::span(out).first(100));
        d.process(std::span(out).subspan(100, 3000));
        d.process(std::span(out).subspan(3100));
        // Samples 256 to 1023 are left unchecked: exact silence is required only before them, and
        // the delayed input only after.
        for (std::size_t i = 0; i < 256; ++i) ASSERT_EQ(out[i], 0.0f);
        for (std::size_t i = 1024; i < out.size(); ++i) ASSERT_NEAR(out[i], in[i - 1024], 1e-5f) << i;
    }
}

TEST(Denoise, GainFloorsFollowTheAmount) {
    for (auto [amount, floor] : {std::pair{0.0f, 0.25f}, std::pair{1.0f, 0.05f}}) {
        // A level of 1e6 is far above the sine, so the gain should rest on its floor. For amount 1
        // the expected tone is 0.5 × 0.05 = 0.025, within 5 per cent.
        auto d = Denoiser::create({std::vector<float>(48, 1e6f), amount}, 48000);
        auto in = mixtest::sine(1000, 0.5, 48000, 48000);
        auto out = in;
        d.process(out);
        EXPECT_NEAR(mixtest::tone_level(out, 1000, 48000, 24000, 48000), 0.5 * floor, 0.5 * floor * 0.05) << amount;
    }
}

TEST(Denoise, LearnedProfileLowersNoiseAndKeepsTheTone) {
    const std::uint32_t rate = 48000;
    auto noise_only = mixtest::white_noise(0.05, rate * 2, 7);
    auto noise_file = mixtest::write_wav("denoise_noise.wav", rate, 1, noise_only);
    auto profile = learn_noise_profile(noise_file, 0.0, 2.0);
    ASSERT_TRUE(profile) << profile.error().message();
    ASSERT_EQ(profile->size(), 48u);
    for (std::size_t k : {2u, 3u, 4u, 5u, 7u, 8u, 10u, 11u, 14u})
        EXPECT_EQ((*profile)[k], 0.0f) << k;  // no bin falls here
    EXPECT_GT((*profile)[40], 0.0f);

    // The seed differs from the learning clip's, so the profile has to fit the noise's levels and
    // not its exact samples.
    auto noise = mixtest::white_noise(0.05, rate * 2, 8);
    auto tone = mixtest::sine(1000, 0.3, rate, rate * 2);
    std::vector<float> mixed(noise.size());
    for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] = noise[i] + tone[i];
    auto d = Denoiser::create({*profile, 1.0f}, rate);
    auto out = mixed;
    d.process(out);
    // Compare what is left beside the tone, aligned for the filter's delay.
    double before = 0, after = 0;
    // The tone's own gain is measured first, so a slightly quieter tone is not counted as leftover
    // noise.
    const double kept = mixtest::tone_level(out, 1000, rate, rate, mixed.size()) / 0.3;
    for (std::size_t i = rate; i < mixed.size(); ++i) {
        before += std::pow(mixed[i - 1024] - tone[i - 1024], 2);
        const double tone_out = tone[i - 1024] * kept;
        after += std::pow(out[i] - tone_out, 2);
    }
    EXPECT_LT(after, before / 4);  // at least 6 dB less noise
    EXPECT_NEAR(mixtest::tone_level(out, 1000, rate, rate, mixed.size()), 0.3, 0.03);
}

TEST(Denoise, LearningEdgeCases) {
    auto file = mixtest::write_wav("denoise_short.wav", 48000, 1, mixtest::white_noise(0.1, 48000, 9));
    // Only 480 samples follow 0.99 s in this one-second file, yet learning succeeds with a zero
    // profile.
    auto end = learn_noise_profile(file, 0.99, 0.5);  // listens to at least 0.5 s; past the end little is left
    ASSERT_TRUE(end);
    for (float v : *end) EXPECT_EQ(v, 0.0f);
    auto half = learn_noise_profile(file, 0.2, 0.2);
    ASSERT_TRUE(half);
    EXPECT_GT((*half)[47], 0.0f);
    EXPECT_FALSE(learn_noise_profile(mixtest::wav_path("missing.wav"), 0, 1));
}

}  // namespace
