#include "media/compose/layer_pipeline.hpp"

#include "base/float.hpp"
#include "media/compose/cursor_draw.hpp"
#include "media/compose/stabilize.hpp"
#include "media/effects/effects.hpp"
#include "media/kernels/adjust.hpp"
#include "media/kernels/chroma.hpp"
#include "media/kernels/curves.hpp"
#include "media/kernels/grade.hpp"
#include "media/kernels/lut.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace media {

namespace {

// The region, or the whole picture when it names none.
LayerRegion whole_or(const LayerRegion& r, const BgraFrame& picture) {
    if (r.width == 0 || r.height == 0) return {0, 0, picture.width, picture.height};
    return r;
}

uint32_t pipeline_side(double v) { return std::max<uint32_t>(1, base::round_to<uint32_t>(v)); }

// Steadying and the cut to what shows.
void pipeline_source_shape(const LayerLook& look, BgraFrame& picture) {
    if (look.steady) {
        const LayerSteady& s = *look.steady;
        picture = apply_stabilization(picture, s.x, s.y, s.turn, s.zoom);
    }
    if (look.cut) {
        const PixelRect& c = *look.cut;
        if (!(c.x == 0 && c.y == 0 && c.width == picture.width && c.height == picture.height))
            picture = copy_frame_region(picture, c);
    } else if (look.crop) {
        picture = crop_frame(std::move(picture), *look.crop);
    }
}

// Key, colour work, effect, adjustment layers and cursor; a colour mask keeps the colour work inside it.
void pipeline_colour(const LayerLook& look, BgraFrame& picture, std::vector<LayerFault>& faults) {
    if (look.chroma_key) apply_chroma_key(picture, *look.chroma_key);
    std::optional<BgraFrame> uncoloured;
    if (look.mask && look.mask->effect == core::MaskEffect::Colour) uncoloured = picture;

    const LayerRegion c = whole_or(look.colour_region, picture);
    if (look.look) apply_basic_adjustments_region(picture, *look.look, c.x, c.y, c.width, c.height);
    if (look.curves) apply_curves(*look.curves, picture);
    if (look.lut_path) {
        if (auto lut = load_look(*look.lut_path)) apply_lut(**lut, picture);
        else faults.push_back({*look.lut_path, lut.error()});
    }
    if (look.grade) apply_grade(*look.grade, picture, c.x, c.y, look.time);
    if (look.effect) apply_effects(*look.effect, picture, look.effect_time);
    if (uncoloured) {
        const LayerRegion m = whole_or(look.mask_region, picture);
        apply_person_alpha(picture, *uncoloured, *look.mask, m.x, m.y, m.width, m.height);
    }

    for (const LayerAdjustmentStep& step : look.adjustments) {
        if (step.settings == nullptr) continue;
        apply_adjustment_layer(*step.settings, picture, c.x, c.y, c.width, c.height, look.time, step.effect);
        // The step leaves out a LUT it can't load; the load's answer is remembered, so asking again
        // reads nothing.
        if (step.settings->lut_path) {
            if (auto lut = load_look(*step.settings->lut_path); !lut)
                faults.push_back({*step.settings->lut_path, std::move(lut.error())});
        }
    }
    if (look.cursor) {
        draw_cursor_at(picture, c.x, c.y, c.width, c.height, look.cursor_crop, *look.cursor, look.cursor_time);
    }
}

// Masks and the camera bubble's cut-out.
void pipeline_cut(const LayerLook& look, const LayerDrawChoices& choices, BgraFrame& picture, LayerDrawn& out) {
    const LayerRegion c = whole_or(look.colour_region, picture);
    const LayerRegion m = whole_or(look.mask_region, picture);
    if (look.mask) apply_mask(picture, *look.mask, m.x, m.y, m.width, m.height, choices.mask_state);
    for (const core::Mask& extra : look.extra_masks) apply_mask_plain(picture, extra, m.x, m.y, m.width, m.height);
    out.masked = look.mask != nullptr || !look.extra_masks.empty();
    out.bubble = look.bubble != nullptr && look.bubble->shape != core::Bubble::Shape::Off;
    if (out.bubble) apply_bubble_shape(picture, int32_t(c.x), int32_t(c.y), c.width, c.height, *look.bubble);
}

// The blur of a picture reduced r times while decoding: blurred small and enlarged back, on a
// canvas only the part of it that shows. False: nothing of it shows.
bool pipeline_blur(const LayerShape& shape, LayerCanvasWindow* canvas, BgraFrame& picture) {
    if (!(shape.blur > 0.0f)) return true;
    const uint32_t r = std::max<uint32_t>(shape.reduction, 1);
    const uint32_t radius = layer_blur_radius(shape.blur, picture.width, r);
    if (r == 1) {
        picture = fast_blur(picture, radius);
        return true;
    }
    picture = box_blur(picture, std::max<uint32_t>(1, radius / r));
    const uint32_t fw = picture.width * r, fh = picture.height * r;
    if (canvas == nullptr || std::abs(shape.motion_scale - 1.0) > 0.001) {
        picture = frame_resize(picture, fw, fh);
        return true;
    }
    const uint32_t W = canvas->width, H = canvas->height;
    const int64_t left = base::round_to<int64_t>(canvas->cx - double(fw) / 2.0);
    const int64_t top = base::round_to<int64_t>(canvas->cy - double(fh) / 2.0);
    const int64_t c0 = std::clamp<int64_t>(-left, 0, fw), c1 = std::clamp<int64_t>(int64_t(W) - left, 0, fw);
    const int64_t r0 = std::clamp<int64_t>(-top, 0, fh), r1 = std::clamp<int64_t>(int64_t(H) - top, 0, fh);
    if (c1 <= c0 || r1 <= r0) return false;
    picture = frame_resample_region(picture, fw, fh, uint32_t(c0), uint32_t(c1), uint32_t(r0), uint32_t(r1));
    canvas->cx = double(left + c0) + double(c1 - c0) / 2.0;
    canvas->cy = double(top + r0) + double(r1 - r0) / 2.0;
    return true;
}

// The quick blur: on a picture at most kDraftBlurWidth wide, left at that size.
void pipeline_draft_blur(float blur, BgraFrame& picture) {
    if (!(blur > 0.0f)) return;
    if (picture.width > kDraftBlurWidth) {
        const double h = base::round_half_away(double(picture.height) * kDraftBlurWidth / double(picture.width));
        picture = frame_resize(picture, kDraftBlurWidth, std::max<uint32_t>(base::saturating_cast<uint32_t>(h), 1));
    }
    const float r = base::round_half_away(blur * float(picture.width));
    picture = box_blur(picture, std::max<uint32_t>(base::saturating_cast<uint32_t>(double(r)), 1));
}

// Mirror, flash, transition look, turn, current size, blur and the transition's scale. False:
// nothing of the picture shows.
bool pipeline_shape(const LayerShape& shape, const LayerDrawChoices& choices, BgraFrame& picture, LayerDrawn& out) {
    if (shape.mirror) mirror_frame(picture);
    if (shape.flash > 0.0f) whiten_frame(picture, std::min(shape.flash, 1.0f));
    if (shape.transition) apply_layer_transition(picture, *shape.transition);
    out.drawn_width = picture.width;
    out.drawn_height = picture.height;
    picture = layer_rotate(std::move(picture), shape.rotation);
    out.turned_width = picture.width;
    out.turned_height = picture.height;
    if (choices.draft) {
        pipeline_draft_blur(shape.blur, picture);
        return true;
    }
    // Converted for the largest scale the layer reaches, shown at this one.
    if (!shape.reduced && shape.largest_scale - 0.000001 > shape.scale) {
        picture = frame_resize(picture, pipeline_side(picture.width * shape.scale / shape.largest_scale),
                               pipeline_side(picture.height * shape.scale / shape.largest_scale));
    }
    if (!pipeline_blur(shape, choices.canvas, picture)) return false;
    picture = transition_scaled(std::move(picture), shape.motion_scale);
    return true;
}

}  // namespace

LayerDrawn draw_layer(MediaResult<BgraFrame> source, const std::string& source_file, const LayerLook& look,
                      const LayerShape& shape, const LayerDrawChoices& choices) {
    LayerDrawn out;
    if (!source) {
        out.faults.push_back({source_file, "a picture of it couldn't be converted: " + source.error().message()});
        return out;
    }
    BgraFrame picture = std::move(*source);
    if (picture.width == 0 || picture.height == 0) return out;
    pipeline_source_shape(look, picture);
    pipeline_colour(look, picture, out.faults);
    pipeline_cut(look, choices, picture, out);
    if (choices.scopes) out.scopes = std::make_shared<const Scopes>(compute_scopes(picture));
    if (!pipeline_shape(shape, choices, picture, out)) return out;
    out.picture = std::move(picture);
    return out;
}

}  // namespace media
