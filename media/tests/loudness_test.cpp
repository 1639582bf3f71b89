#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stop_token>

#include "media/beats.hpp"
#include "media/denoise.hpp"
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

// The sound measures the app's jobs run take their job's stop: asked for, it ends the reading with
// AVERROR_EXIT instead of an answer; the same call without it measures.
TEST(SoundMeasures, AStopEndsTheReadingWithAnExit) {
    auto s = mixtest::sine(440, 0.5, 48000, 48000 * 2);
    const auto file = mixtest::write_wav("measure_stop.wav", 48000, 2, mixtest::to_stereo(s, s));
    // Each answers 0 when it measured, else its error's code.
    auto code = [](const auto& r) { return r ? 0 : r.error().code; };
    const struct {
        const char* name;
        std::function<int(const std::stop_token&)> measure;
    } cases[] = {
        {"loudness", [&](const std::stop_token& st) { return code(measure_loudness(file, 0, 2, {}, st)); }},
        {"noise", [&](const std::stop_token& st) { return code(learn_noise_profile(file, 0, 2, st)); }},
        {"beats", [&](const std::stop_token& st) { return code(detect_beats_in_file(file, 2, st)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.measure({}), 0);
        std::stop_source stop;
        stop.request_stop();
        EXPECT_EQ(c.measure(stop.get_token()), AVERROR_EXIT);
    }
}

}  // namespace
