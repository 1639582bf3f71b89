/*
 * Converts each stage layer's centre, scale and box size into a pixel rectangle and copies over
 * what drawing needs; the input order is kept because it is the stacking order.
 */
#include "media/compose/blend_items.hpp"

#include <algorithm>
#include <cmath>

namespace media {

std::vector<BlendDrawItem> blend_draw_items(const std::vector<CanvasLayer>& layers, float width, float height) {
    std::vector<BlendDrawItem> items;
    items.reserve(layers.size());
    for (const CanvasLayer& layer : layers) {
        const float s = static_cast<float>(layer.scale);
        const float cx = static_cast<float>(layer.centre[0]);
        const float cy = static_cast<float>(layer.centre[1]);
        const float kw = (s * width) / layer.fit_size[0];
        const float kh = (s * height) / layer.fit_size[1];
        // The smaller ratio makes the whole fit size fit: 1920 × 1080 in a 960 × 540 canvas at
        // scale 1 gives 0.5, so a 400-wide box covers 200 pixels. A 0/0 side is NaN and leaves the
        // choice to the other.
        const float k = std::isnan(kw) ? kh : std::isnan(kh) ? kw : std::min(kw, kh);
        const float px = width * cx;
        const float py = height * cy;
        const float hw = layer.box_size[0] * k * 0.5f;
        const float hh = layer.box_size[1] * k * 0.5f;
        BlendDrawItem item;
        item.motion_blur = layer.motion_blur;
        item.bars = layer.bars;
        item.bars_ratio = layer.bars_ratio;
        item.image = layer.image;
        item.rect = {px - hw, py - hh, px + hw, py + hh};
        item.region = layer.region;
        item.opacity = layer.opacity;
        item.blend = layer.blend;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace media
