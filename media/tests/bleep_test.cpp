#include <gtest/gtest.h>

#include <cmath>

#include "media/bleep.hpp"

namespace {

using namespace media;

TEST(Bleep, KindsFromNames) {
    EXPECT_EQ(bleep_kind_from_name("scratch"), 4);
    EXPECT_EQ(bleep_kind_from_name("quack"), 3);
    EXPECT_EQ(bleep_kind_from_name("boing"), 2);
    EXPECT_EQ(bleep_kind_from_name("silence"), 1);
    for (const char* other : {"tone", "Quack", "quack ", ""}) EXPECT_EQ(bleep_kind_from_name(other), 0) << other;
}

float peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

TEST(Bleep, LevelsAndFades) {
    auto tone = bleep_sound(0, 48000, 1.0);
    ASSERT_EQ(tone.size(), 48000u);
    EXPECT_NEAR(peak(tone), 0.2512f, 1e-4f);
    EXPECT_EQ(tone.front(), 0.0f);
    EXPECT_EQ(tone.back(), 0.0f);
    EXPECT_LT(std::fabs(tone[100]), 0.2512f * 0.5f + 1e-3f);  // inside the 288-sample fade
    EXPECT_EQ(bleep_sound(1, 48000, 0.5), std::vector<float>(24000, 0.0f));
    for (std::uint8_t kind = 0; kind < 5; ++kind) EXPECT_TRUE(bleep_sound(kind, 48000, -1.0).empty());
    EXPECT_EQ(bleep_sound(0, 48000, 2.0 / 48000), std::vector<float>(2, 0.0f));
    for (std::uint8_t kind : {2, 3, 4}) {
        auto s = bleep_sound(kind, 44100, 0.8);
        // Scaled to 0.2512 before the end fades, which may take a little off an early peak.
        EXPECT_LE(peak(s), 0.2512f + 1e-6f) << int(kind);
        EXPECT_GT(peak(s), 0.2f) << int(kind);
        for (float v : s) ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(Bleep, QuackGapsAndScratchRepeats) {
    auto q = bleep_quack_samples(48000, 24000);
    for (std::size_t i = 11520 + 10; i < 17280; ++i) ASSERT_EQ(q[i], 0.0f) << i;  // 0.24 .. 0.36 s
    EXPECT_NE(q[17280 + 2000], 0.0f);
    auto a = record_scratch_samples(48000, 20000);
    EXPECT_EQ(a[0], 0.0f);
    EXPECT_EQ(a, record_scratch_samples(48000, 20000));
    EXPECT_GT(peak(a), 0.0f);
}

}  // namespace

namespace bleep_boing_cases {

// The fundamental period (in samples) of `x` around sample `at`, by autocorrelation over 10 ms.
double period_at(const std::vector<float>& x, std::size_t at, std::size_t shortest, std::size_t longest) {
    const std::size_t window = 480;
    double best = -1e300;
    std::size_t best_lag = 0;
    for (std::size_t lag = shortest; lag <= longest; ++lag) {
        double sum = 0;
        for (std::size_t i = at - window / 2; i < at + window / 2; ++i) sum += double(x[i]) * double(x[i + lag]);
        if (sum > best) {
            best = sum;
            best_lag = lag;
        }
    }
    return double(best_lag);
}

TEST(Bleep, BoingPitchRisesToItsPeakThenSettles) {
    const auto boing = media::bleep_boing_samples(48000.0, 48000);
    // The pitch rises from 170 Hz to about 558 Hz at 79 ms and settles toward 352 Hz, under an 11 Hz
    // vibrato of up to 16 %: the heard frequency at 79 ms lies within that vibrato of 558 Hz, and the
    // start and the end are far lower.
    const double early = 48000.0 / period_at(boing, 480, 40, 400);   // 10 ms
    const double peak = 48000.0 / period_at(boing, 3792, 40, 400);   // 79 ms
    const double late = 48000.0 / period_at(boing, 43200, 40, 400);  // 0.9 s
    EXPECT_GT(peak, 558.0 * 0.84);
    EXPECT_LT(peak, 558.0 * 1.16);
    EXPECT_LT(early, 0.8 * peak);
    EXPECT_GT(late, 352.0 * 0.84);
    EXPECT_LT(late, 352.0 * 1.16);
}

}  // namespace bleep_boing_cases
