#pragma once
// Small settings of the selected clips that the inspector's chips switch: speed, keeping the pitch,
// mute, lowering under voices, blend mode and the incoming transition. Each is one edit with undo
// over the selected clips on unlocked tracks (the locked-track notice otherwise).
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/project.hpp"
#include "core/forms/transition.hpp"

namespace app {

struct Vexel;

// Compound clips keep their speed.
void edit_with_undo_speed(Vexel& v, double speed);
// Each chosen clip's own speed times `factor`, as one edit.
void edit_with_undo_speed_by(Vexel& v, double factor);
// The opposite of the first selected media clip's "pitchShift" goes on every selected media clip.
void edit_with_undo_keep_pitch(Vexel& v);
// Mutes or unmutes the sound of the selected clips: a video whose sound was split off mutes the
// linked clip that plays it.
void edit_with_undo_set_muted(Vexel& v, bool muted);
// "duck" flipped from the first selected clip's sound, on the clips carrying the selected clips' sound.
void edit_with_undo_duck(Vexel& v);
// The blend mode by number (0 normal … 6 soft light); 0 removes it.
void edit_with_undo_blend(Vexel& v, std::uint8_t mode);
// Kind None removes the transition; another kind keeps the clip's direction and strength.
void edit_with_undo_transition_in(Vexel& v, core::TransitionKind kind, double length);
void edit_with_undo_transition_direction(Vexel& v, core::TransitionDirection direction);
void edit_with_undo_transition_strength(Vexel& v, core::TransitionStrength strength);

// The clip that plays a media clip's sound: a linked clip on an audio track, else the clip itself.
[[nodiscard]] const core::MediaClip& sound_clip_of(const core::Project& p, const core::MediaClip& clip);
// `change` on the media clip that plays each clip's sound, unless it lies on a locked track, in the order of
// `ids`. The sounds are found in one lookup of the clips' links made first, so a change of every cut's sound
// costs a lookup a cut; `change` must leave the links, places and tracks as they are.
void change_sounds_of(core::Project& p, std::span<const std::string> ids,
                      const std::function<void(core::MediaClip&)>& change);

}  // namespace app
