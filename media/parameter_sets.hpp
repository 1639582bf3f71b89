#pragma once
// The picture size an H.264 or HEVC stream's sequence header claims, read by the editor itself.
// FFmpeg drops a sequence header whose picture is over INT_MAX pixels without a word, so a file
// claiming such a size probes as its container's small size; this reading tells the size it claims.
// Only bytes in `data` are read, whatever they hold.
#include <cstdint>
#include <optional>
#include <span>

namespace media {

enum class ParameterSetCodec { h264, hevc };

struct ClaimedPictureSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// The coded size (before cropping) of the first sequence header in `data`, which is an MP4 or
// Matroska configuration record (avcC / hvcC) or an Annex B stream of start codes; none when there
// is none or it is cut short.
[[nodiscard]] std::optional<ClaimedPictureSize> claimed_picture_size(ParameterSetCodec codec,
                                                                     std::span<const std::uint8_t> data);

}  // namespace media
