#pragma once
// The blurred background drawn under a clip that does not always cover the frame.
#include "core/clip.hpp"
#include "core/project.hpp"
#include "media/compose/layers.hpp"

namespace media {

// A copy of the clip's layer as a blurred background: centred, scaled to cover the frame × 1.12,
// opaque, blurred by the clip's "blurFillAmount" (0.022 by default), its look 0.25 darker and without
// cinema bars; no bubble, chroma key, masks, bubble hiding, placement or mask keys, focus or cursor.
// Timing, crop, rotation, fade-out, colour work, effect, transition, mirror and motion blur stay.
[[nodiscard]] Layer blur_fill_layer(const core::Project& project, const core::MediaClip& clip, const Layer& layer);

}  // namespace media
