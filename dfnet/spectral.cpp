/*
 * Moves audio between overlapping windowed frames and spectra, and derives normalised features and
 * a gain correction from those spectra. SpectralState::create comes first, since it sets up the
 * window, band widths, overlap memories and plans that the frame functions read. analyse_frame and
 * synthesise_frame each advance their memory by one hop per call, so a state serves one stream
 * with its frames in order. The init functions seed the running means that erb_features and
 * complex_features update; while those are empty, the features stay unnormalised. States of equal
 * transform size share their plans through a locked cache.
 */
#include "dfnet/spectral.hpp"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace dfnet {

// FFTW planning is not thread-safe; executing a finished plan on new arrays is.
struct FftPlans {
    std::uint64_t n = 0;
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
    // Either plan may be null when planning failed halfway and the half-built object is being
    // dropped.
    ~FftPlans() {
        if (forward) fftwf_destroy_plan(forward);
        if (inverse) fftwf_destroy_plan(inverse);
    }
};

namespace {

std::mutex g_plan_mutex;

std::shared_ptr<const FftPlans> spectral_plans_for(std::uint64_t n) {
    static std::once_flag threads_once;
    // Other folders plan FFTW transforms too; this makes the planner safe across all of them.
    std::call_once(threads_once, [] { fftwf_make_planner_thread_safe(); });
    std::lock_guard lock(g_plan_mutex);
    // Weak pointers let the plans go with the last state that uses them; the expired entry stays
    // and is filled again on the next request.
    static std::map<std::uint64_t, std::weak_ptr<const FftPlans>> cache;
    if (auto p = cache[n].lock()) return p;
    auto plans = std::make_shared<FftPlans>();
    plans->n = n;
    const int len = static_cast<int>(n);
    // These buffers serve planning only, since later runs pass their own arrays. FFTW_ESTIMATE
    // does not read or write them, so they need no initial values.
    auto* real = static_cast<float*>(fftwf_malloc(sizeof(float) * n));
    auto* cplx = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (n / 2 + 1)));
    // FFTW_UNALIGNED is needed because the plans later run on vectors and caller spans, which may
    // be less aligned than fftwf_malloc memory.
    plans->forward = fftwf_plan_dft_r2c_1d(len, real, cplx, FFTW_ESTIMATE | FFTW_UNALIGNED);
    plans->inverse = fftwf_plan_dft_c2r_1d(len, cplx, real, FFTW_ESTIMATE | FFTW_UNALIGNED);
    fftwf_free(real);
    fftwf_free(cplx);
    if (!plans->forward || !plans->inverse) throw Fault("FFT forward failed");
    cache[n] = plans;
    return plans;
}

}  // namespace

SpectralState SpectralState::create(std::uint64_t sr, std::uint64_t fft_size, std::uint64_t hop_size,
                                    std::uint64_t nb_erb, std::uint64_t min_nb_erb_freqs) {
    // Keeps the overlap at least one hop long; the unsigned subtraction m - hop in
    // synthesise_frame relies on this.
    if (hop_size * 2 > fft_size) throw Fault("assertion failed: hop_size * 2 <= fft_size");
    SpectralState s;
    s.sample_rate = sr;
    s.hop_size = hop_size;
    s.fft_size = fft_size;
    s.freq_bins = fft_size / 2 + 1;
    s.window.resize(fft_size);
    const double h = static_cast<double>(fft_size / 2);
    const double half_pi = 1.5707963267948966;
    for (std::uint64_t n = 0; n < fft_size; ++n) {
        // The window is sin(pi/2 * sin^2(x)). Points half a frame apart have squares that add up
        // to 1, so windowing once in analysis and once in synthesis restores the level when the
        // hop is half the frame.
        const double a = std::sin(((static_cast<double>(n) + 0.5) * half_pi) / h);
        s.window[n] = static_cast<float>(std::sin(a * (a * half_pi)));
    }
    const float f = static_cast<float>(fft_size * fft_size);
    const float d = static_cast<float>(2 * hop_size);
    // Equals 2 * hop_size / fft_size^2. For a frame of 960 and a hop of 480 that is 1/960, which
    // cancels the factor of 960 that FFTW's unscaled forward and inverse pair brings in.
    s.window_norm = 1.0f / (f / d);
    s.erb_widths = erb_band_widths(sr, fft_size, nb_erb, min_nb_erb_freqs);
    s.analysis_memory.assign(fft_size - hop_size, 0.0f);
    s.synthesis_memory.assign(fft_size - hop_size, 0.0f);
    s.plans = spectral_plans_for(fft_size);
    return s;
}

void SpectralState::init_erb_norm() {
    const std::size_t n = erb_widths.size();
    erb_norm_state.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        erb_norm_state[i] = -60.0f - static_cast<float>(i) * (30.0f / static_cast<float>(n - 1));
}

void SpectralState::init_spec_norm(std::uint64_t nb_df) {
    spec_norm_state.resize(nb_df);
    // Starting means fall evenly from 0.001 to 0.0001. Being above zero, they keep the division in
    // complex_features finite on a silent first frame.
    for (std::uint64_t i = 0; i < nb_df; ++i)
        spec_norm_state[i] = 0.001f - static_cast<float>(i) * (0.0009f / static_cast<float>(nb_df - 1));
}

void analyse_frame(std::span<const float> input, std::span<Complex> output, SpectralState& st) {
    const std::size_t n = st.fft_size, hop = st.hop_size, m = n - hop;
    if (output.size() != st.freq_bins || input.size() < hop) throw Fault("FFT forward failed");
    std::vector<float> frame(n);
    // The frame is the remembered m samples followed by one hop of new input. Input past the first
    // hop is ignored.
    for (std::size_t i = 0; i < m; ++i) frame[i] = st.analysis_memory[i] * st.window[i];
    for (std::size_t i = 0; i < hop; ++i) frame[m + i] = input[i] * st.window[m + i];
    // Drops the oldest hop from the memory. When m equals hop the new input replaces the whole
    // memory, so no shift is needed.
    if (m > hop)
        std::copy(st.analysis_memory.begin() + static_cast<std::ptrdiff_t>(hop), st.analysis_memory.end(),
                  st.analysis_memory.begin());
    std::copy(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(hop),
              st.analysis_memory.end() - static_cast<std::ptrdiff_t>(hop));
    fftwf_execute_dft_r2c(st.plans->forward, frame.data(), reinterpret_cast<fftwf_complex*>(output.data()));
    // The whole scaling is done here, so synthesise_frame applies none.
    for (auto& c : output) c = Complex(c.real() * st.window_norm, c.imag() * st.window_norm);
}

void synthesise_frame(std::span<Complex> spectrum, std::span<float> output, SpectralState& st) {
    const std::size_t n = st.fft_size, hop = st.hop_size, m = n - hop, s = m - hop;
    if (spectrum.size() != st.freq_bins || output.size() < hop) throw Fault("Error during fft_inverse: wrong length");
    // The transform treats the first and last bins as real.
    spectrum.front() = Complex(spectrum.front().real(), 0.0f);
    spectrum.back() = Complex(spectrum.back().real(), 0.0f);
    std::vector<float> x(n);
    // This inverse transform may overwrite its input, so the caller must not rely on the spectrum
    // afterwards.
    fftwf_execute_dft_c2r(st.plans->inverse, reinterpret_cast<fftwf_complex*>(spectrum.data()), x.data());
    for (std::size_t i = 0; i < n; ++i) x[i] *= st.window[i];
    // Must run before the memory is shifted, as its first hop holds the earlier frames' share of
    // this output.
    for (std::size_t i = 0; i < hop; ++i) output[i] = x[i] + st.synthesis_memory[i];
    if (m > hop)
        std::copy(st.synthesis_memory.begin() + static_cast<std::ptrdiff_t>(hop), st.synthesis_memory.end(),
                  st.synthesis_memory.begin());
    for (std::size_t i = 0; i < s; ++i) st.synthesis_memory[i] += x[hop + i];
    // The last hop is assigned rather than added, because after the shift those slots still hold
    // old values. With a frame of 960 and a hop of 240, the first 480 slots add up and the last
    // 240 are set.
    for (std::size_t i = 0; i < hop; ++i) st.synthesis_memory[s + i] = x[m + i];
}

// Places band edges evenly on a logarithmic ERB scale, turns them into bin numbers and returns the
// differences as widths. The widths are then made to add up to fft_size / 2 + 1, so the bands
// cover the spectrum without gaps.
std::vector<std::uint64_t> erb_band_widths(std::uint64_t sr, std::uint64_t fft_size, std::uint64_t nb_erb,
                                           std::uint64_t min_nb_erb_freqs) {
    const float nyq = static_cast<float>(sr / 2);
    const float width_hz = static_cast<float>(sr) / static_cast<float>(fft_size);
    const float step = std::log(1.0f + nyq / 228.84552f) * 9.265f / static_cast<float>(nb_erb);
    std::vector<std::uint64_t> widths;
    std::int64_t prev = 0, over = 0;
    const auto min_freqs = static_cast<std::int64_t>(min_nb_erb_freqs);
    for (std::uint64_t i = 1; i <= nb_erb; ++i) {
        float f = static_cast<float>(i) * step;
        f = f + 0.0f;
        f = f / 9.265f;
        f = std::exp(f);
        f = f + -1.0f;
        f = f * 228.84552f;
        f = f / width_hz;
        float r = std::round(f);
        const std::int64_t fb = r < 0 ? 0 : static_cast<std::int64_t>(r);
        std::int64_t n = static_cast<std::int32_t>(fb - prev - over);
        if (n < min_freqs) {
            // Bins lent to a narrow band are taken back from the next one. At 48000 Hz with a 960
            // frame, 32 bands and a minimum of 2, the first edges round to 1 and 2: band one has 1
            // bin, gets 2 and owes 1; band two has 2 - 1 - 1 = 0, gets 2 and owes 2.
            over = min_freqs - n;
            n = min_freqs;
        } else {
            over = 0;
        }
        widths.push_back(static_cast<std::uint64_t>(n));
        prev = fb;
    }
    if (widths.empty()) return widths;
    // The edges end at bin fft_size / 2, so the last band takes the one extra bin there.
    widths.back() += 1;
    std::uint64_t sum = 0;
    for (auto w : widths) sum += w;
    const std::uint64_t want = fft_size / 2 + 1;
    // Settles what is still owed or lost to rounding in the last band.
    if (sum != want) widths.back() = widths.back() + want - sum;
    return widths;
}

void erb_features(SpectralState& st, std::span<const Complex> spectrum, float alpha, std::span<float> output) {
    std::fill(output.begin(), output.end(), 0.0f);
    const std::size_t bands = std::min(st.erb_widths.size(), output.size());
    std::size_t first = 0;
    for (std::size_t b = 0; b < bands; ++b) {
        const std::size_t w = st.erb_widths[b];
        // An empty band is passed over to avoid dividing by zero; its power stays 0.
        if (w == 0) continue;
        if (first + w > spectrum.size()) throw Fault("index out of bounds: the spectrum is shorter than the ERB bands");
        const float k = 1.0f / static_cast<float>(w);
        for (std::size_t j = first; j < first + w; ++j) {
            const Complex c = spectrum[j];
            output[b] += (c.real() * c.real() + c.imag() * c.imag()) * k;
        }
        first += w;
    }
    // The small offset keeps the logarithm finite, so silence reads as -100 dB.
    for (auto& v : output) v = 10.0f * std::log10(v + 1e-10f);
    const std::size_t norm = std::min(output.size(), st.erb_norm_state.size());
    for (std::size_t b = 0; b < norm; ++b) {
        const float v = output[b];
        // With alpha 0.99, a mean of -60 and a band at -20 dB, the mean moves to -59.6 and the
        // feature is 39.6 / 40 = 0.99. The mean is updated before it is subtracted.
        const float s = st.erb_norm_state[b] * alpha + v * (1.0f - alpha);
        st.erb_norm_state[b] = s;
        output[b] = (v - s) / 40.0f;
    }
}

void complex_features(SpectralState& st, std::span<const Complex> spectrum, std::uint64_t nb_df, float alpha,
                      std::span<Complex> output) {
    if (spectrum.size() < nb_df || output.size() != nb_df)
        throw Fault("index out of bounds: the complex feature row does not match nb_df");
    std::copy(spectrum.begin(), spectrum.begin() + static_cast<std::ptrdiff_t>(nb_df), output.begin());
    const std::size_t n = std::min<std::size_t>(nb_df, st.spec_norm_state.size());
    for (std::size_t i = 0; i < n; ++i) {
        const float m = std::hypot(output[i].real(), output[i].imag());
        const float s = st.spec_norm_state[i] * alpha + m * (1.0f - alpha);
        st.spec_norm_state[i] = s;
        // Dividing by the root of the mean magnitude scales both parts alike, so the phase is
        // kept.
        const float r = std::sqrt(s);
        output[i] = Complex(output[i].real() / r, output[i].imag() / r);
    }
}

void apply_post_filter(std::span<const Complex> noisy, std::span<Complex> enhanced, float beta) {
    constexpr float eps = 1e-12f;
    constexpr float pi = 3.1415927f;
    // Works on whole groups of four, so up to three values at the end stay as they are: of 481
    // bins, 480 are filtered.
    const std::size_t groups = std::min(noisy.size(), enhanced.size()) / 4;
    for (std::size_t i = 0; i < groups * 4; ++i) {
        const float en = std::abs(enhanced[i]);
        const float nn = std::abs(noisy[i]);
        float g = en / (nn + eps);
        if (std::isnan(g)) g = 1.0f;
        // The upper limit ignores gains above 1; the lower one keeps the sine below from being
        // zero, which would make q 0/0.
        g = std::max(std::min(g, 1.0f), eps);
        const float g_sin = g * std::sin(g * pi * 0.5f);
        const float q = g / g_sin;
        // Bins the network kept stay put and weakened ones drop further. At g = 1, q is 1 and the
        // factor is 1; at g = 0.5, q * q is 2, so beta 0.02 gives 1.02 / 1.04, about 0.98. A beta
        // of 0 changes nothing.
        const float factor = ((1.0f + beta) * g / (1.0f + beta * q * q)) / g;
        enhanced[i] = Complex(enhanced[i].real() * factor, enhanced[i].imag() * factor);
    }
}

}  // namespace dfnet
