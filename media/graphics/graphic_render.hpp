#pragma once
// Draws one graphic (a shape with its words, or a line or arrow) into a frame layer: the shape is
// painted anti-aliased into a picture of its own, the entrance acts on that picture, and the picture is
// composited into the layer moved, scaled and turned as the clip says, with bilinear sampling and the
// clip's opacity. Nothing is kept between calls; any thread.
//
// Layers are W x H x 4 bytes, blue, green, red, alpha, premultiplied.

#include <cstdint>
#include <span>

#include "core/forms/graphic.hpp"
#include "media/text/font_book.hpp"
#include "media/text/layer.hpp"

namespace media {

// Draws the graphic of `layer` (its words, reveal, draw fraction, place, scale, opacity and the
// graphic's rotation). Does nothing when width or height is 0 or the layer is too short.
void draw_graphic(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height, const TextLayer& layer,
                  const core::Graphic& graphic, const FontBook& book);

// Sides of a picture are never larger than this; bigger asks are limited, never allocated.
inline constexpr float max_picture_side = 16384.0f;

}  // namespace media
