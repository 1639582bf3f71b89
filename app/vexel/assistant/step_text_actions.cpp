// The steps that add or style titles, captions and graphics, and put the brand kit on the project.
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "app/vexel/captions/caption_edits.hpp"
#include "app/vexel/assistant/step_handlers.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/text/brand.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/forms/lookup.hpp"
#include "core/forms/text_style.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app::step_handlers {

namespace text_steps {

using core::ChatAction;
using R = std::optional<StepResult>;

// Shared by the caption style and caption animation steps; both stop here when there are no spoken
// captions.
inline constexpr std::string_view no_captions_reply = "There are no captions yet. Say “add captions” first.";
// The counts named here are the ones kind_for_count accepts, so the two have to change together.
inline constexpr std::string_view infographic_count_reply =
    "I can make an infographic with 2, 3, 4 or 5 boxes. Tell me that many things, for example “make an infographic: "
    "record, edit, post”.";

// Diagram kinds by number: 0 flow, 1 branch, 2 one-to-four, 3 compare, 4 steps, 5 timeline, 6 cycle.
constexpr std::array<std::size_t, 7> diagram_boxes{3, 3, 5, 2, 4, 4, 4};

// A title or caption in the selection stands; else the first title (id order) under the playhead
// becomes the only selection, or the project's one title when it has only one, since no other can be meant.
// False when there is none.
bool choose_title(Vexel& v) {
    // A title or caption already selected ends the search without touching the selection, so
    // several chosen titles stay chosen together.
    for (const std::string& id : selected_clip_ids(v)) {
        const core::Clip& c = project_of(v).clips.at(id);
        if (c.is<core::TextClip>() || c.is<core::CaptionClip>()) return true;
    }
    const double t = playhead_of(v);
    std::vector<std::string> titles;
    for (const auto& [id, clip] : project_of(v).clips) {
        if (!clip.is<core::TextClip>()) continue;
        // The end is exclusive: a title that starts at 2 s and lasts 3 s counts at 2.0 and at 4.9,
        // but not at 5.0, where a title that follows directly takes over.
        if (clip.start() <= t && t < clip.start() + clip.duration()) {
            select_only(v, id);
            return true;
        }
        // Only titles away from the playhead get here, so after a full pass the list holds every
        // title in the project.
        titles.push_back(id);
    }
    if (titles.size() != 1) return false;
    select_only(v, titles.front());
    return true;
}

// The kind for n box texts when none was named (or the named one cannot hold them); none when no
// kind holds that many.
std::optional<std::uint8_t> kind_for_count(std::size_t n, bool cycle) {
    // Each count gets a kind whose entry in diagram_boxes is that same number: 2 gives kind 3, 5
    // gives kind 2. With four, cycle chooses between kinds 6 and 4; for other counts it has no
    // effect.
    switch (n) {
    case 2: return 3;
    case 3: return 0;
    case 4: return cycle ? 6 : 4;
    case 5: return 2;
    default: return std::nullopt;
    }
}

// Where a word or a count has to be checked, that happens before the project is edited, so a
// refusal there leaves the project as it was. On success the answer is plan as handed in, except
// where the result has something of its own to name, such as the caption style found or the
// diagram kind chosen.
R text_action(Vexel& v, const core::ChatStep& step, const std::string& plan) {
    const std::string& s = step.s;
    switch (step.a) {
    case ChatAction::Text: {
        // Trimmed first, so text made only of spaces counts as no words and cannot become a blank
        // title.
        const std::string words(base::trim_white_space(s));
        if (words.empty()) return StepResult::refusal("Tell me the words to put on the screen.");
        // The number serves as a switch here: its presence means replace the words of the chosen
        // titles, and its value isn't read.
        if (step.v) {
            // New words for the chosen titles, in one undo entry.
            std::vector<std::string> titles;
            for (const std::string& id : selected_clip_ids(v))
                if (project_of(v).clips.at(id).is<core::TextClip>()) titles.push_back(id);
            if (titles.empty()) return StepResult::refusal("Click the title first, or say \u201cthe title\u201d.");
            edit_with_undo(v, [&](core::Project& p) {
                for (const std::string& id : titles) p.clips.at(id).get_if<core::TextClip>()->text = words;
            });
            return StepResult::answer(plan);
        }
        std::optional<std::string> title;
        edit_with_undo_add_title(v, words, playhead_of(v), title);
        // The new title becomes the selection, so a style step that follows finds it through
        // choose_title.
        if (title) select_only(v, *title);
        return StepResult::answer(plan);
    }
    case ChatAction::TextStyle:
    case ChatAction::TextColour:
    case ChatAction::TextAnimation:
    case ChatAction::TextAnimationOut: {
        // The edit calls below receive no clip id, so a title or caption has to be in the
        // selection before one of them runs.
        if (!choose_title(v))
            return StepResult::refusal("Click a title first (or the captions), or move the playhead onto one.");
        if (step.a == ChatAction::TextStyle) {
            if (!core::is_one_of(core::ChatList::TextStyles, s))
                return StepResult::refusal("Tell me: uppercase, an outline, a shadow or a box behind the text.");
            edit_with_undo_text_style_word(v, s);
        } else if (step.a == ChatAction::TextColour) {
            const std::optional<std::string_view> hex = core::text_colour_hex(s);
            if (!hex) return StepResult::refusal("Tell me a colour, for example yellow or red.");
            edit_with_undo_text_colour(v, *hex);
        } else {
            const std::optional<core::Anim> anim = core::anim_find_by_label(s);
            if (!anim)
                return StepResult::refusal(
                    "Tell me how it should come in: fade, pop, slide, typewriter, bounce or zoom, for example.");
            if (step.a == ChatAction::TextAnimation) edit_with_undo_text_animation_in(v, *anim);
            else edit_with_undo_text_animation_out(v, *anim);
        }
        return StepResult::answer(plan);
    }
    case ChatAction::CaptionStyle: {
        if (!has_spoken_captions(v)) return StepResult::refusal(no_captions_reply);
        // Kept in a named variable because the search returns a pointer into this list, so the
        // list must outlive the use of preset.
        std::vector<core::CaptionStylePreset> presets = caption_style_choices(current_brand_kit(v));
        const std::string wanted = base::to_lower(base::trim_white_space(s));
        if (const core::CaptionStylePreset* preset = core::find_by_name_ci(
                std::span<const core::CaptionStylePreset>(presets), wanted,
                [](const core::CaptionStylePreset& p) -> const std::string& { return p.label; })) {
            const std::string name = preset->label;
            // The style goes to every spoken caption whatever is selected, so this step doesn't
            // need choose_title.
            apply_caption_style(v, preset->style);
            return StepResult::answer(fmt::format("Captions in the “{}” style", name));
        }
        std::string names;
        for (const core::CaptionStylePreset& preset : presets) names += (names.empty() ? "" : ", ") + preset.label;
        return StepResult::refusal(fmt::format("Which caption style? For example {}.", names));
    }
    case ChatAction::CaptionAnimation: {
        if (!has_spoken_captions(v)) return StepResult::refusal(no_captions_reply);
        const std::optional<core::Anim> anim = core::anim_find_by_label(s);
        if (!anim)
            return StepResult::refusal(
                "Tell me how the words should come in: pop, typewriter, fade, bounce, for example.");
        set_caption_animation(v, *anim);
        return StepResult::answer(plan);
    }
    case ChatAction::Shape: {
        if (!core::is_one_of(core::ChatList::Shapes, s))
            return StepResult::refusal("Tell me which shape: a box, circle, star, arrow, line or number.");
        add_graphic(v, s, std::nullopt);
        return StepResult::answer(plan);
    }
    case ChatAction::Infographic: {
        const core::InfographicSpec spec = core::parse_infographic_text(s);
        const std::size_t n = spec.items.size();
        const std::optional<core::DiagramKind> named = core::diagram_kind_find_by_name(spec.layout);
        std::optional<std::uint8_t> kind;
        if (!named) {
            // With no layout named, the count alone decides: three items give kind 0 and six give
            // none. With no items either, kind 4 is the default.
            kind = n == 0 ? std::optional<std::uint8_t>(4) : kind_for_count(n, false);
        } else {
            kind = static_cast<std::uint8_t>(*named);
            // A named kind is kept when it holds exactly n boxes: kind 1 with three items stays 1.
            // Otherwise the count decides: kind 3 with five items becomes 2. Kind 5 with items is
            // replaced even at its own four, giving 4, while kind 6 keeps its four. The kind is
            // also the index into diagram_boxes, so a new kind needs an entry there.
            if (n > 0 && (*kind == 5 || n != diagram_boxes[*kind])) kind = kind_for_count(n, *kind == 6);
        }
        // Tested before the add, so an unsupported count leaves no graphic behind.
        if (!kind) return StepResult::refusal(infographic_count_reply);
        edit_with_undo_add_infographic(v, *kind);
        const std::string_view name = diagram_kind_label(*kind);
        if (n == 0)
            return StepResult::answer(
                fmt::format("Added a “{}” infographic. Change its words in the panel on the left", name));
        edit_with_undo_infographic_texts(v, spec.items);
        return StepResult::answer(fmt::format("Added a “{}” infographic with your words", name));
    }
    case ChatAction::Brand: {
        if (current_brand_kit(v).is_empty())
            return StepResult::refusal("There is no brand kit yet. Set one up from the Home screen (Brand kit) first.");
        if (!apply_brand_any(v)) return StepResult::refusal("Your brand is already on the project.");
        return StepResult::answer(plan);
    }
    // An empty result means the action isn't one of these. A refusal is a filled result, so a
    // caller can tell the two apart.
    default: return std::nullopt;
    }
}

}  // namespace text_steps

// The inner function has the same name, so the qualifier is needed; without it this function would
// call itself without end.
std::optional<StepResult> text_action(Vexel& v, const core::ChatStep& step, const std::string& plan) {
    return text_steps::text_action(v, step, plan);
}

}  // namespace app::step_handlers
