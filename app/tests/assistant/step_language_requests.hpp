#pragma once
// Requests of every step the tool server takes, made from the step language's own tables (its actions,
// lists, settings, plan sentences and prompt lines), not from the reading's words.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/chat.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/chat/request_words.hpp"

namespace step_language_requests {

using core::ChatAction;
using core::ChatList;

// Each step the tool server takes, with every name its lists allow and a value of each setting, made
// from the step language's own tables; undo and redo are the person's alone, help and unknown do nothing.
inline std::vector<core::ChatStep> steps_of_the_step_language() {
    const auto lists = [](ChatAction a) -> std::optional<ChatList> {
        switch (a) {
        case ChatAction::Ramp: return ChatList::Ramps;
        case ChatAction::Transition:
        case ChatAction::TransitionAll: return ChatList::Transitions;
        case ChatAction::Effect: return ChatList::Effects;
        case ChatAction::Movement: return ChatList::Movements;
        case ChatAction::Remove: return ChatList::Removable;
        case ChatAction::ZoomHere: return ChatList::ZoomAreas;
        case ChatAction::Shape: return ChatList::Shapes;
        case ChatAction::Track: return ChatList::TrackActions;
        case ChatAction::AddTrack: return ChatList::TrackKinds;
        case ChatAction::TextStyle: return ChatList::TextStyles;
        case ChatAction::TextAnimation:
        case ChatAction::TextAnimationOut:
        case ChatAction::CaptionAnimation: return ChatList::TextAnimations;
        case ChatAction::Fit: return ChatList::Fits;
        case ChatAction::TextColour: return ChatList::TextColours;
        case ChatAction::Select: return ChatList::Selectors;
        default: return std::nullopt;
        }
    };
    std::vector<core::ChatStep> out;
    for (const std::string& name : core::chat_action_names()) {
        const ChatAction a = *core::chat_action_from_name(name);
        if (a == ChatAction::Undo || a == ChatAction::Redo || a == ChatAction::Help || a == ChatAction::Unknown)
            continue;
        if (a == ChatAction::Set) {
            for (const core::SetSettingSpec& row : core::set_settings())
                out.push_back(
                    {a, std::round((row.min + row.max) / 2 + (row.max - row.min) / 4), std::string(row.name)});
            continue;
        }
        if (const std::optional<ChatList> list = lists(a)) {
            for (std::string_view s : core::chat_list(*list)) {
                core::ChatStep step{a, std::nullopt, std::string(s)};
                if (a == ChatAction::Track || (a == ChatAction::Select && s == "clip")) step.v = 2.0;
                out.push_back(std::move(step));
            }
            continue;
        }
        // The steps whose value or text is free: a value inside what the step's check takes.
        core::ChatStep step{a, std::nullopt, {}};
        switch (a) {
        case ChatAction::Speed: step.v = 2.0; break;
        case ChatAction::Volume: step.v = 50.0; break;
        case ChatAction::Freeze:
        case ChatAction::FadeIn:
        case ChatAction::FadeOut: step.v = 2.0; break;
        case ChatAction::SplitAt:
        case ChatAction::GoTo:
        case ChatAction::Marker: step.v = 12.0; break;
        case ChatAction::Shorten: step.v = 20.0; break;
        case ChatAction::BeatCut: step.v = 2.0; break;
        case ChatAction::CutRange:
        case ChatAction::KeepRange: step.s = "10-20"; break;
        case ChatAction::Animate: step.s = "size|100|150"; break;
        case ChatAction::Infographic: step.s = "steps|plan;shoot;edit"; break;
        case ChatAction::Text:
        case ChatAction::Narrate: step.s = "Dinner is served"; break;
        case ChatAction::Bleep: step.s = "pasta"; break;
        case ChatAction::Look: step.s = "vintage"; break;
        case ChatAction::Format: step.s = "9:16"; break;
        case ChatAction::Export: step.s = "1080"; break;
        case ChatAction::Captions: step.s = "en"; break;
        default: break;
        }
        out.push_back(std::move(step));
    }
    return out;
}

// The requests of a step, in the step language's words: its plan sentence, and its action's line of the
// prompt; a step on titles and captions is also asked of each, by the words the video map uses for them.
inline std::vector<std::string> requests_of(const core::ChatStep& step) {
    std::vector<std::string> out{core::chat_step_plan_text(step)};
    for (const std::string& line : core::chat_prompt_action_lines()) {
        const std::string name = std::string(core::chat_action_name(step.a)) + ": ";
        if (!line.starts_with(name)) continue;
        std::string description = line.substr(name.size());
        description = description.substr(0, description.find(';'));
        description = description.substr(0, description.find(" ("));
        out.push_back(std::move(description));
    }
    // A look of a catalogue asked by its name and its kind's noun, as a person names one ("add a clock wipe
    // transition"), is never one no step does.
    if (step.a == ChatAction::Effect || step.a == ChatAction::Transition) {
        std::string name = step.s;
        std::ranges::replace(name, '-', ' ');
        out.push_back("add a " + name + (step.a == ChatAction::Transition ? " transition" : " effect"));
    }
    const bool on_text = step.a == ChatAction::TextColour || step.a == ChatAction::TextStyle ||
                         step.a == ChatAction::TextAnimation || step.a == ChatAction::TextAnimationOut ||
                         (step.a == ChatAction::Set && step.s.starts_with("text-"));
    if (on_text)
        for (const core::ClipRole role : {core::ClipRole::Title, core::ClipRole::Captions}) {
            const std::string kind = "the " + std::string(core::clip_role_word(role));
            out.push_back(core::chat_step_plan_text(step) + " on " + kind);
            std::string plan = core::chat_step_plan_text(step);
            for (const std::string_view text : {"the text", "Title", "text"})
                if (const auto at = plan.find(text); at != std::string::npos) {
                    plan.replace(at, text.size(), kind);
                    out.push_back(std::move(plan));
                    break;
                }
        }
    return out;
}

}  // namespace step_language_requests
