// Clip effect commands: change the parameters of an effect already on a clip or adjustment layer.
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/look_keys.hpp"
#include "media/effects/effects.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace clip_effects_detail {

using namespace appearance_detail;

using Change = std::function<void(core::ClipEffect&)>;

// The effect arrives by value, so `change` works on a copy that reaches the clip only through the
// insert below. When to_value() gives something other than an object, the clip is left as it was.
void rewrite(core::Clip& c, std::string_view key, core::ClipEffect effect, const Change& change) {
    change(effect);
    core::JsonValue out = effect.to_value();
    if (out.is_object()) c.extra().insert(std::string(key), std::move(out));
}

}  // namespace clip_effects_detail

using namespace clip_effects_detail;

// The range effect decides the path: a primary media clip without one falls through to the edit
// targets, where it may still be changed through its clip effect.
void edit_effect(Vexel& v, const Change& change) {
    if (const std::string* primary = primary_id(v)) {
        const core::Clip* c = clip_by_id(project_of(v), *primary);
        if (c != nullptr && c->is<core::MediaClip>() && core::clip_range_effect(*c)) {
            // The id is copied and the clip looked up again inside the edit, because `c` belongs
            // to the project as read beforehand, not to the `p` being changed.
            const std::string id = *primary;
            edit_with_undo(v, [&](core::Project& p) {
                core::Clip* live = clip_by_id(p, id);
                if (live == nullptr || !live->is<core::MediaClip>()) return;
                if (auto effect = core::clip_range_effect(*live)) rewrite(*live, "rangeEffect", *effect, change);
            });
            // Without this return the edit targets would be changed as well, as a second edit.
            return;
        }
    }
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        core::Clip* c = clip_by_id(p, id);
        // Adjustment layers among the targets are passed over, since this path writes only the
        // clip effect key and never "rangeEffect".
        if (c == nullptr || !is_picture_clip(p, *c) || core::is_adjustment_layer(*c)) return;
        if (auto effect = core::clip_effect(*c)) rewrite(*c, core::look_key::effect, *effect, change);
    });
}

void edit_with_undo_effect_param(Vexel& v, EffectParam param, float value) {
    // Checked before edit_effect, so a NaN or an infinity never starts an edit.
    if (!std::isfinite(value)) return;
    edit_effect(v, [param, value](core::ClipEffect& e) {
        switch (param) {
        case EffectParam::Speed: e.speed = value; break;
        case EffectParam::Amount: e.amount = value; break;
        case EffectParam::Size: e.size = value; break;
        case EffectParam::Mix: e.mix = value; break;
        case EffectParam::Ease: e.ease = value; break;
        }
    });
}

void edit_with_undo_effect_speed(Vexel& v, float value) { edit_with_undo_effect_param(v, EffectParam::Speed, value); }

void edit_with_undo_effect_angle(Vexel& v, float degrees) {
    if (!std::isfinite(degrees)) return;
    edit_effect(v, [degrees](core::ClipEffect& e) { e.angle = degrees; });
}
// No angle is a different state from an angle of 0: setting 0 degrees leaves a value in the
// optional, this empties it.
void edit_with_undo_effect_clear_angle(Vexel& v) {
    edit_effect(v, [](core::ClipEffect& e) { e.angle.reset(); });
}
void edit_with_undo_effect_centre(Vexel& v, float x, float y) {
    // One bad coordinate refuses both, so the centre is never half updated.
    if (!finite_all({x, y})) return;
    edit_effect(v, [x, y](core::ClipEffect& e) { e.centre = std::array<float, 2>{x, y}; });
}
void edit_with_undo_effect_clear_centre(Vexel& v) {
    edit_effect(v, [](core::ClipEffect& e) { e.centre.reset(); });
}
void edit_with_undo_effect_colour(Vexel& v, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    edit_effect(v, [r, g, b](core::ClipEffect& e) { e.colour = std::array<std::uint8_t, 3>{r, g, b}; });
}
void edit_with_undo_effect_clear_colour(Vexel& v) {
    edit_effect(v, [](core::ClipEffect& e) { e.colour.reset(); });
}
// Each clip counts on from its own seed: two targets with seeds 3 and 8 get 4 and 9, and their
// other parameters stay.
void edit_with_undo_effect_reroll(Vexel& v) {
    edit_effect(v, [](core::ClipEffect& e) { e.seed += 1; });  // unsigned: wraps to 0
}
void edit_with_undo_effect_reset(Vexel& v) {
    // The kind is read before the assignment replaces the whole effect, so it carries over, while
    // changed parameters, the seed included, give way to those of the new effect.
    edit_effect(v, [](core::ClipEffect& e) { e = media::clip_effect_new(e.kind, 1.0f); });
}

}  // namespace app
