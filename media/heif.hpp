#pragma once
// Tiled still pictures (HEIF/HEIC photos). FFmpeg 5.1 cannot open them, so files are read
// through libheif; the grid assembly below is the same rule a demuxer-level tile grid uses.
#include "media/ffmpeg.hpp"
#include "media/frame.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace media {

struct TilePlacement {
    int stream = 0;  // which decoded picture fills this tile
    uint32_t x = 0;  // top-left corner on the canvas
    uint32_t y = 0;
};

struct TileGrid {
    std::vector<TilePlacement> tiles;
    uint32_t coded_width = 0, coded_height = 0;    // the canvas
    uint32_t x = 0, y = 0, width = 0, height = 0;  // the picture rectangle on the canvas
    int rotation = 0;                              // clockwise display rotation
};

struct DecodedTile {
    int stream = 0;
    BgraFrame picture;
};

// Lays the decoded pictures on a transparent canvas (later pictures overwrite earlier ones),
// cuts the picture rectangle (clipped at the canvas) and turns it by the display rotation.
// A tile naming a stream >= stream_count gives AVERROR_STREAM_NOT_FOUND.
[[nodiscard]] MediaResult<BgraFrame> assemble_tiles(const TileGrid& grid, int stream_count,
                                                    std::span<const DecodedTile> decoded);

// The display size of a grid: the picture rectangle, sides swapped for 90/270.
[[nodiscard]] FrameSize tile_grid_size(const TileGrid& grid);

// Whether the file starts like a HEIF/HEIC/AVIF container.
[[nodiscard]] bool is_heif_file(const std::filesystem::path& path);

// The whole upright picture of a HEIF file (time 0); none for any other file.
[[nodiscard]] MediaResult<std::optional<BgraFrame>> decode_tiled_still(const std::filesystem::path& path);

// The display size of a HEIF file without decoding it; none for any other file.
[[nodiscard]] std::optional<FrameSize> tile_grid_display_size(const std::filesystem::path& path);

}  // namespace media
