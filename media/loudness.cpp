/*
 * Reads the stretch as 48 kHz stereo, runs each channel through the two filters and collects mean
 * squares in 100 ms blocks. After reading, each run of four neighbouring blocks forms one window,
 * and two gates drop the quiet windows before the rest are averaged. All state is local, so calls
 * do not affect each other. Read failures and stop requests return as errors, while too little
 * sound is an empty result.
 */
#include "media/loudness.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "media/audio_reader.hpp"

namespace media {

namespace {

// A biquad in transposed direct form II, one state per channel.
struct LoudnessBiquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x) {
        // The order matters: y needs the old z1, and z1 needs the old z2, so z2 is written last.
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The standard's 48 kHz coefficients: the high-shelf pre-filter and the high-pass.
LoudnessBiquad loudness_shelf() {
    // Ordered b0, b1, b2, a1, a2 with a0 taken as 1. The values hold for 48 kHz only, which is why
    // the reader is opened at that rate.
    return {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
}
LoudnessBiquad loudness_highpass() { return {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621}; }

}  // namespace

MediaResult<std::optional<double>> measure_loudness(const std::filesystem::path& path, double start_seconds,
                                                    double end_seconds, std::optional<float> blend,
                                                    const std::stop_token& stop) {
    auto reader = AudioReader::open(path, 48000);
    if (!reader) return std::unexpected(reader.error());
    if (auto s = reader->seek(std::max(start_seconds, 0.0)); !s) return std::unexpected(s.error());
    const double want_f = std::max(end_seconds - start_seconds, 0.0) * 48000.0;
    // A double of 2^64 or more cannot be cast, so a huge or infinite end becomes "until the file
    // finishes".
    const std::uint64_t want = want_f >= 1.8e19 ? UINT64_MAX : static_cast<std::uint64_t>(want_f);

    LoudnessBiquad shelf[2] = {loudness_shelf(), loudness_shelf()};
    LoudnessBiquad high[2] = {loudness_highpass(), loudness_highpass()};
    std::vector<std::pair<double, double>> blocks;
    double sum[2] = {0, 0};
    std::uint64_t measured = 0, in_block = 0;
    std::vector<float> buf(8192);
    while (measured < want && !reader->is_finished()) {
        if (stop.stop_requested()) return fail(AVERROR_EXIT);
        if (auto r = reader->read(buf); !r) return std::unexpected(r.error());
        for (std::size_t i = 0; i + 1 < buf.size() && measured < want; i += 2, ++measured) {
            // A NaN or infinity would stay in the filter state and spoil every later block, so it
            // counts as silence.
            float l = std::isfinite(buf[i]) ? buf[i] : 0.0f;
            float r = std::isfinite(buf[i + 1]) ? buf[i + 1] : 0.0f;
            if (blend) {
                const float v = l * *blend + r * (1.0f - *blend);
                // Doubling makes up for the half level of both channels: 0.3 and 0.1 at blend 0.5
                // give 0.4.
                l = r = 2.0f * v;
            }
            const float ch[2] = {l, r};
            for (int c = 0; c < 2; ++c) {
                const double y = high[c].run(shelf[c].run(static_cast<double>(ch[c])));
                sum[c] += y * y;
            }
            // 4800 frames are 100 ms. A shorter remainder at the end is never added to the blocks.
            if (++in_block == 4800) {
                blocks.emplace_back(sum[0] / 4800.0, sum[1] / 4800.0);
                sum[0] = sum[1] = 0;
                in_block = 0;
            }
        }
    }
    if (blocks.size() < 4) return std::optional<double>{};
    auto lufs = [](double z) { return -0.691 + 10.0 * std::log10(z); };
    std::vector<double> gated;
    for (std::size_t i = 0; i + 3 < blocks.size(); ++i) {
        double z = 0;
        // Channel powers are added, not averaged; the 0.25 averages over time. Windows start every
        // 100 ms, so neighbours share 300 ms.
        for (std::size_t k = i; k < i + 4; ++k) z += blocks[k].first + blocks[k].second;
        z *= 0.25;
        if (z > 0 && lufs(z) > -70.0) gated.push_back(z);
    }
    if (gated.empty()) return std::optional<double>{};
    double mean = 0;
    for (double z : gated) mean += z;
    mean /= static_cast<double>(gated.size());
    // The second gate depends on the first: a mean of −20 LUFS over the windows that passed sets
    // it at −30.
    const double threshold = lufs(mean) - 10.0;
    double kept = 0;
    std::size_t count = 0;
    for (double z : gated)
        if (lufs(z) > threshold) {
            kept += z;
            ++count;
        }
    if (count == 0) return std::optional<double>{};
    return std::optional<double>(lufs(kept / static_cast<double>(count)));
}

}  // namespace media
