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

// How a sample is encoded: with the export's own settings, or with H.264 at its finest constant
// quality, which shows how many bytes its pictures can take at most.
enum class SampleRate : std::uint8_t { Export, Finest };

struct SizeSample {
    double start = 0, end = 0;
    SampleRate rate = SampleRate::Export;
    friend bool operator==(const SizeSample&, const SizeSample&) = default;
};

// Exports start..end of the project without sound into a temporary file and reads its packets back.
[[nodiscard]] std::optional<PacketList> measure_export_sample(const core::Project& project,
                                                              const core::Quality& quality, const SizeSample& sample,
                                                              const std::atomic<bool>& stop);

// Frames × pixels a stretch may have to be measured whole: four seconds of 1080×1920 at 30 fps,
// about what the samples of a longer one cost.
inline constexpr double kWholeSizeBudget = 4.0 * 30.0 * 1080.0 * 1920.0;

// What is measured of start..end at `fps` on frames of `pixels` pixels. A stretch within
// kWholeSizeBudget is measured whole with the export's settings. A longer one gets six samples of a
// third of a second at the middles of six equal parts, spread so the whole stretch is seen and
// short so they are quick. With an average rate (`has_target`) they are finest samples, and one more
// of the first half second at the export's settings shows what the file's opening spends; without
// one (ProRes) each frame costs what its picture does, so they are taken with the export's settings.
[[nodiscard]] std::vector<SizeSample> size_samples(double start, double end, double fps, double pixels,
                                                   bool has_target);

// The bytes an export's encoder keeps to, and the yardstick of the finest samples.
struct SizeRates {
    std::optional<double> target;  // bytes a second the encoder holds (H.264, HEVC); none for ProRes
    double finest_target = 0;      // the H.264 target of the same frames
    double keyframe_seconds = 2;   // the export's key-frame spacing
};

// The projection of the samples' packets (`packets[i]` of `samples[i]`). A stretch measured whole is
// its bytes; without a target the samples' rate is projected.
//
// An encoder keeping an average rate holds the whole file at its target whenever the pictures can
// take that much: a few seconds encoded on their own swing far over and under it and cannot be
// projected. What a finest sample's pictures can take is its rate with a key frame every
// keyframe_seconds and the other frames at their average; one that takes the whole (H.264) target so
// takes up to half as much again, as the encoder moves there what plainer parts leave. The figure is the
// stretch at the target times the share of it the samples can take, at most all of it, plus half of
// what the opening spent over the target: the real file begins with that too and pays it back slowly.
[[nodiscard]] std::optional<double> project_size_samples(double start, double end,
                                                         const std::vector<SizeSample>& samples,
                                                         const std::vector<PacketList>& packets,
                                                         const SizeRates& rates);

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

}  // namespace media
