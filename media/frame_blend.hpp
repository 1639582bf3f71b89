#pragma once
// Mixing one picture's bytes into another's with a weight out of 256.
#include <cstdint>
#include <span>

namespace media {

// Every byte of the shorter of the two (alpha included) becomes
// ((256 − w) × destination + w × source + 128) >> 8; w is held to 0 … 256.
void blend_frames_weighted(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source,
                           std::uint32_t weight);

}  // namespace media
