/*
 * Scales three tint channels, picked by `order`, by a level and rounds them to bytes.
 */
#include "media/export/tint.hpp"

#include <algorithm>
#include <cmath>

namespace media {

std::array<uint8_t, 3> tint_rgb(std::array<uint8_t, 3> order, float v, std::array<float, 3> tint) {
    std::array<uint8_t, 3> out{};
    for (size_t k = 0; k < 3; ++k) {
        // The remainder keeps the index inside the tint: 4 reads channel 1.
        float x = tint[order[k] % 3] * v;
        if (std::isnan(x)) continue;  // a product that is not a number gives 0
        x = std::min(std::max(x, 0.0f), 1.0f);
        float y = x * 255.0f + 0.5f;
        y = std::min(std::max(y, 0.0f), 255.0f);
        out[k] = uint8_t(y);
    }
    return out;
}

}  // namespace media
