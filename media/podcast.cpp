/*
 * Lines up recordings by their sound and plans which camera to show. The sync signals are mono at
 * 2000 samples a second, and podcast_signal_match finds the lag at which two of them correlate
 * best. The levels are loudness values at 100 a second, which speaker_switch_plan compares across
 * tracks to choose the camera. podcast_sound gathers both kinds in one pass over the file.
 */
#include "media/podcast.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <complex>

#include "media/audio_helpers.hpp"
#include "media/audio_reader.hpp"
#include "media/denoise.hpp"
#include "media/denoise_fft.hpp"

namespace media {

MediaResult<std::vector<float>> podcast_sync_signal(const std::filesystem::path& path) {
    auto reader = AudioReader::open(path, 2000);
    if (!reader) return std::unexpected(reader.error());
    std::vector<float> mono;
    std::vector<float> block(4000);
    while (!reader->is_finished()) {
        if (auto r = reader->read(block); !r) return std::unexpected(r.error());
        downmix_to_mono(mono, block);
        // 1200000 samples at 2000 a second, so only the first ten minutes are used.
        if (mono.size() >= 1200000) break;
    }
    if (mono.size() > 1200000) mono.resize(1200000);
    while (!mono.empty() && mono.back() == 0.0f) mono.pop_back();
    return mono;
}

SignalMatch podcast_signal_match(std::span<const float> a, std::span<const float> b) {
    if (a.empty() || b.empty()) return {};
    // n has room for both signals end to end, so the circular correlation does not fold one lag
    // onto another. Negative lags land at the top: with lengths 5 and 3, n is 8 and lag -1 is read
    // from index 7.
    std::size_t n = 1;
    while (n < a.size() + b.size()) n <<= 1;
    const auto fft = ComplexFft::of_size(n);
    std::vector<std::complex<float>> fa = padded_complex_input(a, n), fb = padded_complex_input(b, n);
    fft->forward(fa);
    fft->forward(fb);
    fa = cross_spectrum_podcast(fa, fb, 0, n);
    fft->inverse(fa);
    const auto la = static_cast<std::int64_t>(a.size()), lb = static_cast<std::int64_t>(b.size());
    // Lags where less than a fifth of the shorter signal overlaps are passed over. With lengths
    // 1000 and 500 the limit is 100: lag 800 overlaps by 200 and counts, lag 950 by 50 and does
    // not.
    const std::int64_t min_overlap = std::min(la, lb) / 5;
    bool have = false;
    std::int64_t best = 0;
    float best_r = 0;
    double sum_abs = 0.0;
    std::uint64_t lags = 0;
    for (std::int64_t lag = -(lb - 1); lag <= la - 1; ++lag) {
        const std::int64_t overlap = std::min(lag + lb, la) - std::max<std::int64_t>(lag, 0);
        if (overlap < min_overlap) continue;
        const auto idx = static_cast<std::size_t>(
            ((lag % static_cast<std::int64_t>(n)) + static_cast<std::int64_t>(n)) % static_cast<std::int64_t>(n));
        const float r = fa[idx].real();
        if (std::isfinite(r)) {
            sum_abs += std::abs(static_cast<double>(r));
            ++lags;
        }
        if (!have || std::strong_order(r, best_r) >= 0) {
            best = lag;
            best_r = r;
            have = true;
        }
    }
    if (!have) return {};
    const double mean_abs = lags > 0 ? sum_abs / static_cast<double>(lags) : 0.0;
    // The peak over the mean absolute correlation, so the score does not grow with the recordings'
    // loudness; it is 0 when the mean is 0 or the peak is not finite.
    const double score = mean_abs > 0.0 && std::isfinite(best_r) ? static_cast<double>(best_r) / mean_abs : 0.0;
    return {static_cast<double>(best) / 2000.0, score};
}

double podcast_signal_offset(std::span<const float> a, std::span<const float> b) {
    return podcast_signal_match(a, b).offset;
}

MediaResult<double> podcast_offset(const std::filesystem::path& first, const std::filesystem::path& second) {
    auto a = podcast_sync_signal(first);
    if (!a) return std::unexpected(a.error());
    auto b = podcast_sync_signal(second);
    if (!b) return std::unexpected(b.error());
    return podcast_signal_offset(*a, *b);
}

MediaResult<std::vector<float>> speaker_levels(const std::filesystem::path& path) {
    auto reader = AudioReader::open(path, 8000);
    if (!reader) return std::unexpected(reader.error());
    std::vector<float> levels;
    std::vector<float> block(16000);
    for (;;) {
        if (auto r = reader->read(block); !r) return std::unexpected(r.error());
        // One block is one second: 8000 stereo frames in 100 steps of 80, each giving the root
        // mean square of the mono mix.
        for (std::size_t step = 0; step < 100; ++step) {
            float sum = 0.0f;
            for (std::size_t f = 0; f < 80; ++f) {
                const std::size_t i = step * 160 + 2 * f;
                const float m = (block[i] + block[i + 1]) * 0.5f;
                sum += m * m;
            }
            levels.push_back(std::sqrt(sum / 80.0f));
        }
        if (reader->is_finished()) break;
    }
    while (!levels.empty() && levels.back() == 0.0f) levels.pop_back();
    return levels;
}

MediaResult<PodcastSound> podcast_sound(const std::filesystem::path& path) {
    // Read at 8000 a second: the levels take 80 frames a step, the sync signal the mean of 4 frames.
    auto reader = AudioReader::open(path, 8000);
    if (!reader) return std::unexpected(reader.error());
    PodcastSound out;
    std::vector<float> block(16000);
    constexpr std::size_t sync_limit = 1200000;
    for (;;) {
        if (auto r = reader->read(block); !r) return std::unexpected(r.error());
        for (std::size_t step = 0; step < 100; ++step) {
            float sum = 0.0f;
            for (std::size_t f = 0; f < 80; ++f) {
                const std::size_t i = step * 160 + 2 * f;
                const float m = (block[i] + block[i + 1]) * 0.5f;
                sum += m * m;
            }
            out.levels.push_back(std::sqrt(sum / 80.0f));
        }
        // Four frames at 8000 a second average to one sample at the 2000 a second that
        // podcast_signal_match divides by. Only the sync signal stops at ten minutes; the levels
        // cover the whole file.
        for (std::size_t q = 0; q < 2000 && out.sync.size() < sync_limit; ++q) {
            float sum = 0.0f;
            for (std::size_t f = 0; f < 4; ++f) sum += (block[q * 8 + 2 * f] + block[q * 8 + 2 * f + 1]) * 0.5f;
            out.sync.push_back(sum * 0.25f);
        }
        if (reader->is_finished()) break;
    }
    while (!out.levels.empty() && out.levels.back() == 0.0f) out.levels.pop_back();
    while (!out.sync.empty() && out.sync.back() == 0.0f) out.sync.pop_back();
    return out;
}

std::vector<SwitchPoint> speaker_switch_plan(const std::vector<std::vector<float>>& tracks,
                                             double shortest_shot_seconds) {
    if (tracks.empty()) return {};
    // Each step is compared across the tracks, so the shortest sets the length, and one empty
    // track leaves no plan.
    std::size_t t_len = SIZE_MAX;
    for (const auto& t : tracks) t_len = std::min(t_len, t.size());
    if (t_len == 0) return {};
    const std::vector<std::vector<float>> smooth = speaker_activity_curves(tracks, t_len);
    auto loudest = [&](std::size_t s) {
        std::size_t best = 0;
        for (std::size_t c = 1; c < smooth.size(); ++c)
            if (std::strong_order(smooth[c][s], smooth[best][s]) >= 0) best = c;
        return best;
    };
    std::vector<SwitchPoint> raw = {{0, loudest(0)}};
    std::size_t current = raw[0].camera;
    for (std::size_t s = 1; s < t_len; ++s) {
        const std::size_t l = loudest(s);
        // A new speaker must be clearly louder, or the plan would flicker between similar levels:
        // against a current 0.2, a level of 0.29 changes nothing and 0.31 switches.
        if (l != current && smooth[l][s] > 0.15f && smooth[l][s] > 1.5f * smooth[current][s]) {
            raw.push_back({s, l});
            current = l;
        }
    }
    // Levels come 100 a second, so 2.5 seconds are 250 steps; a zero, negative or NaN length sets
    // no minimum.
    const double steps_d = std::floor(shortest_shot_seconds * 100.0);
    const std::uint64_t min_steps = steps_d > 0 ? static_cast<std::uint64_t>(steps_d) : 0;
    std::vector<SwitchPoint> kept;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        // A shot lasts until the next raw switch, kept or not. With a minimum of 200, 1200 steps
        // in all and camera 0 at 0, 1 at 300, 0 at 350 and 1 at 900, the shot at 300 lasts 50 and
        // is dropped, the one at 350 is already showing, and the one at 900 stays. The first shot
        // is kept however short.
        const std::uint64_t end = k + 1 < raw.size() ? raw[k + 1].start_step : t_len;
        const std::uint64_t lasts = end - raw[k].start_step;
        if (kept.empty() || (lasts >= min_steps && raw[k].camera != kept.back().camera)) kept.push_back(raw[k]);
    }
    if (!kept.empty()) kept.front().start_step = 0;
    return kept;
}

}  // namespace media
