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

// The voice clean-up amount of a clip whose clean-up is on (its "denoise" names the engine "vexel"):
// the stored "amount", 0.82 when that is not a number. None when clean-up is off.
[[nodiscard]] std::optional<float> voice_clean_amount(const core::MediaClip& clip);

// The finished voice-cleaned copy of `source` in the clean-up cache folder, when it is on disk. An
// empty folder knows no copies.
[[nodiscard]] std::optional<std::filesystem::path> cleaned_audio_path(const std::filesystem::path& cache_folder,
                                                                      const std::filesystem::path& source);

// The clip's sound source, or none when it makes no sound (no sound in the asset, disabled, muted
// clip or track, another track soloed, volume 0 or less, missing file). With clean-up on, the source
// names the file's cleaned copy from `clean_cache` when one is finished (the mixer falls back to the
// file itself when the copy cannot be opened).
[[nodiscard]] std::optional<MixSource> clip_mix_source(const core::Project& project, const core::MediaClip& clip,
                                                       const std::filesystem::path& clean_cache = {});

// The sound sources of the project with its compound clips opened up, in clip order; a clip with a
// speed ramp becomes 4 to 400 segments. `clean_cache` is the voice clean-up cache folder.
[[nodiscard]] std::vector<MixSource> build_mix_sources(const core::Project& project,
                                                       const std::filesystem::path& clean_cache = {});

[[nodiscard]] uint64_t video_bitrate(const core::Project& project, const core::Quality& quality);

// The job for a project (its compound clips opened up): layers, a titles-and-captions painter holding its own copy of
// the project and fonts, the frame size and rate of the quality, the time range (none: the whole project).
[[nodiscard]] ExportJob build_export_job(const core::Project& project, std::filesystem::path output,
                                         const core::Quality& quality, std::vector<MixSource> sounds,
                                         std::optional<std::pair<double, double>> range);

}  // namespace media
