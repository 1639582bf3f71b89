/*
 * Turns sample, column and row ranges into the lists that a drawing loop walks, with no state kept
 * between calls.
 */
#include "media/layer_draw.hpp"

#include <cmath>

namespace media {

std::vector<Offset2> motion_blur_offsets(const PlacementAt& placement, double t, double shutter, uint32_t n,
                                         uint32_t first, uint32_t last, Offset2 at_t) {
    std::vector<Offset2> out;
    if (n == 0) return out;
    for (uint32_t i = first; i < last && i < n; ++i) {
        // Samples sit at the middle of n equal slices centred on t: a shutter of 0.04 with n = 4
        // gives t − 0.015, − 0.005, + 0.005 and + 0.015.
        const Offset2 p = placement(t - shutter / 2 + (i + 0.5) * shutter / n);
        out.push_back({p.dx - at_t.dx, p.dy - at_t.dy});
    }
    return out;
}

std::vector<ColumnSample> resample_columns(uint32_t first, uint32_t last, float scale, uint32_t width) {
    std::vector<ColumnSample> out;
    if (width == 0) return out;
    for (uint32_t j = first; j < last; ++j) {
        // Maps pixel centre to pixel centre: at scale 2, column 0 gives 0.5, so pixels 0 and 1
        // with weight 128.
        const float src = std::clamp((float(j) + 0.5f) * scale - 0.5f, 0.0f, float(width - 1));
        const uint64_t left = uint64_t(std::floor(src));
        const uint64_t right = std::min<uint64_t>(left + 1, width - 1);
        const uint32_t weight = uint32_t(std::round((src - std::trunc(src)) * 256.0f));
        out.push_back({left * 4, right * 4, weight});
    }
    return out;
}

std::vector<RowBand> row_bands(uint32_t rows, uint32_t offset, uint32_t height) {
    std::vector<RowBand> out;
    if (height == 0) height = 1;
    if (offset > 0) out.push_back({0, std::min(offset, rows)});
    // 10 rows, offset 3 and height 4 give 0–3, 3–7 and 7–10. The 64-bit counter cannot wrap when
    // height is huge.
    for (uint64_t s = offset; s < rows; s += height)
        out.push_back({uint32_t(s), uint32_t(std::min<uint64_t>(s + height, rows))});
    return out;
}

}  // namespace media
