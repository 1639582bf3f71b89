// Mask commands and the cinematic look (background blur, film colour, glow, grain, bars).
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "core/look_keys.hpp"
#include "media/compose/clip_look.hpp"

namespace app {

namespace masks_detail {

using namespace appearance_detail;

core::Mask default_mask(core::MaskEffect effect, core::MaskShape shape) {
    core::Mask m;  // centre, half the picture, feather 0.2, amount 0.5, not inverted
    m.effect = effect;
    m.shape = shape;
    return m;
}

// The primary media clip's readable mask, or the default mask of the command.
core::Mask base_mask(const Vexel& v, core::MaskEffect effect, core::MaskShape shape) {
    // The effect and shape passed in count only when the clip has no readable mask. A mask already
    // there comes back whole, so each caller sets the field it means to change afterwards, and
    // place, size and feather survive the command.
    if (const core::Clip* c = primary_media_clip(v)) {
        if (auto m = core::clip_mask(*c)) return *m;
    }
    return default_mask(effect, shape);
}

// Matches by prefix, so a name such as "maskX2" counts as well as "maskX". Lanes for other
// properties do not match and are left alone when masks are dropped.
bool lane_is_mask(const std::string& name) {
    return name.starts_with("maskX") || name.starts_with("maskY") || name.starts_with("maskScale");
}

// The primary media clip's mask, when it has one that someone drew (not the background blur).
bool has_hand_made_mask(const core::Clip* c) {
    // Null is allowed because callers pass the result of primary_media_clip straight in; no clip
    // means no mask to protect.
    if (c == nullptr) return false;
    auto m = core::clip_mask(*c);
    return m && !is_background_blur(*m);
}

// The cast goes by number, so CinematicPart and media::FilmPart have to keep the same values for
// the same parts.
void set_part(core::Clip& c, CinematicPart part, bool on) {
    media::set_film_part(c, static_cast<media::FilmPart>(part), on);
}

}  // namespace masks_detail

using namespace masks_detail;

// The mask covers the whole picture and is inverted, so the blur falls on what lies around the
// person. The shape, effect and invert set here are what is_background_blur looks for; changing
// one of them means changing that test too.
core::Mask background_blur_mask(float amount) {
    core::Mask m;
    m.shape = core::MaskShape::Person;
    m.effect = core::MaskEffect::Blur;
    m.w = 1.0f;
    m.h = 1.0f;
    m.feather = 0.5f;
    m.amount = amount;
    m.invert = true;
    return m;
}

// Invert keeps its default of off here: Hide keeps what is inside the shape, whereas the
// background blur has to be inverted to leave the person sharp.
core::Mask background_removal_mask() {
    core::Mask m;
    m.shape = core::MaskShape::Person;
    m.effect = core::MaskEffect::Hide;
    m.w = 1.0f;
    m.h = 1.0f;
    m.feather = 0.3f;
    m.amount = 0.6f;
    return m;
}

// Amount, feather and size are not compared, so the blur is recognised at whatever strength it was
// stored. A person blur that is not inverted counts as a hand-made mask.
bool is_background_blur(const core::Mask& mask) {
    return mask.shape == core::MaskShape::Person && mask.effect == core::MaskEffect::Blur && mask.invert;
}

// Storing a mask writes just its own key and leaves further masks and keyframe lanes in place.
// With no mask, or one that does not turn into an object, all three go together, so no lane is
// left to move a mask that is gone.
void store_masks(core::MediaClip& clip, const std::optional<core::Mask>& mask) {
    if (mask) {
        core::JsonValue out = mask->to_value();
        if (out.is_object()) {
            clip.extra.insert(core::look_key::mask, std::move(out));
            return;
        }
    }
    clip.extra.remove(core::look_key::mask);
    clip.extra.remove(core::look_key::more_masks);
    drop_mask_lanes(clip);
}

void drop_mask_lanes(core::MediaClip& clip) {
    if (clip.keyframes) std::erase_if(*clip.keyframes, [](const auto& lane) { return lane_is_mask(lane.first); });
}

// Numbers that are not finite are turned away before the edit begins, so they make no undo step.
// An empty optional passes this test and clears the masks of the targets.
void edit_with_undo_set_mask(Vexel& v, const std::optional<core::Mask>& mask) {
    if (mask && !finite_all({mask->x, mask->y, mask->w, mask->h, mask->feather, mask->amount})) return;
    // Each target media clip gets the same mask. As the commands below start from the primary
    // clip's mask, the other targets take over its place and size too, not just the changed field.
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        if (core::MediaClip* m = media_by_id(p, id)) store_masks(*m, mask);
    });
}

void set_mask_shape(Vexel& v, core::MaskShape shape) {
    core::Mask m = base_mask(v, core::MaskEffect::Hide, shape);
    m.shape = shape;
    edit_with_undo_set_mask(v, m);
}
void set_mask_effect(Vexel& v, core::MaskEffect effect) {
    core::Mask m = base_mask(v, effect, core::MaskShape::Ellipse);
    m.effect = effect;
    edit_with_undo_set_mask(v, m);
}
// On a clip without a mask this gives the default Hide ellipse, already inverted.
void toggle_mask_invert(Vexel& v) {
    core::Mask m = base_mask(v, core::MaskEffect::Hide, core::MaskShape::Ellipse);
    m.invert = !m.invert;
    edit_with_undo_set_mask(v, m);
}
void add_manual_face_blur(Vexel& v) {
    core::Mask m = base_mask(v, core::MaskEffect::Blur, core::MaskShape::Ellipse);
    m.effect = core::MaskEffect::Blur;
    m.shape = core::MaskShape::Ellipse;
    edit_with_undo_set_mask(v, m);
}

// ----- cinematic -----

bool cinematic_part_on(const core::Clip& clip, CinematicPart part) {
    return media::film_part_on(clip, static_cast<media::FilmPart>(part));
}

void edit_with_undo_cinematic(Vexel& v) {
    const std::string* primary = primary_id(v);
    if (primary == nullptr) return;
    const core::Clip* now = primary_media_clip(v);
    // A missing flag, or one that is not a boolean true, counts as off, so the click turns the
    // look on.
    const core::JsonValue* flag = now ? now->extra().find(core::look_key::cinematic) : nullptr;
    const bool on = !(flag != nullptr && flag->is_bool() && flag->as_bool());
    bool add_blur = false;
    if (on) {
        // A hand-made mask is kept and the status line says so. A background blur already on the
        // clip does not count as hand-made and is stored anew at 0.6.
        add_blur = !has_hand_made_mask(now);
        if (!add_blur) set_status_str(v, cinematic_kept_mask_text);
    }
    const std::string id = *primary;
    edit_with_undo(v, [&](core::Project& p) {
        core::Clip* c = clip_by_id(p, id);
        if (c == nullptr || !c->is<core::MediaClip>()) return;
        core::MediaClip& m = *c->get_if<core::MediaClip>();
        // The other branch also runs when the look goes on over a hand-made mask; it changes
        // nothing then, since that mask fails the background blur test.
        if (add_blur) {
            store_masks(m, background_blur_mask(0.6f));
        } else if (auto mask = core::clip_mask(*c); mask && is_background_blur(*mask)) {
            // Only the blur this look added goes; face blurs and other masks made since stay.
            m.extra.remove(core::look_key::mask);
        }
        const core::ClipLook look = media::read_clip_look(*c);
        // A filter other than "cinematic" is kept when the look goes on: the colour part is
        // skipped, and tinted shadows and highlights are written into the grade, whose other
        // values stay.
        const bool other_look = look.filter && *look.filter != "cinematic";
        if (on && other_look) {
            set_part(*c, CinematicPart::Glow, true);
            set_part(*c, CinematicPart::Grain, true);
            set_part(*c, CinematicPart::Bars, true);
            core::Grade g = media::read_clip_grade(*c).value_or(media::zero_grade());
            g.shadows = {0.22f, -0.18f, -0.05f};
            g.highlights = {-0.2f, 0.12f, 0.0f};
            media::set_clip_grade(*c, g);
        } else {
            for (CinematicPart part :
                 {CinematicPart::Colour, CinematicPart::Glow, CinematicPart::Grain, CinematicPart::Bars})
                set_part(*c, part, on);
        }
        refresh_cinematic_flag(*c);
        // Comes after the refresh so that the flag ends up true whatever the refresh worked out,
        // and the next click reads the look as on.
        if (on) c->extra().insert(core::look_key::cinematic, core::JsonValue(true));
    });
}

void edit_with_undo_cinematic_part(Vexel& v, CinematicPart part) {
    const std::string* primary = primary_id(v);
    if (primary == nullptr) return;
    const core::Clip* now = primary_media_clip(v);
    // The primary clip decides the direction before the edit starts; with no media clip there, the
    // part counts as off.
    const bool on = !(now != nullptr && cinematic_part_on(*now, part));
    const std::string id = *primary;
    edit_with_undo(v, [&](core::Project& p) {
        core::Clip* c = clip_by_id(p, id);
        if (c == nullptr || !c->is<core::MediaClip>()) return;
        set_part(*c, part, on);
        refresh_cinematic_flag(*c);
    });
}

void edit_with_undo_background_blur(Vexel& v, bool on, float strength) {
    const std::string* primary = primary_id(v);
    if (primary == nullptr || !std::isfinite(strength)) return;
    // Only switching on is refused. Switching off needs no such test, because the edit removes
    // nothing but a background blur.
    if (on && has_hand_made_mask(primary_media_clip(v))) {
        set_status_str(v, blur_refused_mask_text);
        return;
    }
    const std::string id = *primary;
    edit_with_undo(v, [&](core::Project& p) {
        core::Clip* c = clip_by_id(p, id);
        if (c == nullptr || !c->is<core::MediaClip>()) return;
        core::MediaClip& m = *c->get_if<core::MediaClip>();
        if (on) {
            // This also serves a change of strength: a blur stored at 0.3 is simply replaced by
            // one at the new amount.
            store_masks(m, background_blur_mask(strength));
        } else if (auto mask = core::clip_mask(*c); mask && is_background_blur(*mask)) {
            // As with the whole look: face blurs and masks added beside the blur stay.
            m.extra.remove(core::look_key::mask);
        }
        refresh_cinematic_flag(*c);
    });
}

}  // namespace app
