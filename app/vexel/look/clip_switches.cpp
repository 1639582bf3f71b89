// Green screen, switching clips off and on, framing, saved looks and the motion-blur settings.
#include <algorithm>
#include <cmath>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/look_keys.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace clip_switches_detail {

using namespace appearance_detail;

bool disabled(const core::Clip& c) { return core::json_flag_on(c.extra(), "disabled"); }

}  // namespace clip_switches_detail

using namespace clip_switches_detail;

void edit_with_undo_chroma_key(Vexel& v, std::string_view clip_id, const std::optional<core::ChromaKey>& key) {
    // The key is optional, so only a present one is checked: a strength or softness that is not
    // finite stops the edit before it starts, while no key at all goes on and means removal.
    if (key && !finite_all({key->strength, key->soft})) return;
    std::vector<std::string> targets = edit_targets(v);
    // The change covers the whole edit selection only when the named clip belongs to it. With A
    // and B selected, a key set on A reaches both, while one set on C reaches C alone and leaves A
    // and B as they were.
    if (std::ranges::find(targets, clip_id) == targets.end()) targets = {std::string(clip_id)};
    std::optional<core::JsonValue> value;
    if (key) value = key->to_value();
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : targets) {
            core::Clip* c = clip_by_id(p, id);
            // Skips are made clip by clip, so a locked or pictureless clip in the selection does
            // not keep the others from changing.
            if (c == nullptr || core::clip_is_locked(p, id) || !is_picture_clip(p, *c)) continue;
            if (value) c->extra().insert(core::look_key::chroma_key, *value);
            else c->extra().remove(core::look_key::chroma_key);
        }
    });
}

void edit_with_undo_toggle_disabled(Vexel& v) {
    const std::vector<std::string> targets = edit_targets(v);
    if (targets.empty()) return;
    // The linked clips are looked for among all, so they are found with the edit.
    edit_beside(v, [targets](core::Project& p) {
        // The set holds the targets and the clips linked to them, and one decision is taken for
        // all of it, so linked clips end in the same state.
        const core::ClipIdSet set = core::with_linked_clips(p, targets);
        bool switch_off = false;
        for (const auto& id : set) {
            const core::Clip* c = clip_by_id(p, id);
            // One media clip still on is enough to switch the whole set off; only when all are off
            // does the press switch them on. With A off and B on, the first press turns both off
            // and the second turns both on.
            if (c != nullptr && c->is<core::MediaClip>() && !disabled(*c)) switch_off = true;
        }
        for (const auto& id : set) {
            core::MediaClip* m = media_by_id(p, id);
            if (m == nullptr) continue;
            // On is stored as no entry at all, never as false.
            if (switch_off) m->extra.insert("disabled", core::JsonValue(true));
            else m->extra.remove("disabled");
        }
    });
}

void edit_with_undo_set_framing(Vexel& v, std::span<const std::string> clip_ids, bool fill) {
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : clip_ids)
            if (!core::clip_is_locked(p, id)) set_clip_framing(p, id, fill);
    });
}

void edit_with_undo_apply_saved_look(Vexel& v, std::span<const SavedLook> looks, std::string_view name) {
    auto found = std::ranges::find_if(looks, [&](const SavedLook& l) { return l.name == name; });
    if (found == looks.end()) return;
    // A saved value that is not an object leaves this null, and then each colour key below is
    // removed.
    const core::JsonObject* saved = found->value.is_object() ? &found->value.as_object() : nullptr;
    const std::vector<std::string> targets = edit_targets(v);
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : targets) {
            core::MediaClip* m = media_by_id(p, id);
            if (m == nullptr) continue;
            for (std::string_view key : core::look_key::colour) {
                // The look replaces the clip's colours and does not add to them: a colour key the
                // look lacks is taken off the clip, so nothing of an earlier look stays mixed in.
                const core::JsonValue* value = saved ? saved->find(key) : nullptr;
                if (value) m->extra.insert(std::string(key), *value);
                else m->extra.remove(key);
            }
        }
    });
}

void edit_with_undo_shutter_angle(Vexel& v, double angle) {
    const std::string* primary = primary_id(v);
    // NaN has to be refused here, because std::clamp would let it through. Finite angles are held
    // to the range instead: 400 is stored as 360 and -10 as 0.
    if (primary == nullptr || !std::isfinite(angle)) return;
    const std::string id = *primary;
    edit_with_undo(v, [&](core::Project& p) {
        if (core::MediaClip* m = media_by_id(p, id))
            m->extra.insert(core::look_key::shutter_angle, core::JsonValue(std::clamp(angle, 0.0, 360.0)));
    });
}

void edit_with_undo_toggle_motion_blur(Vexel& v) {
    const std::string* primary = primary_id(v);
    if (primary == nullptr) return;
    // A missing or non-boolean setting counts as off, so the first toggle writes true.
    bool next = true;
    if (const core::Clip* c = clip_by_id(project_of(v), *primary)) {
        const core::JsonValue* now = c->extra().find(core::look_key::motion_blur);
        if (now != nullptr && now->is_bool()) next = !now->as_bool();
    }
    const std::string id = *primary;
    edit_with_undo(v, [&](core::Project& p) {
        if (core::MediaClip* m = media_by_id(p, id))
            m->extra.insert(core::look_key::motion_blur, core::JsonValue(next));
    });
}

}  // namespace app
