#pragma once
// List-building steps the compositor and the export call while drawing one layer: extra masks
// active at a time, layers of a still frame, motion-blur offsets, the bilinear column table and
// the row bands of block-wise kernels.
#include "core/motion/key_point.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace media {

// One extra mask of a layer with its own keys for x, y and scale. MaskT is the project's mask
// record (fields x, y, w, h as 32-bit floats).
template <class MaskT>
struct KeyedMask {
    MaskT mask;
    std::vector<core::KeyPoint> x_keys;
    std::vector<core::KeyPoint> y_keys;
    std::vector<core::KeyPoint> scale_keys;
};

// A keyed mask as given, or the one a shared track points to.
template <class Keyed>
[[nodiscard]] const Keyed& keyed_mask_of(const Keyed& keyed) {
    return keyed;
}
template <class Keyed>
[[nodiscard]] const Keyed& keyed_mask_of(const std::shared_ptr<const Keyed>& keyed) {
    return *keyed;
}

// The masks taking part at a layer time (from 0.3 s before the first x key to 0.3 s after the
// last, ends included), with x, y and the scaled size filled in, in list order. The list holds keyed
// masks (mask, x_keys, y_keys, scale_keys) or shared pointers to them.
template <class MaskT, class KeyedList>
[[nodiscard]] std::vector<MaskT> masks_at_time(const KeyedList& masks, double layer_time) {
    std::vector<MaskT> out;
    for (const auto& item : masks) {
        const auto& k = keyed_mask_of(item);
        if (k.x_keys.empty()) continue;
        if (!(layer_time >= k.x_keys.front().t - 0.3 && layer_time <= k.x_keys.back().t + 0.3)) continue;
        MaskT m = k.mask;
        m.x = float(core::keyframes_value_at(k.x_keys, layer_time).value_or(m.x));
        if (!k.y_keys.empty()) m.y = float(core::keyframes_value_at(k.y_keys, layer_time).value_or(m.y));
        if (!k.scale_keys.empty()) {
            const float s = float(core::keyframes_value_at(k.scale_keys, layer_time).value_or(1.0));
            m.w = std::clamp(float(m.w * s), 0.01f, 2.0f);
            m.h = std::clamp(float(m.h * s), 0.01f, 2.0f);
        }
        out.push_back(m);
    }
    return out;
}

// (layer index, prepared source) for every layer with start <= time < start + duration whose
// preparation gives a result; layers and values are walked together, the shorter list ends it.
template <class Layer, class Value, class Source>
[[nodiscard]] std::vector<std::pair<size_t, Source>> still_frame_sources(
    std::span<const Layer> layers, std::span<const Value> values, double time,
    const std::function<std::optional<Source>(size_t, const Layer&, const Value&)>& prepare) {
    std::vector<std::pair<size_t, Source>> out;
    const size_t n = std::min(layers.size(), values.size());
    for (size_t i = 0; i < n; ++i) {
        const Layer& l = layers[i];
        if (!(l.start <= time && time < l.start + l.duration)) continue;
        if (auto s = prepare(i, l, values[i])) out.emplace_back(i, std::move(*s));
    }
    return out;
}

struct Offset2 {
    double dx = 0, dy = 0;
};
// Placement (x, y) of a layer at a time.
using PlacementAt = std::function<Offset2(double time)>;
// Per sample i of [first, last) (of n): placement at t − s/2 + (i + 0.5) × s / n minus the
// placement at t.
[[nodiscard]] std::vector<Offset2> motion_blur_offsets(const PlacementAt& placement, double t, double shutter,
                                                       uint32_t n, uint32_t first, uint32_t last, Offset2 at_t);

struct ColumnSample {
    uint64_t left = 0;    // byte offset of the left source pixel (pixel × 4)
    uint64_t right = 0;   // byte offset of the right source pixel
    uint32_t weight = 0;  // 0..256, share of the right pixel
};
[[nodiscard]] std::vector<ColumnSample> resample_columns(uint32_t first, uint32_t last, float scale, uint32_t width);

struct RowBand {
    uint32_t first = 0, end = 0;
    bool operator==(const RowBand&) const = default;
};
// Bands of `height` rows starting at `offset` (a first short band before it), covering all rows.
[[nodiscard]] std::vector<RowBand> row_bands(uint32_t rows, uint32_t offset, uint32_t height);

}  // namespace media
