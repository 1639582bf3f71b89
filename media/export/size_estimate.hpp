#pragma once
// The export panel's size figure: samples of the chosen stretch are encoded side by side and their
// video packets projected onto the whole stretch, the same figure for the same project on any
// machine.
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

// Encoder threads of the samples. x264 and x265 write other bytes for other thread counts, and their
// own count follows the cores (x264 takes one and a half threads a core); a fixed count makes the
// same project read the same figure on every machine. At an average rate the count decides much:
// each thread starts its frame before the rate has seen the frames still in flight, so the first
// half second of a grainy 1080p picture takes 1.7 MB on one thread, 3.1 MB on two, 4.5 MB on eight
// and 7.4 MB on 22, as the file itself does on such machines. Samples at the export's settings take
// x264's own count on four cores; the finest pieces, whose bytes hardly depend on it, take two.
inline constexpr int kExportSampleThreads = 6;
inline constexpr int kFinestSampleThreads = 2;

// Exports the sample of the project without sound into a temporary file, with the sample's fixed
// encoder threads, and reads its packets back.
[[nodiscard]] std::optional<PacketList> measure_export_sample(const core::Project& project,
                                                              const core::Quality& quality, const SizeSample& sample,
                                                              const std::atomic<bool>& stop);

// Frames × pixels a stretch may have to be measured whole: two seconds of 1080×1920 at 30 fps,
// about what the samples of a longer one cost.
inline constexpr double kWholeSizeBudget = 2.0 * 30.0 * 1080.0 * 1920.0;

// What is measured of start..end at `fps` on frames of `pixels` pixels: always the same samples for
// the same stretch. A stretch within kWholeSizeBudget is measured whole with the export's settings.
// A longer one gets six pieces of a third of a second at the middles of six equal parts (held
// inside the stretch), so the whole of it is seen and a photo at the start decides nothing. With an
// average rate (`has_target`) the pieces are finest samples, and one more of the first half second
// at the export's settings shows what the file's opening spends; without one (ProRes) each frame
// costs what its picture does, so the pieces are taken with the export's settings.
[[nodiscard]] std::vector<SizeSample> size_samples(double start, double end, double fps, double pixels,
                                                   bool has_target);

// The bytes an export's encoder keeps to, and the yardstick of the finest samples.
struct SizeRates {
    std::optional<double> target;  // bytes a second the encoder holds (H.264, HEVC); none for ProRes
    double finest_target = 0;      // the H.264 target of the same frames
    double keyframe_seconds = 2;   // the export's key-frame spacing
};

// The projection of the samples' packets (`packets[i]` of `samples[i]`). A stretch measured whole is
// its bytes; without a target the pieces' mean rate is projected.
//
// With a target, what an average-rate encoder does over the whole file: it holds the target wherever
// the pictures can spend it, and plain parts (a photo, black, a title card) spend only what they can
// take. Each piece stands for its sixth of the stretch. What its pictures can take is kBelowFinest
// times its rate at the finest quality (with a key frame every keyframe_seconds and the other frames
// at their average): the export's own search and the encoder's finest steps below the pieces' spend
// about that much more. Its share is that over the H.264 target, as the finest pieces are H.264. A
// sixth whose share is under 1 costs the target times its share; one at 1 or more costs the target,
// and what plainer sixths before it left of the target is spent on it as far as it can take it: the
// encoder keeps to the target of the whole file so far, never of the rest. Coming out of a very
// plain part (share under kPlainShare: a still, black) it has fallen to its finest steps and spends
// about a second there on the richer pictures that follow before its rate catches up, which such a
// sixth adds (for at most its length). The opening spends over the target (the first key frames,
// before the rate has seen any), and the encoder pays most of it back over the file: kOpeningKept
// of it stays.
inline constexpr double kBelowFinest = 1.3;
inline constexpr double kPlainShare = 0.1;
inline constexpr double kOpeningKept = 0.25;
[[nodiscard]] std::optional<double> project_size_samples(double start, double end,
                                                         const std::vector<SizeSample>& samples,
                                                         const std::vector<PacketList>& packets,
                                                         const SizeRates& rates);

// Opens the project's compound clips up once, then measures the samples side by side (as many at a
// time as the cores take; which thread measures which changes none of their bytes) and projects them
// as above.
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
