#pragma once
// Tiled still pictures (HEIF/HEIC photos). FFmpeg 5.1 cannot open them, so files are read
// through libheif, which lays out their tile grid itself.
#include "media/ffmpeg.hpp"
#include "media/frame.hpp"

#include <filesystem>
#include <optional>

namespace media {

// Whether the file starts like a HEIF/HEIC/AVIF container.
[[nodiscard]] bool is_heif_file(const std::filesystem::path& path);

// The whole upright picture of a HEIF file (time 0); none for any other file.
[[nodiscard]] MediaResult<std::optional<BgraFrame>> decode_tiled_still(const std::filesystem::path& path);

// The display size of a HEIF file without decoding it; none for any other file.
[[nodiscard]] std::optional<FrameSize> tile_grid_display_size(const std::filesystem::path& path);

}  // namespace media
