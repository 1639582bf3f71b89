#pragma once
// Two edits the captions panel and the assistant share: the chapter list found from the spoken words
// (kept in the view for the chapters panel; the project is not changed) and one caption style put on
// every spoken caption as one undo step. Also the caption styles a step may name. UI thread.
#include <vector>

#include "core/forms/settings_docs.hpp"
#include "core/forms/style_presets.hpp"
#include "core/forms/text_style.hpp"

namespace app {

struct Vexel;

// Fills the chapters state: the list and its note, or the sentence saying why there is none; the
// "Copied" and "Markers added" marks are cleared.
void find_chapters(Vexel& v);
// Every spoken caption clip (lyrics keep theirs) gets the style; one undo entry when that changed
// anything.
void apply_caption_style(Vexel& v, core::TextStyle style);
// The caption looks on offer (all_caption_styles): presets, add-on styles, "My brand".
[[nodiscard]] std::vector<core::CaptionStylePreset> caption_style_choices(const core::BrandKit& kit);

}  // namespace app
