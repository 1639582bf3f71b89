/*
 * Carries adjustment clips from the project to the pixels they change. track_adjustment_layers
 * turns a track's clips into shared records tagged with the visit number, and assign_adjustments
 * picks those that act on a given drawn layer. At draw time adjustment_effect_at evaluates the
 * range effect first; its result goes into adjustment_colour_steps, which apply_adjustment_layer
 * runs on the frame.
 */
#include "media/compose/adjustment.hpp"

#include "core/look_keys.hpp"
#include "core/ops/queries.hpp"
#include "media/compose/layers.hpp"
#include "media/effects/effects.hpp"

#include <algorithm>

namespace media {

std::optional<AdjustmentLayer> adjustment_layer_of(const core::Clip& clip) {
    const core::MediaClip* mc = clip.get_if<core::MediaClip>();
    if (!mc || mc->asset_id != kAdjustmentAssetId) return std::nullopt;
    AdjustmentLayer a;
    a.start = mc->start;
    a.end = mc->start + mc->duration;
    // Each optional part stays empty when its key is absent or its value does not parse; the clip
    // still counts as an adjustment layer.
    if (const core::JsonValue* v = clip.extra().find(core::look_key::curves))
        if (auto c = core::Curves::from_value(*v)) a.curves = std::move(*c);
    if (const core::JsonValue* v = clip.extra().find(core::look_key::lut); v && v->is_string())
        a.lut_path = v->as_string();
    if (const core::JsonValue* v = clip.extra().find("rangeEffect"))
        if (auto e = core::ClipEffect::from_value(*v)) a.effect = *e;
    a.look = layer_look(clip);
    a.grade = layer_grade(clip);
    return a;
}

void track_adjustment_layers(const core::Project& project, const core::Track& track, uint32_t visit,
                             std::vector<AdjustmentEntry>& entries) {
    // The project keeps the clips of all tracks together, so each call scans them all and filters
    // by track.
    for (const auto& [id, clip] : project.clips) {
        if (clip.track_id() != track.id || !core::is_adjustment_layer(clip)) continue;
        if (core::json_flag_on(clip.extra(), "disabled")) continue;
        auto layer = adjustment_layer_of(clip);
        if (!layer) continue;
        AdjustmentEntry entry;
        entry.visit = visit;
        entry.layer = std::make_shared<const AdjustmentLayer>(std::move(*layer));
        if (const core::JsonValue* only = clip.extra().find("onlyTracks"); only && only->is_array()) {
            std::vector<std::string> ids;
            // A single non-string entry discards the whole list, and the adjustment then acts on
            // every lower track. An empty list is kept, and matches no track.
            bool all_text = true;
            for (const core::JsonValue& v : only->as_array()) {
                if (!v.is_string()) {
                    all_text = false;
                    break;
                }
                ids.push_back(v.as_string());
            }
            if (all_text) entry.only_tracks = std::move(ids);
        }
        entries.push_back(std::move(entry));
    }
}

std::vector<std::shared_ptr<const AdjustmentLayer>> assign_adjustments(std::span<const AdjustmentEntry> entries,
                                                                       uint32_t visit, double start, double duration,
                                                                       std::string_view track_id) {
    std::vector<std::shared_ptr<const AdjustmentLayer>> out;
    for (const AdjustmentEntry& e : entries) {
        // Only entries from a later visit than the layer's own apply, so visit numbers must grow
        // from lower tracks to higher ones.
        if (!e.layer || e.visit <= visit) continue;
        // Both spans are half-open: an adjustment over 2..5 does not touch a layer starting at 5.
        if (!(start < e.layer->end && e.layer->start < start + duration)) continue;
        if (e.only_tracks && std::find(e.only_tracks->begin(), e.only_tracks->end(), track_id) == e.only_tracks->end())
            continue;
        out.push_back(e.layer);
    }
    return out;
}

std::optional<AdjustmentEffect> adjustment_effect_at(const AdjustmentLayer& layer, double time) {
    if (!layer.effect) return std::nullopt;
    // Effects run on time since the adjustment's start, not on timeline time.
    const double since = time - layer.start;
    return AdjustmentEffect{effect_faded_at(*layer.effect, since, layer.end - layer.start),
                            effect_time(*layer.effect, since)};
}

ColourSteps adjustment_colour_steps(const AdjustmentLayer& layer, double time,
                                    const std::optional<AdjustmentEffect>& effect) {
    // The look, curves, grade and effect are borrowed by pointer, so `layer` and `effect` must
    // outlive the returned steps.
    ColourSteps steps;
    steps.look = &layer.look;
    steps.curves = layer.curves ? &*layer.curves : nullptr;
    if (layer.lut_path) steps.lut_path = *layer.lut_path;
    steps.grade = layer.grade ? &*layer.grade : nullptr;
    steps.time = time;
    if (layer.effect && effect) {
        steps.effect = &effect->effect;
        steps.effect_time = effect->time;
    }
    return steps;
}

std::optional<std::string> apply_adjustment_layer(const AdjustmentLayer& layer, RgbaFrame& frame, uint32_t ox,
                                                  uint32_t oy, uint32_t full_w, uint32_t full_h, double time,
                                                  const std::optional<AdjustmentEffect>& effect) {
    return apply_colour_steps(adjustment_colour_steps(layer, time, effect), frame, ox, oy, full_w, full_h);
}

}  // namespace media
