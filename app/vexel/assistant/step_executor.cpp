/*
 * Carries out the steps of an assistant chat on a Vexel window and words a reply to them.
 * run_chat_steps takes steps in order, and chat_step_route decides whether run_chat_step does one,
 * whether it is an undo or redo, or whether it goes back to the caller, for run_app_step_then. The
 * selection links the parts: a step's targets are selected first, and the checks and handlers then
 * read the selection. Refusals travel as optional texts, where an empty optional means go on.
 * Edits sit between the begin and end of an assistant group, which must stay paired.
 */
#include "app/vexel/assistant/step_executor.hpp"

#include <algorithm>
#include <any>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "app/shell/settings_files.hpp"
#include "app/vexel/assistant/app_steps.hpp"
#include "app/vexel/assistant/chat_jobs.hpp"
#include "app/vexel/assistant/step_handlers.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/grading.hpp"
#include "app/vexel/look/green_screen.hpp"
#include "app/vexel/look/masking.hpp"
#include "app/vexel/look/reframe.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/writer/download_question.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/voice/loudness.hpp"
#include "app/vexel/voice/noise.hpp"
#include "app/vexel/voice/text_to_voice.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/forms/clip_extras.hpp"
#include "app/vexel/timeline/beats.hpp"
#include "core/forms/template_build.hpp"
#include "core/look_keys.hpp"
#include "core/ops/beats.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/selection.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace step_frame {

using core::ChatAction;

// Both fields are asked because also_selected can hold clips while no primary clip is set.
bool has_selection(const Vexel& v) { return selection_of(v).selected_clip || !selection_of(v).also_selected.empty(); }

// A picture or video clip whose asset the project has (a video only with `need_video`).
bool clip_passes(const core::Project& p, const std::string& id, bool need_video) {
    // Each lookup may miss: an id the project lacks, a clip that is not a MediaClip, or one whose
    // asset is missing all give false rather than an error. Sound assets fail with either value of
    // need_video; a still picture fails only when need_video is true.
    auto it = p.clips.find(id);
    if (it == p.clips.end()) return false;
    const auto* m = it->second.get_if<core::MediaClip>();
    if (m == nullptr) return false;
    auto asset = p.assets.find(m->asset_id);
    if (asset == p.assets.end() || asset->second.kind == core::AssetKind::Audio) return false;
    return !need_video || asset->second.kind == core::AssetKind::Video;
}

}  // namespace step_frame

// The cases handed back are the same ones that run_app_step_then has a case for, so an action
// added to one list belongs in the other too. An action named in neither list falls to the default
// and reaches run_chat_step, which answers step_not_here_reply if no handler takes it.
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

// Finds the clip a step would take when nothing is selected: the media clip under the playhead on
// the last unlocked video track that has one. An empty result has two meanings, that something is
// selected already or that no clip was found, so a caller that needs to tell them apart checks the
// selection first.
std::optional<std::string> clip_for_step(const Vexel& v) {
    if (step_frame::has_selection(v)) return std::nullopt;
    const double t = playhead_of(v);
    const core::Project& p = project_of(v);
    // Walking the tracks backwards lets a later track win over an earlier one when both have a
    // clip at this time.
    for (auto track = p.tracks.rbegin(); track != p.tracks.rend(); ++track) {
        if (track->kind != core::TrackKind::Video || track->locked) continue;
        for (const auto& [id, clip] : p.clips) {
            if (clip.track_id() != track->id || !clip.is<core::MediaClip>()) continue;
            // The start counts and the end does not, so two clips that touch never both match. A
            // clip starting at 2.0 and lasting 3.0 is found from 2.0 up to just under 5.0; at 5.0
            // the clip that follows it is found instead.
            if (clip.start() <= t && t < clip.start() + clip.duration()) return id;
        }
    }
    return std::nullopt;
}

// Changes the selection only when there was none. An empty result means the step can go on, with
// either the clips already chosen or the one found at the playhead; a text is the reply to give
// instead.
std::optional<std::string> pick_clip_for_step(Vexel& v) {
    // This check can't be left to clip_for_step, whose empty result for an existing selection
    // would be taken below for no clip found.
    if (step_frame::has_selection(v)) return std::nullopt;
    if (const std::optional<std::string> id = clip_for_step(v)) {
        select_only(v, *id);
        return std::nullopt;
    }
    return std::string(pick_clip_reply);
}

namespace {

// The steps that change how a video, picture or sound plays or looks, which a title, captions,
// a shape or a bleep cannot take.
bool needs_media_clip(core::ChatAction action) {
    using core::ChatAction;
    switch (action) {
    case ChatAction::Speed:
    case ChatAction::Ramp:
    case ChatAction::Reverse:
    case ChatAction::Freeze:
    case ChatAction::Volume:
    case ChatAction::Mute:
    case ChatAction::Look:
    case ChatAction::Steady:
    case ChatAction::Cinematic:
    case ChatAction::BlurBackground:
    case ChatAction::ZoomHere: return true;
    default: return false;
    }
}

// Gives the refusal for one clip, or nothing if the clip may take the step. An id the project
// doesn't have is not refused here, since the refusal is only about the kind of a clip that
// exists.
std::optional<std::string> kind_refusal_for(const core::Project& project, core::ChatAction action,
                                            const std::string& id) {
    if (!needs_media_clip(action)) return std::nullopt;
    const auto clip = project.clips.find(id);
    if (clip == project.clips.end() || clip->second.is<core::MediaClip>()) return std::nullopt;
    const core::Clip& c = clip->second;
    // The last name stands for whatever kind is left over, so a new kind of clip needs its own
    // branch or it will be called a bleep.
    const std::string what = c.is<core::TextClip>()      ? "a title"
                             : c.is<core::CaptionClip>() ? "the captions"
                             : c.is<core::ShapeClip>()   ? "a shape"
                                                         : "a bleep";
    // The wording comes from a constant that is handed over as a runtime format, so its
    // placeholder isn't checked while compiling. It may ask for one argument at most, or
    // formatting throws.
    return fmt::format(fmt::runtime(needs_media_reply), what);
}

}  // namespace

std::optional<std::string> kind_refusal(const Vexel& v, core::ChatAction action) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    // With nothing selected there is no kind to object to, so an empty selection is left for the
    // step itself to answer.
    if (ids.empty() || !needs_media_clip(action)) return std::nullopt;
    // One clip of the selection that can take the step is enough: the step goes to those.
    if (std::ranges::any_of(ids, [&](const std::string& id) { return !kind_refusal_for(project_of(v), action, id); }))
        return std::nullopt;
    // Here each selected clip is refused, so the first one gives the wording: a title followed by
    // a shape is answered as a title.
    return kind_refusal_for(project_of(v), action, ids.front());
}

// Checks locks before kinds, so a locked clip of the wrong kind is answered as locked. An empty
// selection ends in the refusal as well, which is why the callers below run pick_clip_for_step
// first.
std::optional<std::string> check_selection_for_step(const Vexel& v, bool need_video) {
    if (auto locked = step_handlers::check_locks(v)) return locked;
    const std::string_view refusal = need_video ? needs_video_reply : needs_picture_reply;
    // When there is a primary clip it decides alone, and a suitable clip among the others doesn't
    // save the step. Only without a primary clip is one suitable clip anywhere in the selection
    // enough.
    if (const auto& primary = selection_of(v).selected_clip) {
        if (step_frame::clip_passes(project_of(v), *primary, need_video)) return std::nullopt;
        return std::string(refusal);
    }
    for (const std::string& id : selected_clip_ids(v))
        if (step_frame::clip_passes(project_of(v), id, need_video)) return std::nullopt;
    return std::string(refusal);
}

std::optional<std::string> step_kind_refusal(const core::Project& project, const core::ChatStep& step,
                                             const std::string& id) {
    return kind_refusal_for(project, step.a, id);
}

// Tells whether a step has something to work on in one clip, without touching the project. It is
// stricter than kind_refusal, which asks only for a media clip: Volume on a video without sound
// passes there but is false here.
bool step_works_on(const core::Project& project, const core::ChatStep& step, const std::string& id) {
    using core::ChatAction;
    const auto it = project.clips.find(id);
    if (it == project.clips.end()) return false;
    const core::Clip& c = it->second;
    const core::MediaClip* m = c.get_if<core::MediaClip>();
    const auto asset = m != nullptr ? project.assets.find(m->asset_id) : project.assets.end();
    const bool known = asset != project.assets.end();
    // A video with its own sound counts as both sound and picture. When the asset is missing both
    // are false, while steps that ask only for a media clip, such as Speed, still accept the clip.
    const bool sound = known && (asset->second.kind == core::AssetKind::Audio || asset->second.has_audio);
    const bool picture = known && asset->second.kind != core::AssetKind::Audio;
    switch (step.a) {
    case ChatAction::Mute:
    case ChatAction::Volume: return sound;
    case ChatAction::Speed:
    case ChatAction::Reverse:
    case ChatAction::Freeze:
    case ChatAction::Ramp:
    case ChatAction::Rewind: return m != nullptr;
    case ChatAction::FadeIn:
    case ChatAction::FadeOut: return m != nullptr || c.is<core::TextClip>();
    case ChatAction::TextStyle:
    case ChatAction::TextColour:
    case ChatAction::TextAnimation:
    case ChatAction::TextAnimationOut: return c.is<core::TextClip>() || c.is<core::CaptionClip>();
    case ChatAction::Set: {
        // A change of a setting works on what the setting itself works on.
        const std::string_view setting = core::set_step_setting(step);
        if (setting == "text-size" || setting == "text-position")
            return c.is<core::TextClip>() || c.is<core::CaptionClip>();
        // The fade settings are matched by their prefix and go with the sound settings, unlike the
        // FadeIn and FadeOut steps above, which a silent clip or a title can take too.
        if (setting == "volume" || setting == "voice-strength" || setting.starts_with("fade-")) return sound;
        if (setting == "speed") return m != nullptr;
        // A setting not named above is taken to be about the picture, so a new setting for sound
        // or text needs its own test before this line.
        return picture;
    }
    case ChatAction::Look:
    case ChatAction::Effect:
    case ChatAction::Flip:
    case ChatAction::Movement:
    case ChatAction::Steady:
    case ChatAction::Cinematic:
    case ChatAction::BlurBackground:
    case ChatAction::ZoomHere:
    case ChatAction::AutoColour:
    case ChatAction::GreenScreen:
    case ChatAction::FaceBlur:
    case ChatAction::Reframe:
    case ChatAction::Fit:
    case ChatAction::Remove:
    case ChatAction::Animate:
    case ChatAction::Transition: return picture;
    // Steps that don't depend on the kind of clip, Split for one, accept any clip that exists.
    default: return true;
    }
}

bool selected_clip_is_cinematic(const Vexel& v) {
    if (!selection_of(v).selected_clip) return false;
    auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
    if (it == project_of(v).clips.end() || !it->second.is<core::MediaClip>()) return false;
    const core::JsonValue* flag = it->second.extra().find(core::look_key::cinematic);
    // if_bool gives an empty optional for a value that is not a boolean, and that does not equal
    // true. A flag that is missing, of another type or false therefore counts as not cinematic.
    return flag != nullptr && flag->if_bool() == true;
}

namespace step_handlers {

// One locked clip refuses the step for the whole selection, so a step guarded by this never
// changes part of what was chosen.
std::optional<std::string> check_locks(const Vexel& v) {
    for (const std::string& id : selected_clip_ids(v))
        if (core::clip_is_locked(project_of(v), id)) return std::string(clip_locked_reply);
    return std::nullopt;
}

}  // namespace step_handlers

namespace {

// The captions are styled as one: a look or size given to one line is every line's, so chosen lines
// stand for the one that carries it (several chosen would read as a choice of drawn shapes).
void one_line_for_the_captions(Vexel& v, const core::ChatStep& step) {
    using core::ChatAction;
    const bool styles_text = step.a == ChatAction::TextStyle || step.a == ChatAction::TextColour ||
                             step.a == ChatAction::TextAnimation || step.a == ChatAction::TextAnimationOut ||
                             (step.a == ChatAction::Set && (core::set_step_setting(step) == "text-size" ||
                                                            core::set_step_setting(step) == "text-position"));
    // Narrowing happens only when two or more clips are chosen and every one is a caption line. A
    // title among them leaves the selection as it is. The lookup with at relies on each selected
    // id being in the project.
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (!styles_text || ids.size() < 2) return;
    if (std::ranges::all_of(ids,
                            [&](const std::string& id) { return project_of(v).clips.at(id).is<core::CaptionClip>(); }))
        select_only(v, ids.front());
}

}  // namespace

// Runs one step on the current selection and changes nothing outside the handlers except for
// narrowing chosen caption lines to one. The refusals come first so that no handler sees a step of
// the wrong route or kind.
StepResult run_chat_step(Vexel& v, const core::ChatStep& step) {
    if (chat_step_route(step.a) != StepRoute::Executor) return StepResult::refusal(step_not_here_reply);
    if (auto r = kind_refusal(v, step.a)) return StepResult::refusal(*r);
    one_line_for_the_captions(v, step);
    try {
        const std::string plan = core::chat_step_plan_text(step);
        // Each handler returns nothing for a step that is not its own, and the first that answers
        // ends the search. A handler must therefore give a refusal rather than an empty result
        // once it has taken a step, or the next ones will be tried too.
        if (auto r = step_handlers::clip_action(v, step, plan)) return *r;
        if (auto r = step_handlers::text_action(v, step, plan)) return *r;
        if (auto r = step_handlers::timeline_action(v, step, plan)) return *r;
    } catch (const std::exception&) {
        // Nothing here throws by design; should memory run out, the chat still gets a sentence.
    }
    return StepResult::refusal(step_not_here_reply);
}

namespace {

constexpr std::string_view playhead_stuck_reply = "Not done: the playhead could not be moved to where this works.";

constexpr std::string_view no_pieces_reply = "Not done: there is nothing on that side of the time.";

// Picks the clips lying on one side of a time, out of the clips named in the request and those
// that its earlier steps cut from them. ids_before must be sorted, because it is searched by
// halves. A clip that runs across the time belongs to neither side and is left out.
std::vector<std::string> pieces_of(const core::Project& project, const StepPieces& pieces,
                                   const std::vector<std::string>& ids_before) {
    // Sorted, so that a request on every clip of a track costs a lookup a clip, not a walk of the track.
    std::vector<std::string> of = pieces.of;
    std::ranges::sort(of);
    std::vector<std::string> tracks = core::track_ids_of_clips(project, core::TextSet(of.begin(), of.end()));
    std::ranges::sort(tracks);
    tracks.erase(std::ranges::unique(tracks).begin(), tracks.end());
    // Half a frame of slack, since a cut may land on a frame edge slightly off the time asked for.
    // At 25 frames a second it is 0.02 s: with a time of 10.0, a clip starting at 9.99 still
    // counts as after it and one ending at 10.01 as before it.
    const double half = 0.5 / core::effective_fps(project);
    std::vector<std::pair<double, std::string>> found;
    for (const auto& [id, clip] : project.clips) {
        const bool own = std::ranges::binary_search(of, id);
        // A split gives the new piece an id the request couldn't name. Such a piece is known by
        // being on a track of the named clips and not having existed when ids_before was taken.
        const bool cut_now =
            std::ranges::find(tracks, clip.track_id()) != tracks.end() && !std::ranges::binary_search(ids_before, id);
        if (!own && !cut_now) continue;
        const bool on_side =
            pieces.after ? clip.start() >= pieces.at - half : clip.start() + clip.duration() <= pieces.at + half;
        if (on_side) found.emplace_back(clip.start(), id);
    }
    // Sorts by start and then by id, so the earliest piece comes first and becomes the primary
    // clip in select_picked.
    std::ranges::sort(found);
    std::vector<std::string> out;
    for (auto& [start, id] : found) out.push_back(std::move(id));
    return out;
}

// Why a step that was carried out left the project as it was: a locked clip, nothing of that kind on
// the clip to take off, or what was asked being so already. Never that the step can't be done: it was.
std::string unchanged_reply(const Vexel& v, const core::ChatStep& step) {
    // Locks are asked about first, so that a Remove on a locked clip is explained by the lock and
    // not by there being nothing to take off.
    if (std::ranges::any_of(selected_clip_ids(v),
                            [&](const std::string& id) { return core::clip_is_locked(project_of(v), id); }))
        return std::string(clip_locked_reply);
    // The extra word completes one name only: for cinematic the sentence reads "that clip has no
    // cinematic look to take off".
    if (step.a == core::ChatAction::Remove)
        return fmt::format("Nothing changed: that clip has no {}{} to take off.", core::dashes_to_spaces(step.s),
                           step.s == "cinematic" ? " look" : "");
    return std::string(nothing_changed_reply);
}

bool works_at_playhead(const core::ChatStep& step) {
    using core::ChatAction;
    // Split with "half" is left out because it takes its place from the clip and not from the
    // playhead, so a failed move doesn't spoil it.
    return step.a == ChatAction::TrimStart || step.a == ChatAction::TrimEnd || step.a == ChatAction::Freeze ||
           (step.a == ChatAction::Split && step.s != "half");
}

}  // namespace

// The order matters to pieces_of, which searches this list by halves; an unsorted list would make
// old clips look newly cut.
std::vector<std::string> sorted_clip_ids(const core::Project& project) {
    std::vector<std::string> ids;
    ids.reserve(project.clips.size());
    for (const auto& [id, clip] : project.clips) ids.push_back(id);
    std::ranges::sort(ids);
    return ids;
}

namespace {

// The clips picked for a step, selected as a click on the first and a toggle of each further one selects
// them, in one sort however many there are.
void select_picked(Vexel& v, const std::vector<std::string>& picked) {
    // Adds the number of clips picked, once a call. The list must not be empty, since its front is
    // read next; the caller checks that.
    step_executor_detail::picked_selection_work += picked.size();
    select_only(v, picked.front());
    std::vector<std::string> further(picked.begin() + 1, picked.end());
    // Sorting puts equal ids side by side, so adjacent_find sees each repeat. The first clip is
    // looked up separately because it isn't in this list.
    std::ranges::sort(further);
    const bool once_each =
        std::ranges::adjacent_find(further) == further.end() && !std::ranges::binary_search(further, picked.front());
    if (!once_each) {
        // A clip picked twice is toggled off again, as the toggles make it.
        for (std::size_t k = 1; k < picked.size(); ++k) toggle_clip_selection(v, picked[k]);
        return;
    }
    selection_of(v).also_selected = std::move(further);
}

}  // namespace

// Gives one outcome for each step, in order, except Help and Unknown, which add none, so outcomes
// can't be matched to steps by index. targets and pieces may be shorter than steps; a step beyond
// both works on the current selection. A carry passed to several calls lets them act as one
// request, and without it a local one lasts for this call.
std::vector<StepOutcome> run_chat_steps(Vexel& v, std::span<const core::ChatStep> steps,
                                        std::span<const std::vector<std::string>> targets,
                                        std::span<const std::optional<StepPieces>> pieces, StepsCarry* carry) {
    std::vector<StepOutcome> out;
    StepsCarry own;
    StepsCarry& carried = carry != nullptr ? *carry : own;
    bool& playhead_stuck = carried.playhead_stuck;
    // Taken before the first step runs and kept in the carry, so that pieces cut by an earlier
    // call of the same request still count as new. Taking it again later would hide them. It is
    // skipped when no step works by pieces.
    if (!carried.ids_before && std::ranges::any_of(pieces, [](const auto& p) { return p.has_value(); }))
        carried.ids_before = sorted_clip_ids(project_of(v));
    // Static so that the reference below always has a list to refer to when no ids were taken.
    static const std::vector<std::string> none;
    const std::vector<std::string>& ids_before = carried.ids_before ? *carried.ids_before : none;
    begin_assistant_group(v);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const core::ChatStep& step = steps[i];
        // Pieces win over targets when a step has both. They are worked out only now, not before
        // the loop, because the steps before this one may have made the cuts they depend on.
        const bool by_pieces = i < pieces.size() && pieces[i];
        if (by_pieces || i < targets.size()) {
            std::vector<std::string> present;
            if (by_pieces) {
                present = pieces_of(project_of(v), *pieces[i], ids_before);
                // None on that side: the step works on nothing rather than on the selection.
                if (present.empty()) {
                    out.push_back({StepOutcomeKind::Failed, step, std::string(no_pieces_reply)});
                    continue;
                }
            } else {
                // An earlier step may have deleted a target, so ids that are gone are dropped and
                // the step goes on with the rest. If none are left, the selection stays as it was.
                for (const std::string& id : targets[i])
                    if (project_of(v).clips.contains(id)) present.push_back(id);
            }
            if (!present.empty()) select_picked(v, present);
        }
        switch (chat_step_route(step.a)) {
        // The step's clips are already selected by this point. The text is left empty because the
        // reply comes from whoever runs the step.
        case StepRoute::HandedBack: out.push_back({StepOutcomeKind::HandedBack, step, {}}); continue;
        case StepRoute::Runner: {
            if (step.a != core::ChatAction::Undo && step.a != core::ChatAction::Redo) continue;
            const std::optional<std::string> empty =
                step.a == core::ChatAction::Undo ? assistant_undo_step(v) : assistant_redo_step(v);
            // Undo and redo return a text only when there was nothing to take back or put back, so
            // a text here means failure.
            if (empty) out.push_back({StepOutcomeKind::Failed, step, *empty});
            else out.push_back({StepOutcomeKind::Done, step, core::chat_step_plan_text(step)});
            continue;
        }
        case StepRoute::Executor: break;
        }
        // A step that works at the playhead after a move of it that failed would work where the
        // playhead was, not where it was sent.
        if (playhead_stuck && works_at_playhead(step)) {
            out.push_back({StepOutcomeKind::Failed, step, std::string(playhead_stuck_reply)});
            continue;
        }
        // A copy of the whole project, needed to tell a step that worked from one that ran and
        // changed nothing. Both copies are taken after the targets were selected, so a refused
        // step that had targets goes back to those clips.
        const core::Project before = project_of(v);
        SelectionState selected = selection_of(v);
        StepResult r = run_chat_step(v, step);
        // A later GoTo that succeeds clears the flag again. It lives in the carry, so a failed
        // move also holds back the playhead steps of the next call.
        if (step.a == core::ChatAction::GoTo) playhead_stuck = !r.done;
        if (!r.done) {
            // A step that was refused leaves the selection as the person had it.
            selection_of(v) = std::move(selected);
            out.push_back({StepOutcomeKind::Failed, step, std::move(r.text)});
        } else if (step.a != core::ChatAction::Select && step.a != core::ChatAction::GoTo && project_of(v) == before) {
            out.push_back({StepOutcomeKind::Failed, step, unchanged_reply(v, step)});
        } else {
            out.push_back({StepOutcomeKind::Done, step, std::move(r.text)});
        }
    }
    end_assistant_group(v);
    return out;
}

namespace app_step_detail {

using core::ChatAction;

AppStepReply plain(std::string text) { return {std::move(text), false}; }
// Used where the project had already changed when the reply was worked out. A job that was only
// started is answered with plain, even if its text mentions Undo.
AppStepReply undoable(std::string text) { return {std::move(text), true}; }

// The Ask panel gives way in a narrow window so the panel the step opens on the left can be seen;
// the steps that open nothing there leave it.
void make_room_for_app_step(Vexel& v, ChatAction a) {
    const float width = menus_of(v).window_width;
    // A width of zero or less is no usable measure and leaves the panel open, as a wide window
    // does.
    if (width <= 0.0f || width >= narrow_window_width) return;
    if (a == ChatAction::Silences || a == ChatAction::Loudness || a == ChatAction::GreenScreen ||
        a == ChatAction::Reframe || a == ChatAction::VoiceClean)
        return;
    frame_of(v).right_panel_tab = 0;
}

// The reply of a step whose edits may still be out beside the window when the step returns: worked out
// from what they left, once they have landed.
using LandedReply = std::function<AppStepReply(const Vexel&)>;

// The language is set before make_captions so that this run uses it. Text that is not a known code
// keeps the language chosen earlier.
LandedReply captions_app_step(Vexel& v, const core::ChatStep& step) {
    if (const std::optional<std::size_t> language = step_caption_language(step.s)) set_caption_language(v, *language);
    set_drawer_page(v, DrawerPage::Captions);
    // A sentence left from an earlier try must not be taken for this one's.
    captions_of(v).caption_error.reset();
    make_captions(v);
    return [before = project_of(v)](const Vexel& x) {
        if (captions_of(x).caption_error) return plain(fmt::format("Captions: {}", *captions_of(x).caption_error));
        // An error is reported before anything else. After that, neither listening nor an open
        // download question means nothing is being waited for, so the result can be told now;
        // otherwise the reply points to the progress.
        if (!listening(x) && !download_question_open(x)) {
            // The words were all heard before: the captions are made already, now or by an earlier ask.
            const auto n = static_cast<std::size_t>(std::ranges::count_if(
                project_of(x).clips, [](const auto& c) { return core::is_spoken_caption(c.second); }));
            if (project_of(x) == before)
                return plain(
                    fmt::format("The video has its {} caption{} already, so nothing changed.", n, n == 1 ? "" : "s"));
            return plain(fmt::format("Made {} caption{} from the words already heard.", n, n == 1 ? "" : "s"));
        }
        return plain("Making captions: watch their progress in the Captions panel on the left.");
    };
}

LandedReply silences_app_step(Vexel& v) {
    // Finding the pauses walks every cut's sound: on a large project it is made beside the window with the
    // cut, as the cut alone is.
    cancel_review(v);
    // Shared, because the work may land after this function has returned: the landing writes the
    // numbers here and the reply reads them later.
    auto cut = std::make_shared<std::pair<std::size_t, double>>(0, 0.0);
    work_beside(
        v,
        [](const Vexel& window, Vexel& x) {
            // The work runs on x and not on the window, so the pause length set in the window is
            // copied over for the search to use.
            captions_of(x).drawer.pause_length = captions_of(window).drawer.pause_length;
        },
        [](Vexel& x) {
            open_review(x, ReviewKind::Pauses);
            // The count is read while the review is still there; the cut that follows works on
            // that review, and cancel_review then ends it.
            const std::size_t found = edit_of(x).cut_review ? edit_of(x).cut_review->entries.size() : 0;
            const double removed = found > 0 ? edit_with_undo_cut_reviewed(x) : 0.0;
            cancel_review(x);
            // The pair must be of exactly size_t and double, since the any_cast in the landing
            // throws on any other type.
            return std::any(std::pair(found, removed));
        },
        [cut](Vexel&, std::any& made) { *cut = std::any_cast<std::pair<std::size_t, double>&>(made); });
    return [cut](const Vexel&) {
        const auto [found, removed] = *cut;
        // Written as a negated test so that a value that is not a number is answered like zero.
        // With 4 pauses and 3.4 s removed, the reply below reads "Cut 4 silent pauses (3.4 s)".
        if (!(removed > 0.0)) return plain("I didn't find any silent pauses to cut.");
        return undoable(fmt::format("Cut {} silent pause{} ({:.1f} s)", found, found == 1 ? "" : "s", removed));
    };
}

AppStepReply loudness_app_step(Vexel& v) {
    if (voice_of(v).loudness_running) return plain("Already measuring the loudness.");
    const std::uint64_t before = project_revision_of(v);
    if (!even_out_loudness(v)) return plain(std::string(still_cleaning_text));
    // Running is asked about before the revision, because an unchanged project means no sound only
    // if no measuring is under way.
    if (voice_of(v).loudness_running)
        return plain(
            "Measuring the loudness of each clip: it takes a moment, and the volumes then match. Undo takes it "
            "back.");
    if (project_revision_of(v) == before)
        return plain("There's no sound on the timeline to even out (the clips may be muted).");
    return undoable("Made the loudness even");
}

AppStepReply auto_colour_app_step(Vexel& v) {
    if (auto r = pick_clip_for_step(v)) return plain(std::move(*r));
    if (auto r = check_selection_for_step(v, false)) return plain(std::move(*r));
    // auto_colour returns no result, so the revision tells the cases apart: if it moved, the fix
    // is already on the clip; if not, the clip is still being looked at.
    const std::uint64_t before = project_revision_of(v);
    auto_colour(v);
    if (project_revision_of(v) != before) return undoable("Fixed the colours");
    return plain("Looking at the colours of the clip: the fix is put on in a moment. Undo takes it off.");
}

AppStepReply green_screen_app_step(Vexel& v) {
    if (auto r = pick_clip_for_step(v)) return plain(std::move(*r));
    const auto clip = selection_of(v).selected_clip ? project_of(v).clips.find(*selection_of(v).selected_clip)
                                                    : project_of(v).clips.end();
    if (clip == project_of(v).clips.end()) return plain("Pick a video clip first.");
    // Asked before toggle_green_screen, so that a second request for the same clip gets a reply
    // and doesn't reach the toggle.
    if (clip->second.is<core::MediaClip>() && core::clip_chroma_key(clip->second))
        return plain("The green is already taken out of that clip.");
    if (auto r = check_selection_for_step(v, false)) return plain(std::move(*r));
    toggle_green_screen(v);
    return plain("Taking the green out: it looks at the edges of the picture to find the colour. Undo puts it back.");
}

AppStepReply face_blur_app_step(Vexel& v) {
    // Comes before pick_clip_for_step, so a request made while a search runs doesn't change the
    // selection either.
    if (clip_tools_of(v).face_job) return plain("Already looking for the face.");
    if (auto r = pick_clip_for_step(v)) return plain(std::move(*r));
    if (auto r = check_selection_for_step(v, true)) return plain(std::move(*r));
    start_face_blur(v);
    return plain(
        "Looking for the face in the clip: the blur follows it once found (a notice says when). Undo takes it "
        "off.");
}

LandedReply beat_cut_app_step(Vexel& v, const core::ChatStep& step) {
    if (core::beat_times(project_of(v)).empty())
        return [](const Vexel&) {
            return plain(
                "The beats aren't marked yet. Pick the song on the timeline, press Find the beats in the Beats "
                "tool, then ask again.");
        };
    // Worked out now and captured by value, because the edit may run after the step has gone.
    const std::size_t every = beat_step_every(step.v);
    auto moved = std::make_shared<std::size_t>(0);
    // The edit returns how many cuts it moved, and that number reaches the reply through the
    // shared count once the edit has landed.
    edit_beside_with<std::size_t>(
        v, [every](core::Project& p) { return core::cut_to_beats(p, every); },
        [moved](Vexel&, std::size_t& changed) { *moved = changed; });
    return [moved](const Vexel&) {
        if (*moved == 0) return plain("Nothing needed moving: the cuts already sit on the beat.");
        return undoable(fmt::format("Moved {} cut{} onto the beat", *moved, *moved == 1 ? "" : "s"));
    };
}

AppStepReply reframe_app_step(Vexel& v) {
    if (auto r = pick_clip_for_step(v)) return plain(std::move(*r));
    const std::vector<std::string> ids = selected_media_clip_ids(v);
    if (ids.empty()) return plain("Pick a video clip first, so I know whose face to follow.");
    start_reframe(v, ids);
    return plain("Following the speaker's face: the progress shows at the top. Undo takes it off.");
}

AppStepReply voice_clean_app_step(Vexel& v) {
    if (auto r = pick_clip_for_step(v)) return plain(std::move(*r));
    // The revision and whether a measurement was running are both noted before the call. Unchanged
    // and newly listening means this request started the measurement; unchanged and already
    // listening means an earlier one did; unchanged otherwise means there was nothing to do; a
    // changed revision means the clean-up is on.
    const std::uint64_t before = project_revision_of(v);
    const bool listening = noise_listening(v);
    set_noise_reduction(v, true, 0.5f, false);
    // Sound that is not speech has its background noise measured first, and is cleaned when that ends.
    if (project_revision_of(v) == before && !listening && noise_listening(v))
        return plain(std::string(noise_listen_step_reply));
    if (project_revision_of(v) == before && listening) return plain(std::string(still_listening_text));
    if (project_revision_of(v) == before)
        return plain("That clip already has the voice clean-up on, or has no sound to clean.");
    return undoable(
        "Cleaning the voice: it takes a little while, and the progress shows at the top. Undo takes it off.");
}

AppStepReply narrate_app_step(Vexel& v, const core::ChatStep& step) {
    set_drawer_page(v, DrawerPage::Voice);
    // Words made of white space alone count as none, and then the Voice page just opened is where
    // the user types them.
    const std::string text(base::trim_white_space(step.s));
    if (text.empty()) return plain("Type your words in the Voice panel on the left, pick a voice and press Speak.");
    if (voice_of(v).job) return plain("A voice is already being made: wait for it to finish.");
    // Never sent to a download this version cannot make.
    if (voice_files_missing(v) && voice_pack_uncheckable(v)) return plain(std::string(voices_unchecked_text));
    if (voice_files_missing(v))
        return plain(
            fmt::format("The voices aren't on this computer yet. Open the Voice panel on the left, download "
                        "them once, then ask again to speak \u201c{}\u201d.",
                        text));
    // The words go into the script box too, so the Voice page shows what is being spoken.
    set_voice_script(v, text);
    start_narration(v, text);
    // A start that fails at once leaves its reason here, and that is given in place of the
    // sentence about progress.
    if (voice_of(v).error) return plain(*voice_of(v).error);
    return plain(
        "Making the voice: it is placed at the playhead when ready (the Voice panel shows its progress). Undo "
        "takes it off.");
}

// A running search is looked for before find_moments, in any of its stages: the job itself, or
// waiting for listening or for an import. That keeps a repeated request from starting a second
// one.
LandedReply best_moments_app_step(Vexel& v) {
    if (project_of(v).clips.empty())
        return
            [](const Vexel&) { return plain("Put a video on the timeline first: the best moments are found in it."); };
    const MomentsState& m = moments_of(v);
    if (m.job || m.find_after_listening || m.find_after_import)
        return [](const Vexel&) { return plain("Already looking for the best moments."); };
    find_moments(v);
    // Once the project is read: a search still under way is watched by the chat; one that has ended (the
    // word list alone ranks the moments) says what it found.
    return [](const Vexel& x) {
        const MomentsState& now = moments_of(x);
        if (now.job || now.find_after_listening || now.find_after_import || now.finding > 0)
            return plain(
                "Looking for the best moments: they appear in the window that opens (a long video can take a few "
                "minutes).");
        return plain(best_moments_found_text(x));
    };
}

AppStepReply make_short_app_step(Vexel& v) {
    choose_short_videos(v);
    return plain("Pick your video in the window that opens: it is made vertical, tidied and captioned as a Short.");
}

AppStepReply podcast_app_step(Vexel& v) {
    open_podcast_setup(v);
    return plain("The podcast window is open: choose your camera videos and the sound there.");
}

// A named template rebuilds the video from the main track's clips; without one the gallery opens.
LandedReply templates_app_step(Vexel& v, const core::ChatStep& step) {
    const std::string query = base::to_lower(base::trim_white_space(step.s));
    // An empty name is never searched for. It and a name that matches no template both fall
    // through to the gallery.
    if (const std::optional<core::Template> t =
            query.empty() ? std::nullopt : find_template_by_name(all_templates(), query)) {
        // The main track's clips are listed and the template put on them beside the window on a large
        // project: both walk every clip.
        auto applied = std::make_shared<std::optional<bool>>();  // none: no clips to put it on
        work_beside(
            v, {},
            [t = *t](Vexel& x) {
                std::vector<std::string> files;
                if (const std::optional<std::string> main = core::main_track_id(project_of(x)))
                    for (const std::string& id : core::track_clip_ids(project_of(x), *main))
                        if (const auto* m = project_of(x).clips.at(id).get_if<core::MediaClip>())
                            files.push_back(m->asset_id);
                // The wrapped type has to be optional<bool> here as well as below, because the
                // landing casts to exactly that.
                if (files.empty()) return std::any(std::optional<bool>());
                const std::uint64_t before = project_revision_of(x);
                // The template's clips take the place of every clip of the video, as its Use button puts it.
                edit_with_undo(x, [&](core::Project& p) { core::fill_template_timeline(p, t, files); });
                return std::any(std::optional<bool>(project_revision_of(x) != before));
            },
            [applied](Vexel& x, std::any& found) {
                *applied = std::any_cast<std::optional<bool>&>(found);
                // The view and the selection are changed only if the video was rebuilt, so a
                // template that didn't take leaves the user where they were.
                if (!applied->value_or(false)) return;
                // As the button's landing: the rebuilt video fits the timeline and plays from its start.
                timeline_of(x).pending_fit = true;
                playhead_of(x) = 0.0;
                clear_selection(x);
            });
        // The name is copied into the reply, since t is gone by the time the edit has landed.
        return [applied, name = t->name](const Vexel&) {
            if (!applied->has_value()) return plain("There are no clips on the timeline to put the template on yet.");
            if (**applied)
                return undoable(fmt::format("Rebuilt the video from the {} template (Undo puts it back)", name));
            return plain(
                "That template couldn't be put on these clips (it needs pictures or videos on the main track).");
        };
    }
    stop_playback(v);
    open_template_gallery(v, TemplatePlace::NearPlayhead);
    return [](const Vexel&) { return plain("The templates are open: pick one and press Use."); };
}

}  // namespace app_step_detail

// Only an exact two-character code is matched, so a language written out as a word gives nothing.
// The search starts at 1, which means the entry at index 0 can't be chosen this way.
std::optional<std::size_t> step_caption_language(std::string_view text) {
    if (text.size() != 2) return std::nullopt;
    for (std::size_t i = 1; i < caption_languages.size(); ++i)
        if (caption_languages[i].code == text) return i;
    return std::nullopt;
}

// Turns the number in a request into a whole count of beats. No value gives 1, 2.9 gives 2, and
// both 0.5 and -3 give 0, so the caller has to be ready for 0.
std::size_t beat_step_every(const std::optional<double>& value) {
    if (!value) return 1;
    if (!(*value > 0.0)) return 0;  // negative, zero and not a number
    // Converting a double that doesn't fit the integer type is undefined, so such values stop at
    // the maximum. The limit may round up when made a double, and the test includes equality for
    // that reason.
    if (*value >= static_cast<double>(std::numeric_limits<std::size_t>::max()))
        return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(std::floor(*value));
}

// Runs a handed-back step and passes its reply to said, which may be empty and may be called after
// this function has returned. The step is read only during the call; the later replies hold copies
// of what they need. An empty reply is given for Help and Unknown, before a group is opened.
void run_app_step_then(Vexel& v, const core::ChatStep& step,
                       std::function<void(Vexel&, std::optional<AppStepReply>)> said) {
    using core::ChatAction;
    namespace d = app_step_detail;
    if (step.a == ChatAction::Help || step.a == ChatAction::Unknown) {
        if (said) said(v, std::nullopt);
        return;
    }
    d::make_room_for_app_step(v, step.a);
    // A feature that makes several edits at once is still one step back: its edits go beside the window
    // as its buttons send them, each into the group, and the reply is worked out once they have landed.
    begin_assistant_group_beside(v);
    // A step fills one of the two: landed if its reply depends on edits that may still be under
    // way, reply if the text is known at once. The closing call uses landed whenever it is set.
    d::LandedReply landed;
    AppStepReply reply;
    switch (step.a) {
    case ChatAction::Captions: landed = d::captions_app_step(v, step); break;
    case ChatAction::Silences: landed = d::silences_app_step(v); break;
    case ChatAction::Loudness: reply = d::loudness_app_step(v); break;
    case ChatAction::AutoColour: reply = d::auto_colour_app_step(v); break;
    case ChatAction::GreenScreen: reply = d::green_screen_app_step(v); break;
    case ChatAction::FaceBlur: reply = d::face_blur_app_step(v); break;
    case ChatAction::BeatCut: landed = d::beat_cut_app_step(v, step); break;
    case ChatAction::Reframe: reply = d::reframe_app_step(v); break;
    case ChatAction::VoiceClean: reply = d::voice_clean_app_step(v); break;
    case ChatAction::Narrate: reply = d::narrate_app_step(v, step); break;
    case ChatAction::BestMoments: landed = d::best_moments_app_step(v); break;
    case ChatAction::MakeShort: reply = d::make_short_app_step(v); break;
    case ChatAction::Podcast: reply = d::podcast_app_step(v); break;
    case ChatAction::Templates: landed = d::templates_app_step(v, step); break;
    case ChatAction::Music:
        set_drawer_page(v, DrawerPage::Audio);
        reply = d::plain("Pick a track in the Audio panel on the left to add background music.");
        break;
    case ChatAction::Export:
        open_export_panel(v);
        reply = d::plain("Choose the quality and press Export.");
        break;
    // Reached by steps that belong to run_chat_step and by undo and redo. It still goes on to the
    // closing call, so the group is ended.
    default: reply = d::plain(std::string(step_not_here_reply)); break;
    }
    end_assistant_group_then(v,
                             [landed = std::move(landed), reply = std::move(reply), said = std::move(said)](Vexel& x) {
                                 if (said) said(x, landed ? landed(x) : reply);
                             });
}

// For callers that want the reply straight away. If the reply comes only after the return, they
// get an empty optional, the same as for Help. The result is shared so that a late reply still has
// somewhere valid to be written.
std::optional<AppStepReply> run_app_step(Vexel& v, const core::ChatStep& step) {
    auto out = std::make_shared<std::optional<AppStepReply>>();
    run_app_step_then(v, step, [out](Vexel&, std::optional<AppStepReply> reply) { *out = std::move(reply); });
    return *out;
}

}  // namespace app
