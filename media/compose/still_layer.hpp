#pragma once
// One layer prepared for a single rendered frame: its source scaled once to the largest size at which
// it can appear on the canvas, and its placement at that time.
#include "media/compose/layers.hpp"
#include "media/compose/placement.hpp"
#include "media/frame.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace media {

struct PreparedStillLayer {
    std::shared_ptr<const RgbaFrame> frame;
    Placement placement;
    size_t index = 0;
};

// The layer's placement on a canvas at a time given its source picture size, or none when it is not
// drawn; the export's placement routine (clip placement with the transition look).
using LayerPlacementFn = std::function<std::optional<Placement>(
    const Layer& layer, double time, uint32_t source_w, uint32_t source_h, uint32_t canvas_w, uint32_t canvas_h)>;

// The size the source is scaled to: enough for the layer's largest scale (keys and focus zooms
// included) over its crop, at least 2 and at most the picture cap on a side.
[[nodiscard]] FrameSize still_layer_size(const Layer& layer, uint32_t source_w, uint32_t source_h, uint32_t canvas_w,
                                         uint32_t canvas_h);

// The prepared layer, or none when the placement says it is not drawn.
[[nodiscard]] std::optional<PreparedStillLayer> prepare_still_layer(const Layer& layer, const RgbaFrame& source,
                                                                    uint32_t canvas_w, uint32_t canvas_h, double time,
                                                                    size_t index, const LayerPlacementFn& placement_at);

}  // namespace media
