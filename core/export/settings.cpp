/*
 * Turns the export settings into concrete values: the file name to write, the frame size, the
 * frame rate and the bit rate. On the naming side, format_for_file_ending lets a typed ending
 * choose the format, and export_output_path then makes the name fit that format and finds a free
 * one. On the numbers side, video_bitrate builds on the frame size and rate functions, so its
 * figure follows the same rounding as they do. Nothing here keeps state, but export_output_path
 * looks at the disk.
 */
#include "core/export/settings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace core {

namespace {

// The ending of a file name: text after its last dot; none for no dot, a leading only dot or "..".
std::optional<std::string> settings_file_ending(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (name == "..") return std::nullopt;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    // A name that ends in a dot gives an empty ending, which is not the same as none.
    std::string ending = name.substr(dot + 1);
    // The cast is needed because std::tolower is undefined for negative char values, which
    // non-ASCII bytes can be.
    for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ending;
}

std::string settings_file_stem(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    // These are the cases in which settings_file_ending finds no ending, so ".mp4" is all stem.
    if (name == ".." || dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

}  // namespace

std::string_view export_format_name(ExportFormat f) {
    switch (f) {
    case ExportFormat::Mp4: return "Mp4";
    case ExportFormat::Hevc: return "Hevc";
    case ExportFormat::Audio: return "Audio";
    case ExportFormat::ProRes: return "ProRes";
    }
    // Reached only by a value outside the enum.
    return "Mp4";
}

std::string_view quality_level_name(QualityLevel l) {
    switch (l) {
    case QualityLevel::Smaller: return "Smaller";
    case QualityLevel::Standard: return "Standard";
    case QualityLevel::High: return "High";
    }
    return "Standard";
}

std::string quality_debug_text(const Quality& q) {
    return fmt::format("Quality {{ short_side: {}, fps: {}, level: {}, format: {} }}", q.short_side, q.fps,
                       quality_level_name(q.level), export_format_name(q.format));
}

std::string_view format_ending(ExportFormat f) {
    switch (f) {
    case ExportFormat::Mp4:
    case ExportFormat::Hevc: return "mp4";
    case ExportFormat::Audio: return "m4a";
    case ExportFormat::ProRes: return "mov";
    }
    return "mp4";
}

const std::array<SaveFileType, 4>& save_file_types() {
    static const std::array<SaveFileType, 4> types{{
        {"MP4 video (H.264), plays everywhere", "mp4", ExportFormat::Mp4},
        {"MP4 video (HEVC), smaller files", "mp4", ExportFormat::Hevc},
        {"ProRes video (.mov), for other editors", "mov", ExportFormat::ProRes},
        {"Sound only (.m4a)", "m4a", ExportFormat::Audio},
    }};
    return types;
}

std::vector<SaveFileType> save_window_types(std::optional<bool> hevc_works) {
    std::vector<SaveFileType> out;
    for (const SaveFileType& t : save_file_types()) {
        if (!t.format) continue;
        // An empty optional does not equal false, so HEVC stays listed until the probe has
        // answered.
        if (*t.format == ExportFormat::Hevc && hevc_works == false) continue;
        out.push_back(t);
    }
    return out;
}

std::size_t selected_save_type(const std::vector<SaveFileType>& types, ExportFormat format) {
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i].format == format) return i;
    // An empty list also gives 0, so check the size before indexing with it.
    return 0;
}

std::pair<ExportFormat, std::optional<std::string>> format_for_file_ending(const std::filesystem::path& path,
                                                                           ExportFormat format,
                                                                           std::optional<bool> hevc_works) {
    // Done before the ending is looked at, so that no branch below can return Hevc once the probe
    // has failed.
    if (format == ExportFormat::Hevc && hevc_works == false) format = ExportFormat::Mp4;
    const auto ending = settings_file_ending(path);
    if (!ending) return {format, std::nullopt};
    if (*ending == "mp4" || *ending == "m4v") {
        // Mp4 and Hevc share this ending, so it cannot choose between them: either one is kept,
        // while Audio or ProRes becomes Mp4.
        return {format == ExportFormat::Mp4 || format == ExportFormat::Hevc ? format : ExportFormat::Mp4, std::nullopt};
    }
    if (*ending == "mov") return {ExportFormat::ProRes, std::nullopt};
    if (*ending == "m4a") return {ExportFormat::Audio, std::nullopt};
    if (*ending == "webm" || *ending == "mkv" || *ending == "avi" || *ending == "mp3" || *ending == "wav") {
        return {format, std::string(kChangedEndingNotice)};
    }
    // An unknown ending, such as the one in "talk.v2", gives no notice because export_output_path
    // keeps it and appends the real one.
    return {format, std::nullopt};
}

std::filesystem::path numbered_export_path(const std::filesystem::path& path, unsigned n) {
    // The extension keeps its dot and its case: "clip.MP4" with n = 1 becomes "clip (2).MP4".
    const std::string ending = path.extension().string();
    return path.parent_path() / fmt::format("{} ({}){}", settings_file_stem(path), n + 1, ending);
}

std::filesystem::path export_output_path(const std::filesystem::path& path, const Quality& quality,
                                         const std::function<bool(const std::filesystem::path&)>& taken) {
    const std::string want(format_ending(quality.format));
    const auto ending = settings_file_ending(path);
    std::filesystem::path out = path;
    static constexpr std::array<std::string_view, 9> kKnown{"mp4", "mov", "m4a", "m4v", "mkv",
                                                            "avi", "mp3", "wav", "webm"};
    if (ending && (*ending == want || (*ending == "m4v" && want == "mp4"))) {
        // kept
    } else if (ending && std::find(kKnown.begin(), kKnown.end(), *ending) != kKnown.end()) {
        // A known media ending is swapped: "clip.mov" saved as Mp4 becomes "clip.mp4".
        out = path.parent_path() / (settings_file_stem(path) + "." + want);
    } else {
        // Anything else counts as part of the name: "talk.v2" becomes "talk.v2.mp4".
        out = path.parent_path() / (path.filename().string() + "." + want);
    }
    // The numbered names take the format's own ending.
    const std::filesystem::path base = out.parent_path() / (settings_file_stem(out) + "." + want);
    // symlink_status does not follow links, so a link whose target is missing still occupies its
    // name. The first name tested is the unnumbered one; numbering starts at (2).
    std::error_code ec;
    for (unsigned n = 1; std::filesystem::exists(std::filesystem::symlink_status(out, ec)) || (taken && taken(out));
         ++n)
        out = numbered_export_path(base, n);
    return out;
}

std::string file_size_text(double bytes) {
    const double mb = bytes / 1'000'000.0;
    // Written as a negation so that NaN lands here as well.
    if (!(mb >= 1.0)) return "under 1 MB";
    if (mb < 10.0) return fmt::format("about {:.1f} MB", mb);
    if (mb < 1000.0) return fmt::format("about {:.0f} MB", mb);
    return fmt::format("about {:.1f} GB", mb / 1000.0);
}

std::uint64_t saturate_u64(double v) {
    if (std::isnan(v) || v <= 0.0) return 0;
    // As a double this literal rounds to 2^64, so every value that gets past this line fits the
    // cast, which would otherwise be undefined.
    if (v >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return std::uint64_t(v);
}

std::pair<std::uint32_t, std::uint32_t> export_frame_size(const FrameFormat& aspect, std::uint32_t short_side) {
    const auto [w, h] = aspect.frame_size();
    // The inner maximum avoids dividing by zero when a side is 0.
    const double scale = double(short_side) / double(std::max<std::uint32_t>(std::min(w, h), 1));
    auto even = [&](std::uint32_t side) {
        // Rounding half the side and doubling it makes the result even: for a 1920x1080 frame and
        // a short side of 405, the scale is 0.375, 202.5 rounds to 203 and the side becomes 406.
        const double half = std::round(double(side) * scale * 0.5);
        const double held = std::isnan(half) ? 0.0 : std::clamp(half, 0.0, 4294967295.0);
        // Doubled in 64 bits, since twice the held maximum overflows 32, then capped at the
        // largest even 32-bit value.
        return std::uint32_t(std::min<std::uint64_t>(2 * std::uint64_t(held), 0xFFFFFFFEull));
    };
    return {even(w), even(h)};
}

std::pair<std::uint32_t, std::uint32_t> export_frame_rate(std::uint32_t fps_code, std::uint32_t project_fps) {
    switch (fps_code) {
    case 0: return {project_fps, 1};
    case 23976: return {24000, 1001};
    case 29970: return {30000, 1001};
    case 59940: return {60000, 1001};
    // Other codes are whole frames per second, so 30 gives 30/1.
    default: return {fps_code, 1};
    }
}

std::uint64_t default_video_bitrate_bps(std::uint32_t width, std::uint32_t height, std::uint32_t fps) {
    // Worked out in doubles, as the product can exceed 32 bits. 1920x1080 at 30 gives 12,000,000;
    // 3840x2160 at 60 gives 96,000,000, held to 60,000,000.
    const double b = double(fps) * (double(width) * double(height)) * 12'000'000.0 / 62'208'000.0;
    return std::uint64_t(std::clamp(b, 2'000'000.0, 60'000'000.0));
}

std::uint64_t video_bitrate(const FrameFormat& aspect, std::uint32_t project_fps, const Quality& q) {
    const auto [w, h] = export_frame_size(aspect, q.short_side);
    const auto [num, den] = export_frame_rate(q.fps, project_fps);
    const std::uint32_t d = std::max<std::uint32_t>(den, 1);
    // Rounds a fractional rate up: 30000/1001 is 29 with a remainder, so it counts as 30.
    const std::uint32_t f = num / d + (num % d != 0 ? 1 : 0);
    // ProRes returns before the level factor and skips the 2,000,000 to 60,000,000 limits.
    if (q.format == ExportFormat::ProRes) return saturate_u64(double(w) * double(h) * double(f) * 2.36);
    double b = double(default_video_bitrate_bps(w, h, f));
    // The factors come after those limits, so results may pass them: High can reach 108,000,000,
    // and Smaller with HEVC can fall to 720,000.
    b *= q.level == QualityLevel::Smaller ? 0.6 : q.level == QualityLevel::High ? 1.8 : 1.0;
    if (q.format == ExportFormat::Hevc) b *= 0.6;
    return saturate_u64(b);
}

}  // namespace core
