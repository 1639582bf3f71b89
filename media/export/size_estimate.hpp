#pragma once
// The export panel's size figure: samples of the chosen stretch are encoded with the chosen
// settings and their video packets are added up and projected onto the whole stretch.
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "core/export/settings.hpp"
#include "core/project.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace media {

using PacketList = std::vector<std::pair<double, int64_t>>;  // (seconds from the first packet, bytes)

// Exports start..end of the project without sound into a temporary file and reads its packets back.
[[nodiscard]] std::optional<PacketList> measure_export_sample(const core::Project& project,
                                                              const core::Quality& quality, double start, double end,
                                                              const std::atomic<bool>& stop);

// The projection: a stretch of 12 s or less is measured whole. A longer one is measured in samples of
// 6 s: one at the start and, beyond 24 s, one at 70 % of the way. `measure(start, end)` gives a
// sample's packets; `target` is the encoder's average byte rate (bytes a second) when it keeps one
// (H.264 and HEVC do; ProRes has none).
//
// An average-rate encoder spends its first seconds unevenly (the first key frames far over the
// target, then under it while it catches up) and then holds the whole file near the target, so the
// few seconds of a sample cannot be projected onto the rest. The figure is the stretch at the target
// rate, plus half of what the first sample spent over the target (the real file begins with that
// too and pays it back only slowly). Samples far under the target are pictures too plain to spend
// it: below three quarters of the target, each missing share counts twice, down to the samples' own
// rate. Without a target (ProRes) the samples' rate is projected.
template <class Measure>
[[nodiscard]] std::optional<double> estimate_export_bytes_with(double start, double end, Measure&& measure,
                                                               std::optional<double> target = std::nullopt);

// Opens the project's compound clips up once, then measures as above.
[[nodiscard]] std::optional<double> estimate_export_bytes(const core::Project& project, const core::Quality& quality,
                                                          double start, double end, const std::atomic<bool>& stop);

// Everything the "export-size" thread owns: its own copy of the project, the sending end of the
// channel that carries its one estimate (empty when the measurement failed), the stop flag it shares
// with the panel, the stretch and the quality.
struct SizeEstimateInput {
    core::Project project;
    base::Sender<std::optional<double>> result;
    std::shared_ptr<const std::atomic<bool>> stop;
    double start = 0;
    double end = 0;
    core::Quality quality;
};

// The thread body: lowers its priority, measures, sends the one estimate (a receiver that is gone is
// ignored) and drops its input. Nothing escapes it: a failure is an empty estimate.
void export_size_thread(SizeEstimateInput input);

// Starts export_size_thread on a thread named "export-size"; "start size thread" when it cannot start.
[[nodiscard]] std::expected<base::Thread, std::string> start_export_size_thread(SizeEstimateInput input);

// The figure stored when the measurement failed: max(0, (b − 24,000) × d) with b = 24,000 for sound
// only, else (video bit rate + 192,000) / 8.
[[nodiscard]] double size_estimate_fallback(const core::Project& project, const core::Quality& quality, double start,
                                            double end);

// What the export panel keeps of its size figures: whether it is open, the key of the estimate now
// running and the figures by key.
struct SizeEstimatePanel {
    bool open = false;
    std::optional<std::string> running_key;
    std::map<std::string, double> cache;
};

// Takes an arriving estimate on the UI thread. A closed panel drops it; otherwise the running key is
// cleared and the estimate (or, when the measurement failed, the bit-rate figure) is stored under
// `key`, replacing an earlier one. The caller redraws in both cases.
void apply_size_estimate(SizeEstimatePanel& panel, const core::Project& project, const std::string& key,
                         std::optional<double> estimate, const core::Quality& quality, double start, double end);

[[nodiscard]] double packet_bytes_between(const PacketList& packets, double from, double to);

template <class Measure>
std::optional<double> estimate_export_bytes_with(double start, double end, Measure&& measure,
                                                 std::optional<double> target) {
    constexpr double sample = 6.0;
    const double d = end - start;
    if (d <= 12.0) {
        auto whole = measure(start, end);
        if (!whole) return std::nullopt;
        return packet_bytes_between(*whole, -0.000001, 1e300);
    }
    auto first = measure(start, start + sample);
    if (!first) return std::nullopt;
    const double first_bytes = packet_bytes_between(*first, -0.000001, 1e300);
    double rate = first_bytes / sample;
    if (d > 24.0) {
        const double s2 = start + 0.7 * (d - sample);
        auto second = measure(s2, s2 + sample);
        if (!second) return std::nullopt;
        rate = (rate + packet_bytes_between(*second, -0.000001, 1e300) / sample) / 2.0;
    }
    if (!target || !(*target > 0.0)) return d * rate;
    const double share = rate / *target;
    const double spent = share >= 0.75 ? 1.0 : std::max(share, 1.0 - 2.0 * (0.75 - share));
    const double overspent = std::max(0.0, first_bytes - *target * sample);
    return d * *target * spent + 0.5 * overspent;
}

}  // namespace media
