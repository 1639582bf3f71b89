#pragma once
// The export panel's size figure. An encoder that keeps an average rate (H.264, HEVC) writes what it
// does over the whole stretch: it holds the rate where the pictures can spend it, leaves it where they
// are plain, and spends what a plain part left on the pictures after it. So the stretch is exported
// whole, at smaller frames and the same rate for each pixel, which follow the same course in a
// fraction of the time. ProRes, without a rate, is measured in samples at the export's own size.
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "core/export/settings.hpp"
#include "core/project.hpp"
#include "media/export/encoder.hpp"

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

// Exports start..end of the project's picture (no sound) into a temporary file at `quality`, with the
// video rate `bitrate` in place of the quality's own when given, and reads its packets back; the
// encoder's quantizers are counted into `quantizers` when given.
[[nodiscard]] std::optional<PacketList> measure_export_sample(const core::Project& project,
                                                              const core::Quality& quality, double start, double end,
                                                              const std::atomic<bool>& stop,
                                                              std::optional<std::uint64_t> bitrate = std::nullopt,
                                                              std::shared_ptr<QuantizerTally> quantizers = nullptr);

// Frames × pixels the finer size trial of an average-rate export encodes at most (above its floor):
// 45.6 s of 384×682 at 30 fps, a few seconds' work. A stretch within it is exported at its own size.
inline constexpr double kSizeTrialBudget = 45.6 * 30.0 * 384.0 * 682.0;
// The finer trial's frame never gets a shorter side than this, nor the coarser one than half of it:
// on smaller frames a picture's detail is averaged away and the trials stop telling how the
// encoder's spending changes with the frame's size.
inline constexpr std::uint32_t kSizeTrialMinSide = 360;

// The coarser trial's pictures count as rich, and hold the rate on the export's frame too, when the
// encoder's mean quantizer there is kRichQuantizer or more and the trial spends at least kRichSpend
// of its rate (a grainy phone clip stays near 20 on a 270×480 trial at its rate; a smooth gradient
// or a title stays under 13; a picture held still keeps a high quantizer but spends little).
inline constexpr double kRichQuantizer = 18.0;
inline constexpr double kRichSpend = 0.9;

// One trial: its frame's shorter side, and its pixels over the export's.
struct SizeTrial {
    std::uint32_t short_side = 0;
    double pixel_share = 1.0;
    friend bool operator==(const SizeTrial&, const SizeTrial&) = default;
};

// The trials of an export of `frames` frames with shorter side `short_side`: within the budget, one
// at the export's own size. Else a finer one of the same shape with the budget's pixels (never under
// kSizeTrialMinSide nor over the export) and a coarser one of half its sides.
[[nodiscard]] std::vector<SizeTrial> size_trials(const core::FrameFormat& aspect, std::uint32_t short_side,
                                                 double frames, double budget = kSizeTrialBudget);

// The figure from the trials' video bytes (`bytes[i]` of `trials[i]`). One trial at the export's size
// is its bytes. With two: what an average-rate encoder spends follows the frame's size, as plain
// pictures read richer on a smaller frame (a smooth gradient, a title's edges) or plainer (a grainy
// photo, whose grain is averaged away), so each trial's bytes over its share are carried on to the
// export's size along the line through the two, over the logarithm of the pixel share; rich
// pictures hold the rate on every frame and the line is flat. The figure stays within half and twice
// the finer trial's.
[[nodiscard]] std::optional<double> size_from_trials(const std::vector<SizeTrial>& trials,
                                                     const std::vector<double>& bytes);

// ProRes: a stretch of 12 s or less is measured whole; a longer one in samples of 6 s, one at the
// start and, beyond 24 s, one at 70 % of the way, whose mean rate is projected onto the stretch.
// `measure(start, end)` gives a sample's packets.
template <class Measure>
[[nodiscard]] std::optional<double> estimate_export_bytes_with(double start, double end, Measure&& measure);

// Opens the project's compound clips up once, then measures as above: an average-rate export by its
// trials, each exported whole at the export's rate for each pixel (the coarser first, and the finer
// only where the coarser's pictures are not rich); ProRes by its samples.
[[nodiscard]] std::optional<double> estimate_export_bytes(const core::Project& project, const core::Quality& quality,
                                                          double start, double end, const std::atomic<bool>& stop,
                                                          double budget = kSizeTrialBudget);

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
std::optional<double> estimate_export_bytes_with(double start, double end, Measure&& measure) {
    constexpr double sample = 6.0;
    const double d = end - start;
    if (d <= 12.0) {
        auto whole = measure(start, end);
        if (!whole) return std::nullopt;
        return packet_bytes_between(*whole, -0.000001, 1e300);
    }
    auto first = measure(start, start + sample);
    if (!first) return std::nullopt;
    double rate = packet_bytes_between(*first, -0.000001, 1e300) / sample;
    if (d > 24.0) {
        const double s2 = start + 0.7 * (d - sample);
        auto second = measure(s2, s2 + sample);
        if (!second) return std::nullopt;
        rate = (rate + packet_bytes_between(*second, -0.000001, 1e300) / sample) / 2.0;
    }
    return d * rate;
}

}  // namespace media
