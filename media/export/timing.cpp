/*
 * Sums elapsed times into shared atomic counters and formats them as one line of seconds for
 * stderr. Time spans reach the counters through export_timing_since, which does nothing while
 * export_timing() gives null.
 */
#include "media/export/timing.hpp"

#include <fmt/format.h>

#include <cstdio>

namespace media {

void export_timing_add(ExportTimingCounters& timing, ExportCounter counter, std::chrono::nanoseconds elapsed) {
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    const auto rest = elapsed - secs;
    // Both parts of a negative span are zero or below, so it adds 0 instead of wrapping to a huge
    // unsigned value. A span of 1.5 s adds 1 × 10^9 + 500,000,000.
    const uint64_t ns = uint64_t(secs.count() < 0 ? 0 : secs.count()) * 1'000'000'000ull +
                        uint64_t(rest.count() < 0 ? 0 : rest.count());
    // Relaxed order is enough: the counters are independent sums, and no other data is published
    // through them.
    timing.counters[size_t(counter)].fetch_add(ns, std::memory_order_relaxed);
}

void export_timing_since(ExportCounter counter, std::chrono::steady_clock::time_point since) {
    if (ExportTimingCounters* t = export_timing())
        export_timing_add(*t, counter, std::chrono::steady_clock::now() - since);
}

std::string export_timing_line(const ExportTimingCounters& timing, double total_seconds) {
    auto s = [&](ExportCounter c) { return double(timing.counters[size_t(c)].load(std::memory_order_relaxed)) / 1e9; };
    return fmt::format(
        "export timing ({:.1f}s): decode wait {:.1f}, compose {:.1f}, titles/captions {:.1f}, blocked on writer "
        "{:.1f} | writer: waiting for pictures {:.1f}, convert {:.1f}, encode {:.1f}, audio {:.1f}\n",
        total_seconds, s(ExportCounter::decode_wait), s(ExportCounter::compose), s(ExportCounter::titles_captions),
        s(ExportCounter::blocked_on_writer), s(ExportCounter::waiting_for_pictures), s(ExportCounter::convert),
        s(ExportCounter::encode), s(ExportCounter::audio));
}

void export_timing_report(const ExportTimingCounters& timing, double total_seconds) {
    const std::string line = export_timing_line(timing, total_seconds);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace media
