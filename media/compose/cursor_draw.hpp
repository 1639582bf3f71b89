#pragma once
// The recorded cursor drawn into a layer's frame: a darkening spotlight, a warm highlight disc under
// the pointer, ripples at clicks and an arrow pointer. Only the colour bytes change; alpha never does.
#include "core/motion/cursor_fx.hpp"
#include "core/transform.hpp"
#include "media/frame.hpp"

#include <cstdint>

namespace media {

// Draws one overlay. (ox, oy) is the frame's top-left pixel inside the whole cropped picture of
// picture_w × picture_h pixels; positions in the overlay are fractions of the uncropped source.
void draw_cursor(RgbaFrame& frame, uint32_t ox, uint32_t oy, uint32_t picture_w, uint32_t picture_h,
                 const core::Crop& crop, const core::CursorFx& fx, const core::CursorOverlay& overlay);

// The overlay of the prepared track at the layer's source time, then draw_cursor.
void draw_cursor_at(RgbaFrame& frame, uint32_t ox, uint32_t oy, uint32_t picture_w, uint32_t picture_h,
                    const core::Crop& crop, const core::PreparedCursor& cursor, double source_time);

}  // namespace media
