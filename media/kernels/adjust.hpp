#pragma once
// Basic adjustments: a clip's Look sliders (camera log profile, exposure, brightness, contrast,
// fade, highlights and shadows, temperature and tint, split toning, film looks, saturation,
// vignette) applied to a frame in place. Alpha is never read or written.
#include "core/forms/look.hpp"
#include "media/frame.hpp"
#include "media/kernels/curves.hpp"

#include <cstddef>
#include <cstdint>

namespace media {

// The frame is the window of a full_width × full_height picture whose top-left pixel sits at
// (x_offset, y_offset); only the vignette depends on those four numbers (0 sizes count as 1).
void apply_basic_adjustments_region(BgraFrame& frame, const core::Look& look, uint32_t x_offset, uint32_t y_offset,
                                    uint32_t full_width, uint32_t full_height);
// The same on the whole frame.
void apply_basic_adjustments(BgraFrame& frame, const core::Look& look);

// Display level (0 … 1, Rec. 709 transfer) of a camera log code level x.
[[nodiscard]] float decode_log_profile(core::LogProfile profile, float x);

// Maps bytes 0, 1 and 2 of every pixel through one table, in chunks of `chunk_bytes` (whole
// pixels) spread over the pool; alpha untouched.
void apply_byte_table(BgraFrame& frame, const ChannelTable& table, size_t chunk_bytes);

}  // namespace media
