#pragma once
// Short lists the audio side builds around its signal processing: one channel of a stereo
// buffer, cross-spectra, padded transform inputs, speaker activity, band gains, power spectra
// and a synthesised bleep tone.
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace media {

using Complex = std::complex<float>;

enum class StereoSide { left, right };
// Samples of one side for frames [first, last) of an interleaved stereo buffer.
[[nodiscard]] std::vector<float> stereo_channel(std::span<const float> interleaved, StereoSide side, size_t first,
                                                size_t last);
// Phase transform X·conj(Y) / (|·| + 1e-6); bins with |·| <= 1e-9 give 0.
[[nodiscard]] std::vector<Complex> cross_spectrum_sync(std::span<const Complex> x, std::span<const Complex> y,
                                                       size_t first, size_t last);
// X·conj(Y) / max(|·|, 1e-9).
[[nodiscard]] std::vector<Complex> cross_spectrum_podcast(std::span<const Complex> x, std::span<const Complex> y,
                                                          size_t first, size_t last);
[[nodiscard]] std::vector<Complex> padded_complex_input(std::span<const float> samples, size_t n);
// Per track, the mean loudness (normalised by its 90th percentile) over up to 50 frames either side.
[[nodiscard]] std::vector<std::vector<float>> speaker_activity_curves(const std::vector<std::vector<float>>& envelopes,
                                                                      size_t frames);
[[nodiscard]] std::vector<float> power_spectrum(std::span<const Complex> spectrum, size_t first, size_t last);
// Samples [first, last) of the bleep tone; `phase` carries over between blocks.
[[nodiscard]] std::vector<float> bleep_tone(uint64_t first, uint64_t last, double rate, double& phase);
// The band of a bin (exposed for the noise reducer's own tables).
[[nodiscard]] size_t band_of_bin(size_t bin, double sample_rate);

}  // namespace media
