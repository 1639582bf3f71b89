#pragma once
// Process-wide counters of where an export spends its time, on when VEXEL_EXPORT_TIMING is set.
#include "media/ffmpeg_resources.hpp"

#include <chrono>
#include <cstdint>
#include <string>

namespace media {

enum class ExportCounter : uint8_t {
    decode_wait = 0,
    compose,
    titles_captions,
    blocked_on_writer,
    convert,
    encode,
    audio,
    waiting_for_pictures,
};

// Adds whole seconds × 10^9 plus the remaining nanoseconds of `elapsed` with one atomic addition.
void export_timing_add(ExportTimingCounters& timing, ExportCounter counter, std::chrono::nanoseconds elapsed);
// Adds the time since `since` when timing is on.
void export_timing_since(ExportCounter counter, std::chrono::steady_clock::time_point since);

// "export timing (T s): decode wait A, compose B, ... | writer: waiting for pictures E, ..." with
// every number in seconds and one decimal.
[[nodiscard]] std::string export_timing_line(const ExportTimingCounters& timing, double total_seconds);
// Writes the line to the standard error stream.
void export_timing_report(const ExportTimingCounters& timing, double total_seconds);

}  // namespace media
