/*
 * Finds the shift between two mono signals by correlating them through an FFT. The highest value
 * among the lags with enough overlap wins, is refined between samples by a parabola and is rated
 * against the average size of the correlation over those lags.
 */
#include "media/sync.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "media/audio_helpers.hpp"
#include "media/denoise_fft.hpp"

namespace media {

namespace {

std::size_t sync_pow2_at_least(std::size_t v) {
    std::size_t n = 1;
    while (n < v) n <<= 1;
    return n;
}

std::vector<std::complex<float>> sync_spectrum(std::span<const float> x, const ComplexFft& fft) {
    float sum = 0.0f;
    for (float v : x) sum += v;
    // Without the mean removed, a constant offset in both signals would correlate at every lag.
    // The rest of the buffer stays zero as padding.
    const float mean = sum / static_cast<float>(x.size());
    std::vector<std::complex<float>> buf(fft.size());
    for (std::size_t i = 0; i < x.size(); ++i) buf[i] = {x[i] - mean, 0.0f};
    fft.forward(buf);
    return buf;
}

}  // namespace

std::optional<SyncMatch> align_audio_by_correlation(std::span<const float> first, std::span<const float> second,
                                                    std::uint32_t rate) {
    const std::size_t min_overlap = rate / 4;
    // The tests for empty input still matter at rates below 4, where min_overlap is 0.
    if (first.size() < min_overlap || second.size() < min_overlap || first.empty() || second.empty())
        return std::nullopt;
    // Room for both lengths keeps the circular correlation from folding positive lags onto
    // negative ones.
    const std::size_t n = sync_pow2_at_least(first.size() + second.size());
    const auto fft = ComplexFft::of_size(n);
    auto a = sync_spectrum(first, *fft);
    auto b = sync_spectrum(second, *fft);
    a = cross_spectrum_sync(a, b, 0, n);
    fft->inverse(a);
    std::vector<float> r(n);
    for (std::size_t k = 0; k < n; ++k) r[k] = a[k].real() / static_cast<float>(n);

    const auto len_a = static_cast<std::int64_t>(first.size());
    const auto len_b = static_cast<std::int64_t>(second.size());
    const auto overlap = static_cast<std::int64_t>(min_overlap);
    std::size_t best = 0;
    bool have = false;
    double abs_sum = 0;
    std::uint64_t searched = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // The upper half of the bins holds negative lags: with n = 8, bin 7 is lag -1.
        const std::int64_t lag =
            k <= n / 2 ? static_cast<std::int64_t>(k) : static_cast<std::int64_t>(k) - static_cast<std::int64_t>(n);
        // Skips shifts that leave under a quarter second in common, where a few samples could
        // match by chance. One second against one second at 8000 searches lags from -6000 to 6000.
        if (lag > len_a - overlap || -lag > len_b - overlap) continue;
        if (!have || r[k] > r[best]) {
            best = k;
            have = true;
        }
        abs_sum += std::fabs(static_cast<double>(r[k]));
        ++searched;
    }
    if (!have) return std::nullopt;
    // The vertex of the parabola through the peak and its neighbours: 1, 3, 2 gives d = -3 and
    // delta = 1/6. The modulo lets bin 0 use bin n - 1 as its left neighbour; a flat top keeps
    // delta at 0.
    const float y0 = r[(best + n - 1) % n], y1 = r[best], y2 = r[(best + 1) % n];
    const float d = y0 - 2.0f * y1 + y2;
    float delta = 0.0f;
    if (std::fabs(d) > 1e-12f) delta = std::clamp(0.5f * (y0 - y2) / d, -0.5f, 0.5f);
    const std::int64_t lag = best <= n / 2 ? static_cast<std::int64_t>(best)
                                           : static_cast<std::int64_t>(best) - static_cast<std::int64_t>(n);
    SyncMatch m;
    m.offset_seconds = (static_cast<double>(lag) + static_cast<double>(delta)) / static_cast<double>(rate);
    const double mean = abs_sum / static_cast<double>(searched);
    // How far the peak stands above the mean magnitude; near-silent input gives 0 rather than a
    // division by almost nothing.
    m.confidence = mean > 1e-9 ? static_cast<float>(static_cast<double>(r[best]) / mean) : 0.0f;
    return m;
}

}  // namespace media
