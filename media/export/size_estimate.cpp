#include "media/export/size_estimate.hpp"

#include "base/exception_text.hpp"
#include "base/thread_failure.hpp"
#include "core/export/flatten.hpp"
#include "core/ids.hpp"
#include "media/export/encoder.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/planner.hpp"
#include "media/export/progress.hpp"
#include "media/export/run.hpp"
#include "media/compose/layers.hpp"
#include "media/compose/placement.hpp"
#include "media/frame.hpp"
#include "media/key_frames.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <sched.h>

namespace media {

double packet_bytes_between(const PacketList& packets, double from, double to) {
    double sum = 0;
    for (const auto& [t, bytes] : packets)
        if (t >= from && t < to) sum += double(bytes);
    return sum;
}

std::optional<PacketList> measure_export_sample(const core::Project& project, const core::Quality& quality,
                                                double start, double end, const std::atomic<bool>& stop,
                                                std::optional<int> quantizer,
                                                std::shared_ptr<DecodedPictureStore> decoded, PacketWritten written) {
    // A private folder: the sample and its ".part" file never sit under guessable names in the
    // shared temporary folder.
    auto dir = PrivateTempDir::make("korvane-size-");
    if (!dir) return std::nullopt;
    const auto path =
        dir->path() / ("korvane-size-" + core::new_id() + "." + std::string(core::format_ending(quality.format)));
    ExportJob job = build_export_job(project, path, quality, {}, std::make_pair(start, end));
    // Only the picture's packets are measured; mixing and encoding the sound would cost time for nothing.
    job.sounds.clear();
    job.quantizer = quantizer;
    job.decoded = std::move(decoded);
    job.written = std::move(written);
    const bool exported = export_video_parallel(std::move(job), stop, nullptr).has_value();
    auto packets = video_packet_times(path);
    if (!exported || !packets) return std::nullopt;
    return std::move(*packets);
}

double window_bytes_per_second(const PacketList& packets, double fps, double key_seconds) {
    if (packets.empty() || !(fps > 0) || !(key_seconds > 0)) return 0.0;
    const double key = double(packets.front().second);
    const double rest = packet_bytes_between(packets, -1e300, 1e300) - key;
    const double others = double(packets.size() - 1);
    return key / key_seconds + (others > 0 ? rest / others * fps : 0.0);
}

std::pair<double, double> key_and_rest(const PacketList& packets, double share) {
    if (packets.empty() || !(share > 0)) return {0.0, 0.0};
    const double key = double(packets.front().second);
    const double rest = packet_bytes_between(packets, -1e300, 1e300) - key;
    const double others = double(packets.size() - 1);
    return {key / share, others > 0 ? rest / others / share : 0.0};
}

std::vector<double> size_window_starts(double start, double end, double window) {
    const double d = end - start;
    if (!(d > 0) || !(window > 0)) return {};
    if (d <= window) return {start};
    // The epsilon keeps a stretch of exactly n windows at n (0.6 / 0.2 is just under 3).
    const int n = std::clamp(int(d / window + 1e-9), 1, kSizeWindows);
    std::vector<double> starts;
    for (int i = 0; i < n; ++i) starts.push_back(start + (double(i) + 0.5) * d / double(n) - 0.5 * window);
    for (double& s : starts) s = std::clamp(s, start, end - window);
    return starts;
}

std::vector<double> keyed_window_starts(const core::Project& project, double start, double end, double window,
                                        double fps) {
    const std::vector<double> planned = size_window_starts(start, end, window);
    if (planned.empty()) return planned;
    const std::vector<LayerItem> items = build_layers(project);
    KeyFrames keys;
    // A file's index places key frames in decode order, and with pictures reordered the key picture is
    // shown a few frames later: it counts from this far past its place, or a window just before it
    // would be decoded from the key frame before.
    constexpr double kShownAfter = 0.3;
    // Seconds of source each drawn picture under a window at t is decoded from before its first frame.
    const auto run_up = [&](double t) {
        double sum = 0.0;
        for (const LayerItem& item : items) {
            const Layer& l = item.layer;
            if (l.still || l.source_path.empty() || !(t >= l.start && t < l.start + l.duration)) continue;
            const double at = layer_source_time(l, t);
            const std::optional<double> key = keys.before(l.source_path, at - kShownAfter);
            sum += key ? std::max(0.0, at - *key - kShownAfter) : std::max(0.0, at);
        }
        return sum;
    };
    // A quarter of a frame more, so that no rounding puts the first picture before it.
    const double nudge = kShownAfter + 0.25 / fps;
    const double part = (end - start) / double(planned.size());
    std::vector<double> out;
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const double from = start + part * double(i);
        const double last = std::min(end, from + part) - window;
        double best = planned[i];
        double best_cost = run_up(best);
        const auto consider = [&](double t) {
            if (!(t >= from && t <= last)) return;
            const double cost = run_up(t);
            if (cost < best_cost - 1e-6 ||
                (cost <= best_cost + 1e-6 && std::abs(t - planned[i]) < std::abs(best - planned[i]))) {
                best = t;
                best_cost = cost;
            }
        };
        for (const LayerItem& item : items) {
            const Layer& l = item.layer;
            // Only a layer whose source runs at one speed forward maps its key frames back onto the timeline.
            if (l.still || l.source_path.empty() || l.ramp || l.reversed || !(l.speed > 0.0)) continue;
            const double lo = std::max(from, l.start), hi = std::min(last, l.start + l.duration - window);
            if (!(hi >= lo)) continue;
            std::optional<double> key = keys.after(l.source_path, layer_source_time(l, lo) - nudge);
            for (int n = 0; key && n < 256; ++n) {
                const double t = l.start + (*key - l.source_in) / l.speed + nudge;
                if (t > hi) break;
                consider(t);
                key = keys.after(l.source_path, *key + 1e-4);
            }
        }
        out.push_back(best);
    }
    return out;
}

namespace {

// The clips whose pictures are drawn at t, in one order.
std::vector<std::string> drawn_clips(const std::vector<LayerItem>& items, double t) {
    std::vector<std::string> clips;
    for (const LayerItem& item : items)
        if (!item.layer.source_path.empty() && t >= item.layer.start && t < item.layer.start + item.layer.duration)
            clips.push_back(item.clip_id);
    std::sort(clips.begin(), clips.end());
    return clips;
}

}  // namespace

std::vector<std::size_t> window_scenes(const core::Project& project, const std::vector<double>& starts, double window) {
    const std::vector<LayerItem> items = build_layers(project);
    std::vector<std::vector<std::string>> seen;
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        seen.push_back(drawn_clips(items, starts[i] + 0.5 * window));
        out.push_back(std::size_t(std::find(seen.begin(), seen.end(), seen.back()) - seen.begin()));
    }
    return out;
}

std::vector<double> window_parts(const core::Project& project, const std::vector<double>& starts, double window,
                                 double start, double end) {
    const std::size_t n = starts.size();
    std::vector<double> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(double(i) / double(n));
    if (!(end > start)) return out;
    const std::vector<LayerItem> items = build_layers(project);
    for (std::size_t i = 1; i < n; ++i) {
        double lo = starts[i - 1] + 0.5 * window, hi = starts[i] + 0.5 * window;
        const std::vector<std::string> here = drawn_clips(items, hi);
        if (!(hi > lo) || drawn_clips(items, lo) == here) continue;
        // The last change of what is drawn between the two windows' middles, to a few microseconds.
        for (int step = 0; step < 40; ++step) {
            const double mid = 0.5 * (lo + hi);
            (drawn_clips(items, mid) == here ? hi : lo) = mid;
        }
        out[i] = std::clamp((hi - start) / (end - start), out[i - 1], 1.0);
    }
    return out;
}

std::vector<bool> window_cuts(const std::vector<std::size_t>& scenes) {
    std::vector<bool> out;
    for (std::size_t i = 0; i < scenes.size(); ++i) out.push_back(i > 0 && scenes[i] != scenes[i - 1]);
    return out;
}

std::vector<bool> windows_at_own_pixels_on_one_frame(const core::Project& project, const std::vector<double>& starts,
                                                     double window, std::pair<std::uint32_t, std::uint32_t> a,
                                                     std::pair<std::uint32_t, std::uint32_t> b) {
    const std::vector<LayerItem> items = build_layers(project);
    // Whether the planner converts the layer's source at its own size for a frame.
    const auto own = [](const Layer& l, std::uint32_t sw, std::uint32_t sh, std::pair<std::uint32_t, std::uint32_t> f) {
        const auto [bw, bh] = decode_box(l, f.first, f.second);
        return fit_even_size(sw, sh, bw, bh, true) == fit_even_size(sw, sh, sw, sh, true);
    };
    std::vector<bool> out;
    for (const double s : starts) {
        const double t = s + 0.5 * window;
        bool apart = false;
        for (const LayerItem& item : items) {
            const Layer& l = item.layer;
            if (item.is_fill || l.source_path.empty() || !(t >= l.start && t < l.start + l.duration)) continue;
            // The source's size as the project knows it; one of unknown size counts as resampled on both.
            const auto asset = std::find_if(project.assets.begin(), project.assets.end(), [&](const auto& kv) {
                return kv.second.src == l.source_path || kv.second.proxy_src == l.source_path;
            });
            if (asset == project.assets.end() || !asset->second.width || !asset->second.height) continue;
            const std::uint32_t sw = *asset->second.width, sh = *asset->second.height;
            if (sw == 0 || sh == 0) continue;
            if (own(l, sw, sh, a) != own(l, sw, sh, b)) apart = true;
        }
        out.push_back(apart);
    }
    return out;
}

std::vector<std::size_t> spread_order(std::size_t n) {
    std::vector<std::size_t> order;
    std::vector<bool> taken(n, false);
    while (order.size() < n) {
        std::size_t best = 0, best_gap = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (taken[i]) continue;
            std::size_t gap = n;
            for (const std::size_t j : order) gap = std::min(gap, i > j ? i - j : j - i);
            if (gap > best_gap) best = i, best_gap = gap;
        }
        taken[best] = true;
        order.push_back(best);
    }
    return order;
}

namespace {

double step_scale(double quantizer) { return 0.85 * std::exp2((quantizer - 12.0) / 6.0); }
double step_of(double scale) { return 12.0 + 6.0 * std::log2(scale / 0.85); }

// Bytes at a quantizer, through the costs of a window at kCostQuantizers, straight between the two
// steps around it on a log scale; never more at a coarser step.
double cost_at(const std::array<double, kCostQuantizers.size()>& costs, double quantizer) {
    std::size_t lo = 0;
    while (lo + 2 < kCostQuantizers.size() && quantizer > double(kCostQuantizers[lo + 1])) ++lo;
    const double q0 = kCostQuantizers[lo], q1 = kCostQuantizers[lo + 1];
    const double l0 = std::log2(std::max(costs[lo], 1.0)), l1 = std::log2(std::max(costs[lo + 1], 1.0));
    return std::exp2(l0 + std::min(0.0, l1 - l0) * (quantizer - q0) / (q1 - q0));
}

}  // namespace

WindowCost costs_from_one_step(double key, double rest, int quantizer) {
    WindowCost out;
    for (std::size_t k = 0; k < kCostQuantizers.size(); ++k) {
        const double more = step_scale(quantizer) / step_scale(kCostQuantizers[k]);
        out.key[k] = key * more;
        out.rest[k] = rest * more;
    }
    return out;
}

double average_rate_bytes(const std::vector<WindowCost>& windows, double rate_bytes_per_second, double fps,
                          double seconds, bool hevc, std::vector<double>* coarsest, std::vector<double>* finest) {
    if (coarsest) coarsest->assign(windows.size(), 0.0);
    if (finest) finest->assign(windows.size(), double(kCostQuantizers.back()));
    if (windows.empty() || !(fps > 0) || !(seconds > 0) || !(rate_bytes_per_second > 0)) return 0.0;
    // x264's and x265's defaults: how much finer a key picture's step is than the others', how far
    // the step of a picture predicted from before only may move from the last such one's, how many
    // pictures come between two of those, and how fast the mean of the steps a key picture takes its
    // own from forgets. With their macroblock tree on, as the export keeps it, a picture's step takes
    // nothing from its own complexity (the tree weighs that block by block): it is the step at which
    // the pictures so far would have cost the rate, so after a long plain or rich part it moves only
    // as fast as the bits spent since outweigh those before.
    constexpr double kKeyStep = 1.4, kStepMove = 4.0, kBPictures = 3.0;
    constexpr double kStepMemory = 0.95;
    const double key_offset = 6.0 * std::log2(kKeyStep);
    // A part this much richer than the mean of the parts so far starts an HEVC encoder's rate again.
    constexpr double kHevcRestart = 3.0;
    // A stretch longer than this is played this far and the rest taken at the same pace: the rate
    // control has long settled by then.
    constexpr double kMostFrames = 400'000;
    const double all_frames = std::max(1.0, std::round(seconds * fps));
    const double frames = std::min(all_frames, kMostFrames);
    const double key_every = 2.0 * std::ceil(fps), key_least = std::floor(key_every / 10.0);
    const double rate = rate_bytes_per_second * 8.0;  // bits
    const double per_frame = rate / fps;
    const std::size_t n = windows.size();

    // The export's ceiling (encoder_options): a buffer of a second at kRateCeiling times the rate, filled
    // by that rate and emptied by each picture, that starts nine tenths full. The encoders plan a
    // second of pictures ahead: a picture's step is one at which it and the next second's pictures
    // like it would leave the buffer at least half full.
    const double ceiling = kRateCeiling * rate, reserve = ceiling, ahead = std::max(1.0, std::round(fps));
    double fill = 0.9 * reserve;
    double spent = 0.0, spent_before = 0.0, wanted_window = per_frame, frame_from = 0.0;
    std::optional<double> cost_sum;  // of bits × step
    double complexity_sum = 0.0, complexity_count = 0.0;
    // The step of the last group of pictures (below) and the one before, and the fading mean of the
    // steps so far, which a key picture's step is taken from; no group before the first picture (or
    // a restart), whose step is the one at which its pictures cost the rate.
    std::optional<double> last_step;
    double step_sum = 0.0, step_weight = 0.0, group_from = 0.0, group_step = 0.0;
    std::size_t last = n, cut_seen = n;
    double last_key = 0.0;
    // Windows that say where their parts begin stand for those; others for equal parts.
    const bool parted = std::ranges::all_of(windows, [](const WindowCost& w) { return w.from >= 0.0; });
    std::size_t parted_at = 0;
    for (double k = 0; k < frames; ++k) {
        while (parted && parted_at + 1 < n && windows[parted_at + 1].from * frames <= k) ++parted_at;
        const std::size_t i = parted ? parted_at : std::min(n - 1, std::size_t(k * double(n) / frames));
        const WindowCost& w = windows[i];
        const auto bits = [&](double quantizer, bool key) { return 8.0 * cost_at(key ? w.key : w.rest, quantizer); };
        // The pictures' complexity as the encoder reads it: what they cost at the middle step.
        const double complexity = bits(kCostQuantizers[1], false) + 1.0;
        if (i != last) {
            if (hevc && complexity_count > 0 && complexity > kHevcRestart * complexity_sum / complexity_count) {
                spent_before += spent;
                spent = 0.0;
                frame_from = k;
                wanted_window = per_frame;
                cost_sum.reset();
                complexity_sum = complexity_count = 0.0;
                last_step.reset();
                step_sum = step_weight = 0.0;
            }
            last = i;
        }
        complexity_sum += complexity;
        complexity_count += 1.0;
        if (!cost_sum) {
            // The encoder starts as if it had spent its rate on such pictures all along.
            double lo = kCostQuantizers.front(), hi = kCostQuantizers.back();
            for (int step = 0; step < 40; ++step) {
                const double mid = 0.5 * (lo + hi);
                (bits(mid, false) > per_frame ? lo : hi) = mid;
            }
            cost_sum = wanted_window * step_scale(hi);
        }
        double scale = *cost_sum / wanted_window;
        double overflow = 1.0;
        const double done = (k - frame_from) / fps;
        if (done > 0) {
            const double buffer = 2.0 * rate * std::max(1.0, std::sqrt(done));
            overflow = std::clamp(1.0 + (spent - done * rate) / buffer, 0.5, 2.0);
            scale *= overflow;
        }
        // A key picture every key_every pictures, counted from the last one, and one where the
        // pictures change scene, unless the last is too near.
        const bool key = k == 0.0 || k - last_key >= key_every || (w.cut && i != cut_seen && k - last_key >= key_least);
        if (w.cut) cut_seen = i;
        if (key) last_key = k;
        double quantizer = 0.0;
        if (!last_step) {
            quantizer = step_of(key ? scale / kKeyStep : scale);
        } else if (key) {
            // A key picture does not follow its own complexity but the steps of the pictures before it,
            // so one soon after plain pictures is coded finely whatever it holds.
            quantizer = step_sum / step_weight - key_offset;
        } else {
            // The pictures come in groups: kBPictures shown before the one they are predicted from
            // both sides with, that one's step decided first and moving only so far from the last
            // group's (down twice as far where the spend is a tenth or more under the rate), the
            // others' between the two. So a richer part after a plain one is coded too finely for a
            // few groups.
            const double place = std::fmod(k - last_key - 1.0, kBPictures + 1.0);
            if (place == 0.0) {
                const double down = kStepMove * (overflow < 0.9 ? 2.0 : 1.0);
                group_from = *last_step;
                group_step = std::clamp(step_of(scale), *last_step - down, *last_step + kStepMove);
                group_step = std::clamp(group_step, double(kCostQuantizers.front()), double(kCostQuantizers.back()));
            }
            quantizer = place == kBPictures ? group_step : 0.5 * (group_from + group_step);
        }
        quantizer = std::clamp(quantizer, double(kCostQuantizers.front()), double(kCostQuantizers.back()));
        // A picture coded coarser where that second would overspend it, up to the coarsest step.
        // No picture takes more than half of what the buffer holds.
        const double room = fill + ceiling * (ahead / fps) - 0.5 * reserve;
        const auto fits = [&](double q) {
            return bits(q, key) + (ahead - 1.0) * bits(q, false) <= room && bits(q, key) <= 0.5 * fill;
        };
        if (!fits(quantizer)) {
            double lo = quantizer, hi = double(kCostQuantizers.back());
            if (fits(hi)) {
                for (int step = 0; step < 30; ++step) {
                    const double mid = 0.5 * (lo + hi);
                    (fits(mid) ? hi : lo) = mid;
                }
            }
            quantizer = hi;
        }
        if (!last_step) group_step = quantizer + (key ? key_offset : 0.0);
        last_step = group_step;
        step_sum = kStepMemory * step_sum + quantizer + (key ? key_offset : 0.0);
        step_weight = kStepMemory * step_weight + 1.0;
        if (coarsest) (*coarsest)[i] = std::max((*coarsest)[i], quantizer);
        // A key picture's own offset aside: the step of its group tells whether the pictures took the rate.
        if (finest) (*finest)[i] = std::min((*finest)[i], quantizer + (key ? key_offset : 0.0));
        const double b = bits(quantizer, key);
        fill = std::min(reserve, std::max(0.0, fill - b) + ceiling / fps);
        spent += b;
        *cost_sum += b * step_scale(quantizer) * (key ? kKeyStep : 1.0);
        wanted_window += per_frame;
    }
    return (spent_before + spent) / 8.0 * (all_frames / frames);
}

namespace {

// Window i's costs for the figure on the way: each step measured as measured, each other one its test's
// reading times how far the test read off the steps measured in windows of the same scene (the mean
// on a log scale), the test's reading where none of them is measured there yet. A small frame misreads
// a source's pictures alike all through its scene (a plain picture's detail per pixel, a source drawn
// at its own pixels on one frame only), so one window's measure tells the others' long before they are
// measured in turn.
WindowCost read_like_its_scene(std::size_t i, const std::vector<std::optional<WindowCost>>& tested,
                               const std::vector<WindowCost>& from_test,
                               const std::vector<std::array<bool, kCostQuantizers.size()>>& measured,
                               const std::vector<std::size_t>& scenes) {
    WindowCost out = *tested[i];
    const auto off = [](double got, double read) { return std::log(std::max(got, 1.0) / std::max(read, 1.0)); };
    for (std::size_t k = 0; k < kCostQuantizers.size(); ++k) {
        if (measured[i][k]) continue;
        double key = 0.0, rest = 0.0, count = 0.0;
        for (std::size_t j = 0; j < tested.size(); ++j) {
            if (j == i || scenes[j] != scenes[i] || !measured[j][k]) continue;
            key += off(tested[j]->key[k], from_test[j].key[k]);
            rest += off(tested[j]->rest[k], from_test[j].rest[k]);
            count += 1.0;
        }
        if (count == 0.0) continue;
        out.key[k] = from_test[i].key[k] * std::exp(key / count);
        out.rest[k] = from_test[i].rest[k] * std::exp(rest / count);
    }
    return out;
}

// One window's sample at one of kCostQuantizers: the window, the step, and whether at the export's size.
using SizeSample = std::tuple<std::size_t, std::size_t, bool>;

// One window's sample as measured: the window, the frame (the export's quality at a frame's short
// side), the step, and which of kCostQuantizers it is.
struct WindowSample {
    std::size_t window = 0;
    core::Quality at;
    int quantizer = 0;
    std::size_t step = 0;
};

// How many windows' samples an HEVC stretch measures at once. x265 keeps about one processor busy on
// a window's few pictures (its rows wait on the rows above, its pictures on those they are predicted
// from), so one sample at a time leaves the second of two processors idle. Two at once fill two;
// with more processors free x265's own pool takes them, and more at once would only hold more
// encoders' memory. H.264's encoder fills its processors on such a sample itself.
std::size_t samples_at_once(bool hevc) {
    if (!hevc) return 1;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof(mask), &mask) != 0) return 1;
    return std::size_t(std::clamp(CPU_COUNT(&mask), 1, 2));
}

// Measures each of `jobs` (`measure(job)`, empty when it failed), `at_once` of them at a time, and
// hands their packets to `take(job, packets)` in the jobs' order, so the figures on the way come as
// they would one at a time. False once one failed (the ones after it are not taken).
template <class Job, class Measure, class Take>
bool measure_at_once(const std::vector<Job>& jobs, std::size_t at_once, Measure&& measure, Take&& take) {
    const auto guarded = [&](const Job& job) -> std::optional<PacketList> {
        try {
            return measure(job);
        } catch (...) {
            return std::nullopt;
        }
    };
    for (std::size_t from = 0; from < jobs.size(); from += std::max<std::size_t>(at_once, 1)) {
        const std::size_t to = std::min(jobs.size(), from + std::max<std::size_t>(at_once, 1));
        std::vector<std::optional<PacketList>> got(to - from);
        std::vector<base::Thread> helpers;
        std::vector<std::size_t> here{from};
        for (std::size_t j = from + 1; j < to; ++j) {
            auto helper = base::spawn_named("export-size", [&, j] { got[j - from] = guarded(jobs[j]); });
            // A helper the system refused: its sample is measured on this thread instead.
            if (helper) {
                helpers.push_back(std::move(*helper));
            } else {
                here.push_back(j);
            }
        }
        for (const std::size_t j : here) got[j - from] = guarded(jobs[j]);
        for (base::Thread& helper : helpers) helper.join();
        for (std::size_t j = from; j < to; ++j) {
            if (!got[j - from]) return false;
            take(jobs[j], *got[j - from]);
        }
    }
    return true;
}

// The measured figure. Each window is costed at its steps and the rate control played over them in
// their order, since where the encoder spends its rate depends on what came before. First every
// window at the steps up to the middle one, each step for every window before the next (`cost_all`
// hears each step's (window, step, at the export's size) samples; the plain windows' finest,
// `finest_known`, is measured already), so that on a busy machine the figure shown in time has that
// step for the whole stretch; each step measured replaces the test's reading of it in the figure on
// the way at once. Then `play` plays the rate control over them (hearing each window's coarsest and
// finest step), and each window it plays past the middle step is costed at the steps coarser than
// it, and each it plays at the finest step is costed there again at the export's own size (unless
// `finest_exact` says it was costed there already), until it plays no other there. A window played
// at the finest step cannot take the rate there, so the file is what its pictures cost at that step;
// a plain picture holds more detail per pixel on the smaller frame (a gradient's quarter of the
// pixels cost 0.4 of the bytes at the finest step, not 0.25), so its cost read there spends a rate
// the export cannot. Each round plays the rate control again: a window that spends less leaves bits
// to the others.
template <class Play, class Cost>
std::optional<double> play_until_costed(std::vector<std::optional<WindowCost>>& tested, std::vector<bool> finest_exact,
                                        const std::vector<bool>& finest_known, Play&& play, Cost&& cost_all) {
    static_assert(kCostQuantizers[0] == kFinestQuantizer && kCostSide == kCapacitySide,
                  "a plain window's finest step measured on the way is its finest cost");
    const double middle = kCostQuantizers[1];
    for (const std::size_t k : kCostOrder) {
        std::vector<SizeSample> jobs;
        for (const std::size_t i : spread_order(tested.size()))
            if (kCostQuantizers[k] <= middle && !(k == 0 && finest_known[i]))
                jobs.push_back({i, k, k == kCostedAtExportSize});
        if (!cost_all(jobs)) return std::nullopt;
    }
    std::vector<bool> coarse_known(tested.size(), false);
    for (;;) {
        std::vector<WindowCost> costs;
        for (const auto& c : tested) costs.push_back(*c);
        std::vector<double> coarsest, finest;
        const double bytes = play(costs, &coarsest, &finest);
        std::vector<std::size_t> past, at_finest;
        for (const std::size_t i : spread_order(tested.size())) {
            if (!coarse_known[i] && coarsest[i] > middle) past.push_back(i);
            if (!finest_exact[i] && finest[i] < double(kCostQuantizers.front()) + kFinestReach) at_finest.push_back(i);
        }
        if (past.empty() && at_finest.empty()) return bytes;
        std::vector<SizeSample> finest_jobs;
        for (const std::size_t i : at_finest) finest_jobs.push_back({i, 0, true});
        if (!cost_all(finest_jobs)) return std::nullopt;
        for (const std::size_t i : at_finest) finest_exact[i] = true;
        for (const std::size_t k : kCostOrder) {
            std::vector<SizeSample> jobs;
            for (const std::size_t i : past)
                if (kCostQuantizers[k] > middle) jobs.push_back({i, k, k == kCostedAtExportSize});
            if (!cost_all(jobs)) return std::nullopt;
        }
        for (const std::size_t i : past) coarse_known[i] = true;
    }
}

// The pictures of a stretch exported whole written so far: how many, and the bytes of its key
// pictures and of the others.
struct WrittenPictures {
    double keys = 0, others = 0;
    double key_bytes = 0, other_bytes = 0;
};

// A stretch's bytes projected from its pictures written so far onto `frames` pictures with a key
// picture every `key_every` frames and `rate` bytes a frame: the bytes written, then the pictures
// still to come each at the mean cost of its kind so far (a key picture costs many times another),
// but no more than the encoder has left of the stretch's rate (an average-rate encoder holds the whole
// stretch to it, so pictures that take the rate are given what the opening did not spend, and an
// opening that overspent is paid back) nor than the `windows` figure gives the pictures to come.
double whole_stretch_projection(const WrittenPictures& written, double frames, double key_every, double rate,
                                double windows) {
    const double so_far = written.key_bytes + written.other_bytes;
    const double done = written.keys + written.others;
    if (!(frames > done) || done == 0) return so_far;
    const double keys = std::max(written.keys, std::ceil(frames / std::max(key_every, 1.0)));
    const double keys_left = std::max(0.0, keys - written.keys);
    const double others_left = std::max(0.0, frames - done - keys_left);
    const double key_mean = written.keys > 0 ? written.key_bytes / written.keys : 0.0;
    const double other_mean = written.others > 0 ? written.other_bytes / written.others : key_mean;
    const double at_pace = keys_left * key_mean + others_left * other_mean;
    // The windows' figure, spread evenly over the stretch, bounds the rest too: the pictures' cost can
    // fall along the stretch (a zoom, a scene that settles), which its opening does not tell.
    const double windows_rest = windows > 0 ? windows * (frames - done) / frames : at_pace;
    return so_far + std::min({at_pace, std::max(0.0, rate * frames - so_far), windows_rest});
}

// What hears a stretch exported whole as it is written (on the export's writer thread, while the
// estimate waits for it): the figure on the way projected from the pictures written so far, told
// each time another 1/kWholeStretchReports of them is written, from the second on.
PacketWritten whole_stretch_reporter(const std::function<void(double)>& provisional, double fps, double seconds,
                                     double rate_per_frame, double windows) {
    if (!provisional) return {};
    const double frames = double(export_total_frames(fps, seconds));
    // The export's key picture every two seconds' worth of whole frames.
    const double key_every = 2.0 * std::ceil(fps);
    return [&provisional, frames, key_every, rate_per_frame, windows, written = WrittenPictures{}, told = 1](
               int64_t bytes, bool key) mutable {
        (key ? written.keys : written.others) += 1.0;
        (key ? written.key_bytes : written.other_bytes) += double(bytes);
        const double done = written.keys + written.others;
        if (told + 1 >= kWholeStretchReports || done * kWholeStretchReports < double(told + 1) * frames) return;
        ++told;
        provisional(whole_stretch_projection(written, frames, key_every, rate_per_frame, windows));
    };
}

// A stretch exported whole at `quality`: its bytes, and on the way `provisional` hears them projected
// to its end (whole_stretch_reporter) from `rate` bytes a second and the windows' figure.
std::optional<double> whole_stretch_bytes(const core::Project& p, const core::Quality& quality, double start,
                                          double end, const std::atomic<bool>& stop,
                                          const std::function<void(double)>& provisional, double fps, double rate,
                                          double windows) {
    auto all = measure_export_sample(p, quality, start, end, stop, std::nullopt, {},
                                     whole_stretch_reporter(provisional, fps, end - start, rate / fps, windows));
    if (!all) return std::nullopt;
    return packet_bytes_between(*all, -1e300, 1e300);
}

}  // namespace

std::optional<double> estimate_export_bytes(const core::Project& project, const core::Quality& quality, double start,
                                            double end, const std::atomic<bool>& stop,
                                            const std::function<void(double)>& provisional) {
    // One flattening for every sample; the job builder then finds nothing left to open.
    const core::FlatProject flat = core::flatten_compounds(project);
    const core::Project& p = flat.get();
    // ProRes keeps no average rate: each frame costs what its picture does at the export's own size.
    if (quality.format == core::ExportFormat::ProRes)
        return estimate_export_bytes_with(
            start, end, [&](double s, double e) { return measure_export_sample(p, quality, s, e, stop); });
    const auto [num, den] = core::export_frame_rate(quality.fps, p.settings.fps);
    const double fps = double(num) / double(std::max<std::uint32_t>(den, 1));
    if (!(fps > 0)) return std::nullopt;
    // The export puts a key picture every two seconds' worth of whole frames.
    const double key_seconds = 2.0 * std::ceil(fps) / fps;
    const auto [w, h] = core::export_frame_size(p.settings.aspect, quality.short_side);
    const double pixels = double(w) * double(h);
    if (!(pixels > 0)) return std::nullopt;
    auto at_side = [&](std::uint32_t side) {
        core::Quality q = quality;
        q.short_side = std::min(side, quality.short_side);
        const auto [tw, th] = core::export_frame_size(p.settings.aspect, q.short_side);
        return std::make_pair(q, double(tw) * double(th) / pixels);
    };
    const auto [rich_test, rich_share] = at_side(kRichTestSide);
    const auto [costing, costing_share] = at_side(kCapacitySide);
    const double rate = double(video_bitrate(p, quality)) / 8.0;
    const double window = std::min(double(kSizeWindowFrames) / fps, end - start);
    // A short stretch is all opening: the encoder has not yet settled where its rate or its finest
    // steps would put it, so only the stretch itself tells; its windows give the figure meanwhile.
    const bool whole = (end - start) * fps * pixels <= kWholeStretchBudget;
    const std::vector<double> starts = keyed_window_starts(p, start, end, window, fps);
    const std::vector<std::size_t> scenes = window_scenes(p, starts, window);
    const std::vector<bool> cuts = window_cuts(scenes);
    const std::vector<double> parts = window_parts(p, starts, window, start, end);
    const bool hevc = quality.format == core::ExportFormat::Hevc;
    // The windows costed at the export's own size at every step: a source under them is drawn at its own
    // pixels on one of the two frames and resampled on the other, so the smaller frame's bytes do not
    // scale to the export's by the share of pixels.
    const std::vector<bool> own = windows_at_own_pixels_on_one_frame(
        p, starts, window, {w, h}, core::export_frame_size(p.settings.aspect, costing.short_side));
    // Each window's costs as best known so far: from its test, each step replaced once it is measured.
    std::vector<std::optional<WindowCost>> tested(starts.size());
    // Every sample of a window draws the same source pictures: they are decoded once for all of them.
    auto decoded = std::make_shared<DecodedPictureStore>(kSamplePicturesBytes);
    // Each window's costs as its test read them, and which of its steps have been measured since (a
    // plain one's finest on the way, on the costing frame, is its finest cost).
    std::vector<WindowCost> from_test(starts.size());
    std::vector<std::array<bool, kCostQuantizers.size()>> measured(starts.size());
    double windows_figure = 0.0;  // the latest figure on the way from the windows
    const auto tell = [&] {
        if (!provisional) return;
        // The windows tested so far stand for their share of the stretch, in their order; the
        // others count at the rate, what the encoder aims at.
        std::vector<WindowCost> known;
        for (std::size_t i = 0; i < tested.size(); ++i)
            if (tested[i]) known.push_back(read_like_its_scene(i, tested, from_test, measured, scenes));
        // Until every window is tested, the ones tested stand for equal parts of theirs.
        if (known.size() < tested.size())
            for (WindowCost& each : known) each.from = -1.0;
        const double part = (end - start) * double(known.size()) / double(starts.size());
        windows_figure = average_rate_bytes(known, rate, fps, part, hevc) + rate * (end - start - part);
        provisional(windows_figure);
    };
    // Every window's test first, the cheapest sample, so that a figure spans the whole stretch soonest;
    // then the plain ones' finest step, where the test's small frame reads them richer than they are.
    std::vector<std::size_t> plain;
    const std::size_t at_once = samples_at_once(hevc);
    // One window's sample on the frame of `at`, at the step `quantizer`.
    const auto sample = [&](const WindowSample& job) {
        return measure_export_sample(p, job.at, starts[job.window], starts[job.window] + window, stop, job.quantizer,
                                     decoded);
    };
    std::vector<WindowSample> tests;
    for (const std::size_t i : spread_order(starts.size())) tests.push_back({i, rich_test, kRichQuantizer});
    if (!measure_at_once(tests, at_once, sample, [&](const WindowSample& job, const PacketList& rich) {
            const std::size_t i = job.window;
            const auto [key, rest] = key_and_rest(rich, rich_share);
            tested[i] = costs_from_one_step(key, rest, kRichQuantizer);
            tested[i]->cut = cuts[i];
            tested[i]->from = parts[i];
            from_test[i] = *tested[i];
            if (window_bytes_per_second(rich, fps, key_seconds) < rate * rich_share) plain.push_back(i);
            tell();
        }))
        return std::nullopt;
    // A stretch exported whole soon has its own bytes for the figure on the way: this would delay them.
    std::vector<WindowSample> plain_finest;
    for (const std::size_t i : whole ? std::vector<std::size_t>{} : plain)
        plain_finest.push_back({i, own[i] ? quality : costing, kFinestQuantizer});
    if (!measure_at_once(plain_finest, at_once, sample, [&](const WindowSample& job, const PacketList& packets) {
            const std::size_t i = job.window;
            std::tie(tested[i]->key[0], tested[i]->rest[0]) = key_and_rest(packets, own[i] ? 1.0 : costing_share);
            measured[i][0] = true;
            tell();
        }))
        return std::nullopt;
    if (starts.empty()) return std::nullopt;
    if (whole) {
        decoded.reset();
        return whole_stretch_bytes(p, quality, start, end, stop, provisional, fps, rate, windows_figure);
    }
    const auto [small, small_share] = at_side(kCostSide);
    const auto cost_all = [&](const std::vector<SizeSample>& steps) {
        std::vector<WindowSample> jobs;
        for (const auto& [i, k, at_export_size] : steps)
            jobs.push_back({i, at_export_size || own[i] ? quality : small, kCostQuantizers[k], k});
        return measure_at_once(jobs, at_once, sample, [&](const WindowSample& job, const PacketList& packets) {
            const std::size_t i = job.window, k = job.step;
            const bool export_frame = job.at.short_side == quality.short_side;
            std::tie(tested[i]->key[k], tested[i]->rest[k]) = key_and_rest(packets, export_frame ? 1.0 : small_share);
            measured[i][k] = true;
            tell();
        });
    };
    std::vector<bool> finest_known;
    for (const auto& steps : measured) finest_known.push_back(steps[0]);
    return play_until_costed(
        tested, own, finest_known,
        [&](const std::vector<WindowCost>& costs, std::vector<double>* coarsest, std::vector<double>* finest) {
            return average_rate_bytes(costs, rate, fps, end - start, hevc, coarsest, finest);
        },
        cost_all);
}

void export_size_thread(SizeEstimateInput input) {
    lower_thread_priority();
    std::optional<double> estimate;
    try {
        static const std::atomic<bool> never{false};
        const std::atomic<bool>& stop = input.stop ? *input.stop : never;
        estimate = estimate_export_bytes(input.project, input.quality, input.start, input.end, stop, [&](double bytes) {
            (void)input.result.send(SizeReport{bytes, true});
        });
    } catch (...) {
        // The panel shows its bit-rate figure instead; the log keeps why the measured one is missing.
        base::tell_current_thread_failure("measuring the export's size failed: " + base::current_exception_text());
        estimate.reset();
    }
    (void)input.result.send(SizeReport{estimate, false});
    // The input goes when this returns: the project copy is freed on this thread, not the panel's.
}

std::expected<base::Thread, std::string> start_export_size_thread(SizeEstimateInput input) {
    return base::spawn_named(
        "export-size", [in = std::move(input)]() mutable { export_size_thread(std::move(in)); }, "start size thread");
}

double size_estimate_fallback(const core::Project& project, const core::Quality& quality, double start, double end) {
    const double b = quality.format == core::ExportFormat::Audio
                         ? 24'000.0
                         : (double(video_bitrate(project, quality)) + 192'000.0) * 0.125;
    return std::max(0.0, (b - 24'000.0) * (end - start));
}

void apply_size_estimate(SizeEstimatePanel& panel, const core::Project& project, const std::string& key,
                         std::optional<double> estimate, const core::Quality& quality, double start, double end) {
    if (!panel.open) return;
    panel.running_key.reset();
    panel.provisional.reset();
    panel.rough.erase(key);
    panel.cache.insert_or_assign(key, estimate ? *estimate : size_estimate_fallback(project, quality, start, end));
}

void show_rough_size(SizeEstimatePanel& panel, const core::Project& project, const std::string& key,
                     const core::Quality& quality, double start, double end) {
    if (!panel.open || panel.running_key != key || panel.cache.contains(key)) return;
    panel.rough.insert_or_assign(
        key, panel.provisional ? *panel.provisional : size_estimate_fallback(project, quality, start, end));
}

}  // namespace media
