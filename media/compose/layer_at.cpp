/*
 * Works out a layer's state at a moment and hands it on in the forms the drawing steps take. The
 * timeline time goes in once, through layer_at; everything after that reads the record. The two
 * comparisons decide whether records draw alike and whether a record asks for any look work. The
 * two conversions at the end copy small values and point into the record for the larger ones.
 */
#include "media/compose/layer_at.hpp"

#include "media/compose/placement.hpp"
#include "media/compose/stabilize.hpp"
#include "media/effects/effects.hpp"
#include "media/kernels/grade.hpp"

namespace media {

LayerAt layer_at(const Layer& layer, double t) {
    const TransitionLook motion = transition_look_at(layer.transition, t);
    const Placement place = clip_placement_at(layer, t);
    const double since = t - layer.start;
    LayerAt at;
    at.source_time = layer_source_time(layer, t);
    // Stands when the layer has no effect; with one, the effect's own clock replaces it below.
    at.effect_time = since;
    at.source_path = layer.source_path;
    at.still = layer.still;
    at.rotation = place.rotation + motion.rotation;
    at.mirror = layer.mirror;
    at.blur = layer.blur + motion.blur;
    at.whiten = motion.flash;
    at.transition = motion;
    // A still has no camera path to steady.
    if (layer.steady && !layer.still) {
        if (auto v = stabilization_at(layer, t)) at.stabilization = LayerSteady{v->x, v->y, v->turn, v->zoom};
    }
    at.crop = layer.crop;
    at.look = layer.look;
    at.chroma_key = layer.chroma_key;
    at.curves = layer.curves;
    if (layer.lut_path) at.look_file = std::filesystem::path(*layer.lut_path);
    at.grade = layer.grade;
    bool reads_time = layer.grade && grade_reads_time(*layer.grade);
    if (layer.effect) {
        at.effect = effect_faded_at(*layer.effect, since, layer.duration);
        at.effect_time = effect_time(*layer.effect, since);
    }
    for (const auto& adj : layer.adjustments) {
        if (!adj || !adj->active_at(t)) continue;
        // Only adjustment layers active at t enter the record, in the layer's order, so two
        // moments on either side of a range's start or end compare unequal.
        at.adjustments.push_back({adj, adjustment_effect_at(*adj, t)});
        reads_time = reads_time || (adj->grade && grade_reads_time(*adj->grade));
    }
    if (reads_time) at.frame_time = t;
    at.cursor = layer.cursor;
    at.mask = mask_at(layer, t);
    at.extra_masks = more_masks_at(layer, t);
    at.corners = layer.bubble;
    return at;
}

bool same_look_but_times(const LayerAt& a, const LayerAt& b) {
    // The casts compare only the base part, which leaves out source_time. A differing effect_time
    // matters only when an effect is there to read it.
    return static_cast<const LayerLookAt&>(a) == static_cast<const LayerLookAt&>(b) &&
           ((!a.effect && !b.effect) || a.effect_time == b.effect_time);
}

bool look_untouched(const LayerAt& at) {
    // The copied fields are the ones that do not count. Everything else must still equal its
    // default, so a field newly added to LayerLookAt counts as look work unless it is copied here
    // too.
    LayerLookAt plain;
    plain.source_path = at.source_path;
    plain.rotation = at.rotation;
    plain.transition = at.transition;
    plain.frame_time = at.frame_time;
    plain.crop = at.crop;
    // A camera bubble without a shape cuts nothing.
    if (at.corners && at.corners->shape == core::Bubble::Shape::Off) plain.corners = at.corners;
    return static_cast<const LayerLookAt&>(at) == plain;
}

LayerLook layer_look(const LayerAt& at) {
    LayerLook look;
    look.steady = at.stabilization;
    look.crop = at.crop;
    // Each absent option becomes a null pointer. The others point into the record, so moving or
    // changing it while the look is in use leaves them stale.
    look.chroma_key = at.chroma_key ? &*at.chroma_key : nullptr;
    look.look = &at.look;
    look.curves = at.curves.get();
    look.lut_path = at.look_file ? &*at.look_file : nullptr;
    look.grade = at.grade ? &*at.grade : nullptr;
    look.time = at.frame_time;
    look.effect = at.effect;
    look.effect_time = at.effect_time;
    for (const LayerAdjustmentAt& adjustment : at.adjustments)
        look.adjustments.push_back({adjustment.settings.get(), adjustment.effect});
    look.cursor = at.cursor.get();
    look.cursor_crop = at.crop;
    // The cursor follows the source's time and not the timeline's, which keeps it in step with the
    // picture shown.
    look.cursor_time = at.source_time;
    look.mask = at.mask ? &*at.mask : nullptr;
    look.extra_masks = at.extra_masks;
    look.bubble = at.corners ? &*at.corners : nullptr;
    return look;
}

LayerShape layer_shape(const LayerAt& at) {
    LayerShape shape;
    shape.mirror = at.mirror;
    shape.flash = at.whiten;
    // Points into the record, so the shape must not outlive it either.
    shape.transition = &at.transition;
    shape.rotation = at.rotation;
    shape.blur = at.blur;
    shape.motion_scale = at.transition.scale;
    return shape;
}

}  // namespace media
