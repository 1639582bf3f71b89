#pragma once
// Process-wide cells of the media library that are filled once: the export timing switch and
// the answer whether this computer can make HEVC video.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace media {

struct ExportTimingCounters {
    std::array<std::atomic<uint64_t>, 8> counters{};
};

// Counters when the environment variable VEXEL_EXPORT_TIMING is present (any value), else null.
[[nodiscard]] std::unique_ptr<ExportTimingCounters> read_export_timing_switch();
// The cell: read once per process; null when the switch is off.
[[nodiscard]] ExportTimingCounters* export_timing();

// Runs a short HEVC test export (0.3 s, 320 × 240, 30 fps, no clips, video only) into the
// given file and answers whether it succeeded. Supplied by the export engine.
using HevcTestExport = std::function<bool(const std::filesystem::path& out)>;

inline constexpr std::array<std::string_view, 7> kHevcEncoderNames{
    "hevc_videotoolbox", "hevc_mf", "hevc_nvenc", "hevc_qsv", "hevc_amf", "hevc_vaapi", "libx265"};

// Finds the first HEVC encoder FFmpeg knows, then proves it with a test export into a fresh
// temporary file (deleted afterwards). False without writing anything when none is known.
[[nodiscard]] bool probe_hevc_export(const HevcTestExport& test_export,
                                     std::span<const std::string_view> encoder_names = kHevcEncoderNames);
// The cell: probes on the first call, answers the stored value afterwards.
[[nodiscard]] bool hevc_encoder_found(const HevcTestExport& test_export);
// The stored answer, without probing; none before the probe ran.
[[nodiscard]] std::optional<bool> hevc_probe_result();

}  // namespace media
