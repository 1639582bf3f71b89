/*
 * Sizes, scales and places one layer for a frame at a given time. prepare_still_layer gets its
 * target from still_layer_size, which looks at the scale keys as a whole and takes no time,
 * resizes the source to it, then hands the resized dimensions to the placement callback.
 */
#include "media/compose/still_layer.hpp"

#include "base/float.hpp"
#include "core/motion/focus.hpp"
#include "media/kernels/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace media {

FrameSize still_layer_size(const Layer& layer, uint32_t source_w, uint32_t source_h, uint32_t canvas_w,
                           uint32_t canvas_h) {
    // A crop that leaves 0.5 of a side doubles the size needed; the 0.02 floor limits that growth
    // to 50 times, and NaN counts as uncropped.
    auto kept = [](double a, double b) {
        const double v = 1.0 - a - b;
        return v != v ? 1.0 : std::clamp(v, 0.02, 1.0);
    };
    const double across = kept(layer.crop.left, layer.crop.right);
    const double down = kept(layer.crop.top, layer.crop.bottom);
    double largest = layer.scale;
    if (layer.transform_keys)
        for (const core::KeyPoint& k : layer.transform_keys->scale)
            if (k.v == k.v) largest = std::max(largest, k.v);
    if (layer.focus && !layer.focus->zooms.empty()) largest *= core::focus_max_zoom(layer.focus->zooms);
    const double need_w = largest * double(canvas_w) / across;
    const double need_h = largest * double(canvas_h) / down;
    const double tw = need_w / double(source_w), th = need_h / double(source_h);
    // The smaller factor makes the whole picture fit: 4000 × 3000 on a 1920 × 1080 canvas at scale
    // 1, uncropped, gives min(0.48, 0.36), so 1440 × 1080.
    double t = th != th ? tw : std::min(tw, th);
    double w = base::round_half_away(t * double(source_w));
    double h = base::round_half_away(t * double(source_h));
    // No picture is made larger than the cap on a side: the factor shrinks so the longer side fits.
    const double cap = double(kMaxPictureSide);
    if (w > cap || h > cap) {
        const double shrink = std::min(cap / std::max(w, 1.0), cap / std::max(h, 1.0));
        w = std::floor(w * shrink);
        h = std::floor(h * shrink);
    }
    // NaN and range are settled before the cast, since converting a double that uint32_t cannot
    // hold is undefined.
    auto side = [cap](double v) { return uint32_t(v != v ? 2.0 : std::clamp(v, 2.0, cap)); };
    return FrameSize{side(w), side(h)};
}

std::optional<PreparedStillLayer> prepare_still_layer(const Layer& layer, const RgbaFrame& source, uint32_t canvas_w,
                                                      uint32_t canvas_h, double time, size_t index,
                                                      const LayerPlacementFn& placement_at) {
    const FrameSize size = still_layer_size(layer, source.width, source.height, canvas_w, canvas_h);
    auto resized = std::make_shared<const RgbaFrame>(frame_resize(source, size.width, size.height));
    // Calling an empty std::function would throw, so that case ends here as "not drawn".
    if (!placement_at) return std::nullopt;
    auto placement = placement_at(layer, time, resized->width, resized->height, canvas_w, canvas_h);
    if (!placement) return std::nullopt;
    return PreparedStillLayer{std::move(resized), *placement, index};
}

}  // namespace media
