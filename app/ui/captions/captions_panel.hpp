#pragma once
// The captions page of the left panel: language, words at a time, bleeped words, accuracy and the
// graphics card; making captions with the listening progress and Stop; the caption look and entrance;
// captions off and the subtitle file; the options (chapters, translation) and the list of every caption.
#include <optional>

#include "core/clip.hpp"
#include "core/forms/text_style.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] gui::AnyElement render_captions_panel(Vexel& v);
// A caption's entrance animation as drawn (its style over the caption base style); none for others.
[[nodiscard]] std::optional<core::Anim> caption_in_animation(const core::Clip& clip);

}  // namespace app
