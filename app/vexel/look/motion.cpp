// Keyframe buttons, motion presets and speed ramps of the selected clips.
#include <algorithm>
#include <array>
#include <cmath>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "core/motion/keyframes.hpp"
#include "core/motion/presets.hpp"
#include "core/motion/retime.hpp"
#include "core/ops/speed.hpp"
#include "app/vexel/view/playhead.hpp"

namespace app {

namespace motion_detail {

using namespace appearance_detail;

void key_edit(Vexel& v, const std::function<void(core::MediaClip&, double)>& change) {
    const std::optional<KeyframeTarget> target = playhead_in_selected_clip(v);
    if (!target) return;
    edit_with_undo(v, [&](core::Project& p) {
        if (core::MediaClip* m = media_by_id(p, target->clip_id)) change(*m, target->local_time);
    });
}

}  // namespace motion_detail

using namespace motion_detail;

std::optional<KeyframeTarget> playhead_in_selected_clip(const Vexel& v) {
    const core::Clip* c = primary_media_clip(v);
    if (c == nullptr) return std::nullopt;
    double t = std::max(0.0, playhead_of(v) - c->start());
    t = std::min(t, c->duration());
    if (!std::isfinite(t)) t = 0.0;
    return KeyframeTarget{c->id(), t};
}

void edit_with_undo_toggle_transform_keyframe(Vexel& v) {
    key_edit(v, [](core::MediaClip& m, double t) { core::toggle_transform_keyframe(m, t); });
}
void edit_with_undo_toggle_property_keyframe(Vexel& v, std::string_view property) {
    key_edit(v, [name = std::string(property)](core::MediaClip& m, double t) { core::toggle_keyframe(m, name, t); });
}
void edit_with_undo_toggle_volume_keyframe(Vexel& v) {
    key_edit(v, [](core::MediaClip& m, double t) { core::toggle_volume_keyframe(m, t); });
}
void edit_with_undo_set_steady(Vexel& v, bool on) {
    key_edit(v, [on](core::MediaClip& m, double) { core::set_steady(m, on); });
}

void edit_with_undo_motion_in_preset(Vexel& v, std::uint8_t preset) {
    if (preset > core::MotionInPreset::last) return;
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        if (core::MediaClip* m = media_by_id(p, id)) core::set_motion_in_preset(*m, preset);
    });
}
void edit_with_undo_motion_out_preset(Vexel& v, std::uint8_t preset) {
    if (preset > core::MotionOutPreset::last) return;
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        if (core::MediaClip* m = media_by_id(p, id)) core::set_motion_out_preset(*m, preset);
    });
}

void edit_with_undo_speed_ramp(Vexel& v, const std::optional<std::vector<double>>& points) {
    const std::string* primary = primary_id(v);
    if (primary == nullptr) return;
    if (points && std::ranges::any_of(*points, [](double x) { return !std::isfinite(x); })) return;
    // A retimed clip moves every later one on a magnetic timeline: on a large project the ramp is worked
    // out beside the window, with the look for a locked track among the clips linked to it.
    edit_beside_with<bool>(
        v,
        [id = *primary, points](core::Project& p) {
            // A clip whose picture or sound lies on a locked track keeps its timing whole, and says why.
            if (core::link_group_on_locked_track(p, id)) return true;
            if (points) core::apply_ramp(p, id, points);
            else core::set_clip_speed(p, id, 1.0);
            return false;
        },
        [](Vexel& x, bool locked) {
            if (locked) {
                edit_of(x).pending_notice = std::string(locked_track_notice);
                return;
            }
            // The shown picture's clip records no longer match the retimed clips: no boxes until a new one.
            stage_of(x).shown.layers.clear();
        });
}

std::optional<std::vector<double>> speed_ramp_preset(std::string_view id) {
    for (const core::RampPreset& r : core::ramp_presets())
        if (r.id == id) return std::vector<double>(std::begin(r.points), std::end(r.points));
    return std::nullopt;
}

}  // namespace app
