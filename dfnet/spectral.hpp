#pragma once
// The network's signal layer: windowed analysis of one hop into a spectrum, overlap-add
// synthesis back, the ERB band layout, the encoder's two input features and the post filter.
#include <complex>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace dfnet {

using Complex = std::complex<float>;

// An internal inconsistency of the network layer; caught at the layer's public edge and
// reported as a fault of the calling job.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct FftPlans;  // FFTW plans of one transform length, shared read-only

struct SpectralState {
    std::uint64_t sample_rate = 0;
    std::uint64_t hop_size = 0;
    std::uint64_t fft_size = 0;
    std::uint64_t freq_bins = 0;
    std::vector<float> window;
    float window_norm = 0;
    std::vector<std::uint64_t> erb_widths;
    std::vector<float> analysis_memory;
    std::vector<float> synthesis_memory;
    std::shared_ptr<const FftPlans> plans;
    std::vector<float> erb_norm_state;
    std::vector<float> spec_norm_state;

    // Throws Fault "assertion failed: hop_size * 2 <= fft_size" when the hop is too long.
    [[nodiscard]] static SpectralState create(std::uint64_t sr, std::uint64_t fft_size, std::uint64_t hop_size,
                                              std::uint64_t nb_erb, std::uint64_t min_nb_erb_freqs);
    void init_erb_norm();
    void init_spec_norm(std::uint64_t nb_df);
};

void analyse_frame(std::span<const float> input, std::span<Complex> output, SpectralState& state);
void synthesise_frame(std::span<Complex> spectrum, std::span<float> output, SpectralState& state);
[[nodiscard]] std::vector<std::uint64_t> erb_band_widths(std::uint64_t sr, std::uint64_t fft_size, std::uint64_t nb_erb,
                                                         std::uint64_t min_nb_erb_freqs);
void erb_features(SpectralState& state, std::span<const Complex> spectrum, float alpha, std::span<float> output);
void complex_features(SpectralState& state, std::span<const Complex> spectrum, std::uint64_t nb_df, float alpha,
                      std::span<Complex> output);
void apply_post_filter(std::span<const Complex> noisy, std::span<Complex> enhanced, float beta);

}  // namespace dfnet
