#include "media/beats.hpp"

#include "media/audio_reader.hpp"

#include <algorithm>
#include <cmath>

namespace media {

namespace beats_detail {

// How many 512-sample windows (hop 256) the analysis takes from `count` samples.
size_t window_count(size_t count) { return count < 512 ? 0 : (count - 512) / 256; }

// The log energy of the 512 samples from `first` on.
float window_energy(const float* first) {
    float sum = 0.0f;
    for (size_t k = 0; k < 512; ++k) sum += first[k] * first[k];
    return std::log(sum / 512.0f + 1e-9f);
}

// The beats from the windows' log energies (E), one every 256 samples.
BeatAnalysis beats_from_energies(const std::vector<float>& E, uint32_t rate) {
    BeatAnalysis none;
    const size_t F = E.size();
    if (F < 16 || rate == 0) return none;
    std::vector<float> X(F, 0.0f), N(F);
    for (size_t i = 1; i < F; ++i) X[i] = std::max(E[i] - E[i - 1], 0.0f);
    for (size_t i = 0; i < F; ++i) {
        const size_t lo = i >= 8 ? i - 8 : 0, hi = std::min(F, i + 8);
        float sum = 0.0f;
        for (size_t j = lo; j < hi; ++j) sum += X[j];
        N[i] = std::max(X[i] - sum / float(hi - lo), 0.0f);
    }
    const double h = 256.0 / rate;
    const size_t lmin = std::max<size_t>(size_t(std::floor(0.3 / h)), 1);
    const size_t lmax = std::min<size_t>(size_t(std::ceil(1.0 / h)), F / 2);
    if (lmin > lmax) return none;
    size_t best = 0;
    double best_score = 0.0;
    for (size_t L = lmin; L <= lmax; ++L) {
        double A = 0.0;
        for (size_t i = 0; i + L < F; ++i) A += double(N[i] * N[i + L]);
        const double z = std::log2((60.0 / (double(L) * h)) / 120.0) / 0.9;
        const double score = A / double(F - L) * std::exp(-0.5 * z * z);
        if (score > best_score) {
            best_score = score;
            best = L;
        }
    }
    if (best == 0) return none;
    auto interp = [&](double x) {
        const size_t f = size_t(std::floor(x));
        const double a = N[f], b = f + 1 < F ? N[f + 1] : N[f];
        return a + (x - double(f)) * (b - a);
    };
    double P = double(best);
    double best_s = -1.0;
    for (int k = -10; k <= 10; ++k) {
        const double cand = double(best) + 0.05 * k;
        double S = 0.0;
        for (size_t j = 0; double(j) + 4 * cand < double(F) - 1; ++j) S += N[j] * interp(double(j) + 4 * cand);
        if (S > best_s) {
            best_s = S;
            P = cand;
        }
    }
    size_t phase = 0;
    double best_phase = 0.0;
    for (size_t phi = 0; phi < size_t(std::ceil(P)); ++phi) {
        double sum = 0.0;
        for (size_t m = 0;; ++m) {
            const double pos = std::trunc(double(phi) + double(m) * P);
            if (pos >= double(F)) break;
            sum += N[size_t(pos)];
        }
        if (sum > best_phase) {
            best_phase = sum;
            phase = phi;
        }
    }
    double total = 0.0;
    for (float v : N) total += v;
    const double mean = total / double(F);
    const long R = long(std::trunc(std::max(P / 10.0, 1.0)));
    BeatAnalysis out;
    double p = double(phase);
    double prev = -1.0;
    while (std::round(p) < double(F)) {
        const long c = long(std::round(p));
        const long lo = std::max(c - R, 0L), hi = std::min(c + R, long(F) - 1);
        long at = lo;
        for (long i = lo; i <= hi; ++i)
            if (N[size_t(i)] >= N[size_t(at)]) at = i;
        // Snap to a strong onset, but never back to or behind the previous beat: the grid must
        // always move forward, also at rates where a period is shorter than the search radius.
        if (double(N[size_t(at)]) > 2.0 * mean && double(at) > prev) p = double(at);
        out.beats.push_back((p * 256.0 + 512.0 - 128.0) / rate);
        prev = p;
        p += P;
    }
    out.tempo = 60.0 / (h * P);
    return out;
}

}  // namespace beats_detail

BeatAnalysis detect_beats(std::span<const float> samples, uint32_t rate) {
    const size_t F = beats_detail::window_count(samples.size());
    if (F < 16 || rate == 0) return {};
    std::vector<float> E(F);
    for (size_t i = 0; i < F; ++i) E[i] = beats_detail::window_energy(samples.data() + 256 * i);
    return beats_detail::beats_from_energies(E, rate);
}

MediaResult<BeatAnalysis> detect_beats_in_file(const std::filesystem::path& path, double seconds,
                                               const std::stop_token& stop) {
    auto reader = AudioReader::open(path, 11025);
    if (!reader) return std::unexpected(reader.error());
    const size_t want = size_t(std::max(seconds, 0.0) * 11025.0);
    // Each window's energy is taken as soon as its samples are read, so only the samples of the windows
    // not yet taken are held (`held` starts at window E.size()), not the whole sound.
    std::vector<float> E, held, block(22050);
    size_t taken = 0;
    while (taken < want && !reader->is_finished()) {
        if (stop.stop_requested()) return fail(AVERROR_EXIT);
        auto got = reader->read_some(block);
        if (!got) return std::unexpected(got.error());
        for (size_t i = 0; i + 1 < *got && taken < want; i += 2, ++taken)
            held.push_back((block[i] + block[i + 1]) * 0.5f);
        size_t from = 0;
        for (; from + 512 <= held.size(); from += 256) E.push_back(beats_detail::window_energy(held.data() + from));
        held.erase(held.begin(), held.begin() + std::ptrdiff_t(from));
    }
    // The last whole window is left out, as detect_beats leaves it out.
    E.resize(std::min(E.size(), beats_detail::window_count(taken)));
    return beats_detail::beats_from_energies(E, 11025);
}

}  // namespace media
