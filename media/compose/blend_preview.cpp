/*
 * Paints the draw items in list order onto one BGRA canvas. Each picture is resampled to its
 * rectangle's size in output pixels, then blended around the rectangle's centre, with or without
 * motion blur, and the item's cinema bars follow before the next item. Rectangles arrive in view
 * units, so sizes and centres are multiplied by the output-to-view ratio.
 */
#include "media/compose/blend_preview.hpp"

#include <algorithm>
#include <cmath>

#include "media/export/blend.hpp"
#include "media/kernels/bars.hpp"
#include "media/kernels/geometry.hpp"

namespace media {

namespace blend_preview_detail {

// round(x) raised to at least 1 and held to a 32-bit size; NaN gives 1.
double target_side(double x) {
    const double r = std::round(x);
    // Written as a negated test so that NaN lands here too.
    if (!(r >= 1.0)) return 1.0;
    return std::min(r, 4294967295.0);
}

}  // namespace blend_preview_detail

BgraFrame compose_blend_preview(const std::vector<BlendDrawItem>& items, float view_width, float view_height,
                                std::uint32_t width, std::uint32_t height) {
    using blend_preview_detail::target_side;
    BgraFrame canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.data.resize(canvas.expected_size());
    for (std::size_t i = 0; i < canvas.data.size(); i += 4) {
        canvas.data[i] = canvas.data[i + 1] = canvas.data[i + 2] = 0;
        canvas.data[i + 3] = 255;
    }
    // Comes after the fill, so a view without size yields plain black; it also guards the
    // divisions below.
    if (!(view_width > 0.0f) || !(view_height > 0.0f) || width == 0 || height == 0) return canvas;
    const float sx = static_cast<float>(width) / view_width;
    const float sy = static_cast<float>(height) / view_height;
    bool first = true;
    for (const BlendDrawItem& item : items) {
        // The first item counts as the bottom even if it has no picture; the next one then keeps
        // its blend mode.
        const bool bottom = first;
        first = false;
        if (item.image && item.image->width > 0 && item.image->height > 0 && item.image->is_valid()) {
            double tw = target_side((item.rect[2] - item.rect[0]) * sx);
            double th = target_side((item.rect[3] - item.rect[1]) * sy);
            if (tw * th >= blend_preview_max_layer_pixels + 1.0) {
                // Both sides shrink by the square root of the excess, which keeps the proportions:
                // 16000 × 8000 becomes 11313 × 5656.
                const double f = std::sqrt(blend_preview_max_layer_pixels / (tw * th));
                tw = std::max(1.0, std::floor(tw * f));
                th = std::max(1.0, std::floor(th * f));
            }
            const auto w = static_cast<std::uint32_t>(tw);
            const auto h = static_cast<std::uint32_t>(th);
            // Declared outside the branch because `picture` may point at it until the blit is
            // done; a picture already the right size is used without copying.
            BgraFrame resized;
            const BgraFrame* picture = item.image.get();
            if (picture->width != w || picture->height != h) {
                resized = frame_resize(*picture, w, h);
                picture = &resized;
            }
            const double cx = (static_cast<double>(item.rect[0]) + item.rect[2]) * 0.5 * sx;
            const double cy = (static_cast<double>(item.rect[1]) + item.rect[3]) * 0.5 * sy;
            const RevealRect reveal{item.region[0], item.region[1], item.region[2], item.region[3]};
            const std::uint8_t mode = bottom ? 0 : item.blend;
            if (item.motion_blur.empty())
                blit_layer(canvas.data, width, height, *picture, cx, cy, item.opacity, reveal, mode);
            else
                blit_layer_motion_blur(canvas.data, width, height, *picture, cx, cy, item.opacity, reveal, mode,
                                       item.motion_blur);
        }
        // Drawn per item, so later items paint over the bars of earlier ones.
        draw_cinema_bars(canvas, item.bars, item.bars_ratio);
    }
    return canvas;
}

}  // namespace media
