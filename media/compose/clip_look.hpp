#pragma once
// A clip's look and grade live among its extras under "look" and "grade". These accessors are the one
// way every colour feature reads and writes them, and switch the four parts of the one-click film look
// (the cinematic filter with its grade, glow, grain, cinema bars). None records undo or redraws.
#include "core/clip.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/look.hpp"

#include <cstdint>
#include <optional>

namespace media {

// The film-look parts.
enum class FilmPart : uint8_t { Cinematic = 0, Glow = 1, Grain = 2, Bars = 3 };

// The clip's "look"; the default (no filter, strength 1) when absent or unreadable.
[[nodiscard]] core::ClipLook read_clip_look(const core::Clip& clip);
// Stores the look, or removes "look" when it is empty (no filter, the twelve sliders 0, no film look,
// bars offset 0, no log profile; strength, film strength and bars ratio do not count).
void write_clip_look(core::Clip& clip, const core::ClipLook& look);
[[nodiscard]] bool clip_look_is_empty(const core::ClipLook& look);

// The clip's "grade"; none when absent or unreadable.
[[nodiscard]] std::optional<core::Grade> read_clip_grade(const core::Clip& clip);
// The grade a clip without one starts from: every number 0 (grain size and halation threshold too),
// gauge "classic".
[[nodiscard]] core::Grade zero_grade();
// Stores the grade, or removes "grade" when it is neutral.
void set_clip_grade(core::Clip& clip, const core::Grade& grade);

// Switches one film-look part on or off (look first, then grade).
void set_film_part(core::Clip& clip, FilmPart part, bool on);
// Whether a film-look part is on: the look's filter is exactly "cinematic"; the grade's glow, or its
// grain, is above 0.001; the look's bars are above 0. An unreadable grade counts as none.
[[nodiscard]] bool film_part_on(const core::Clip& clip, FilmPart part);

}  // namespace media
