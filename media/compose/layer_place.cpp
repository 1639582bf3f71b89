/*
 * Combines a layer's transform with its transition's motion into one placement: offsets add, scale
 * and opacity multiply. The film bars' shift and the motion blur offsets are worked out from the
 * canvas size, and blur is left empty when the layer has none or the canvas has no area.
 */
#include "media/compose/layer_place.hpp"

#include "media/export/blend.hpp"
#include "media/kernels/bars.hpp"

#include <algorithm>

namespace media {

namespace {

// Bands of a ratio wider than the frame leave a gap the picture may move in, up to half of it.
double bars_shift(const core::Look& look, float width, float height) {
    const float ratio = film_bar_ratio(look.bars_ratio);
    if (!(look.bars > 0.0f && height > 0.0f && look.bars_y_offset != 0.0f && ratio > 0.0f)) return 0.0;
    // On a 1920 × 1080 frame with a ratio of 2.4 the picture shows 800 rows, so the gap is 280; an
    // offset of 1 gives 280 / 1080 × 0.5, about 0.13 of the height.
    return double(look.bars_y_offset * std::max(height - std::min(height, width / ratio), 0.0f) / height * 0.5f);
}

}  // namespace

LayerPlaceAt layer_place(const Layer& layer, double t, const Placement& transform, const TransitionLook& motion,
                         float width, float height) {
    LayerPlaceAt at;
    at.x = motion.offset_x + transform.x;
    at.y = motion.offset_y + transform.y;
    at.scale = transform.scale * motion.scale;
    at.opacity = transform.opacity * motion.opacity;
    at.bars_shift = bars_shift(layer.look, width, height);
    at.bars = motion.opacity * layer.look.bars;
    at.bars_ratio = layer.look.bars_ratio;
    at.blend = layer.blend;
    if (layer.motion_blur && width > 0.0f && height > 0.0f) {
        at.motion_blur =
            motion_blur_offsets_for(layer.shutter_angle, t, uint32_t(width), uint32_t(height), [&](double when) {
                const Placement q = clip_placement_at(layer, when);
                return ShutterPlacement{q.x, q.y, q.scale, q.rotation};
            });
    }
    return at;
}

}  // namespace media
