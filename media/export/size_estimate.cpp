#include "media/export/size_estimate.hpp"

#include "base/exception_text.hpp"
#include "base/pool.hpp"
#include "base/thread_failure.hpp"
#include "core/export/flatten.hpp"
#include "core/ids.hpp"
#include "media/export/encoder.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/progress.hpp"
#include "media/export/run.hpp"

#include <fmt/format.h>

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
                                                const SizeSample& sample, const std::atomic<bool>& stop) {
    // A private folder: the sample and its ".part" file never sit under guessable names in the
    // shared temporary folder.
    auto dir = PrivateTempDir::make("korvane-size-");
    if (!dir) return std::nullopt;
    const auto path =
        dir->path() / ("korvane-size-" + core::new_id() + "." + std::string(core::format_ending(quality.format)));
    ExportJob job = build_export_job(project, path, quality, {}, std::make_pair(sample.start, sample.end));
    job.tuning.threads = sample.rate == SampleRate::Finest ? kFinestSampleThreads : kExportSampleThreads;
    if (sample.rate == SampleRate::Finest) {
        // What the pictures can take is the same question for every codec; x264 answers it quickly.
        job.codec = kCodecH264;
        job.encoder = "libx264";
        job.tuning.finest_quality = true;
    }
    const bool exported = export_video_parallel(std::move(job), stop, nullptr).has_value();
    auto packets = video_packet_times(path);
    if (!exported || !packets) return std::nullopt;
    return std::move(*packets);
}

std::vector<SizeSample> size_samples(double start, double end, double fps, double pixels, bool has_target) {
    const double d = end - start;
    if (d * fps * pixels <= kWholeSizeBudget) return {{start, end, SampleRate::Export}};
    constexpr int parts = 6;
    constexpr double piece = 1.0 / 3.0;
    constexpr double opening = 0.5;
    std::vector<SizeSample> out;
    if (has_target) out.push_back({start, start + std::min(opening, d), SampleRate::Export});
    const double part = d / parts;
    for (int i = 0; i < parts; ++i) {
        const double mid = start + part * (i + 0.5);
        const double s = std::clamp(mid - piece / 2, start, std::max(start, end - piece));
        out.push_back({s, std::min(end, s + piece), has_target ? SampleRate::Finest : SampleRate::Export});
    }
    return out;
}

std::optional<double> project_size_samples(double start, double end, const std::vector<SizeSample>& samples,
                                           const std::vector<PacketList>& packets, const SizeRates& rates) {
    if (samples.empty() || packets.size() != samples.size()) return std::nullopt;
    const double d = end - start;
    auto all_bytes = [](const PacketList& p) { return packet_bytes_between(p, -1e300, 1e300); };
    if (samples.size() == 1 && samples[0].start <= start && samples[0].end >= end) return all_bytes(packets[0]);
    const bool has_target = rates.target && *rates.target > 0.0;
    if (!has_target) {
        double seconds = 0, bytes = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (packets[i].empty()) return std::nullopt;
            seconds += samples[i].end - samples[i].start;
            bytes += all_bytes(packets[i]);
        }
        if (!(seconds > 0)) return std::nullopt;
        return d * bytes / seconds;
    }
    if (!(rates.finest_target > 0 && rates.keyframe_seconds > 0)) return std::nullopt;
    double opening_over = 0;
    std::vector<double> shares;  // of the finest pieces, in order
    for (size_t i = 0; i < samples.size(); ++i) {
        const SizeSample& s = samples[i];
        const double length = s.end - s.start;
        if (s.rate == SampleRate::Export) {
            if (packets[i].empty()) return std::nullopt;
            opening_over += std::max(0.0, all_bytes(packets[i]) - *rates.target * length);
            continue;
        }
        // Each piece begins with its one key frame, the packet shown first; the file has one every
        // keyframe_seconds and the other frames between.
        double key = 0, others = 0, other_bytes = 0;
        for (const auto& [t, b] : packets[i]) {
            if (t <= 1e-6) {
                key += double(b);
            } else {
                others += 1;
                other_bytes += double(b);
            }
        }
        if (!(key > 0) || !(length > 0)) return std::nullopt;
        const double fps = (others + 1) / length;
        const double keys_per_second = std::min(1.0 / rates.keyframe_seconds, fps);
        const double rate = key * keys_per_second + (others > 0 ? other_bytes / others : key) * (fps - keys_per_second);
        shares.push_back(kBelowFinest * rate / rates.finest_target);
    }
    if (shares.empty()) return std::nullopt;
    const double part = d / double(shares.size());
    const double target = *rates.target;
    double bytes = kOpeningKept * opening_over;
    double owed = 0;  // what plainer sixths before left of the target
    for (size_t i = 0; i < shares.size(); ++i) {
        const double held = part * target;
        const double can = held * shares[i];
        if (can <= held) {
            bytes += can;
            owed += held - can;
        } else {
            const double more = std::min(owed, can - held);
            bytes += held + more;
            owed -= more;
        }
        if (i > 0 && shares[i - 1] < kPlainShare && shares[i] > 1.0)
            bytes += std::min(1.0, part) * target * (shares[i] - 1.0);
    }
    return bytes;
}

std::optional<double> estimate_export_bytes(const core::Project& project, const core::Quality& quality, double start,
                                            double end, const std::atomic<bool>& stop) {
    // One flattening for every sample; the job builder then finds nothing left to open.
    const core::FlatProject flat = core::flatten_compounds(project);
    const core::Project& p = flat.get();
    const auto [w, h] = core::export_frame_size(p.settings.aspect, quality.short_side);
    const auto [num, den] = core::export_frame_rate(quality.fps, p.settings.fps);
    const double fps = double(num) / double(std::max<uint32_t>(den, 1));
    SizeRates rates;
    // ProRes keeps no average rate: each frame costs what its picture does.
    if (quality.format != core::ExportFormat::ProRes) {
        rates.target = double(video_bitrate(p, quality)) / 8.0;
        core::Quality h264 = quality;
        h264.format = core::ExportFormat::Mp4;
        rates.finest_target = double(video_bitrate(p, h264)) / 8.0;
    }
    // The writer's spacing: a key frame every two seconds of whole frames.
    rates.keyframe_seconds = 2.0 * std::ceil(fps) / std::max(fps, 1.0);
    const std::vector<SizeSample> samples =
        size_samples(start, end, fps, double(w) * double(h), rates.target.has_value());

    // The samples run side by side: each is short, and much of its time goes to opening its sources
    // and filling the encoder, which one core does while the others wait. Which thread measures
    // which sample, and how many run at once, changes nothing in its bytes.
    std::vector<std::optional<PacketList>> measured(samples.size());
    std::atomic<size_t> next{0};
    auto measure_some = [&] {
        for (size_t i = next.fetch_add(1); i < samples.size(); i = next.fetch_add(1)) {
            try {
                measured[i] = measure_export_sample(p, quality, samples[i], stop);
            } catch (...) {
                base::tell_current_thread_failure("measuring a size sample failed: " + base::current_exception_text());
            }
        }
    };
    const size_t cores = base::available_processors().value_or(2);
    const size_t at_once = std::clamp<size_t>(cores / size_t(kFinestSampleThreads), 1, samples.size());
    std::vector<base::Thread> threads;
    for (size_t k = 1; k < at_once; ++k) {
        // A thread that cannot start leaves its samples to the others.
        if (auto t = base::spawn_named(fmt::format("export-size-{}", k), measure_some))
            threads.push_back(std::move(*t));
    }
    measure_some();
    for (auto& t : threads) t.join();
    std::vector<PacketList> packets;
    for (auto& m : measured) {
        if (!m) return std::nullopt;
        packets.push_back(std::move(*m));
    }
    return project_size_samples(start, end, samples, packets, rates);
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
