// Speed, pitch, mute, ducking, blend and incoming-transition switches of the selected clips.
#include "app/vexel/clips/clip_settings.hpp"

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/vexel/clips/transition_kinds.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "core/forms/transition.hpp"
#include "core/motion/keyframes.hpp"
#include "core/ops/clip_props.hpp"
#include "core/ops/speed.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace clip_settings_detail {

using namespace appearance_detail;

bool is_compound(const core::MediaClip& m) { return m.asset_id.starts_with("compound:"); }

// Sets or removes a true flag on the clips that carry the selected clips' sound.
void set_sound_flag(Vexel& v, const char* key, bool on) {
    // The sounds are looked up on the project before the edit, which changes no link or place.
    const std::vector<std::string> targets = edit_targets(v);
    const core::LinkGroups links(project_of(v), targets);
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, core::sound_clip_for(p, links, id));
        if (m == nullptr || core::clip_is_locked(p, m->id)) return;
        if (on) m->extra.insert(key, core::JsonValue(true));
        else (void)core::json_map_remove(m->extra, key);
    });
}

void edit_transitions(Vexel& v, const std::function<void(core::TransitionIn&)>& change) {
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, id);
        if (m == nullptr) return;
        core::TransitionIn t = core::media_clip_transition(*m);
        change(t);
        if (t.kind == core::TransitionKind::None) m->transition_in.reset();
        else m->transition_in = t.to_value();
    });
}

}  // namespace clip_settings_detail

using namespace clip_settings_detail;

void change_sounds_of(core::Project& p, std::span<const std::string> ids,
                      const std::function<void(core::MediaClip&)>& change) {
    const core::LinkGroups links(p, ids);
    for (const std::string& id : ids) {
        core::MediaClip* m = media_by_id(p, core::sound_clip_for(p, links, id));
        if (m != nullptr && !core::clip_is_locked(p, m->id)) change(*m);
    }
}

const core::MediaClip& sound_clip_of(const core::Project& p, const core::MediaClip& clip) {
    const core::MediaClip* owner = media_by_id(p, core::sound_clip_for(p, clip.id));
    return owner ? *owner : clip;
}

namespace {

using SpeedChange = std::function<void(core::Project&, std::span<const std::string>)>;

void edit_with_undo_speeds(Vexel& v, SpeedChange set) {
    // As edit_targets_with_undo, worked out beside the window on a large project.
    std::vector<std::string> targets = edit_targets(v);
    if (targets.empty()) return;
    auto shared = std::make_shared<const std::vector<std::string>>(std::move(targets));
    // Whether a target kept its speed for a locked track is found with the edit: the clips linked to
    // each are looked for among all.
    edit_beside_with<bool>(
        v,
        [shared, set = std::move(set)](core::Project& p) {
            bool locked = false;
            std::vector<std::string> retimed;
            for (const std::string& id : *shared) {
                if (core::clip_is_locked(p, id)) {
                    locked = true;
                    continue;
                }
                const core::MediaClip* m = media_by_id(std::as_const(p), id);
                if (m != nullptr && !is_compound(*m)) retimed.push_back(id);
            }
            set(p, retimed);
            // A clip whose picture or sound lies on a locked track keeps its speed whole, and says why.
            if (!locked) {
                const core::LinkGroups links(p, *shared);
                locked = std::ranges::any_of(*shared, [&](const std::string& id) {
                    return p.clips.contains(id) && core::link_group_on_locked_track(p, links, id);
                });
            }
            return locked;
        },
        [](Vexel& x, bool locked) {
            if (locked) edit_of(x).pending_notice = std::string(locked_track_notice);
        });
}

}  // namespace

void edit_with_undo_speed(Vexel& v, double speed) {
    if (!std::isfinite(speed)) return;
    edit_with_undo_speeds(
        v, [speed](core::Project& p, std::span<const std::string> ids) { core::set_clips_speed(p, ids, speed); });
}

void edit_with_undo_speed_by(Vexel& v, double factor) {
    if (!std::isfinite(factor)) return;
    edit_with_undo_speeds(
        v, [factor](core::Project& p, std::span<const std::string> ids) { core::set_clips_speed_by(p, ids, factor); });
}

void edit_with_undo_keep_pitch(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    const core::MediaClip* first = nullptr;
    for (const std::string& id : ids)
        if ((first = media_by_id(project_of(v), id)) != nullptr) break;
    if (first == nullptr) return;
    const bool shift = !core::json_flag_on(first->extra, "pitchShift");
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, id);
        if (m == nullptr) return;
        if (shift) m->extra.insert("pitchShift", core::JsonValue(true));
        else (void)core::json_map_remove(m->extra, "pitchShift");
    });
}

void edit_with_undo_set_muted(Vexel& v, bool muted) {
    edit_unlocked_targets_beside(v, [muted](core::Project& p, const std::vector<std::string>& ids) {
        change_sounds_of(p, ids, [muted](core::MediaClip& m) { m.audio_muted = muted; });
    });
}

void edit_with_undo_duck(Vexel& v) {
    const core::MediaClip* first = primary_media(v);
    if (first == nullptr) return;
    set_sound_flag(v, "duck", !core::json_flag_on(sound_clip_of(project_of(v), *first).extra, "duck"));
}

void edit_with_undo_blend(Vexel& v, std::uint8_t mode) {
    static constexpr std::string_view names[] = {"normal", "screen", "multiply", "overlay",
                                                 "add",    "darken", "softlight"};
    if (mode >= std::size(names)) return;
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        core::set_blend_mode(p, std::span(&id, 1),
                             mode == 0 ? std::nullopt : std::optional<std::string_view>(names[mode]));
    });
}

void edit_with_undo_transition_in(Vexel& v, core::TransitionKind kind, double length) {
    if (!std::isfinite(length) || length <= 0.0) return;
    edit_transitions(v, [&](core::TransitionIn& t) {
        t.kind = kind;
        t.duration = length;
    });
}

// A transition that does not move one way or has no strength keeps what it has: its choices are not
// offered for it, and a value stored anyway would come back if the kind changed.
void edit_with_undo_transition_direction(Vexel& v, core::TransitionDirection direction) {
    edit_transitions(v, [&](core::TransitionIn& t) {
        const auto kind = static_cast<std::size_t>(t.kind);
        if (kind < transition_rows.size() && transition_rows[kind].direction) t.direction = direction;
    });
}

void edit_with_undo_transition_strength(Vexel& v, core::TransitionStrength strength) {
    edit_transitions(v, [&](core::TransitionIn& t) {
        const auto kind = static_cast<std::size_t>(t.kind);
        if (kind >= transition_rows.size() || transition_rows[kind].strengths.empty()) return;
        // Normal is what a transition without a strength plays at.
        if (strength == core::TransitionStrength::Normal) t.strength.reset();
        else t.strength = strength;
    });
}

}  // namespace app
