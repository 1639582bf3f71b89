#pragma once
// Operations on the project's captions as a whole: the subtitle text saved as ".srt", whether there
// are spoken captions at all, and one entrance animation for every spoken caption.
#include <string>

#include "app/vexel/vexel.hpp"
#include "core/forms/text_style.hpp"

namespace app {

// The SubRip text of the project's captions (compound clips opened up), as they show on screen.
[[nodiscard]] std::string captions_srt(const Vexel& v);
// Whether a caption clip of the project is spoken (not a lyrics line).
[[nodiscard]] bool has_spoken_captions(const Vexel& v);
// Gives every spoken caption the entrance animation, as one undo step (none when nothing changed).
void set_caption_animation(Vexel& v, core::Anim animation);

}  // namespace app
