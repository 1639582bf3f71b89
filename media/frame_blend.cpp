/*
 * Mixes one byte buffer into another in place, in chunks handed to the shared pool.
 */
#include "media/frame_blend.hpp"

#include <algorithm>

#include "base/pool.hpp"

namespace media {

void blend_frames_weighted(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source,
                           std::uint32_t weight) {
    const std::uint32_t w = std::min<std::uint32_t>(weight, 256);
    const std::size_t n = std::min(destination.size(), source.size());
    if (w == 0 || n == 0) return;
    std::uint8_t* dst = destination.data();
    const std::uint8_t* src = source.data();
    base::parallel_chunks(n, 4096, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // Adding 128 rounds to nearest: weight 128 over 0 and 255 gives 128. Each byte uses
            // only its own index, so chunks are independent.
            dst[i] = static_cast<std::uint8_t>(((256 - w) * dst[i] + w * src[i] + 128) >> 8);
        }
    });
}

}  // namespace media
