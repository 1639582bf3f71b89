/*
 * Turns a project into a flat list of layers, ready to be placed and drawn by time. Each visible
 * video track is walked from the last to the first, its clips are sorted by start, and every clip
 * that has a picture becomes one layer with its stored settings resolved. A transition between
 * touching clips adds a frozen copy of the earlier clip, and a blurred fill goes in just before
 * the picture it belongs to. Adjustment layers are gathered during the walk and handed out once it
 * has ended.
 */
#include "media/compose/layers.hpp"

#include "base/float.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/forms/transition.hpp"
#include "core/look_keys.hpp"
#include "core/motion/keyframes.hpp"
#include "core/motion/retime.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/track_filters.hpp"
#include "media/compose/adjustment.hpp"
#include "media/compose/blur_fill.hpp"
#include "media/compose/clip_look.hpp"
#include "media/compose/stabilize.hpp"
#include "media/kernels/looks.hpp"

#include <algorithm>
#include <cmath>

namespace media {
namespace layers_detail {

const core::Asset* find_asset(const core::Project& project, std::string_view id) {
    auto it = project.assets.find(std::string(id));
    return it == project.assets.end() ? nullptr : &it->second;
}

// A missing record and one that does not parse give the same empty result, so a damaged setting
// leaves its step off and the layer is still built.
template <class T>
std::optional<T> extra_record(const core::Clip& clip, std::string_view key) {
    const core::JsonValue* v = clip.extra().find(key);
    if (!v) return std::nullopt;
    auto r = T::from_value(*v);
    if (!r) return std::nullopt;
    return std::move(*r);
}

std::optional<std::string> extra_text(const core::Clip& clip, std::string_view key) {
    const core::JsonValue* v = clip.extra().find(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->as_string();
}

std::vector<core::KeyPoint> linear_keys(const core::ClipCommon& clip, std::string_view name) {
    std::vector<core::KeyPoint> keys = core::keyframes_of(clip, name);
    for (core::KeyPoint& k : keys) k.linear = true;
    return keys;
}

core::TransitionDirection default_direction(core::TransitionKind kind) {
    using K = core::TransitionKind;
    switch (kind) {
    case K::Wipe:
    case K::Blinds: return core::TransitionDirection::Right;
    case K::FilmRoll:
    case K::Roll: return core::TransitionDirection::Up;
    default: return core::TransitionDirection::Left;
    }
}

// The previous clip frozen at its end, playing on for the transition's length under the new clip.
Layer outgoing_copy(const core::MediaClip& prev, Layer layer, const core::MediaClip& next, double length,
                    const TransitionSlot& slot) {
    // Keyframes are read in seconds from the clip's own start, so its duration is its last moment.
    const double end = prev.duration;
    const core::Transform t = core::transform_at(prev, end);
    layer.x = t.x;
    layer.y = t.y;
    layer.scale = t.scale;
    layer.rotation = t.rotation;
    layer.opacity = float(t.opacity);
    // The focus view is worked out over the keyed transform just stored, so this has to come
    // before the keys and the plan are dropped below.
    if (layer.focus) {
        const core::FocusView v =
            core::focus_view_at(*layer.focus, end, core::FocusView{layer.x, layer.y, layer.scale});
        layer.x = v.x;
        layer.y = v.y;
        layer.scale = v.scale;
    }
    layer.transform_keys.reset();
    layer.focus.reset();
    layer.ramp.reset();
    // Kept because the next line replaces the speed with the one reached at the clip's end, while
    // the source position below still needs the clip's own.
    const double full_speed = layer.speed;
    layer.speed = core::speed_at(prev, end);
    // This takes a timeline time, unlike the clip-relative reads above, and runs while the layer
    // still has the earlier clip's start. The correction found becomes a new track with a single
    // key per value, so the picture does not start swaying again during the transition.
    if (auto s = stabilization_at(layer, prev.start + prev.duration)) {
        auto frozen = std::make_shared<StabilizationTrack>();
        frozen->x = {core::KeyPoint{0.0, s->x, true}};
        frozen->y = {core::KeyPoint{0.0, s->y, true}};
        frozen->turn = {core::KeyPoint{0.0, s->turn, true}};
        frozen->zoom = s->zoom;
        layer.steady = std::move(frozen);
    }
    if (layer.effect && layer.effect->ease > 0.0f) layer.effect.reset();
    // Continues in the source where the clip stopped. With source_in 2, duration 4 and speed 1.5,
    // forward play goes on from 2 + 4 × 1.5 = 8. Reversed play ended at 2, so a 1 second
    // transition covers the part from 0.5 up to 2; a longer one is stopped at 0. The layer's
    // duration must still be the clip's here, which is why it is overwritten only afterwards.
    layer.source_in = layer.reversed ? std::max(0.0, layer.source_in - layer.speed * length)
                                     : layer.source_in + layer.duration * full_speed;
    layer.start = next.start;
    layer.duration = length;
    layer.transition = slot;
    layer.transition.side = TransitionSide::Outgoing;
    return layer;
}

// A clip that asks for the fill gets it on any track; the automatic fill is only considered on the
// first track visited, and never for a missing or audio asset.
bool wants_fill(const core::Project& project, const core::MediaClip& clip, bool first_track) {
    if (core::json_flag_on(clip.extra, core::look_key::blur_fill)) return true;
    if (!first_track) return false;
    const core::Asset* asset = find_asset(project, clip.asset_id);
    if (!asset || asset->kind == core::AssetKind::Audio) return false;
    return core::needs_auto_blur_fill(project, clip);
}

}  // namespace layers_detail

std::pair<uint32_t, uint32_t> project_frame_size(const core::Project& project) {
    return project.settings.aspect.frame_size();
}

std::optional<double> extra_number(const core::Clip& clip, std::string_view key) {
    const core::JsonValue* v = clip.extra().find(key);
    if (!v) return std::nullopt;
    return v->if_double();
}

bool extra_true(const core::Clip& clip, std::string_view key) {
    const core::JsonValue* v = clip.extra().find(key);
    return v && v->is_bool() && v->as_bool();
}

std::optional<core::Grade> layer_grade(const core::Clip& clip) {
    auto grade = layers_detail::extra_record<core::Grade>(clip, core::look_key::grade);
    // A neutral grade runs no grade step. Grain, glow and halation count only upwards (a negative grain
    // adds none), and the effect-size numbers alone keep nothing.
    if (!grade || grade->is_neutral()) return std::nullopt;
    return grade;
}

core::Look layer_look(const core::Clip& clip) {
    const core::ClipLook look = read_clip_look(clip);
    std::optional<std::string_view> id;
    if (look.filter) id = *look.filter;
    return look_by_id(look.adjust, id, look.strength);
}

// Gives nothing for a clip that is not media, for an adjustment clip, and for a missing or audio
// asset; build_layers then leaves the clip out.
std::optional<Layer> build_layer(const core::Project& project, const core::Clip& clip) {
    using namespace layers_detail;
    const core::MediaClip* mc = clip.get_if<core::MediaClip>();
    if (!mc || mc->asset_id == kAdjustmentAssetId) return std::nullopt;
    const core::Asset* asset = find_asset(project, mc->asset_id);
    if (!asset || asset->kind == core::AssetKind::Audio) return std::nullopt;

    Layer l;
    l.bubble = clip.bubble();
    l.source_path = asset->src;
    l.more_masks = core::clip_extra_mask_tracks(clip);
    l.lut_path = extra_text(clip, core::look_key::lut);
    l.chroma_key = extra_record<core::ChromaKey>(clip, core::look_key::chroma_key);
    l.effect = extra_record<core::ClipEffect>(clip, core::look_key::effect);
    l.start = mc->start;
    l.duration = mc->duration;
    l.source_in = mc->source_in;
    l.speed = mc->speed;
    if (auto points = core::ramp_points(*mc))
        l.ramp = std::make_shared<const std::vector<double>>(points->begin(), points->end());
    l.x = mc->transform.x;
    l.y = mc->transform.y;
    l.scale = mc->transform.scale;
    l.rotation = mc->transform.rotation;
    l.opacity = float(mc->transform.opacity);
    l.mirror = extra_true(clip, core::look_key::flip_h);
    l.crop = mc->crop;
    // The crop is given as the viewer sees the mirrored picture, but the cut is made before the
    // mirror. A left crop of 0.2 therefore has to take 0.2 from the source's right edge.
    if (l.mirror) std::swap(l.crop.left, l.crop.right);
    {
        // NaN counts as no fade, and a fade of 5 seconds on a 3 second clip becomes 3. The span is
        // kept at zero or more because std::clamp needs its lower bound not to exceed the upper
        // one.
        const double fade = base::nan_to_zero(mc->picture_fade_out);
        const double span = l.duration > 0.0 ? l.duration : 0.0;
        l.fade_out = std::clamp(fade, 0.0, span);
    }
    if (core::has_transform_keyframes(*mc)) {
        auto keys = std::make_shared<TransformKeys>();
        keys->x = core::keyframes_for(*mc, "x");
        keys->y = core::keyframes_for(*mc, "y");
        keys->scale = core::keyframes_for(*mc, "scale");
        keys->rotation = core::keyframes_for(*mc, "rotation");
        keys->opacity = core::keyframes_for(*mc, "opacity");
        l.transform_keys = std::move(keys);
    }
    if (auto curves = extra_record<core::Curves>(clip, core::look_key::curves))
        l.curves = std::make_shared<const core::Curves>(std::move(*curves));
    if (core::has_keyframes(*mc, "maskX") || core::has_keyframes(*mc, "maskY")) {
        auto keys = std::make_shared<MaskKeys>();
        keys->x = core::keyframes_for(*mc, "maskX");
        keys->y = core::keyframes_for(*mc, "maskY");
        keys->scale = core::keyframes_for(*mc, "maskScale");
        l.mask_keys = std::move(keys);
    }
    // Steadying needs an object with a numeric zoom; without it the steady keyframes are ignored.
    if (const core::JsonValue* steady = clip.extra().find(core::look_key::steady); steady && steady->is_object()) {
        if (const core::JsonValue* zoom = steady->as_object().find("zoom"); zoom && zoom->is_number()) {
            auto track = std::make_shared<StabilizationTrack>();
            track->x = linear_keys(*mc, "steadyX");
            track->y = linear_keys(*mc, "steadyY");
            track->turn = linear_keys(*mc, "steadyTurn");
            track->zoom = zoom->as_double();
            l.steady = std::move(track);
        }
    }
    if (mc->focus_zooms && !mc->focus_zooms->empty()) {
        // Both sizes must be known, otherwise both fall back to 16:9, so a real width is never
        // paired with a made-up height.
        const double w = asset->width && asset->height ? double(*asset->width) : 16.0;
        const double h = asset->width && asset->height ? double(*asset->height) : 9.0;
        const auto [fw, fh] = project_frame_size(project);
        const auto [ex, ey] = core::focus_extent(w, h, mc->crop, double(fw), double(fh));
        if (auto plan = core::focus_plan(*mc, ex, ey))
            l.focus = std::make_shared<const core::FocusPlan>(std::move(*plan));
    }
    l.cursor = core::project_cursor_overlay(project, *mc);
    if (auto angle = extra_number(clip, core::look_key::shutter_angle)) l.shutter_angle = *angle;
    l.mask = core::clip_mask(clip);
    l.look = layer_look(clip);
    l.grade = layer_grade(clip);
    l.still = asset->kind == core::AssetKind::Image || core::is_freeze(*mc);
    l.reversed = mc->reversed.value_or(false);
    l.motion_blur = extra_true(clip, core::look_key::motion_blur);
    if (auto name = core::blend_mode(*mc)) l.blend = blend_mode_from_name(*name);

    if (l.bubble && l.bubble->shape != core::Bubble::Shape::Off) {
        const auto box = core::bubble_layout_rect(*l.bubble, project.settings.aspect);
        const double end = l.start + l.duration;
        for (const auto& [id, other] : project.clips) {
            if (id == mc->id) continue;
            const core::MediaClip* om = other.get_if<core::MediaClip>();
            if (!om || other.bubble()) continue;
            // Only clips that share time with the bubble count, and touching ends do not: for a
            // bubble from 2 to 5, a clip starting at 5 is passed over.
            if (!(om->start < end && om->start + om->duration > l.start)) continue;
            if (auto entry = core::bubble_focus_entry(project, box, other)) l.bubble_hiders.push_back(std::move(entry));
        }
    }
    return l;
}

std::vector<LayerItem> build_layers(const core::Project& project) {
    using namespace layers_detail;
    std::vector<LayerItem> items;
    std::vector<uint32_t> item_visits;
    std::vector<AdjustmentEntry> adjustments;
    const double fps = core::effective_fps(project);
    const double frame = 1.0 / fps;

    // Counts only visible video tracks, since the skip below comes before the increment. If the
    // last track is hidden, the next visible one gets visit 0 and is the first track for the
    // automatic fill.
    uint32_t visit = 0;
    for (size_t ti = project.tracks.size(); ti-- > 0;) {
        const core::Track& track = project.tracks[ti];
        if (track.kind != core::TrackKind::Video || track.hidden) continue;
        const bool first_track = visit == 0;
        track_adjustment_layers(project, track, visit, adjustments);

        std::vector<const core::Clip*> clips;
        for (const auto& [id, clip] : project.clips)
            if (clip.is<core::MediaClip>() && clip.track_id() == track.id && !extra_true(clip, "disabled"))
                clips.push_back(&clip);
        // The transition code takes clips[k - 1] as the neighbour in time, which holds only after
        // this sort.
        clips = core::sort_clips_by_start(std::move(clips));

        // Both lists grow together, so item_visits[i] is the track visit of items[i] when
        // adjustments are assigned at the end.
        auto push = [&](Layer layer, const std::string& clip_id, bool fill, bool outgoing) {
            items.push_back(LayerItem{std::move(layer), clip_id, fill, outgoing, track.id});
            item_visits.push_back(visit);
        };
        for (size_t k = 0; k < clips.size(); ++k) {
            const core::Clip& clip = *clips[k];
            auto layer = build_layer(project, clip);
            if (!layer) continue;
            const core::MediaClip& mc = *clip.get_if<core::MediaClip>();
            const core::TransitionIn tin = core::media_clip_transition(mc);
            if (tin.kind != core::TransitionKind::None) {
                const core::Clip* prev = k > 0 ? clips[k - 1] : nullptr;
                // Gaps and overlaps shorter than one frame count as touching. At 30 fps a frame is
                // about 0.033 s, so a clip ending at 4.98 touches one starting at 5.0, and one
                // ending at 4.95 does not.
                const bool adjacent = prev && std::fabs(prev->start() + prev->duration() - mc.start) < frame;
                const double wanted = base::nan_to_zero(tin.duration);
                // No longer than the clip, but at least one frame: 2 seconds wanted on a 1.5
                // second clip gives 1.5, and zero or NaN gives a single frame.
                const double length = std::max(frame, std::min(wanted, mc.duration));
                TransitionSlot slot;
                slot.start = mc.start;
                slot.duration = length;
                // A fade with no touching clip before it has no outgoing picture to work with and
                // becomes a dissolve; other kinds stay as they are.
                slot.kind =
                    (!adjacent && tin.kind == core::TransitionKind::Fade) ? core::TransitionKind::Dissolve : tin.kind;
                slot.direction = tin.direction.value_or(default_direction(tin.kind));
                slot.strength = tin.strength.value_or(core::TransitionStrength::Normal);
                slot.side = TransitionSide::Incoming;
                layer->transition = slot;
                if (adjacent) {
                    // The neighbour may have no picture, for instance an adjustment clip; the new
                    // clip then keeps its transition without an outgoing copy.
                    if (auto prev_layer = build_layer(project, *prev)) {
                        const core::MediaClip& pm = *prev->get_if<core::MediaClip>();
                        Layer out = outgoing_copy(pm, std::move(*prev_layer), mc, length, slot);
                        // The fill is made from the frozen copy, so it carries the same timing and
                        // transition, and it must be made before the copy is moved into the list.
                        if (wants_fill(project, pm, first_track))
                            push(blur_fill_layer(project, pm, out), pm.id, true, true);
                        push(std::move(out), pm.id, false, true);
                    }
                }
            }
            // Built after the transition slot is set and before the layer is moved away, since the
            // fill is derived from the finished layer.
            if (wants_fill(project, mc, first_track)) push(blur_fill_layer(project, mc, *layer), mc.id, true, false);
            push(std::move(*layer), mc.id, false, false);
        }
        ++visit;
    }

    // Runs after the whole walk because tracks visited later may still add adjustment entries.
    // Fills and outgoing copies are matched too, each by its own start and duration, so an
    // outgoing copy is matched over the transition's time and not its clip's.
    for (size_t i = 0; i < items.size(); ++i) {
        Layer& l = items[i].layer;
        l.adjustments = assign_adjustments(adjustments, item_visits[i], l.start, l.duration, items[i].track_id);
    }
    return items;
}

}  // namespace media
