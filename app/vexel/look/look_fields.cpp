#include "app/vexel/look/look_fields.hpp"

#include "core/clip.hpp"

namespace app {

void take_off_look_fields(core::MediaClip& clip, Tool tool) {
    static const core::MediaClip fresh;
    for (const LookField& field : look_fields) {
        if (field.reset != tool || field.off != LookFieldOff::Whole) continue;
        if (field.kept == LookFieldKept::Extra) {
            (void)clip.extra.remove(field.key);
            continue;
        }
        // A member the list gives a Reset goes back to what a new clip has; one without a case here
        // stays, which the test of every Reset against the document's keys finds.
        using F = core::MediaClip::Field;
        switch (core::MediaClip::field_index(field.key).value_or(F::Id)) {
        case F::Transform: clip.transform = fresh.transform; break;
        case F::Crop: clip.crop = fresh.crop; break;
        case F::TransitionIn: clip.transition_in = fresh.transition_in; break;
        case F::PictureFadeOut: clip.picture_fade_out = fresh.picture_fade_out; break;
        default: break;
        }
    }
}

}  // namespace app
