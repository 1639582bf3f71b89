#include "media/export/size_estimate.hpp"

#include "base/exception_text.hpp"
#include "base/thread_failure.hpp"
#include "core/export/flatten.hpp"
#include "core/ids.hpp"
#include "media/export/encoder.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/progress.hpp"
#include "media/export/run.hpp"

#include <algorithm>
#include <cmath>

namespace media {

double packet_bytes_between(const PacketList& packets, double from, double to) {
    double sum = 0;
    for (const auto& [t, bytes] : packets)
        if (t >= from && t < to) sum += double(bytes);
    return sum;
}

std::optional<PacketList> measure_export_sample(const core::Project& project, const core::Quality& quality,
                                                double start, double end, const std::atomic<bool>& stop,
                                                std::optional<std::uint64_t> bitrate,
                                                std::shared_ptr<QuantizerTally> quantizers) {
    // A private folder: the sample and its ".part" file never sit under guessable names in the
    // shared temporary folder.
    auto dir = PrivateTempDir::make("korvane-size-");
    if (!dir) return std::nullopt;
    const auto path =
        dir->path() / ("korvane-size-" + core::new_id() + "." + std::string(core::format_ending(quality.format)));
    ExportJob job = build_export_job(project, path, quality, {}, std::make_pair(start, end));
    // Only the picture's packets are measured; mixing and encoding the sound would cost time for nothing.
    job.sounds.clear();
    if (bitrate) job.bitrate = *bitrate;
    job.quantizers = std::move(quantizers);
    const bool exported = export_video_parallel(std::move(job), stop, nullptr).has_value();
    auto packets = video_packet_times(path);
    if (!exported || !packets) return std::nullopt;
    return std::move(*packets);
}

std::vector<SizeTrial> size_trials(const core::FrameFormat& aspect, std::uint32_t short_side, double frames,
                                   double budget) {
    const auto [w, h] = core::export_frame_size(aspect, short_side);
    const double pixels = double(w) * double(h);
    if (!(pixels > 0) || !(frames * pixels > budget)) return {{short_side, 1.0}};
    auto trial = [&](std::uint32_t side) {
        const auto [tw, th] = core::export_frame_size(aspect, side);
        return SizeTrial{side, double(tw) * double(th) / pixels};
    };
    auto even = [](double side) { return std::uint32_t(2.0 * std::round(side * 0.5)); };
    const std::uint32_t finer = std::min(
        short_side, std::max(even(double(short_side) * std::sqrt(budget / (frames * pixels))), kSizeTrialMinSide));
    if (finer == short_side) return {{short_side, 1.0}};
    return {trial(finer), trial(even(finer * 0.5))};
}

std::optional<double> size_from_trials(const std::vector<SizeTrial>& trials, const std::vector<double>& bytes) {
    if (trials.empty() || bytes.size() != trials.size()) return std::nullopt;
    for (size_t i = 0; i < trials.size(); ++i)
        if (!(trials[i].pixel_share > 0) || !(bytes[i] >= 0)) return std::nullopt;
    const double finer = bytes[0] / trials[0].pixel_share;
    if (trials.size() == 1 || trials[0].pixel_share >= 1.0) return finer;
    const double coarser = bytes[1] / trials[1].pixel_share;
    const double steps = std::log(trials[0].pixel_share / trials[1].pixel_share);
    if (!(steps > 0)) return finer;
    const double on = finer + (finer - coarser) * std::log(1.0 / trials[0].pixel_share) / steps;
    return std::clamp(on, 0.5 * finer, 2.0 * finer);
}

std::optional<double> estimate_export_bytes(const core::Project& project, const core::Quality& quality, double start,
                                            double end, const std::atomic<bool>& stop, double budget) {
    // One flattening for every sample; the job builder then finds nothing left to open.
    const core::FlatProject flat = core::flatten_compounds(project);
    const core::Project& p = flat.get();
    // ProRes keeps no average rate: each frame costs what its picture does at the export's own size.
    if (quality.format == core::ExportFormat::ProRes)
        return estimate_export_bytes_with(
            start, end, [&](double s, double e) { return measure_export_sample(p, quality, s, e, stop); });
    const auto [num, den] = core::export_frame_rate(quality.fps, p.settings.fps);
    const double frames = (end - start) * double(num) / double(std::max<std::uint32_t>(den, 1));
    const std::vector<SizeTrial> trials = size_trials(p.settings.aspect, quality.short_side, frames, budget);
    const double rate = double(video_bitrate(p, quality));
    auto measure = [&](const SizeTrial& trial,
                       std::shared_ptr<QuantizerTally> quantizers = nullptr) -> std::optional<double> {
        core::Quality smaller = quality;
        smaller.short_side = trial.short_side;
        // The export's rate for each pixel, not the smaller frame's own (which has a floor).
        const double share_rate = std::max(std::round(rate * trial.pixel_share), 1.0);
        auto packets =
            measure_export_sample(p, smaller, start, end, stop, std::uint64_t(share_rate), std::move(quantizers));
        if (!packets) return std::nullopt;
        return packet_bytes_between(*packets, -1e300, 1e300);
    };
    if (trials.size() == 1) {
        const auto bytes = measure(trials[0]);
        if (!bytes) return std::nullopt;
        return size_from_trials(trials, {*bytes});
    }
    // The coarser trial first: pictures that keep the encoder well above its finest steps there hold
    // the rate on every frame, and the finer trial, the dearer one for such pictures, is not needed.
    auto quantizers = std::make_shared<QuantizerTally>();
    const auto coarser = measure(trials[1], quantizers);
    if (!coarser) return std::nullopt;
    // Both signs: a picture held still keeps a high quantizer too (its repeats cost nothing at any
    // step), but it leaves its rate unspent.
    const double held = rate / 8.0 * (end - start) * trials[1].pixel_share;
    if (const auto q = quantizers->mean(); q && *q >= kRichQuantizer && *coarser >= kRichSpend * held)
        return size_from_trials({trials[1]}, {*coarser});
    const auto finer = measure(trials[0]);
    if (!finer) return std::nullopt;
    return size_from_trials(trials, {*finer, *coarser});
}

void export_size_thread(SizeEstimateInput input) {
    lower_thread_priority();
    std::optional<double> estimate;
    try {
        static const std::atomic<bool> never{false};
        const std::atomic<bool>& stop = input.stop ? *input.stop : never;
        estimate = estimate_export_bytes(input.project, input.quality, input.start, input.end, stop);
    } catch (...) {
        // The panel shows its bit-rate figure instead; the log keeps why the measured one is missing.
        base::tell_current_thread_failure("measuring the export's size failed: " + base::current_exception_text());
        estimate.reset();
    }
    (void)input.result.send(estimate);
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
    panel.cache.insert_or_assign(key, estimate ? *estimate : size_estimate_fallback(project, quality, start, end));
}

}  // namespace media
