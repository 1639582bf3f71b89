#pragma once
// The assistant's edit steps carried out on the open project. `run_chat_step` takes one checked step,
// chooses the clip it works on, makes its checks and calls the editor's own edit command (one edit per
// action, through the undo wrapper), and answers with one line for the chat: the text of a step done,
// or a sentence saying why it was refused and what to ask instead. It never throws and shows nothing.
//
// `run_chat_steps` is the request runner the chat and the control API call: it groups a request's
// edits into one undo entry (split at `undo` and `redo` steps), runs those two itself, hands the
// app-feature steps back, and reports a step that changed nothing. On the view it is given: the chat
// gives a large project's request a view of its own beside the window (work_beside).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ops/phrase_match.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view step_not_here_reply = "I can't do that one from the chat yet.";
inline constexpr std::string_view pick_clip_reply =
    "Click a clip first, or move the playhead over one, so I know which to change.";
inline constexpr std::string_view clip_locked_reply = "That clip is locked. Unlock it first.";
inline constexpr std::string_view needs_video_reply = "That only works on a video clip, not a picture or sound.";
inline constexpr std::string_view needs_picture_reply = "That only works on a picture or video clip.";
inline constexpr std::string_view needs_media_reply =
    "That only works on a video, picture or sound clip, not on {}. Pick one of those, or name it.";
// Voice clean-up asked of sound that is not speech: its noise is measured first, and reduced when that ends.
inline constexpr std::string_view noise_listen_step_reply =
    "Listening for that clip's background noise: it is reduced once measured, and the progress shows at the top.";
inline constexpr std::string_view track_locked_reply =
    "A track is locked. Unlock it first, so everything is cut together and stays in step.";

// An answer (`done`) or a refusal, each with the text the chat shows.
struct StepResult {
    bool done = false;
    std::string text;
    [[nodiscard]] static StepResult answer(std::string text) { return {true, std::move(text)}; }
    [[nodiscard]] static StepResult refusal(std::string_view text) { return {false, std::string(text)}; }
    friend bool operator==(const StepResult&, const StepResult&) = default;
};

// Who carries out an action: this executor, the application's own features (handed back), or the
// request runner (undo, redo; help and unknown give nothing).
enum class StepRoute : std::uint8_t { Executor, HandedBack, Runner };
[[nodiscard]] StepRoute chat_step_route(core::ChatAction action);

// Carries out one step on the view as it is now (the selection, playhead and project the steps
// before it left).
[[nodiscard]] StepResult run_chat_step(Vexel& v, const core::ChatStep& step);

// The clip a step works on: the selection when there is one; otherwise the first media clip (id
// order) under the playhead on the lowest unlocked video track, which becomes the only selection.
// The refusal when there is none.
[[nodiscard]] std::optional<std::string> pick_clip_for_step(Vexel& v);
// The clip pick_clip_for_step would make the selection, without making it; none with a selection
// or with no such clip.
[[nodiscard]] std::optional<std::string> clip_for_step(const Vexel& v);
// The refusal of a step that can't be done to the kind of clip it has: a media-only action on a
// selection of titles, captions or shapes. None otherwise.
[[nodiscard]] std::optional<std::string> kind_refusal(const Vexel& v, core::ChatAction action);
// The chosen clips are unlocked, and the primary one (or else some selected one) is a picture or
// video (a video with `need_video`). The refusal otherwise.
[[nodiscard]] std::optional<std::string> check_selection_for_step(const Vexel& v, bool need_video);
// Why `step` cannot be done to the clip `id` for what kind of clip it is (a speed change on a
// caption), for the steps that change how a video, picture or sound plays or looks; none when it
// may be tried. The executor refuses a selection of such clips with the same sentence.
[[nodiscard]] std::optional<std::string> step_kind_refusal(const core::Project& project, const core::ChatStep& step,
                                                           const std::string& id);
// Whether the step works on the clip `id` by what kind of clip it is: a sound's steps on clips with
// sound, a picture's on videos and pictures, the timing steps on media, a title's and the captions'
// looks on those, a fade on media and titles, anything else on every clip. "Every clip" is each clip
// this holds for.
[[nodiscard]] bool step_works_on(const core::Project& project, const core::ChatStep& step, const std::string& id);
// Whether the primary selected clip is a media clip whose "cinematic" is true.
[[nodiscard]] bool selected_clip_is_cinematic(const Vexel& v);

// The `set` step: one named setting of the selected clips to a number, through the clip's own edit.
// None when done (or nothing needed changing); else the sentence that says why not.
[[nodiscard]] std::optional<std::string> run_set_step(Vexel& v, std::string_view name, double value);
// The setting of each picked clip it is for changed from that clip's own value, kept within the setting's
// range: the text size made `change` percent of the size it has, the others with `change` added. Refusals
// as run_set_step's, and one when no picked clip is one the setting is for.
[[nodiscard]] std::optional<std::string> change_setting_of_each(Vexel& v, std::string_view name, double change);

// ----- the request runner -----

enum class StepOutcomeKind : std::uint8_t { Done, Failed, HandedBack };
struct StepOutcome {
    StepOutcomeKind kind = StepOutcomeKind::Done;
    core::ChatStep step;
    std::string text;  // empty for a step handed back
    friend bool operator==(const StepOutcome&, const StepOutcome&) = default;
};
// Runs a request's steps in order; one outcome per step but `help` and `unknown`. The edits of the
// steps between `undo` and `redo` steps make one undo entry.
// `targets`, one list a step, are the clips each step works on, selected just before it runs (an
// empty list, or a list whose clips are gone, leaves the selection as it is).
// The clips a step works on that the steps before it cut: the clips of `of`, and the pieces cut from
// them by this run, that lie wholly after (or before) `at` on their track.
struct StepPieces {
    std::vector<std::string> of;
    double at = 0.0;
    bool after = true;
};
// What one run of a request's steps hands the next when the request is made in several runs (apart at
// its undo and redo steps): the ids of the clips the request found, sorted, from which its pieces are
// told, and a failed move of the playhead, after which the steps that work there are refused.
struct StepsCarry {
    std::optional<std::vector<std::string>> ids_before;
    bool playhead_stuck = false;
};
[[nodiscard]] std::vector<std::string> sorted_clip_ids(const core::Project& project);
// `pieces`, one a step, are picked in place of that step's targets when the step is about to run.
[[nodiscard]] std::vector<StepOutcome> run_chat_steps(Vexel& v, std::span<const core::ChatStep> steps,
                                                      std::span<const std::vector<std::string>> targets = {},
                                                      std::span<const std::optional<StepPieces>> pieces = {},
                                                      StepsCarry* carry = nullptr);
namespace step_executor_detail {
// The ids the selection of the clips picked for the steps on this thread looked at: its work.
inline thread_local std::size_t picked_selection_work = 0;
}  // namespace step_executor_detail

}  // namespace app
