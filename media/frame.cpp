/*
 * Sizes pictures for a box, recognises still-picture format names and turns pictures by quarter
 * turns. The functions share no state, and rotate_picture builds a new picture instead of turning
 * the old one in place.
 */
#include "media/frame.hpp"

#include <cmath>
#include <cstring>
#include <limits>

namespace media {

namespace {

// Negative values and NaN fail the first test and give 0. The upper limit is checked before the
// cast because converting an out-of-range double is undefined.
uint32_t frame_clamp_u32(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(v);
}

}  // namespace

FrameSize fit_even_size(uint32_t width, uint32_t height, uint32_t box_width, uint32_t box_height, bool upscale) {
    double sw = double(box_width) / double(width);
    double sh = double(box_height) / double(height);
    double s = std::isnan(sh) ? sw : std::min(sw, sh);
    s = std::min(s, upscale ? std::numeric_limits<double>::max() : 1.0);
    // Rounding half the side and doubling it keeps the result even: 1920 × 1080 in a 500 × 500 box
    // gives 500 × 282, as 140.625 rounds to 141.
    uint32_t w2 = frame_clamp_u32(std::round(double(width) * s * 0.5));
    uint32_t h2 = frame_clamp_u32(std::round(double(height) * s * 0.5));
    uint64_t w = uint64_t(w2) * 2, h = uint64_t(h2) * 2;
    if (w > std::numeric_limits<uint32_t>::max()) w = std::numeric_limits<uint32_t>::max() - 1;
    if (h > std::numeric_limits<uint32_t>::max()) h = std::numeric_limits<uint32_t>::max() - 1;
    return {w < 2 ? 2u : uint32_t(w), h < 2 ? 2u : uint32_t(h)};
}

bool is_still_image_format(std::string_view name) {
    return name.find("image2") != std::string_view::npos || name.ends_with("_pipe");
}

BgraFrame rotate_picture(BgraFrame picture, int rotation) {
    if (rotation != 90 && rotation != 180 && rotation != 270) return picture;
    const uint32_t w = picture.width, h = picture.height;
    // The copies below index without checks, so a buffer that disagrees with its sides goes back
    // unturned.
    if (!picture.is_valid() || w == 0 || h == 0) return picture;
    BgraFrame out;
    out.time = picture.time;
    out.data.resize(picture.data.size());
    const uint8_t* src = picture.data.data();
    uint8_t* dst = out.data.data();
    auto px = [](uint8_t* d, size_t di, const uint8_t* s, size_t si) { std::memcpy(d + di * 4, s + si * 4, 4); };
    if (rotation == 180) {
        out.width = w;
        out.height = h;
        for (uint32_t j = 0; j < h; ++j)
            for (uint32_t k = 0; k < w; ++k) px(dst, size_t(j) * w + k, src, size_t(h - 1 - j) * w + (w - 1 - k));
        return out;
    }
    out.width = h;
    out.height = w;
    // For 90 degrees the output's top-left pixel is the source's bottom-left one; for 270 it is
    // the top-right one.
    for (uint32_t j = 0; j < w; ++j) {
        const size_t row = size_t(j) * h;
        if (rotation == 90) {
            for (uint32_t k = 0; k < h; ++k) px(dst, row + k, src, size_t(h - 1 - k) * w + j);
        } else {
            for (uint32_t k = 0; k < h; ++k) px(dst, row + k, src, size_t(k) * w + (w - 1 - j));
        }
    }
    return out;
}

}  // namespace media
