/*
 * Turns a kind number and a length into mono samples. bleep_sound is the entry point: it works out
 * the sample count, lets one generator fill the buffer at whatever level it produces, then scales,
 * fades and cleans the result in that order. Generators keep their oscillator and filter state in
 * locals, so nothing carries over between calls.
 */
#include "media/bleep.hpp"

#include "media/audio_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace media {

std::uint8_t bleep_kind_from_name(std::string_view name) {
    if (name == "silence") return 1;
    if (name == "boing") return 2;
    if (name == "quack") return 3;
    if (name == "scratch") return 4;
    return 0;
}

std::vector<float> record_scratch_samples(double rate, std::size_t count) {
    std::vector<float> out(count);
    double low = 0, band = 0, phase = 0;
    // A fixed seed makes the noise, and so the whole scratch, the same on each call with equal
    // arguments.
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Strokes last 0.16 s and alternate direction: x climbs on even strokes and falls on odd
        // ones. At t = 0.20, q is 1, p is 0.25 and x is 0.75, which puts f at 2150 Hz.
        const auto q = static_cast<std::uint64_t>(std::floor(t / 0.16));
        const double p = std::fmod(t, 0.16) / 0.16;
        const double x = q % 2 == 0 ? p : 1.0 - p;
        const double f = 350.0 + 3200.0 * x * x;
        const double g = 2.0 * std::min(std::sin(std::numbers::pi * f / rate), 0.9);
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 31 bits of the state, scaled to -1 up to just under 1.
        const double noise = static_cast<double>(state >> 33) * (1.0 / 2147483648.0) * 2.0 - 1.0;
        // The band step uses the low value just updated, so these two lines must keep their order.
        low = low + g * band;
        band = band + g * (noise - low - 0.18 * band);
        // Phase is summed sample by sample because f keeps changing; computing it as f times t
        // would make the tone jump.
        phase = phase + f / rate;
        const double tone = 0.25 * std::sin(2.0 * std::numbers::pi * phase);
        const double e = std::pow(std::sin(std::numbers::pi * p), 0.6) * std::exp(-t / 0.9);
        out[i] = static_cast<float>((tone * std::min(std::fabs(band), 1.0) + 0.9 * band) * e);
    }
    return out;
}

std::vector<float> bleep_boing_samples(double rate, std::size_t count) {
    double phase = 0.0;
    return bleep_tone(0, count, rate, phase);
}

std::vector<float> bleep_quack_samples(double rate, std::size_t count) {
    struct Resonator {
        double a1, a2, gain, y1 = 0, y2 = 0;
        double run(double x) {
            const double y = a1 * y1 - a2 * y2 + gain * x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    // Each resonator is a two-pole filter tuned to the frequency in its name: a2 is the square of
    // the pole radius (0.92 squared is 0.8464) and a1 carries the angle, 2 pi times 900 / rate for
    // the first.
    Resonator r900{2 * 0.92 * std::cos(5654.8667764616275 / rate), 0.8464, 0.08};
    Resonator r1700{2 * 0.93 * std::cos(10681.415022205296 / rate), 0.8649, 0.07};
    Resonator r2600{2 * 0.94 * std::cos(16336.281798666923 / rate), 0.8836, 0.06};
    std::vector<float> out(count);
    double phi = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A quack repeats every 0.36 s: 0.24 s of sound, then 0.12 s of silence.
        const double v = std::fmod(static_cast<double>(i) / rate, 0.36);
        double x = 0;
        const bool sounding = v < 0.24;
        const double p = v / 0.24;
        if (sounding) {
            phi += (420.0 - 190.0 * p + 14.0 * std::sin(238.76104167282426 * v)) / rate;
            phi -= std::trunc(phi);
            x = 2 * phi - 1 + 0.25 * std::sin(phi * 19.477874452256717 * 9);
        }
        // The filters also run through the gap, on zero input, so their ringing dies down before
        // the next quack.
        const double y9 = r900.run(x), y17 = r1700.run(x), y26 = r2600.run(x);
        out[i] = sounding ? static_cast<float>((1 - p * p * p) * std::min(v / 0.012, 1.0) *
                                               (0.75 + 0.25 * std::exp(-v / 0.1)) * (0.45 * y26 + 0.8 * y17 + y9))
                          : 0.0f;
    }
    return out;
}

std::vector<float> bleep_sound(std::uint8_t kind, std::uint32_t rate, double seconds) {
    const double nd = std::round(std::max(seconds, 0.0) * static_cast<double>(rate));
    const std::size_t n = nd >= 1.8e19 ? SIZE_MAX : static_cast<std::size_t>(nd);
    const double fs = rate;
    if (kind == 1) return std::vector<float>(n, 0.0f);
    std::vector<float> s;
    switch (kind) {
    case 2: s = bleep_boing_samples(fs, n); break;
    case 3: s = bleep_quack_samples(fs, n); break;
    case 4: s = record_scratch_samples(fs, n); break;
    default:
        s.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            s[i] = static_cast<float>(std::sin(static_cast<double>(i) * 6283.185307179586 / fs));
    }
    float peak = 0;
    for (float v : s)
        if (!std::isnan(v)) peak = std::max(peak, std::fabs(v));
    // Near-silent sound is left unscaled, which also avoids dividing by zero.
    if (peak > 0.000001f) {
        const float k = 0.2512f / peak;
        for (float& v : s) v *= k;
    }
    // 6 ms is 288 samples at 48 kHz. Half the sound is the upper limit, so the two ramps never
    // overlap, and the minimum of 1 keeps the division below valid.
    const std::size_t fade =
        std::max<std::size_t>(std::min<std::size_t>(n / 2, static_cast<std::size_t>(std::floor(fs * 0.006))), 1);
    // The bound by n matters for an empty sound, where fade is still 1 and n - 1 would wrap
    // around.
    for (std::size_t i = 0; i < std::min(n, fade); ++i) {
        const auto g = static_cast<float>(
            0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(fade)));
        s[i] *= g;
        s[n - 1 - i] *= g;
    }
    // Must follow the scaling, which can create NaN itself: an infinite peak makes k zero, and
    // infinity times zero is NaN.
    for (float& v : s)
        if (!std::isfinite(v)) v = 0.0f;
    return s;
}

}  // namespace media
