/*
 * Derives a clip's blurred backdrop from its finished layer by overriding placement and look and
 * dropping whatever would cut or move the picture.
 */
#include "media/compose/blur_fill.hpp"

#include "core/forms/layer_steps.hpp"

namespace media {

Layer blur_fill_layer(const core::Project& project, const core::MediaClip& clip, const Layer& layer) {
    // Starting from a full copy means that a field not overridden below carries over.
    Layer fill = layer;
    fill.x = 0.5;
    fill.y = 0.5;
    fill.scale = core::fill_frame_scale(project, clip) * 1.12;
    fill.opacity = 1.0f;
    fill.blur = core::blur_fill_amount(clip);
    fill.look.exposure -= 0.25f;
    fill.look.bars = 0.0f;
    fill.bubble.reset();
    fill.chroma_key.reset();
    fill.mask.reset();
    fill.more_masks.clear();
    fill.bubble_hiders.clear();
    fill.transform_keys.reset();
    fill.mask_keys.reset();
    fill.focus.reset();
    fill.cursor.reset();
    return fill;
}

}  // namespace media
