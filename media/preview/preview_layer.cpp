#include "media/preview/preview_layer.hpp"

#include "media/preview/copy_map.hpp"

namespace media {

namespace preview_layer_detail {

bool optional_path_eq(const std::optional<std::filesystem::path>& a, const std::optional<std::filesystem::path>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || path_eq(*a, *b);
}

bool optional_string_path_eq(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || path_eq(std::filesystem::path(*a), std::filesystem::path(*b));
}

// Shared records compare by content: both absent, or both present with equal contents.
template <typename T>
bool shared_content_eq(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

bool adjustment_effect_eq(const std::optional<AdjustmentEffect>& a, const std::optional<AdjustmentEffect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->effect == b->effect && a->time == b->time);
}

bool adjustment_eq(const PreviewAdjustment& a, const PreviewAdjustment& b) {
    if (!a.settings || !b.settings) {
        if (a.settings || b.settings) return false;
    } else {
        const AdjustmentLayer& x = *a.settings;
        const AdjustmentLayer& y = *b.settings;
        if (!(x.look == y.look && x.curves == y.curves && optional_string_path_eq(x.lut_path, y.lut_path) &&
              x.grade == y.grade && x.effect == y.effect)) {
            return false;
        }
    }
    return adjustment_effect_eq(a.effect, b.effect);
}

// `times`: the source time and the effect's time compare too; without, only what the decoder keys a
// drawn layer by (the effect's time counts only for a layer with an effect).
bool layer_fields_eq(const PreviewLayer& a, const PreviewLayer& b, bool times) {
    if (!((!times || a.source_time == b.source_time) && a.rotation == b.rotation && a.mirror == b.mirror &&
          a.blur == b.blur && a.whiten == b.whiten && a.scopes == b.scopes && a.keep_mask_state == b.keep_mask_state &&
          a.id == b.id && path_eq(a.source_path, b.source_path))) {
        return false;
    }
    if (!(a.crop.left == b.crop.left && a.crop.top == b.crop.top && a.crop.right == b.crop.right &&
          a.crop.bottom == b.crop.bottom && a.still == b.still && a.look == b.look && a.chroma_key == b.chroma_key &&
          optional_path_eq(a.look_file, b.look_file) && a.mask == b.mask)) {
        return false;
    }
    if (a.extra_masks.size() != b.extra_masks.size() ||
        !masks_equal(a.extra_masks, b.extra_masks, a.extra_masks.size())) {
        return false;
    }
    if (a.cursor != b.cursor || a.corners != b.corners || !shared_content_eq(a.curves, b.curves) ||
        a.grade != b.grade) {
        return false;
    }
    if (a.adjustments.size() != b.adjustments.size()) return false;
    for (std::size_t i = 0; i < a.adjustments.size(); ++i) {
        if (!adjustment_eq(a.adjustments[i], b.adjustments[i])) return false;
    }
    return a.stabilization == b.stabilization && a.effect == b.effect &&
           ((!times && !a.effect) || a.effect_time == b.effect_time) && a.transition.eq(b.transition);
}

}  // namespace preview_layer_detail

bool preview_layer_eq(const PreviewLayer& a, const PreviewLayer& b) {
    return preview_layer_detail::layer_fields_eq(a, b, true);
}

bool preview_layer_eq_but_times(const PreviewLayer& a, const PreviewLayer& b) {
    return preview_layer_detail::layer_fields_eq(a, b, false);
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
