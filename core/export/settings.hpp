#pragma once
// The settings that describe one export and the small rules around them: the quality record the
// export panel edits, file endings, the Save window's type list, output size, frame rate and video
// bit rate of a project, output path rules and the wording of file sizes. Plain data and pure
// functions.
#include "core/frame_format.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

enum class ExportFormat : std::uint8_t { Mp4 = 0, Hevc = 1, Audio = 2, ProRes = 3 };
enum class QualityLevel : std::uint8_t { Smaller = 0, Standard = 1, High = 2 };

struct Quality {
    std::uint32_t short_side = 1080;  // the output frame's shorter side in pixels
    std::uint32_t fps = 0;            // 0 the project's rate; 23976, 29970, 59940 the NTSC rates
    QualityLevel level = QualityLevel::Standard;
    ExportFormat format = ExportFormat::Mp4;
    friend bool operator==(const Quality&, const Quality&) = default;
};

inline constexpr Quality DEFAULT_QUALITY{1080, 0, QualityLevel::Standard, ExportFormat::Mp4};

// "Quality { short_side: 1080, fps: 0, level: Standard, format: Mp4 }": part of the size
// estimate's key.
[[nodiscard]] std::string quality_debug_text(const Quality& q);
[[nodiscard]] std::string_view export_format_name(ExportFormat f);
[[nodiscard]] std::string_view quality_level_name(QualityLevel l);

// "mp4", "mp4", "m4a", "mov".
[[nodiscard]] std::string_view format_ending(ExportFormat f);

struct SaveFileType {
    std::string_view label;
    std::string_view ending;
    std::optional<ExportFormat> format;
};
[[nodiscard]] const std::array<SaveFileType, 4>& save_file_types();
// The rows the Save window lists, in order: all but the HEVC one once the probe (`hevc_works`, none
// before it ran) found no HEVC encoder.
[[nodiscard]] std::vector<SaveFileType> save_window_types(std::optional<bool> hevc_works);
// The first listed row of `format`; 0 when none is.
[[nodiscard]] std::size_t selected_save_type(const std::vector<SaveFileType>& types, ExportFormat format);

inline constexpr std::string_view kChangedEndingNotice =
    "Korvane saves .mp4, .mov and .m4a files, so the ending was changed.";

// The format a chosen file is written in, and a notice when its ending was replaced.
// `hevc_works` is the HEVC probe's answer (none before it ran).
[[nodiscard]] std::pair<ExportFormat, std::optional<std::string>> format_for_file_ending(
    const std::filesystem::path& path, ExportFormat format, std::optional<bool> hevc_works);

// The path finally written: the ending of the format, and a free name (" (2)", " (3)" …) so an
// existing file is never overwritten, nor one `taken` says is being written.
[[nodiscard]] std::filesystem::path export_output_path(
    const std::filesystem::path& path, const Quality& quality,
    const std::function<bool(const std::filesystem::path&)>& taken = {});
// The n-th free name after `path` itself: "<stem> (n+1).<ext>".
[[nodiscard]] std::filesystem::path numbered_export_path(const std::filesystem::path& path, unsigned n);

// "under 1 MB", "about 4.2 MB", "about 37 MB", "about 1.3 GB" (decimal units).
[[nodiscard]] std::string file_size_text(double bytes);

// Output frame size for a frame format and short side: both sides even.
[[nodiscard]] std::pair<std::uint32_t, std::uint32_t> export_frame_size(const FrameFormat& aspect,
                                                                        std::uint32_t short_side);
// Frame rate (num, den) of a quality's fps code over the project's own rate.
[[nodiscard]] std::pair<std::uint32_t, std::uint32_t> export_frame_rate(std::uint32_t fps_code,
                                                                        std::uint32_t project_fps);
// fps × w × h × 12,000,000 / 62,208,000 held to 2,000,000 … 60,000,000, cut to a whole number.
[[nodiscard]] std::uint64_t default_video_bitrate_bps(std::uint32_t width, std::uint32_t height, std::uint32_t fps);
// The video bit rate of an export with these settings (level factor, HEVC 60 %, ProRes rule).
[[nodiscard]] std::uint64_t video_bitrate(const FrameFormat& aspect, std::uint32_t project_fps, const Quality& q);

// A double turned into an unsigned 64-bit value: negative or NaN 0, too large the largest.
[[nodiscard]] std::uint64_t saturate_u64(double v);

}  // namespace core
