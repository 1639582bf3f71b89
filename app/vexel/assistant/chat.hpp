#pragma once
// The Ask tab's conversation: a typed request goes to the rule parser, then to the help answers or a
// language model, or ends in "Did you mean:" choices; steps that the person must approve wait as a
// plan; the rest run at once through the request runner as one undo entry, with one results entry.
// Every answer is a chat entry, never a dialog. UI thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/assistant_undo.hpp"
#include "core/ops/phrase_match.hpp"

namespace core {
struct GuideEntry;  // core/panel_lists.hpp
}

namespace app {

struct Vexel;

namespace chat_texts {
inline constexpr std::string_view still_downloading =
    "I'm still downloading the assistant ({}%). I'll be ready in a moment.";
inline constexpr std::string_view left_it = "Okay, I left that.";
inline constexpr std::string_view words_too_late =
    "The project changed while I was waiting for those words, so I didn't use them. Ask me again.";
inline constexpr std::string_view choice_too_late =
    "The project changed since I asked, so I didn't do that. Say it again and I'll look at it as it is now.";
inline constexpr std::string_view plan_too_late =
    "The project changed since I made that plan, so I didn't apply it. Ask me again.";
inline constexpr std::string_view no_writer =
    "The assistant is missing from the app's folder. Reinstalling the app puts it back.";
inline constexpr std::string_view short_of_memory =
    "This computer is a little short of memory{} for the assistant, which needs about 8 GB. Plain requests like "
    "\u201cmake this 2x faster\u201d still work.";
inline constexpr std::string_view not_sure_offer =
    "I'm not sure what you meant. I can learn to understand more wordings with a language model that runs on this "
    "computer (2.4 GB, downloaded once, nothing is sent anywhere). Or say it another way.";
inline constexpr std::string_view not_sure =
    "I'm not sure what you'd like me to do. Try saying it another way, like \u201cadd captions\u201d, \u201cmake this "
    "clip 2x faster\u201d or \u201cmake it vertical\u201d.";
inline constexpr std::string_view help_not_sure =
    "I'm not sure about that one. The Help button at the top lists every feature and shortcut.";
inline constexpr std::string_view did_you_mean = "Did you mean:";
inline constexpr std::string_view none_of_these = "None of these";
inline constexpr std::string_view stopped = "Stopped.";
}  // namespace chat_texts

// The revision and the selection now: the primary clip, then the others by id, existing clips only.
[[nodiscard]] RequestContext current_request_context(const Vexel& v);

void add_assistant_text(Vexel& v, std::string text);
// Send, Enter and the suggestion chips.
void submit_chat_request(Vexel& v, std::string_view text);
// Nothing understood: "Did you mean:" choices, else the not-understood answer.
void offer_choices(Vexel& v, std::string_view text, const RequestContext& context);
void answer_not_understood(Vexel& v, std::string_view text);
void pick_choice(Vexel& v, std::size_t entry, std::size_t choice, std::uint64_t generation);
void close_question(Vexel& v, std::size_t entry, std::uint64_t generation);
// Runs the newest waiting plan while the project is as it was; every other waiting plan is cancelled.
void apply_plan(Vexel& v);
void cancel_waiting_plans(Vexel& v);
// The results card's Undo: takes the newest request back, once, while nothing changed since.
bool undo_assistant_edit(Vexel& v);
// Empties the conversation; buttons drawn before it do nothing.
void clear_chat(Vexel& v);
// Another project was opened: the conversation goes, a running request is dropped, the writer stops.
void reset_assistant(Vexel& v);

// What a request acts on: the one selected clip's words, "N selected things", the media clip under
// the playhead that a step would pick, or "the whole project".
[[nodiscard]] std::string request_scope_text(const Vexel& v);
// The scope line of a waiting plan card, as it is drawn.
[[nodiscard]] std::string plan_scope_text(const Vexel& v, const ChatEntry& plan);
[[nodiscard]] std::optional<std::string> chat_clip_label(const Vexel& v, std::string_view clip_id);
// The clips an edit changed: those of `before` that are gone or changed in `after`, beyond only
// moving along their track (as the magnet moves the clips after a cut), by their start then id.
[[nodiscard]] std::vector<std::string> edited_clip_ids(const core::Project& before, const core::Project& after);
// The clips' words for the chat, as one phrase: "“a.mp4”", "“a.mp4” (0-8 s) and the title “Hi”",
// "“a.mp4”, “b.mp4”, “c.mp4” and 2 more". Pieces of one file say where they sit.
[[nodiscard]] std::string clip_list_text(const core::Project& project, std::span<const std::string> ids);
namespace chat_detail {
// The editor's feature guide: every tool and page of the window, with its place as the window shows
// it; the where and how questions are answered from it.
[[nodiscard]] const std::vector<core::GuideEntry>& feature_guide();
// The clip records and names the last clip_list_text on this thread read and compared: its work.
inline thread_local std::size_t clip_list_work = 0;
// The clips the last plan note on this thread gathered and compared: its work.
inline thread_local std::size_t plan_clips_work = 0;
}  // namespace chat_detail
// Whether the action shows the scope line.
[[nodiscard]] bool is_scoped_action(core::ChatAction a);

// Where every request ends: not understood, a where-answer, a question, a plan or an immediate run.
// `context`: the state the steps were made against (none: now). `force_plan`: the steps wait for Apply.
void carry_out_steps(Vexel& v, std::string_view request, std::vector<core::ChatStep> steps,
                     std::optional<RequestContext> context, bool force_plan);
// Runs the steps now: the edits as one undo entry with one results entry, then the app steps. On a large
// project with executors the edits are worked out beside the window and the results come when they land
// (work_beside); a caller that reads them at once makes what went beside in the call (run_agent_steps).
void run_assistant_app_step(Vexel& v, const std::vector<core::ChatStep>& steps);

// Opens the Ask tab: the first-visit marker, the writer's warm-up, and the keyboard in the Ask box
// when `focus_box`.
void open_ask_tab(Vexel& v, bool focus_box);

// A plan or a question waits for the person.
[[nodiscard]] bool chat_waits_for_person(const Vexel& v);
// The feature guide's answer to a how or where question.
[[nodiscard]] std::optional<std::string> find_help_answer(std::string_view question);

}  // namespace app
