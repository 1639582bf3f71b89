#include "app/vexel/assistant/step_executor.hpp"

#include <algorithm>
#include <exception>

#include "app/vexel/assistant/step_handlers.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "core/chat.hpp"
#include "core/ops/queries.hpp"

namespace app {

namespace step_frame {

using core::ChatAction;

bool has_selection(const Vexel& v) { return v.selection.selected_clip || !v.selection.also_selected.empty(); }

// A picture or video clip whose asset the project has (a video only with `need_video`).
bool clip_passes(const core::Project& p, const std::string& id, bool need_video) {
    auto it = p.clips.find(id);
    if (it == p.clips.end()) return false;
    const auto* m = it->second.get_if<core::MediaClip>();
    if (m == nullptr) return false;
    auto asset = p.assets.find(m->asset_id);
    if (asset == p.assets.end() || asset->second.kind == core::AssetKind::Audio) return false;
    return !need_video || asset->second.kind == core::AssetKind::Video;
}

}  // namespace step_frame

StepRoute chat_step_route(core::ChatAction action) {
    using core::ChatAction;
    switch (action) {
    case ChatAction::Captions:
    case ChatAction::Silences:
    case ChatAction::Loudness:
    case ChatAction::AutoColour:
    case ChatAction::GreenScreen:
    case ChatAction::FaceBlur:
    case ChatAction::BeatCut:
    case ChatAction::MakeShort:
    case ChatAction::BestMoments:
    case ChatAction::Podcast:
    case ChatAction::Templates:
    case ChatAction::Reframe:
    case ChatAction::VoiceClean:
    case ChatAction::Narrate:
    case ChatAction::Music:
    case ChatAction::Export: return StepRoute::HandedBack;
    case ChatAction::Undo:
    case ChatAction::Redo:
    case ChatAction::Help:
    case ChatAction::Unknown: return StepRoute::Runner;
    default: return StepRoute::Executor;
    }
}

std::optional<std::string> pick_clip_for_step(Vexel& v) {
    if (step_frame::has_selection(v)) return std::nullopt;
    const double t = v.playback.playhead;
    const core::Project& p = v.project;
    for (auto track = p.tracks.rbegin(); track != p.tracks.rend(); ++track) {
        if (track->kind != core::TrackKind::Video || track->locked) continue;
        for (const auto& [id, clip] : p.clips) {
            if (clip.track_id() != track->id || !clip.is<core::MediaClip>()) continue;
            if (clip.start() <= t && t < clip.start() + clip.duration()) {
                select_only(v, id);
                return std::nullopt;
            }
        }
    }
    return std::string(pick_clip_reply);
}

std::optional<std::string> check_selection_for_step(const Vexel& v, bool need_video) {
    if (auto locked = step_handlers::check_locks(v)) return locked;
    const std::string_view refusal = need_video ? needs_video_reply : needs_picture_reply;
    if (const auto& primary = v.selection.selected_clip) {
        if (step_frame::clip_passes(v.project, *primary, need_video)) return std::nullopt;
        return std::string(refusal);
    }
    for (const std::string& id : selected_clip_ids(v))
        if (step_frame::clip_passes(v.project, id, need_video)) return std::nullopt;
    return std::string(refusal);
}

bool selected_clip_is_cinematic(const Vexel& v) {
    if (!v.selection.selected_clip) return false;
    auto it = v.project.clips.find(*v.selection.selected_clip);
    if (it == v.project.clips.end() || !it->second.is<core::MediaClip>()) return false;
    const core::JsonValue* flag = it->second.extra().find("cinematic");
    return flag != nullptr && flag->if_bool() == true;
}

namespace step_handlers {

std::optional<std::string> check_locks(const Vexel& v) {
    for (const std::string& id : selected_clip_ids(v))
        if (core::clip_is_locked(v.project, id)) return std::string(clip_locked_reply);
    return std::nullopt;
}

}  // namespace step_handlers

StepResult run_chat_step(Vexel& v, const core::ChatStep& step) {
    if (chat_step_route(step.a) != StepRoute::Executor) return StepResult::refusal(step_not_here_reply);
    try {
        const std::string plan = core::chat_step_plan_text(step);
        if (auto r = step_handlers::clip_action(v, step, plan)) return *r;
        if (auto r = step_handlers::text_action(v, step, plan)) return *r;
        if (auto r = step_handlers::timeline_action(v, step, plan)) return *r;
    } catch (const std::exception&) {
        // Nothing here throws by design; should memory run out, the chat still gets a sentence.
    }
    return StepResult::refusal(step_not_here_reply);
}

std::vector<StepOutcome> run_chat_steps(Vexel& v, std::span<const core::ChatStep> steps) {
    std::vector<StepOutcome> out;
    begin_assistant_group(v);
    for (const core::ChatStep& step : steps) {
        switch (chat_step_route(step.a)) {
        case StepRoute::HandedBack: out.push_back({StepOutcomeKind::HandedBack, step, {}}); continue;
        case StepRoute::Runner: {
            if (step.a != core::ChatAction::Undo && step.a != core::ChatAction::Redo) continue;
            const std::optional<std::string> empty =
                step.a == core::ChatAction::Undo ? assistant_undo_step(v) : assistant_redo_step(v);
            if (empty) out.push_back({StepOutcomeKind::Failed, step, *empty});
            else out.push_back({StepOutcomeKind::Done, step, core::chat_step_plan_text(step)});
            continue;
        }
        case StepRoute::Executor: break;
        }
        const core::Project before = v.project;
        StepResult r = run_chat_step(v, step);
        if (!r.done) {
            out.push_back({StepOutcomeKind::Failed, step, std::move(r.text)});
        } else if (step.a != core::ChatAction::Select && step.a != core::ChatAction::GoTo && v.project == before) {
            out.push_back({StepOutcomeKind::Failed, step, std::string(nothing_changed_reply)});
        } else {
            out.push_back({StepOutcomeKind::Done, step, std::move(r.text)});
        }
    }
    end_assistant_group(v);
    return out;
}

}  // namespace app
