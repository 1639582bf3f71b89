#pragma once
// Selection edits the tools panel's chips run: the sound of the selected clips (mute with a volume,
// the mute switch, short fades) and the blurred-background framing. Each is one edit with undo over
// the selected clips on unlocked tracks; the sound edits change the clip that carries a clip's sound
// (a split-off audio copy rather than the picture). UI thread.
#include "app/vexel/vexel.hpp"

namespace app {

// unmute: audioMuted off and `volume` set at the playhead's place in the clip (a volume key when the
// clip has volume keys); else audioMuted on, the volume kept.
void edit_with_undo_mute(Vexel& v, bool unmute, double volume);
// The opposite of the primary clip's mute on every target; mute when there is no primary sound clip.
void edit_with_undo_toggle_mute(Vexel& v);
// The primary clip's fade (in or out) decides: on, every target loses it; off, every target gets
// min(half its length, 0.5 s).
void edit_with_undo_sound_fade(Vexel& v, bool fade_in);
// Pictures (not music) centred at scale 1 over a blurred copy of themselves.
void edit_with_undo_blurred_background(Vexel& v);

}  // namespace app
