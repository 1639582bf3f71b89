#pragma once
// Moving the playhead to the selected media clip's keyframes: those of one setting (the slider rows'
// arrows) or of all its moving settings together (the keyframe block).
#include <string_view>

#include "app/vexel/vexel.hpp"

namespace app {

// The setting's key more than 1/60 s before (or after) the playhead in the clip; nothing when none.
void jump_to_setting_keyframe(Vexel& v, std::string_view property, bool forward);
// The merged key times of position, size, turn, opacity and volume, more than 1 ms away.
void jump_to_keyframe(Vexel& v, bool forward);

}  // namespace app
