#pragma once
// Upkeep of a media clip's focus zooms when its edges move. The zoom times are clip-local, so a cut at the
// front moves them earlier and a shorter clip drops or shortens the zooms past its new end.
// Neither checks locks or reports anything; both run inside the edit operations that trim clips.

#include "core/clip.hpp"

namespace core {

// For a cut of d seconds at the clip's front: every zoom's start, end and path times become d earlier;
// zooms that then end at 0.05 s or sooner are removed; the others start no earlier than 0. An empty list,
// before or after, leaves the clip without focus zooms.
void shift_focus_zooms(MediaClip& clip, double d);

// To the clip's current duration D: zooms whose start is not below D - 0.05 are removed; the others end no
// later than D. An empty list leaves the clip without focus zooms.
void fit_focus_zooms(MediaClip& clip);

}  // namespace core
