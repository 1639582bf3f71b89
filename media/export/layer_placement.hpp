#pragma once
// Whether a layer is drawn at a time, at what size its source is converted, which part of the
// converted source is seen on the canvas and where that part lands.
#include "media/export/export_job.hpp"

#include <optional>

namespace media {

// The layer's largest scale: its scale and scale keys, times the deepest focus zoom.
[[nodiscard]] double clip_max_scale(const Layer& layer);

// True when the transition look only moves, scales or fades the layer (no pixel work).
[[nodiscard]] bool transition_look_at_rest(const TransitionLook& look);

// Whether a picture of `pixels` is converted whole on a frame of that size: up to four frames
// large it is, so the part that shows is the same pixels wherever the picture sits (converting
// only that part starts it at a whole source pixel, up to a source pixel away from its place);
// a larger one is cut to the part that shows first, for speed.
[[nodiscard]] bool picture_converted_whole(uint64_t pixels, uint32_t out_width, uint32_t out_height);

// `width` × `height`: the conversion size at the largest scale; `raw`: the draw thread converts
// the source itself and can convert it at any size. None: not drawn at `t`.
[[nodiscard]] std::optional<LayerPlacement> layer_placement(const Layer& layer, double t, uint32_t width,
                                                            uint32_t height, uint32_t out_width, uint32_t out_height,
                                                            bool raw);

}  // namespace media
