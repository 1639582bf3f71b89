#include "app/vexel/assistant/chat.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "app/shell/local_model_memory.hpp"
#include "app/vexel/assistant/app_steps.hpp"
#include "app/vexel/assistant/ask_job.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "core/chat.hpp"
#include "core/chat/suggest.hpp"
#include "core/chat_rules.hpp"
#include "core/panel_lists.hpp"

namespace app {

namespace chat_detail {

using core::ChatAction;

ChatState& chat_of(Vexel& v) { return v.assistant.chat; }

std::string trim_blank(std::string_view s) {
    // Blanks, line ends, no-break and ideographic spaces.
    static constexpr std::array<std::string_view, 9> blanks{" ", "\t", "\n", "\r", "\f", "\v", "\u00a0", "\u3000", "\u2007"};
    bool again = true;
    while (again && !s.empty()) {
        again = false;
        for (std::string_view b : blanks) {
            if (s.starts_with(b)) { s.remove_prefix(b.size()); again = true; }
            if (s.ends_with(b)) { s.remove_suffix(b.size()); again = true; }
        }
    }
    return std::string(s);
}

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void push_entry(Vexel& v, ChatEntry e) {
    chat_of(v).entries.push_back(std::move(e));
    chat_of(v).scroll_to_end = true;
}

void push_person_text(Vexel& v, std::string text) {
    ChatEntry e;
    e.kind = ChatEntryKind::PersonText;
    e.text = std::move(text);
    push_entry(v, std::move(e));
}

bool is_app_step_action(ChatAction a) {
    // The features a step starts are the ones the step runner hands back, plus help.
    return a == ChatAction::Help || chat_step_route(a) == StepRoute::HandedBack;
}

bool is_question_action(ChatAction a) { return a == ChatAction::Help || a == ChatAction::Unknown; }

bool is_big_change(ChatAction a) {
    switch (a) {
    case ChatAction::Delete:
    case ChatAction::Fillers:
    case ChatAction::Shorten:
    case ChatAction::CutRange:
    case ChatAction::KeepRange:
    case ChatAction::Export: return true;
    default: return false;
    }
}

// A step that edits the project itself (not a feature started, not undo, redo, help or unknown).
bool is_plain_edit(ChatAction a) {
    return !is_app_step_action(a) && a != ChatAction::Undo && a != ChatAction::Redo && a != ChatAction::Unknown;
}

bool is_cancel_word(std::string_view text) {
    static constexpr std::array<std::string_view, 8> words{"no",     "stop",      "nope",       "cancel",
                                                           "nevermind", "never mind", "रद्द", "छोड़ो"};
    const std::string lower = lower_ascii(text);
    return std::ranges::find(words, std::string_view(lower)) != words.end();
}

bool local_model_possible() {
    const TotalMemory memory = total_memory_gib();
    if (memory.known && memory.gib < kLocalModelMinGib) return false;
    std::error_code ec;
    std::filesystem::path folder = models_dir();
    while (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        if (folder == folder.parent_path()) break;
        folder = folder.parent_path();
    }
    const auto space = std::filesystem::space(folder, ec);
    if (ec) return true;  // no disk found: the offer is not held back
    return space.available >= 3ull * (1ull << 30);
}

void run_waiting_words(Vexel& v, PendingWords pending, std::string_view text) {
    for (ChatEntry& e : chat_of(v).entries)
        if (e.kind == ChatEntryKind::Question && e.question_state == QuestionState::Waiting && e.choices.empty())
            e.question_state = QuestionState::Closed;
    if (is_cancel_word(text)) {
        add_assistant_text(v, std::string(chat_texts::left_it));
        return;
    }
    if (pending.context != current_request_context(v)) {
        add_assistant_text(v, std::string(chat_texts::words_too_late));
        return;
    }
    if (pending.index < pending.steps.size()) pending.steps[pending.index].s = core::first_characters(text, 80);
    carry_out_steps(v, text, std::move(pending.steps), std::nullopt, pending.force_plan);
}

// The editor's feature guide: what the where and how questions are answered from.
const std::vector<core::GuideEntry>& feature_guide() {
    static const std::vector<core::GuideEntry> guide{
        {"Stickers", "the Stickers page of the rail on the left", "Drag a sticker onto the stage or the timeline."},
        {"Captions", "the Captions page of the rail on the left", "Make captions listens to the video and writes them."},
        {"Music and sound effects", "the Audio page of the rail on the left", "Pick a track and it goes under your video."},
        {"Titles and text", "the Text page of the rail on the left", "Pick a title style, then type on the stage."},
        {"Voice-over", "the Voiceover button in the top bar", "It records from your microphone at the playhead."},
        {"Export", "the Export button at the top right", "Choose the quality and press Export."},
        {"Speed", "the Speed tool in the tool strip", "Pick a clip first, then choose how fast it plays."},
        {"Volume", "the Volume tool in the tool strip", "Pick a clip first, then set how loud it is."},
        {"Split", "the Split button above the timeline", "It cuts the clip at the playhead."},
        {"Shapes and diagrams", "the Shapes page of the rail on the left", "Add an arrow, a number or a diagram."},
        {"Frame format", "the format button in the top bar", "Choose 9:16, 16:9, 1:1 and others."},
        {"Undo", "the Edit menu, or Ctrl+Z", "Every change, the assistant's too, can be taken back."},
        {"Shortcuts", "the Help menu", "It lists every keyboard shortcut of the editor."},
    };
    return guide;
}

}  // namespace chat_detail

using namespace chat_detail;

std::optional<std::string> find_help_answer(std::string_view question) {
    return core::answer_where_question(question, feature_guide());
}

RequestContext current_request_context(const Vexel& v) { return {v.project_revision, selected_clip_ids(v)}; }

void add_assistant_text(Vexel& v, std::string text) {
    ChatEntry e;
    e.kind = ChatEntryKind::AssistantText;
    e.text = std::move(text);
    push_entry(v, std::move(e));
}

void submit_chat_request(Vexel& v, std::string_view typed) {
    ChatState& chat = chat_of(v);
    const std::string text = trim_blank(typed);
    if (text.empty() || chat.busy) return;
    push_person_text(v, text);
    if (std::optional<PendingWords> pending = std::exchange(chat.pending_words, std::nullopt)) {
        run_waiting_words(v, std::move(*pending), text);
        return;
    }
    if (chat.download.stage == ModelDownload::Stage::Downloading) {
        const double percent = std::clamp(std::round(chat.download.progress * 100.0), 0.0, 4294967295.0);
        add_assistant_text(v, fmt::format(fmt::runtime(chat_texts::still_downloading), static_cast<std::uint64_t>(percent)));
        return;
    }
    for (ChatEntry& e : chat.entries) {
        if (e.kind == ChatEntryKind::Plan && e.plan_state == PlanState::Waiting) e.plan_state = PlanState::Cancelled;
        if (e.kind == ChatEntryKind::Question && e.question_state == QuestionState::Waiting)
            e.question_state = QuestionState::Closed;
    }
    chat.download = {};
    const RequestContext context = current_request_context(v);
    if (std::optional<std::vector<core::ChatStep>> steps = core::chat_rule_parse(text)) {
        carry_out_steps(v, text, core::ground_rule_steps(text, std::move(*steps)), std::nullopt, false);
        return;
    }
    const std::string first_word = lower_ascii(text.substr(0, text.find_first_of(" \t\n")));
    if (first_word == "how" || first_word == "why" || first_word == "what" || first_word == "where" ||
        first_word == "kaise") {
        if (std::optional<std::string> answer = find_help_answer(text)) {
            add_assistant_text(v, std::move(*answer));
            return;
        }
    }
    if (assistant_model_usable(v) && enough_memory_for_local_model()) {
        ensure_assistant_model(v, text, context);
        return;
    }
    offer_choices(v, text, context);
}

void offer_choices(Vexel& v, std::string_view text, const RequestContext& context) {
    std::vector<QuestionChoice> choices;
    for (core::ChatSuggestion& s : core::chat_suggest(text)) choices.push_back({std::move(s.label), std::move(s.steps)});
    if (choices.empty()) {
        answer_not_understood(v, text);
        return;
    }
    ChatEntry e;
    e.kind = ChatEntryKind::Question;
    e.text = std::string(chat_texts::did_you_mean);
    e.choices = std::move(choices);
    e.request = std::string(text);
    e.context = context;
    e.close_label = std::string(chat_texts::none_of_these);
    push_entry(v, std::move(e));
}

void answer_not_understood(Vexel& v, std::string_view text) {
    ChatState& chat = chat_of(v);
    if (!chat.model_offer_made && !assistant_model_usable(v) && local_model_possible()) {
        chat.model_offer_made = true;
        chat.download = {ModelDownload::Stage::OfferMade, std::string(text), 0.0};
        add_assistant_text(v, std::string(chat_texts::not_sure_offer));
        return;
    }
    add_assistant_text(v, std::string(chat_texts::not_sure));
}

void pick_choice(Vexel& v, std::size_t entry, std::size_t choice, std::uint64_t generation) {
    ChatState& chat = chat_of(v);
    if (generation != chat.generation || entry >= chat.entries.size()) return;
    ChatEntry& e = chat.entries[entry];
    if (e.kind != ChatEntryKind::Question || e.question_state != QuestionState::Waiting) return;
    if (e.context != current_request_context(v)) {
        e.question_state = QuestionState::OutOfDate;
        add_assistant_text(v, std::string(chat_texts::choice_too_late));
        return;
    }
    if (choice >= e.choices.size()) return;
    e.question_state = QuestionState::Answered;
    e.chosen = choice;
    chat.pending_words.reset();
    // Copies: carrying out adds entries, which moves the list.
    const std::string request = e.request;
    std::vector<core::ChatStep> steps = e.choices[choice].steps;
    const bool force_plan = e.force_plan;
    carry_out_steps(v, request, std::move(steps), std::nullopt, force_plan);
}

void close_question(Vexel& v, std::size_t entry, std::uint64_t generation) {
    ChatState& chat = chat_of(v);
    if (generation != chat.generation || entry >= chat.entries.size()) return;
    ChatEntry& e = chat.entries[entry];
    if (e.kind != ChatEntryKind::Question || e.question_state != QuestionState::Waiting) return;
    e.question_state = QuestionState::Closed;
    if (e.choices.empty()) chat.pending_words.reset();
    if (e.close_label == chat_texts::none_of_these) {
        const std::string request = e.request;
        answer_not_understood(v, request);
    }
}

void apply_plan(Vexel& v) {
    ChatState& chat = chat_of(v);
    std::optional<std::size_t> newest;
    for (std::size_t i = 0; i < chat.entries.size(); ++i)
        if (chat.entries[i].kind == ChatEntryKind::Plan && chat.entries[i].plan_state == PlanState::Waiting) newest = i;
    bool applied = false;
    for (std::size_t i = 0; i < chat.entries.size(); ++i) {
        ChatEntry& e = chat.entries[i];
        if (e.kind != ChatEntryKind::Plan || e.plan_state != PlanState::Waiting) continue;
        if (i == newest) {
            applied = e.revision == v.project_revision;
            e.plan_state = applied ? PlanState::Applied : PlanState::OutOfDate;
        } else {
            e.plan_state = PlanState::Cancelled;
        }
    }
    if (!applied) {
        add_assistant_text(v, std::string(chat_texts::plan_too_late));
        return;
    }
    const std::vector<core::ChatStep> steps = chat.entries[*newest].steps;
    run_assistant_app_step(v, steps);
}

void cancel_waiting_plans(Vexel& v) {
    for (ChatEntry& e : chat_of(v).entries)
        if (e.kind == ChatEntryKind::Plan && e.plan_state == PlanState::Waiting) e.plan_state = PlanState::Cancelled;
}

bool undo_assistant_edit(Vexel& v) {
    std::vector<std::optional<AssistantRequestMark>> marks;
    for (const ChatEntry& e : chat_of(v).entries) {
        if (e.kind != ChatEntryKind::Results) {
            marks.emplace_back();
            continue;
        }
        // Only a request that put an entry on the undo list may take one off it.
        marks.push_back(AssistantRequestMark{e.changed && e.made_edit, e.undone, e.revision});
    }
    const bool done = undo_assistant_edit(v, marks);
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i] && marks[i]->undone) chat_of(v).entries[i].undone = true;
    return done;
}

void clear_chat(Vexel& v) {
    ChatState& chat = chat_of(v);
    chat.entries.clear();
    chat.pending_words.reset();
    chat.model_offer_made = false;
    ++chat.generation;
    if (chat.download.stage == ModelDownload::Stage::OfferMade) chat.download = {};
}

std::optional<std::string> chat_clip_label(const Vexel& v, std::string_view clip_id) {
    const auto it = v.project.clips.find(std::string(clip_id));
    if (it == v.project.clips.end()) return std::nullopt;
    const core::Clip& clip = it->second;
    if (const auto* media = clip.get_if<core::MediaClip>()) {
        const auto asset = v.project.assets.find(media->asset_id);
        if (asset == v.project.assets.end()) return std::string("\u201cthe clip\u201d");
        return "\u201c" + asset->second.name + "\u201d";
    }
    if (const auto* text = clip.get_if<core::TextClip>()) return "the title \u201c" + core::first_characters(text->text, 24) + "\u201d";
    if (clip.is<core::CaptionClip>()) return std::string("the captions");
    return std::string("the selected clip");
}

std::string request_scope_text(const Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.size() == 1) return chat_clip_label(v, ids.front()).value_or("the selected clip");
    if (ids.size() > 1) return fmt::format("{} selected things", ids.size());
    const double t = v.playback.playhead;
    for (const auto& [id, clip] : v.project.clips) {
        if (!clip.is<core::MediaClip>() || !(clip.start() <= t && t < clip.start() + clip.duration())) continue;
        if (std::optional<std::string> label = chat_clip_label(v, id)) return *label + " (under the playhead)";
        break;
    }
    return "the whole project";
}

bool is_scoped_action(ChatAction a) {
    switch (a) {
    case ChatAction::Delete:
    case ChatAction::TrimStart:
    case ChatAction::TrimEnd:
    case ChatAction::Speed:
    case ChatAction::Ramp:
    case ChatAction::Reverse:
    case ChatAction::Freeze:
    case ChatAction::Volume:
    case ChatAction::Mute:
    case ChatAction::FadeIn:
    case ChatAction::FadeOut:
    case ChatAction::Set:
    case ChatAction::Flip:
    case ChatAction::Steady:
    case ChatAction::AutoColour:
    case ChatAction::Remove:
    case ChatAction::Fit:
    case ChatAction::SplitAt:
    case ChatAction::GreenScreen:
    case ChatAction::FaceBlur:
    case ChatAction::Animate:
    case ChatAction::ZoomHere:
    case ChatAction::Transition:
    case ChatAction::TransitionAll:
    case ChatAction::Effect:
    case ChatAction::Movement:
    case ChatAction::Cinematic:
    case ChatAction::BlurBackground:
    case ChatAction::Look:
    case ChatAction::Reframe:
    case ChatAction::VoiceClean: return true;
    default: return false;
    }
}

void carry_out_steps(Vexel& v, std::string_view request, std::vector<core::ChatStep> steps,
                     std::optional<RequestContext> context, bool force_plan) {
    ChatState& chat = chat_of(v);
    if (steps.empty()) {
        answer_not_understood(v, request);
        return;
    }
    if (std::ranges::all_of(steps, [](const core::ChatStep& s) { return is_question_action(s.a); })) {
        add_assistant_text(v, find_help_answer(request).value_or(std::string(chat_texts::help_not_sure)));
        return;
    }
    if (auto asked = core::first_follow_up_question(steps, request)) {
        const RequestContext ctx = context.value_or(current_request_context(v));
        ChatEntry e;
        e.kind = ChatEntryKind::Question;
        e.text = std::string(core::question_text(asked->second));
        e.request = std::string(request);
        e.context = ctx;
        e.close_label = "Cancel";
        e.force_plan = force_plan;
        if (const auto* with_choices = std::get_if<core::ChatChoiceQuestion>(&asked->second);
            with_choices && !with_choices->choices.empty()) {
            for (const core::ChatChoice& c : with_choices->choices) {
                std::vector<core::ChatStep> filled = steps;
                filled[asked->first] = c.step;
                e.choices.push_back({c.label, std::move(filled)});
            }
        } else {
            chat.pending_words = PendingWords{steps, asked->first, ctx, force_plan};
        }
        push_entry(v, std::move(e));
        return;
    }
    const auto edits = static_cast<std::size_t>(
        std::ranges::count_if(steps, [](const core::ChatStep& s) { return !is_app_step_action(s.a); }));
    const bool big = std::ranges::any_of(steps, [](const core::ChatStep& s) { return is_big_change(s.a); });
    const bool changed = context && *context != current_request_context(v);
    if (force_plan || big || changed || steps.size() >= 4 || edits < steps.size()) {
        cancel_waiting_plans(v);
        ChatEntry e;
        e.kind = ChatEntryKind::Plan;
        e.steps = std::move(steps);
        e.revision = v.project_revision;
        push_entry(v, std::move(e));
        return;
    }
    run_assistant_app_step(v, steps);
}

void run_assistant_app_step(Vexel& v, const std::vector<core::ChatStep>& steps) {
    std::optional<std::string> scope;
    if (std::ranges::any_of(steps, [](const core::ChatStep& s) { return is_scoped_action(s.a); }))
        scope = request_scope_text(v);
    std::vector<StepOutcome> outcomes = run_chat_steps(v, steps);
    // The request's last group of edits (after its last undo or redo step) is the undo entry the
    // results card may take back; without one, its Undo would take back someone else's edit.
    bool edited_last = false;
    for (const StepOutcome& o : outcomes) {
        if (o.step.a == ChatAction::Undo || o.step.a == ChatAction::Redo) edited_last = false;
        else if (o.kind == StepOutcomeKind::Done && o.step.a != ChatAction::Select && o.step.a != ChatAction::GoTo)
            edited_last = true;
    }
    ChatEntry results;
    results.kind = ChatEntryKind::Results;
    results.note = std::move(scope);
    results.revision = v.project_revision;
    results.changed = std::ranges::any_of(steps, [](const core::ChatStep& s) { return is_plain_edit(s.a); });
    results.made_edit = edited_last && !v.history.undo.empty();
    std::vector<core::ChatStep> app_steps;
    for (StepOutcome& o : outcomes) {
        switch (o.kind) {
        case StepOutcomeKind::Done: results.outcomes.push_back({true, std::move(o.text)}); break;
        case StepOutcomeKind::Failed: results.outcomes.push_back({false, std::move(o.text)}); break;
        case StepOutcomeKind::HandedBack: app_steps.push_back(o.step); break;
        }
    }
    if (!results.outcomes.empty()) push_entry(v, std::move(results));
    for (const core::ChatStep& step : app_steps) {
        std::optional<AppStepReply> reply = run_app_step(v, step);
        if (!reply) continue;
        if (!reply->undoable) {
            add_assistant_text(v, std::move(reply->text));
            continue;
        }
        // A feature that changed the project at once is taken back like an edit.
        ChatEntry done;
        done.kind = ChatEntryKind::Results;
        done.outcomes.push_back({true, std::move(reply->text)});
        done.revision = v.project_revision;
        done.changed = true;
        done.made_edit = !v.history.undo.empty();
        push_entry(v, std::move(done));
    }
}

void open_ask_tab(Vexel& v, bool focus_box) {
    v.frame.right_panel_tab = 1;
    if (focus_box) v.frame.ask_focus_pending = true;
    mark_ask_seen(v);
    warm_up_writer(v);
}

bool chat_waits_for_person(const Vexel& v) {
    return std::ranges::any_of(v.assistant.chat.entries, [](const ChatEntry& e) {
        return (e.kind == ChatEntryKind::Plan && e.plan_state == PlanState::Waiting) ||
               (e.kind == ChatEntryKind::Question && e.question_state == QuestionState::Waiting);
    });
}

}  // namespace app
