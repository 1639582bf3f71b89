// Incoming transitions on the selected clips, or at every cut of the primary clip's track.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "core/ops/queries.hpp"

namespace app {

bool transition_keeps_direction(core::TransitionKind kind) {
    using K = core::TransitionKind;
    switch (kind) {
    case K::Slide: case K::Wipe: case K::Whip: case K::Cover: case K::PageSlide: case K::Squeeze: case K::Blinds:
    case K::FilmRoll: case K::Roll: case K::Offset: return true;
    default: return false;
    }
}

bool transition_keeps_strength(core::TransitionKind kind) {
    using K = core::TransitionKind;
    switch (kind) {
    case K::Blur: case K::Flash: case K::Whip: case K::CrossZoom: case K::SpinBlur: case K::Glitch: case K::RgbSplit:
    case K::PageSlide: case K::Pixelate: case K::Shake: case K::LightLeak: case K::FilmBurn: case K::Rewind:
    case K::Flashback: case K::Roll: case K::Offset: case K::Spyglass: return true;
    default: return false;
    }
}

void edit_with_undo_transition_in(Vexel& v, core::TransitionKind kind, double duration, bool every_cut) {
    using appearance_detail::media_by_id;
    const std::string* primary = appearance_detail::primary_id(v);
    if (primary == nullptr || !std::isfinite(duration)) return;
    std::optional<core::JsonValue> value;
    if (kind != core::TransitionKind::None) {
        core::TransitionIn t;
        t.kind = kind;
        t.duration = duration;
        if (const core::MediaClip* m = media_by_id(v.project, *primary)) {
            const core::TransitionIn old = core::media_clip_transition(*m);
            if (transition_keeps_direction(kind)) t.direction = old.direction;
            if (transition_keeps_strength(kind)) t.strength = old.strength;
        }
        value = t.to_value();
    }
    const auto change = [&](core::Project& p, const std::string& id) {
        core::MediaClip* m = media_by_id(p, id);
        if (m == nullptr) return;
        if (value) m->transition_in = *value;
        else m->transition_in.reset();
    };
    if (!every_cut) {
        edit_targets_with_undo(v, change);
        return;
    }
    std::vector<std::string> cuts;
    if (const auto it = v.project.clips.find(*primary); it != v.project.clips.end()) {
        for (const auto& [id, c] : v.project.clips) {
            if (c.track_id() != it->second.track_id() || !c.is<core::MediaClip>()) continue;
            if (core::clip_is_locked(v.project, id) || !clip_just_before(v, c)) continue;
            cuts.push_back(id);
        }
    }
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : cuts) change(p, id);
    });
}

}  // namespace app
