/*
 * Compares layer, mask and prefetch lists place by place, so the same elements in another order
 * count as different. The two comparisons that take a count look at a prefix only, while the
 * prefetch one needs equal lengths. Layers compare whole, or without their times by joining the
 * look's own comparison with that of the stage's fields.
 */
#include "media/preview/preview_layer.hpp"

#include "media/preview/copy_map.hpp"

namespace media {

bool preview_layer_eq(const PreviewLayer& a, const PreviewLayer& b) { return a == b; }

bool preview_layer_eq_but_times(const PreviewLayer& a, const PreviewLayer& b) {
    // The cast picks the defaulted comparison of the base, so a field added to PreviewLayerOwn
    // joins this check by itself.
    return same_look_but_times(a, b) &&
           static_cast<const PreviewLayerOwn&>(a) == static_cast<const PreviewLayerOwn&>(b);
}

bool clips_render_equal(std::span<const PreviewLayer> a, std::span<const PreviewLayer> b, std::size_t count) {
    if (a.size() < count || b.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!preview_layer_eq(a[i], b[i])) return false;
    }
    return true;
}

bool masks_equal(std::span<const core::Mask> a, std::span<const core::Mask> b, std::size_t count) {
    if (a.size() < count || b.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const core::Mask& x = a[i];
        const core::Mask& y = b[i];
        if (!(x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h && x.feather == y.feather && x.amount == y.amount &&
              x.effect == y.effect && x.shape == y.shape && x.invert == y.invert)) {
            return false;
        }
    }
    return true;
}

bool prefetch_lists_equal(std::span<const PrefetchEntry> a, std::span<const PrefetchEntry> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!path_eq(a[i].path, b[i].path) || a[i].time != b[i].time) return false;
    }
    return true;
}

}  // namespace media
