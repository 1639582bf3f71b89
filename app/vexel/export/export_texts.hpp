#pragma once
// The export panel's platform rows and its wording: the suggested file name, the notes about missing
// files, long exports, wide videos and platform limits, and the plain sentence for a failed export.
// Pure functions of plain values.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/vexel/export/export_state.hpp"
#include "app/vexel/kit/failure_causes.hpp"
#include "core/export/settings.hpp"
#include "core/project.hpp"
#include "media/source_fault.hpp"

namespace app {

struct PlatformPreset {
    std::optional<double> max_seconds;  // the longest video the platform takes
    std::string_view name;
    std::string_view badge;
    std::uint32_t colour = 0;  // RGB
    std::uint32_t short_side = 1080;
    std::uint32_t fps = 0;
    bool tall = false;  // shows tall video full screen
    core::QualityLevel level = core::QualityLevel::Standard;
};

// The platforms offered for a frame format, in chip order.
[[nodiscard]] std::span<const PlatformPreset> platform_presets(const core::FrameFormat& format);
// The chip the panel opens on for a frame format.
[[nodiscard]] std::size_t default_platform_index(const core::FrameFormat& format);
// `quality` with the short side, frame rate and level of chip `index` of the list (1080, 0 and
// Standard past its end); the format is kept.
[[nodiscard]] core::Quality quality_for_platform(const core::FrameFormat& format, std::size_t index,
                                                 core::Quality quality);

// "23.976", "29.97", "59.94", else the whole number.
[[nodiscard]] std::string fps_text(std::uint32_t fps);
// "1080p · 30 fps".
[[nodiscard]] std::string quality_label(const core::Project& project, const core::Quality& quality);
// "1080×1920", with " wide" for a wide frame bound for a tall platform and ", 3 min" for a limit.
[[nodiscard]] std::string export_size_label(const core::Project& project, const core::Quality& quality,
                                            const PlatformPreset* preset);

// Minutes and seconds, each at least two digits: 62.4 s reads "01:02".
[[nodiscard]] std::string length_text(double seconds);

// The project's name as the export's file name: every character a file name may hold kept, the others
// and runs of white space one blank; cut after a whole word to fit a file name (with room for a
// " (2)" and the ending); "My video" when nothing is left.
[[nodiscard]] std::string default_export_file_name(std::string_view project_name, core::ExportFormat format);
[[nodiscard]] std::optional<std::string> missing_files_message(std::span<const MissingFile> missing);
[[nodiscard]] std::optional<std::string> long_export_note(const core::Project& project, const core::Quality& quality,
                                                          double length, bool known, double bytes);
[[nodiscard]] std::string wide_video_note(std::uint32_t width, std::uint32_t height, std::string_view platform);
[[nodiscard]] std::optional<std::string> platform_length_note(const PlatformPreset* preset, double length);

// The sentence shown for an export's failure of this cause.
[[nodiscard]] std::string export_failure_sentence(FailureCause cause);
// The same for an error's code.
[[nodiscard]] std::string export_failure_sentence(int code);

// The done screen's note about a file the video was made without, in part or whole, or read with
// errors: chosen by the fault's kind and code, with the file's name and the times in the file it
// concerns.
[[nodiscard]] std::string export_source_note(std::string_view file_name, const media::SourceFault& fault);

namespace export_texts {
inline constexpr std::string_view nothing_to_export =
    "There's nothing to export yet. Add a video, photo or sound to the timeline first.";
inline constexpr std::string_view still_cleaning = "Still cleaning the voice. The export starts as soon as it is done.";
inline constexpr std::string_view stopped = "Export stopped. Nothing was saved.";
inline constexpr std::string_view crashed =
    "Korvane ran into a problem while making the video. You can send a report from Help → Report a problem.";
inline constexpr std::string_view unfinished = "The export stopped before it finished. Please try again.";
inline constexpr std::string_view save_window_failed =
    "The Save window couldn't open. Try Export again; if it keeps happening, restart Korvane.";
inline constexpr std::string_view prores_notice = "ProRes files are much bigger than MP4.";
inline constexpr std::string_view cancelled_export = "Cancelled. Nothing was exported.";
inline constexpr std::string_view cancelled_clean = "Cancelled. Clean up voice is off for those clips.";
// A job thread the system refused: the job does not run; `{}` is what could not start.
inline constexpr std::string_view hevc_check_failed = "Korvane couldn't check for an HEVC encoder ({}).";
inline constexpr std::string_view file_check_failed = "Korvane couldn't check the video's files ({}).";
inline constexpr std::string_view export_start_failed = "The export couldn't start ({}). Nothing was saved.";
inline constexpr std::string_view size_estimate_failed = "The file size couldn't be worked out ({}).";
// Another export wrote the chosen name while this one ran: `{}` the name, then where this video went.
inline constexpr std::string_view taken_title = "“{}” was made by another export meanwhile";
inline constexpr std::string_view taken_text =
    "Another export saved a video as {} while this one ran, so this video was saved beside it as “{}”.";
inline constexpr std::string_view keep_theirs = "Keep theirs";
inline constexpr std::string_view keep_both = "Keep mine as a copy";
inline constexpr std::string_view replace_theirs = "Replace theirs with mine";
inline constexpr std::string_view keep_theirs_failed = "Couldn't remove {}, so both videos are kept.";
inline constexpr std::string_view replace_theirs_failed = "Couldn't put this video in place of {}, so both are kept.";
}  // namespace export_texts

}  // namespace app
