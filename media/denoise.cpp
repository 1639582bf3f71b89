#include "media/denoise.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <compare>
#include <cstdint>
#include <numbers>

#include "media/audio_helpers.hpp"
#include "media/audio_reader.hpp"
#include "media/denoise_fft.hpp"

namespace media {

std::size_t noise_band_of(float hz) {
    float x = std::log(std::max(hz, 40.0f) / 40.0f) / 6.3099184f;
    x = std::clamp(x, 0.0f, 1.0f);
    const float band = std::round(47.0f * x);
    return std::min<std::size_t>(static_cast<std::size_t>(band), 47);
}

std::vector<float> hann_window_1024() {
    std::vector<float> w(1024);
    for (std::size_t n = 0; n < 1024; ++n)
        w[n] = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(n) / 1024.0f);
    return w;
}

void downmix_to_mono(std::vector<float>& target, std::span<const float> stereo) {
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) target.push_back((stereo[i] + stereo[i + 1]) * 0.5f);
}

namespace {

// One analysis window of the noise learning: the 48 band levels and their sum.
struct NoiseFrame {
    std::vector<float> level;
    float energy = 0;
};

// Streams the analysis windows of the sound from `start_seconds` for `want` mono samples, in order:
// 1024-sample Hann windows every 512 samples, each handed to `each(index, frame)` as soon as its
// samples are read. Only the samples of the window being made are held, however long the sound.
template <class Each>
MediaResult<void> for_each_noise_frame(const std::filesystem::path& path, double start_seconds, std::size_t want,
                                       const std::stop_token& stop, Each&& each) {
    auto reader = AudioReader::open(path, 48000);
    if (!reader) return std::unexpected(reader.error());
    if (auto s = reader->seek(start_seconds); !s) return std::unexpected(s.error());
    const auto window = hann_window_1024();
    const auto fft = ComplexFft::of_size(1024);
    std::vector<std::size_t> band_of_bin(513);
    for (std::size_t j = 0; j <= 512; ++j)
        band_of_bin[j] = noise_band_of(static_cast<float>(j) * 48000.0f * (1.0f / 1024.0f));
    std::vector<float> mono;  // samples from `held_from` on
    std::size_t held_from = 0, total = 0, next = 0, index = 0;
    std::vector<float> block(8192);
    std::vector<std::complex<float>> buf(1024);
    while (total < want && !reader->is_finished()) {
        if (stop.stop_requested()) return fail(AVERROR_EXIT);
        if (auto r = reader->read(block); !r) return std::unexpected(r.error());
        const std::size_t before = mono.size();
        downmix_to_mono(mono, block);
        if (total + (mono.size() - before) > want) mono.resize(before + (want - total));
        total += mono.size() - before;
        // A window starting at `next` is made once the sample after its last one has been read.
        for (; next + 1024 < total; next += 512, ++index) {
            if (stop.stop_requested()) return fail(AVERROR_EXIT);
            const float* samples = mono.data() + (next - held_from);
            for (std::size_t i = 0; i < 1024; ++i) buf[i] = {samples[i] * window[i], 0.0f};
            fft->forward(buf);
            std::vector<float> sum(kNoiseBands, 0.0f), count(kNoiseBands, 0.0f);
            for (std::size_t j = 0; j <= 512; ++j) {
                sum[band_of_bin[j]] += buf[j].real() * buf[j].real() + buf[j].imag() * buf[j].imag();
                count[band_of_bin[j]] += 1.0f;
            }
            NoiseFrame f;
            f.level.resize(kNoiseBands);
            for (std::size_t k = 0; k < kNoiseBands; ++k) {
                f.level[k] = sum[k] / std::max(count[k], 1.0f);
                f.energy += f.level[k];
            }
            each(index, std::move(f));
        }
        if (next - held_from >= 65536) {
            mono.erase(mono.begin(), mono.begin() + static_cast<std::ptrdiff_t>(next - held_from));
            held_from = next;
        }
    }
    return {};
}

}  // namespace

MediaResult<std::vector<float>> learn_noise_profile(const std::filesystem::path& path, double start_seconds,
                                                    double end_seconds, const std::stop_token& stop) {
    const double want_f = std::max(end_seconds - start_seconds, 0.5) * 48000.0;
    const std::size_t want = want_f >= 1.8e19 ? SIZE_MAX : static_cast<std::size_t>(want_f);
    // The profile is the mean of the quietest tenth of the windows. The sound is read twice, so that
    // only each window's energy is kept for the whole length (not its samples): first the energies
    // pick the windows, then the chosen windows' levels are taken.
    std::vector<float> energies;
    auto first = for_each_noise_frame(path, start_seconds, want, stop,
                                      [&](std::size_t, NoiseFrame f) { energies.push_back(f.energy); });
    if (!first) return std::unexpected(first.error());
    std::vector<float> profile(kNoiseBands, 0.0f);
    if (energies.empty()) return profile;
    std::vector<std::uint32_t> order(energies.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::ranges::stable_sort(
        order, [&](std::uint32_t a, std::uint32_t b) { return std::strong_order(energies[a], energies[b]) < 0; });
    const std::size_t q = std::max<std::size_t>(energies.size() / 10, 1);
    std::vector<std::int32_t> rank(energies.size(), -1);
    for (std::size_t i = 0; i < q; ++i) rank[order[i]] = static_cast<std::int32_t>(i);
    energies = {};
    order = {};
    std::vector<std::vector<float>> chosen(q);
    auto second = for_each_noise_frame(path, start_seconds, want, stop, [&](std::size_t i, NoiseFrame f) {
        if (i < rank.size() && rank[i] >= 0) chosen[static_cast<std::size_t>(rank[i])] = std::move(f.level);
    });
    if (!second) return std::unexpected(second.error());
    // Summed in order of quietness, as the windows were ranked.
    for (std::size_t i = 0; i < q; ++i) {
        if (chosen[i].size() != kNoiseBands) return fail(AVERROR_INVALIDDATA);  // the file changed meanwhile
        for (std::size_t k = 0; k < kNoiseBands; ++k) profile[k] += chosen[i][k] / static_cast<float>(q);
    }
    return profile;
}

Denoiser Denoiser::create(const DenoiseSettings& settings, std::uint32_t sample_rate) {
    Denoiser d;
    d.fft_ = ComplexFft::of_size(1024);
    d.window_ = hann_window_1024();
    d.noise_.resize(513);
    // Only the first 48 levels are read; a shorter profile cannot be mapped and changes nothing.
    const bool usable = settings.bands.size() >= kNoiseBands;
    for (std::size_t j = 0; j <= 512; ++j) {
        const float hz = static_cast<float>(sample_rate) * static_cast<float>(j) * (1.0f / 1024.0f);
        d.noise_[j] = usable ? settings.bands[noise_band_of(hz)] : 0.0f;
    }
    d.amount_ = std::isnan(settings.amount) ? 0.0f : std::clamp(settings.amount, 0.0f, 1.0f);
    d.analysis_.assign(1024, 0.0f);
    d.accumulator_.assign(1024, 0.0f);
    d.gains_.assign(513, 1.0f);
    d.smoothed_.assign(513, 0.0f);
    d.hop_input_.reserve(256);
    // 256 zeros already queued: the output lags the input by exactly 1024 samples, the pre-roll the
    // mixer seeks back by, so the cleaned sound lands on its own position.
    d.output_.assign(256, 0.0f);
    d.output_.reserve(512);
    d.spectrum_.resize(1024);
    return d;
}

void Denoiser::process(std::span<float> samples) {
    for (float& x : samples) {
        hop_input_.push_back(std::isfinite(x) ? x : 0.0f);
        if (hop_input_.size() == 256) {
            run_hop();
            hop_input_.clear();
        }
        if (output_head_ < output_.size()) {
            x = output_[output_head_++];
            if (output_head_ == output_.size()) {
                output_.clear();
                output_head_ = 0;
            }
        } else {
            x = 0.0f;
        }
    }
}

void Denoiser::run_hop() {
    std::copy(analysis_.begin() + 256, analysis_.end(), analysis_.begin());
    std::copy(hop_input_.begin(), hop_input_.end(), analysis_.end() - 256);
    for (std::size_t i = 0; i < 1024; ++i) spectrum_[i] = {analysis_[i] * window_[i], 0.0f};
    fft_->forward(spectrum_);
    const std::vector<float> power = power_spectrum(spectrum_, 0, 512);
    const float floor = 0.25f - 0.2f * amount_;
    const float over = 1.0f + 2.5f * amount_;
    for (std::size_t j = 0; j <= 512; ++j) {
        const float before = power[j == 0 ? 0 : j - 1];
        const float after = power[j == 512 ? 512 : j + 1];
        smoothed_[j] = 0.5f * smoothed_[j] + 0.5f * (before + power[j] + after) / 3.0f;
        const float target = std::clamp(1.0f - noise_[j] * over / std::max(smoothed_[j], 1e-12f), floor, 1.0f);
        if (target > gains_[j]) gains_[j] = 0.6f * target + 0.4f * gains_[j];
        else gains_[j] = 0.25f * target + 0.75f * gains_[j];
        spectrum_[j] *= gains_[j];
        if (j >= 1 && j <= 511) spectrum_[1024 - j] *= gains_[j];
    }
    fft_->inverse(spectrum_);
    constexpr float scale = 1.0f / 1536.0f;
    for (std::size_t i = 0; i < 1024; ++i) accumulator_[i] += spectrum_[i].real() * window_[i] * scale;
    output_.insert(output_.end(), accumulator_.begin(), accumulator_.begin() + 256);
    std::copy(accumulator_.begin() + 256, accumulator_.end(), accumulator_.begin());
    std::fill(accumulator_.end() - 256, accumulator_.end(), 0.0f);
}

}  // namespace media
