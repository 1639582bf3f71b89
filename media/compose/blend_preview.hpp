#pragma once
// The stage's blend preview picture: the draw items of the canvas layers drawn bottom to top onto an
// opaque black canvas with export's own layer drawing, so a blend mode or motion blur looks on the
// stage as it will in the exported video.
#include <cstdint>
#include <vector>

#include "media/compose/blend_items.hpp"
#include "media/frame.hpp"

namespace media {

// The items' rectangles are in the units of a view_width × view_height canvas; the picture is
// width × height. The bottom layer is always drawn normally; an item without a picture (or with an
// empty one) is left out, as is everything when the view has no size.
[[nodiscard]] BgraFrame compose_blend_preview(const std::vector<BlendDrawItem>& items, float view_width,
                                              float view_height, std::uint32_t width, std::uint32_t height);

// The largest picture a layer is resampled to, in pixels.
inline constexpr double blend_preview_max_layer_pixels = 64'000'000.0;

}  // namespace media
