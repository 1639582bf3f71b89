/*
 * Searches the chapter words for chapters, leaving the outcome in the edit state, and writes a
 * caption style into the project. A caller of the search reads chapter_error afterwards, since
 * nothing is returned.
 */
#include "app/vexel/captions/caption_edits.hpp"

#include "app/vexel/captions/caption_styles.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/text/brand.hpp"
#include "app/vexel/text/text_tool.hpp"
#include "core/ops/chapter_words.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/chapters.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

void find_chapters(Vexel& v) {
    const std::vector<core::ChapterWord> words = core::chapter_words(project_of(v));
    // Cleared before the search, so the marks of an older list don't survive either outcome.
    edit_of(v).chapters_copied = false;
    edit_of(v).chapters_placed = false;
    auto found = core::find_chapters(words, core::duration(project_of(v)));
    if (!found) {
        // The old list and note go as well, so an error never stands beside chapters from an
        // earlier search.
        edit_of(v).chapter_text.clear();
        edit_of(v).chapter_note.reset();
        edit_of(v).chapter_error = std::move(found.error());
        return;
    }
    edit_of(v).chapter_text = core::chapter_list_text(found->marks);
    edit_of(v).chapter_note = std::move(found->note);
    edit_of(v).chapter_error.reset();
}

void apply_caption_style(Vexel& v, core::TextStyle style) {
    // Converted once, outside the edit, and then copied into each matching clip.
    const core::JsonValue value = style.to_value();
    edit_with_undo(v, [&](core::Project& p) {
        p.clips.edit_of_kind(core::ClipKind::Caption, [&value](core::Clip& clip) {
            if (core::is_spoken_caption(clip)) clip.get_if<core::CaptionClip>()->style = value;
        });
    });
}

std::vector<core::CaptionStylePreset> caption_style_choices(const core::BrandKit& kit) {
    return all_caption_styles(&kit);
}

}  // namespace app
