#pragma once
// Classic background-noise reduction: a noise profile of 48 band levels learned from a quiet
// stretch, and a streaming spectral-gain filter for one channel.
#include <complex>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stop_token>
#include <vector>

#include "media/ffmpeg.hpp"

namespace media {

class ComplexFft;

inline constexpr std::size_t kNoiseBands = 48;

struct DenoiseSettings {
    std::vector<float> bands;  // the noise profile, 48 values
    float amount = 0;          // strength, 0..1
};

[[nodiscard]] std::size_t noise_band_of(float hz);
[[nodiscard]] std::vector<float> hann_window_1024();
// Appends (left + right) × 0.5 for each stereo frame.
void downmix_to_mono(std::vector<float>& target, std::span<const float> stereo);

// A stop request ends the reading or the listening early with AVERROR_EXIT.
[[nodiscard]] MediaResult<std::vector<float>> learn_noise_profile(const std::filesystem::path& path,
                                                                  double start_seconds, double end_seconds,
                                                                  const std::stop_token& stop = {});

class Denoiser {
public:
    // A profile of fewer than 48 values is ignored (the filter then changes nothing); past 48, the
    // rest is not read.
    [[nodiscard]] static Denoiser create(const DenoiseSettings& settings, std::uint32_t sample_rate);
    // Filters one channel in place; each output sample is the input from 1024 samples before.
    void process(std::span<float> samples);

private:
    void run_hop();

    std::shared_ptr<const ComplexFft> fft_;
    std::vector<float> window_;
    std::vector<float> noise_;
    float amount_ = 0;
    std::vector<float> analysis_;
    std::vector<float> accumulator_;
    std::vector<float> gains_;
    std::vector<float> smoothed_;
    std::vector<float> hop_input_;
    std::vector<float> output_;  // finished samples, read from output_head_
    std::size_t output_head_ = 0;
    std::vector<std::complex<float>> spectrum_;
};

}  // namespace media
