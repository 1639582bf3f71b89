#pragma once
// One entry of a brightness-to-colour table: a tint's three channel bytes at a level value.
#include <array>
#include <cstdint>

namespace media {

// For each k: clamp(tint[order[k]] × v, 0, 1) × 255 + 0.5, held to 0..255 and truncated, in
// 32-bit floats; NaN gives 0.
[[nodiscard]] std::array<uint8_t, 3> tint_rgb(std::array<uint8_t, 3> order, float v, std::array<float, 3> tint);

}  // namespace media
