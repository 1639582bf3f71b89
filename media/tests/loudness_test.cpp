#include <gtest/gtest.h>

#include <cmath>

#include "media/loudness.hpp"
#include "media/tests/mix_wav.hpp"

namespace {

using namespace media;

std::optional<double> lufs(const std::filesystem::path& p, double from, double to, std::optional<float> blend = {}) {
    auto r = measure_loudness(p, from, to, blend);
    EXPECT_TRUE(r) << r.error().message();
    return r ? *r : std::nullopt;
}

TEST(Loudness, FullScaleSines) {
    auto s = mixtest::sine(1000, 1.0, 48000, 48000 * 2);
    std::vector<float> silent(s.size(), 0.0f);
    auto one = mixtest::write_wav("loud_one.wav", 48000, 2, mixtest::to_stereo(s, silent));
    auto both = mixtest::write_wav("loud_both.wav", 48000, 2, mixtest::to_stereo(s, s));
    EXPECT_NEAR(*lufs(one, 0, 2), -3.0, 0.05);
    EXPECT_NEAR(*lufs(both, 0, 2), 0.0, 0.05);
    // The blend of identical channels plays both at twice the level: 6.02 dB louder.
    EXPECT_NEAR(*lufs(both, 0, 2, 0.3f), 6.02, 0.05);
    EXPECT_FALSE(lufs(both, 0, 0.399).has_value());
    EXPECT_TRUE(lufs(both, 0, 0.4).has_value());
    auto quiet = mixtest::write_wav("loud_silent.wav", 48000, 2, mixtest::to_stereo(silent, silent));
    EXPECT_FALSE(lufs(quiet, 0, 2).has_value());
    EXPECT_FALSE(measure_loudness(mixtest::wav_path("missing.wav"), 0, 1, {}));
}

TEST(Loudness, LevellingATonehitsItsTarget) {
    auto s = mixtest::sine(440, 0.1, 48000, 48000 * 3);
    auto file = mixtest::write_wav("loud_tone.wav", 48000, 2, mixtest::to_stereo(s, s));
    const double measured = *lufs(file, 0, 3);
    const double target = -16.0;
    const double gain = std::pow(10.0, (target - measured) / 20.0);
    for (auto& v : s) v = static_cast<float>(v * gain);
    auto levelled = mixtest::write_wav("loud_tone_levelled.wav", 48000, 2, mixtest::to_stereo(s, s));
    EXPECT_NEAR(*lufs(levelled, 0, 3), target, 0.05);
    // A stretch past the end: the zeros that fill it are silence below the gate.
    EXPECT_NEAR(*lufs(levelled, 2.0, 10.0), target, 0.05);
}

}  // namespace
