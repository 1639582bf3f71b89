#pragma once
// A project and the export choices turned into the one record an export run receives, and the
// sound sources of the project's mix.
#include "core/export/settings.hpp"
#include "core/project.hpp"
#include "media/export/export_job.hpp"
#include "media/mix.hpp"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace media {

// The clip's sound source, or none when it makes no sound (no sound in the asset, disabled, muted
// clip or track, another track soloed, volume 0 or less, missing file).
[[nodiscard]] std::optional<MixSource> clip_mix_source(const core::Project& project, const core::MediaClip& clip);

// The project's sound sources in clip order; a clip with a speed ramp becomes 4 to 400 segments.
[[nodiscard]] std::vector<MixSource> build_mix_sources(const core::Project& project);

[[nodiscard]] uint64_t video_bitrate(const core::Project& project, const core::Quality& quality);

// The job for a project: layers, a titles-and-captions painter holding its own copy of the project
// and fonts, the frame size and rate of the quality, the time range (none: the whole project).
[[nodiscard]] ExportJob build_export_job(const core::Project& project, std::filesystem::path output,
                                         const core::Quality& quality, std::vector<MixSource> sounds,
                                         std::optional<std::pair<double, double>> range);

}  // namespace media
