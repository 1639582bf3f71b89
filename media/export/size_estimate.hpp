#pragma once
// The export panel's size figure. An encoder that keeps an average rate (H.264, HEVC) does not
// spend its rate evenly: it learns from the pictures so far how many bits a step of its quantizer
// costs, so a plain part leaves bits that the next richer part spends (H.264) or that are lost
// (HEVC starts its rate again where the pictures grow much richer), a part much richer than what
// came before overspends until the encoder catches up, and where no part can take the rate the file
// is what the pictures cost at the finest steps. So the figure asks a few short windows spread over
// the stretch, each starting on the sources' key frames, what their pictures cost at a few steps of
// a constant quantizer (the same on any machine and for any start), and plays the encoder's rate
// control over the stretch with them. On the way a quicker figure is known (the same rate control
// played over each window's cost at one step, a plain one's also at the finest, then each step as it
// is measured), which the panel shows as rough when the measured one is late. A stretch of a few
// seconds, all the encoder's opening, is exported whole. ProRes, without a rate, is measured in
// samples at the export's own size.
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "core/export/settings.hpp"
#include "core/project.hpp"
#include "media/export/encoder.hpp"
#include "media/export/prefetch.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace media {

using PacketList = std::vector<std::pair<double, int64_t>>;  // (seconds from the first packet, bytes)

// Exports start..end of the project's picture (no sound) into a temporary file at `quality`, at the
// constant `quantizer` when given (else the quality's rate), and reads its packets back. With
// `decoded`, the source pictures an earlier sample of the same frames decoded are taken from it and
// the ones decoded here kept there. `written` hears each picture's packet as the export writes it.
[[nodiscard]] std::optional<PacketList> measure_export_sample(const core::Project& project,
                                                              const core::Quality& quality, double start, double end,
                                                              const std::atomic<bool>& stop,
                                                              std::optional<int> quantizer = std::nullopt,
                                                              std::shared_ptr<DecodedPictureStore> decoded = {},
                                                              PacketWritten written = {});

// Frames × pixels of a stretch short enough to be exported whole at the export's own settings (6 s
// of 1080p at 30 fps): the encoder's opening is most of it.
inline constexpr double kWholeStretchBudget = 6.0 * 30.0 * 1080.0 * 1920.0;
// While such a stretch is exported, the figure on the way is its bytes written so far projected to
// its end, told each time another 1/kWholeStretchReports of its pictures has been written, from the
// second on (the first few pictures tell too little of the rest).
inline constexpr int kWholeStretchReports = 16;
// The windows: how many, and each one's frames (a picture with a few after it, as the encoder's
// key picture and the ones it predicts).
inline constexpr int kSizeWindows = 6;
inline constexpr int kSizeWindowFrames = 6;
// The source pictures the windows' samples keep for one another at most: each window is coded
// several times, and decoding its sources' pictures again each time cost most of a sample.
inline constexpr std::uint64_t kSamplePicturesBytes = 256ull << 20;
// Each window is first tested at kRichQuantizer on a frame with a shorter side of kRichTestSide; it
// counts as rich when it costs the export's rate for its share of the pixels or more there: such
// pictures take any rate the encoder offers, so the test's step tells what they cost at the others.
inline constexpr int kRichQuantizer = 12;
inline constexpr std::uint32_t kRichTestSide = 180;
// A plainer window is costed at the finest step an average-rate encoder sinks to, on a frame of at
// most kCapacitySide (on much smaller frames a plain picture reads richer than it is).
inline constexpr int kFinestQuantizer = 1;
inline constexpr std::uint32_t kCapacitySide = 540;

// The steps each window is costed at: the finest an average-rate encoder sinks to, a middling one, a
// coarse one and the coarsest. A window's cost between two of them is read straight on a log scale,
// so they lie where the encoders' rate control plays: grain keeps most of its cost until the steps
// where it is dropped whole (past 40, where HEVC's rate control often plays on such pictures), so a
// line from the middle step to the coarsest reads it several times too cheap at every step between.
// All but the coarse one are costed on a frame of at most kCostSide (the pictures' detail per pixel
// is much the same there, and such a frame is four times cheaper to encode); the coarse one, which
// mostly keeps the grain and edges a smaller frame would lose, at the export's own size. A window where
// windows_at_own_pixels_on_one_frame holds is costed at the export's own size at every step.
inline constexpr std::array<int, 4> kCostQuantizers{1, 26, 38, 51};
inline constexpr std::size_t kCostedAtExportSize = 2;
inline constexpr std::uint32_t kCostSide = 540;
// The order the windows' steps are measured in, the cheapest sample first: the middle step on the
// small frame (fewer bits to code than the finest), the finest, the coarsest, then the coarse one at
// the export's size.
inline constexpr std::array<std::size_t, 4> kCostOrder{1, 0, 3, 2};
// A window the rate control plays within this of the finest step counts as played there: its pictures
// cost less than the rate at the finest step, and its cost there is measured at the export's size.
inline constexpr double kFinestReach = 0.5;
// The most figures one estimate sends: one after each window's test, its finest step, each step
// measured and its finest step at the export's size, then the estimate itself. A stretch exported
// whole sends its windows' tests and finest steps and the figures projected while it is written.
inline constexpr int kSizeReports = int(kCostQuantizers.size() + 2) * kSizeWindows + 1;
static_assert(2 * kSizeWindows + kWholeStretchReports + 1 <= kSizeReports);

// What a window's pictures cost at each of kCostQuantizers on the export's frame, in bytes: its key
// picture and the mean of the pictures after it.
struct WindowCost {
    std::array<double, kCostQuantizers.size()> key{};
    std::array<double, kCostQuantizers.size()> rest{};
    // Its pictures are of another scene than the window's before it: the encoder starts its part
    // with a key picture.
    bool cut = false;
    // Where its part of the stretch begins, as a share of the stretch (window_parts); below 0 where
    // the windows stand for equal parts.
    double from = -1.0;
};

// A window's costs at kCostQuantizers from its key picture's and other pictures' bytes measured at one
// `quantizer`, as the encoder's rate control itself reckons them: bytes in inverse proportion to the
// step's scale (twice the bytes for six steps finer).
[[nodiscard]] WindowCost costs_from_one_step(double key, double rest, int quantizer);

// The key picture's bytes and the mean bytes of the others of a window's packets (key picture first),
// each divided by `share` (the window's frame's pixels over the export's).
[[nodiscard]] std::pair<double, double> key_and_rest(const PacketList& packets, double share);

// The bytes of the picture stream an average-rate encoder writes for `seconds` at `fps`, a key
// picture every two seconds' worth of whole frames, from windows that stand in order for equal parts
// of the stretch: one-pass rate control as x264 keeps it with its macroblock tree (each picture's
// step from what the pictures so far cost at theirs, not from its own complexity, held back or let go
// by how far the bits spent are from the rate, key pictures a step finer), and for `hevc` started
// again where a part is much richer than the mean so far, as x265 does; under the export's ceiling
// (kRateCeiling times the rate over a second's buffer) in both. `coarsest` and `finest` hear,
// for each window, the coarsest and the finest step its pictures were coded at (a key picture's at its
// group's step).
[[nodiscard]] double average_rate_bytes(const std::vector<WindowCost>& windows, double rate_bytes_per_second,
                                        double fps, double seconds, bool hevc, std::vector<double>* coarsest = nullptr,
                                        std::vector<double>* finest = nullptr);

// Bytes a second of one window's packets (its key picture first), as a stretch of `fps` frames a
// second with a key picture every `key_seconds` would spend on such pictures.
[[nodiscard]] double window_bytes_per_second(const PacketList& packets, double fps, double key_seconds);

// Where the windows of a stretch start: kSizeWindows (fewer when the stretch is short) of `window`
// seconds, each in the middle of its own equal part of the stretch.
[[nodiscard]] std::vector<double> size_window_starts(double start, double end, double window);

// As size_window_starts, each window then moved within its own part of the stretch to where the
// pictures under it are decoded from the nearest key frame (a source's key frames mapped onto the
// timeline): from a file with key frames seconds apart, a window elsewhere decodes the seconds before
// it first, which costs more than the window.
[[nodiscard]] std::vector<double> keyed_window_starts(const core::Project& project, double start, double end,
                                                      double window, double fps);

// For each window, the first window with the same clips' pictures drawn under it (at its middle):
// windows of one scene.
[[nodiscard]] std::vector<std::size_t> window_scenes(const core::Project& project, const std::vector<double>& starts,
                                                     double window);

// Where each window's part of the stretch from `start` to `end` begins, as a share of it: the
// stretch's equal parts, except that a window of another scene than the one before it (window_scenes)
// stands from where its clips' pictures begin to be drawn, so a scene counts for as long as it lasts.
[[nodiscard]] std::vector<double> window_parts(const core::Project& project, const std::vector<double>& starts,
                                               double window, double start, double end);

// For each window of `scenes` (window_scenes), whether other clips' pictures are drawn under it than
// under the one before (the first window: none), which an encoder reads as a change of scene.
[[nodiscard]] std::vector<bool> window_cuts(const std::vector<std::size_t>& scenes);

// For each window, whether a source under it (at its middle) is converted at its own pixels for one
// of the frames `a` and `b` but resampled for the other, sized as the planner sizes it (decode_box of
// the layer, the source fitted into it by fit_even_size) from the asset's width and height; a source of
// unknown size counts as resampled for both. One-pixel detail (grain, cells, a scroll of a pixel a
// picture) costs per pixel quite otherwise at its own pixels than resampled, either way: shrunk, grain
// is averaged away and a one-pixel scroll turns into a half-pixel one; enlarged, each pixel is spread
// smoothly over several.
[[nodiscard]] std::vector<bool> windows_at_own_pixels_on_one_frame(const core::Project& project,
                                                                   const std::vector<double>& starts, double window,
                                                                   std::pair<std::uint32_t, std::uint32_t> a,
                                                                   std::pair<std::uint32_t, std::uint32_t> b);

// 0 .. n-1 in the order that covers the range soonest: the first, then each time the one farthest
// from those taken (the lower on a tie), so a figure from the first few windows already spans the
// stretch.
[[nodiscard]] std::vector<std::size_t> spread_order(std::size_t n);

// ProRes: a stretch of 12 s or less is measured whole; a longer one in samples of 6 s, one at the
// start and, beyond 24 s, one at 70 % of the way, whose mean rate is projected onto the stretch.
// `measure(start, end)` gives a sample's packets.
template <class Measure>
[[nodiscard]] std::optional<double> estimate_export_bytes_with(double start, double end, Measure&& measure);

// Opens the project's compound clips up once, then measures as above: an average-rate stretch by
// its windows on the sources' key frames, first the quicker figure (every window tested for rich
// pictures, then, unless the stretch is exported whole, each that is not costed at the finest
// step), then one within kWholeStretchBudget exported whole, a longer one costed at kCostQuantizers
// with average_rate_bytes (each window at the steps coarser than the middle one only where the rate
// control plays it past that, and at the finest step at the export's own size where it plays it
// there); ProRes by its samples. `provisional` hears after each of those samples (the windows taken
// in spread_order) the quicker figure: the rate control played over the windows measured so far,
// costed from their tests with costs_from_one_step, each step as measured once it is (a plain
// window's finest on the way, then while the stretch is costed each step of kCostOrder for every
// window before the next), and before that as far off its test as the same step measured in windows
// of its scene (window_scenes), the windows not yet tested counted at the rate; while a stretch is
// exported whole, its bytes written so far projected to its end.
[[nodiscard]] std::optional<double> estimate_export_bytes(const core::Project& project, const core::Quality& quality,
                                                          double start, double end, const std::atomic<bool>& stop,
                                                          const std::function<void(double)>& provisional = {});

// What the "export-size" thread sends: figures worked out on the way (`provisional`), then the one
// measured estimate (empty when the measurement failed).
struct SizeReport {
    std::optional<double> bytes;
    bool provisional = false;
};

// Everything the "export-size" thread owns: its own copy of the project, the sending end of the
// channel that carries its reports, the stop flag it shares
// with the panel, the stretch and the quality.
struct SizeEstimateInput {
    core::Project project;
    base::Sender<SizeReport> result;
    std::shared_ptr<const std::atomic<bool>> stop;
    double start = 0;
    double end = 0;
    core::Quality quality;
};

// The thread body: lowers its priority, measures, sends the figures on the way and then the one
// estimate (a receiver that is gone is ignored) and drops its input. Nothing escapes it: a failure is an empty
// estimate.
void export_size_thread(SizeEstimateInput input);

// Starts export_size_thread on a thread named "export-size"; "start size thread" when it cannot start.
[[nodiscard]] std::expected<base::Thread, std::string> start_export_size_thread(SizeEstimateInput input);

// The figure stored when the measurement failed: max(0, (b − 24,000) × d) with b = 24,000 for sound
// only, else (video bit rate + 192,000) / 8.
[[nodiscard]] double size_estimate_fallback(const core::Project& project, const core::Quality& quality, double start,
                                            double end);

// What the export panel keeps of its size figures: whether it is open, the key of the estimate now
// running and the figures by key; the running estimate's latest figure on the way, and the figures
// shown as rough because the measured one took longer than kRoughSizeAfter.
struct SizeEstimatePanel {
    bool open = false;
    std::optional<std::string> running_key;
    std::map<std::string, double> cache;
    std::optional<double> provisional;
    std::map<std::string, double> rough;
};

// How long the panel waits for the measured figure before it shows a rough one (the figure on the
// way, else the bit-rate figure) and says so, so that a slow machine is not left without a size.
inline constexpr double kRoughSizeAfter = 4.0;

// Shows the running estimate's figure as rough under `key` while the measured one is still missing;
// a closed panel, another running key or a known figure change nothing.
void show_rough_size(SizeEstimatePanel& panel, const core::Project& project, const std::string& key,
                     const core::Quality& quality, double start, double end);

// Takes an arriving estimate on the UI thread. A closed panel drops it; otherwise the running key is
// cleared and the estimate (or, when the measurement failed, the bit-rate figure) is stored under
// `key`, replacing an earlier one and a rough figure. The caller redraws in both cases.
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
