#include "app/vexel/captions/caption_ops.hpp"

#include <vector>

#include "app/vexel/edit/undo.hpp"
#include "captions/words.hpp"
#include "core/export/flatten.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/lyrics.hpp"

namespace app {

std::string captions_srt(const Vexel& v) {
    const core::FlatProject flat = core::flatten_compounds(v.project);
    std::vector<captions::SubtitleCue> cues;
    for (core::CaptionCue& c : core::sort_caption_cues(core::caption_cues(*flat)))
        cues.push_back(captions::SubtitleCue{c.start, c.end, std::move(c.text)});
    return captions::srt_text(cues);
}

bool has_spoken_captions(const Vexel& v) {
    for (const auto& [id, clip] : v.project.clips)
        if (core::is_spoken_caption(clip)) return true;
    return false;
}

void set_caption_animation(Vexel& v, core::Anim animation) {
    edit_with_undo(v, [&](core::Project& p) {
        for (auto& [id, clip] : p.clips) {
            if (!core::is_spoken_caption(clip)) continue;
            auto* caption = clip.get_if<core::CaptionClip>();
            if (caption == nullptr) continue;
            core::TextStyle style = core::TextStyle::merge_json(core::TextStyle::uppercase_default(), caption->style);
            style.anim_in = animation;
            caption->style = style.to_value();
        }
    });
}

}  // namespace app
