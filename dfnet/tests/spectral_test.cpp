/*
 * Checks the spectral front end by value: the stored layout, the round trip from samples to bins
 * and back, the normalised features and the post filter. The tests use one geometry, a 960-sample
 * window moved by 480 samples, which gives 960 / 2 + 1 = 481 bins grouped into 32 bands. A state
 * carries sample history and running normalisation from call to call, so the expected numbers hold
 * only for a fresh state and the call order shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

#include "dfnet/spectral.hpp"

namespace {

using dfnet::Complex;
using dfnet::SpectralState;

SpectralState make_state() {
    auto s = SpectralState::create(48000, 960, 480, 32, 2);
    return s;
}

TEST(SpectralState, StoredConfigurationLayout) {
    auto s = make_state();
    const std::vector<std::uint64_t> widths = {2, 2, 2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  5,  5,  7,
                                               7, 8, 10, 12, 13, 15, 18, 20, 24, 28, 31, 37, 42, 50, 56, 67};
    EXPECT_EQ(s.erb_widths, widths);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), std::uint64_t{0}), 481u);
    EXPECT_EQ(s.freq_bins, 481u);
    EXPECT_FLOAT_EQ(s.window_norm, 1.0f / 960.0f);
    // Mirror symmetry is compared exactly, so both halves must hold identical floats, not merely
    // close ones.
    for (std::size_t n = 0; n < 960; ++n) ASSERT_EQ(s.window[n], s.window[959 - n]);
    // Matches sin(π/2 · sin²(π · 0.5 / 960)): the inner sine is about 0.001636, its square
    // 2.68e-6, and times π/2 that is 4.2e-6.
    EXPECT_NEAR(s.window[0], 0.0000042f, 2e-7f);
    EXPECT_EQ(s.window[479], 1.0f);
    // The squares of two samples one hop apart sum to one, which lets a signal windowed before and
    // after the transform overlap-add back to itself.
    for (std::size_t n = 0; n < 480; ++n)
        ASSERT_NEAR(s.window[n] * s.window[n] + s.window[n + 480] * s.window[n + 480], 1.0f, 1e-6f);

    s.init_erb_norm();
    s.init_spec_norm(96);
    EXPECT_FLOAT_EQ(s.erb_norm_state[0], -60.0f);
    // The 32 start values run evenly from -60 to -90, a step of 30 / 31 = 0.967742.
    EXPECT_FLOAT_EQ(s.erb_norm_state[1], -60.967743f);
    EXPECT_FLOAT_EQ(s.erb_norm_state[31], -90.0f);
    EXPECT_FLOAT_EQ(s.spec_norm_state[0], 0.001f);
    EXPECT_NEAR(s.spec_norm_state[95], 0.0001f, 1e-9f);

    // A hop of 481 is one sample more than half the window and must be refused.
    EXPECT_THROW((void)SpectralState::create(48000, 960, 481, 32, 2), dfnet::Fault);
}

TEST(SpectralState, AnalysisThenSynthesisGivesTheInputDelayedByOneHop) {
    auto s = make_state();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> input(480 * 12), output(input.size());
    for (auto& v : input) v = u(rng);
    std::vector<Complex> spec(481);
    for (std::size_t h = 0; h < 12; ++h) {
        dfnet::analyse_frame(std::span(input).subspan(h * 480, 480), spec, s);
        spec[0] += Complex(0.0f, 3.0f);  // an imaginary part in the first and last bins has no effect
        spec[480] += Complex(0.0f, -2.0f);
        dfnet::synthesise_frame(spec, std::span(output).subspan(h * 480, 480), s);
    }
    // The first hop out has no earlier frame to overlap with, so it is silent; the last hop in is
    // never compared.
    for (std::size_t i = 0; i < 480; ++i) ASSERT_NEAR(output[i], 0.0f, 1e-6f);
    for (std::size_t i = 480; i < output.size(); ++i) ASSERT_NEAR(output[i], input[i - 480], 2e-6f) << i;
}

TEST(SpectralFeatures, SilenceAndNormalisation) {
    auto s = make_state();
    s.init_erb_norm();
    s.init_spec_norm(96);
    std::vector<float> zeros(480, 0.0f);
    std::vector<Complex> spec(481);
    dfnet::analyse_frame(zeros, spec, s);
    for (auto c : spec) ASSERT_EQ(c, Complex(0.0f, 0.0f));
    std::vector<float> erb(32);
    // The running mean moves first, -60 · 0.99 + -100 · 0.01 = -60.4, and only then is it
    // subtracted.
    dfnet::erb_features(s, spec, 0.99f, erb);
    EXPECT_NEAR(erb[0], -0.99f, 1e-5f);  // (-100 - (-60.4)) / 40

    auto plain = make_state();  // without normalisation states the features are plain dB
    dfnet::erb_features(plain, spec, 0.99f, erb);
    for (float v : erb) ASSERT_FLOAT_EQ(v, -100.0f);

    std::vector<Complex> cf(96);
    std::vector<Complex> ones(481, Complex(1.0f, 0.0f));
    dfnet::complex_features(s, ones, 96, 0.99f, cf);
    // The state is updated before the division: 0.00099 + 0.01 = 0.01099, so a bin of 1 becomes
    // about 9.54.
    const float s0 = 0.001f * 0.99f + 1.0f * 0.01f;
    EXPECT_NEAR(cf[0].real(), 1.0f / std::sqrt(s0), 1e-3f);
}

TEST(SpectralFeatures, PostFilter) {
    std::vector<Complex> noisy(481, Complex(1.0f, 1.0f));
    std::vector<Complex> same = noisy;
    // Equal spectra mean nothing was suppressed, so the filter must leave them as they are.
    dfnet::apply_post_filter(noisy, same, 0.02f);
    for (std::size_t i = 0; i < 480; ++i) ASSERT_NEAR(same[i].real(), 1.0f, 1e-6f);

    std::vector<Complex> low(481, Complex(0.1f, 0.1f));
    dfnet::apply_post_filter(noisy, low, 0.02f);
    EXPECT_LT(low[0].real(), 0.1f);            // a quiet enhanced bin is lowered further
    EXPECT_EQ(low[480], Complex(0.1f, 0.1f));  // the trailing bin is never filtered

    std::vector<Complex> zero_beta(481, Complex(0.1f, 0.1f));
    dfnet::apply_post_filter(noisy, zero_beta, 0.0f);
    EXPECT_FLOAT_EQ(zero_beta[5].real(), 0.1f);
}

}  // namespace
