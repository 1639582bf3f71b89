/*
 * Splits interleaved sound, prepares and compares spectra, evens out loudness envelopes and
 * synthesises a tone. Ranges are clipped to the data, so a result may be shorter than asked for;
 * `last` is excluded except in power_spectrum. Nothing is kept between calls but the phase that
 * bleep_tone's caller holds.
 */
#include "media/audio_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <numbers>

namespace media {

std::vector<float> stereo_channel(std::span<const float> s, StereoSide side, size_t first, size_t last) {
    std::vector<float> out;
    const size_t k = side == StereoSide::left ? 0 : 1;
    // `first` and `last` count stereo frames, not samples: frame 3 on the right is s[7].
    for (size_t i = first; i < last && 2 * i + k < s.size(); ++i) out.push_back(s[2 * i + k]);
    return out;
}

namespace {

// Multiplies x by the conjugate of y, so the result's angle is the phase of x minus that of y.
Complex ah_product(Complex x, Complex y) {
    return {x.real() * y.real() + x.imag() * y.imag(), x.imag() * y.real() - x.real() * y.imag()};
}

}  // namespace

std::vector<Complex> cross_spectrum_sync(std::span<const Complex> x, std::span<const Complex> y, size_t first,
                                         size_t last) {
    std::vector<Complex> out;
    for (size_t k = first; k < last && k < x.size() && k < y.size(); ++k) {
        const Complex p = ah_product(x[k], y[k]);
        const float m = std::hypot(p.real(), p.imag());
        // The added term fades weak bins instead of giving them full weight: a magnitude of
        // 0.000001 comes out as 0.5, a strong one as nearly 1.
        out.push_back(m > 0.000000001f ? p / (m + 0.000001f) : Complex{0, 0});
    }
    return out;
}

std::vector<Complex> cross_spectrum_podcast(std::span<const Complex> x, std::span<const Complex> y, size_t first,
                                            size_t last) {
    std::vector<Complex> out;
    for (size_t k = first; k < last && k < x.size() && k < y.size(); ++k) {
        const Complex p = ah_product(x[k], y[k]);
        // Here weak bins count in full: the floor only prevents division by zero, and any
        // magnitude above it comes out as 1.
        out.push_back(p / std::max(std::hypot(p.real(), p.imag()), 0.000000001f));
    }
    return out;
}

std::vector<Complex> padded_complex_input(std::span<const float> samples, size_t n) {
    std::vector<Complex> out(n);
    for (size_t i = 0; i < n && i < samples.size(); ++i) out[i] = {samples[i], 0.0f};
    return out;
}

std::vector<std::vector<float>> speaker_activity_curves(const std::vector<std::vector<float>>& envelopes,
                                                        size_t frames) {
    std::vector<std::vector<float>> out;
    for (const auto& e : envelopes) {
        std::vector<float> loud;
        for (size_t i = 0; i < frames && i < e.size(); ++i)
            if (e[i] > 0.0001f) loud.push_back(e[i]);
        std::ranges::sort(loud, [](float a, float b) { return std::strong_order(a, b) < 0; });
        // The reference is the 90th percentile of the non-silent values (index 180 of 200), so
        // speakers recorded at different levels become comparable and a few peaks do not set the
        // scale.
        const float r = loud.empty() ? 1.0f : std::max(loud[loud.size() * 9 / 10], 0.0001f);
        // S[j] is the sum of the first j values, so each window's mean takes one subtraction. An
        // envelope shorter than `frames` counts as silent after its end.
        std::vector<double> S(frames + 1, 0.0);
        for (size_t j = 0; j < frames; ++j) S[j + 1] = S[j] + double(j < e.size() ? e[j] / r : 0.0f);
        std::vector<float> curve(frames);
        for (size_t i = 0; i < frames; ++i) {
            // The window shrinks at both ends and is divided by its real length; it holds at least
            // frame i, so hi - lo is never 0.
            const size_t lo = i >= 50 ? i - 50 : 0, hi = std::min(i + 50, frames);
            curve[i] = float((S[hi] - S[lo]) / double(hi - lo));
        }
        out.push_back(std::move(curve));
    }
    return out;
}

size_t band_of_bin(size_t bin, double sample_rate) {
    const float f = float(sample_rate * double(bin) / 1024.0);
    // Bands are spaced by logarithm from 40 Hz to about 22000 Hz. At 48000, bin 21 is 984 Hz,
    // which gives 0.508 and band 24; bin 0 is raised to 40 Hz and lands in band 0.
    const float x = std::clamp(std::log(std::max(f, 40.0f) / 40.0f) / 6.3099184f, 0.0f, 1.0f);
    return std::min<size_t>(size_t(std::round(x * 47.0f)), 47);
}

std::vector<float> power_spectrum(std::span<const Complex> spectrum, size_t first, size_t last) {
    std::vector<float> out;
    for (size_t k = first; k <= last && k < spectrum.size(); ++k)
        out.push_back(spectrum[k].real() * spectrum[k].real() + spectrum[k].imag() * spectrum[k].imag());
    return out;
}

// To continue a tone in blocks, pass the previous `last` as `first` with the same `phase`;
// otherwise the wave jumps at the join.
std::vector<float> bleep_tone(uint64_t first, uint64_t last, double rate, double& phase) {
    std::vector<float> out;
    constexpr double two_pi = 2.0 * std::numbers::pi;
    for (uint64_t i = first; i < last; ++i) {
        const double t = double(i) / rate;
        const double g = std::exp(-t / 0.22), h = std::exp(-t / 0.03);
        const double vibrato = 1 + std::exp(-t / 0.45) * std::sin(two_pi * 11 * t) * 0.16 * std::min(t / 0.05, 1.0);
        // Pitch starts at 170 Hz, climbs quickly as h dies away (about 552 Hz at 0.1 s), then
        // sinks towards 352 Hz.
        const double freq = (g * 0.65 + 0.35) * (1 - h) * 520 + 170;
        // The frequency changes with every sample, so the phase is summed step by step; computing
        // it from t alone would bend the pitch.
        phase += vibrato * freq * two_pi / rate;
        // The 4 ms ramp starts the tone from zero, which avoids a click.
        const double v = std::exp(-t / 0.38) * std::min(t / 0.004, 1.0) *
                         (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase));
        out.push_back(float(v));
    }
    return out;
}

}  // namespace media
