#pragma once
#include <functional>
// Operations on the project's captions as a whole: making them from the heard words, turning them off,
// the subtitle text saved as ".srt", whether there are spoken captions at all, and one entrance
// animation for every spoken caption.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/forms/text_style.hpp"

namespace app {

struct Vexel;

// The SubRip text of the project's captions (compound clips opened up), as they show on screen.
[[nodiscard]] std::string captions_srt(const Vexel& v);
// Whether a caption clip of the project is spoken (not a lyrics line).
[[nodiscard]] bool has_spoken_captions(const Vexel& v);
// Gives every spoken caption the entrance animation, as one undo step (none when nothing changed).
void set_caption_animation(Vexel& v, core::Anim animation);

// The words-at-a-time chips: "1 word", "3 words", "Full lines".
[[nodiscard]] std::string_view words_at_a_time_label(std::size_t choice);

// Captions from the words the transcripts hold. `already_in_edit`: the caller owns the undo step
// (listening); else one edit with undo of its own. "No speech was heard." when no word is placed.
void make_captions_from_words(Vexel& v, bool already_in_edit);
// As make_captions_from_words with an edit of its own, made as edit_beside makes an edit (the words are
// looked for through the whole project); `then` once it has landed.
void make_captions_from_words_beside(Vexel& v, std::function<void(Vexel&)> then = {});
// The "make-captions" button: listens first when some sound has no words yet, else makes them now.
void make_captions(Vexel& v);

// Removes every spoken caption (lyrics stay; so do captions on locked tracks) as one undo step.
void turn_captions_off(Vexel& v);
// Asks where to save "<project name>.srt" and writes it there; the status line tells the outcome.
void save_captions_srt(Vexel& v);
// The chosen file's write and its sentence (the save window's answer).
void write_captions_srt(Vexel& v, const std::filesystem::path& file, std::string_view text);

}  // namespace app
