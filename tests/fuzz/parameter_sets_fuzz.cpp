// Reads any bytes as the sequence-header record of an H.264 or HEVC stream (avcC / hvcC, or a
// stream of start codes), as the probe does with what a media file carries. An H.264 size read is
// a whole number of macroblocks.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "media/parameter_sets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto h264 = media::claimed_picture_size(media::ParameterSetCodec::h264, bytes))
        if (h264->width == 0 || h264->width % 16 != 0 || h264->height == 0 || h264->height % 16 != 0) std::abort();
    (void)media::claimed_picture_size(media::ParameterSetCodec::hevc, bytes);
    return 0;
}
