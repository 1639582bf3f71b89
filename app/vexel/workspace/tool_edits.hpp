#pragma once
// Selection edits the tools panel's chips run: the sound of the selected clips (mute with a volume,
// the mute switch, short fades) and the blurred-background framing. Each is one edit with undo over
// the selected clips on unlocked tracks; the sound edits change the clip that carries a clip's sound
// (a split-off audio copy rather than the picture). UI thread.
#include <string>
#include <string_view>

#include "core/project.hpp"

namespace app {

struct Vexel;

// unmute: audioMuted off and `volume` set at the playhead's place in the clip (a volume key when the
// clip has volume keys); else audioMuted on, the volume kept.
void edit_with_undo_mute(Vexel& v, bool unmute, double volume);
// Each chosen clip's sound unmuted and its volume at the playhead times `factor`, kept within 0-200 %.
void edit_with_undo_volume_by(Vexel& v, double factor);
// The opposite of the primary clip's mute on every target; mute when there is no primary sound clip.
void edit_with_undo_toggle_mute(Vexel& v);
// The primary clip's fade (in or out) decides: on, every target loses it; off, every target gets
// min(half its length, 0.5 s).
void edit_with_undo_sound_fade(Vexel& v, bool fade_in);
// Pictures (not music) centred at scale 1 over a blurred copy of themselves.
void edit_with_undo_blurred_background(Vexel& v);

// ----- Rewind tool -----

// What the Rewind tool will act on: the marked part of `clip`, or the whole clip.
[[nodiscard]] std::string rewind_range_text(const Vexel& v, const core::MediaClip& clip);
// "Start here" and "End here": the tool's marks at the playhead; a mark left on the wrong side goes.
// These only change the view (no undo step).
void rewind_mark_start(Vexel& v);
void rewind_mark_end(Vexel& v);
void rewind_clear_marks(Vexel& v);

// ----- Transition and Effects tools -----

// The picture of each selected media clip fades out over its last `seconds` (held to its length);
// 0 or less takes the fade off.
void edit_with_undo_fade_out_at_end(Vexel& v, double seconds);

inline constexpr std::string_view effect_without_strength_text =
    "Pick an effect that has a strength first (this one has none).";
// Whether the primary clip's effect has a strength to set.
[[nodiscard]] bool selected_effect_has_strength(const Vexel& v);
// The strength of the selected clips' effects; the sentence above when the primary clip's effect has
// none (or there is no effect), and then nothing changes.
void edit_with_undo_effect_strength(Vexel& v, float strength);

// ----- Cinematic tool -----

inline constexpr std::string_view no_log_profile_text =
    "No flat camera profile found in this file. Pick Apple Log, Sony S-Log3 or Canon C-Log3 yourself.";
// The flat camera profile named in the primary clip's file, put on the selected clips; the sentence
// above when the file names none.
void edit_with_undo_auto_log(Vexel& v);

}  // namespace app
