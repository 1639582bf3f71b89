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

namespace media {

double packet_bytes_between(const PacketList& packets, double from, double to) {
    double sum = 0;
    for (const auto& [t, bytes] : packets)
        if (t >= from && t < to) sum += double(bytes);
    return sum;
}

std::optional<PacketList> measure_export_sample(const core::Project& project, const core::Quality& quality,
                                                double start, double end, const std::atomic<bool>& stop) {
    // A private folder: the sample and its ".part" file never sit under guessable names in the
    // shared temporary folder.
    auto dir = PrivateTempDir::make("korvane-size-");
    if (!dir) return std::nullopt;
    const auto path =
        dir->path() / ("korvane-size-" + core::new_id() + "." + std::string(core::format_ending(quality.format)));
    ExportJob job = build_export_job(project, path, quality, {}, std::make_pair(start, end));
    const bool exported = export_video_parallel(std::move(job), stop, nullptr).has_value();
    auto packets = video_packet_times(path);
    if (!exported || !packets) return std::nullopt;
    return std::move(*packets);
}

std::optional<double> estimate_export_bytes(const core::Project& project, const core::Quality& quality, double start,
                                            double end, const std::atomic<bool>& stop) {
    // One flattening for every sample; the job builder then finds nothing left to open.
    const core::FlatProject flat = core::flatten_compounds(project);
    // ProRes keeps no average rate: each frame costs what its picture does.
    std::optional<double> target;
    if (quality.format != core::ExportFormat::ProRes) target = double(video_bitrate(flat.get(), quality)) / 8.0;
    return estimate_export_bytes_with(
        start, end, [&](double s, double e) { return measure_export_sample(flat.get(), quality, s, e, stop); }, target);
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
