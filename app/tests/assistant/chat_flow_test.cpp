// The Ask tab's request flow on headless views: typed requests, the executor's choice between a
// question, a plan and an immediate run, Apply, choices, typed words, Undo of the assistant's edit,
// and the scope words.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/tests/export_support.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/app_steps.hpp"
#include "app/vexel/assistant/ask_job.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/ids.hpp"
#include "core/ops/beats.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"
#include "media/preview/waveforms.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/tests/probes.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace chat_flow_test {
namespace {

using namespace opstest;
using opstest::media;
using A = core::ChatAction;
using app::ChatEntryKind;
using app::PlanState;
using app::QuestionState;

// Builds the timeline the flow tests share: c1 runs 0-4 s, c2 runs 4-10 s right behind it, and the
// title lies over c2 at 5-7 s. Several tests count on these numbers, such as the joint at 4.0 and
// the end at 10.0, so moving a clip here changes what the playhead finds there.
core::Project base_project() {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("main", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    // Both clips are cut from this one file, so its name alone can't tell them apart; that is why
    // a result is expected to add the clip's time, as in (0-4 s).
    p.assets.at("v").name = "beach.mp4";
    put(p, media("c1", "main", 0.0, 4.0));
    put(p, media("c2", "main", 4.0, 6.0));
    put(p, text("title", "t1", 5.0, 2.0));
    return p;
}

// The order of the members matters: dir has to exist before v, because v's store folder is made
// inside it, and the id seed is in force before the view is built. They are destroyed in reverse,
// so the view goes before its folder does.
struct View {
    shell_test::TempDir dir;
    core::ScopedIdSeed seed{11};
    app::TestView v;
    explicit View(core::Project p = base_project()) : v(make(std::move(p), dir.path)) {
        // No model and no writer: requests stay with the rule parser and the suggestions.
        assistant_of(v).chat.model_use = app::ChatModelUse::Off;
        // 1.0 s lies inside c1 and before the title's start at 5.0, so a request made with nothing
        // selected works on c1.
        playhead_of(v) = 1.0;
    }
    // Static because it runs in the initialiser of v, while the View is still being built; it uses
    // nothing but its arguments.
    static app::TestView make(core::Project p, const std::filesystem::path& dir) {
        app::VexelFakes fakes;
        fakes.store_dir = dir / "projects";
        return app::TestView(std::move(p), std::move(fakes));
    }
    const std::vector<app::ChatEntry>& entries() const { return assistant_of(v).chat.entries; }
    // Needs at least one entry, as back() on an empty vector is undefined; a test that isn't sure
    // of a reply asserts on entries() first.
    const app::ChatEntry& last() const { return entries().back(); }
};

// Shorthand for a step as the parser would hand it over. Leaving out the value of a step that
// needs one, as with Speed, is what makes the executor ask a question.
core::ChatStep step(A a, std::optional<double> value = std::nullopt, std::string s = {}) {
    return {a, value, std::move(s)};
}

// ----- carrying out steps -----

TEST(CarryOutSteps, DecidesBetweenAnswerQuestionPlanAndRun) {
    // Each row gives the steps and the kind of entry that must end the chat. The two flags force a
    // plan by other ways than the steps themselves.
    struct Row {
        const char* name;
        std::vector<core::ChatStep> steps;
        bool force_plan = false;
        // True hands the executor a request context whose revision doesn't match the project's, as
        // if the project had been edited since the person asked.
        bool context_changed = false;
        ChatEntryKind last;
        // Stays 0 for answers, questions and plans: none of them may touch the history before the
        // person agrees.
        std::size_t new_undo_entries = 0;
    };
    // The rows fix the border between running and planning: FadeIn, FadeOut and Mute run at once,
    // while one more step, Reverse, turns the same request into a plan. A single Delete, an app
    // step, or Help mixed with an edit is a plan too.
    const std::vector<Row> rows = {
        {"nothing understood", {}, false, false, ChatEntryKind::AssistantText},
        {"where question", {step(A::Help)}, false, false, ChatEntryKind::AssistantText},
        {"question with options", {step(A::Speed)}, false, false, ChatEntryKind::Question},
        {"question for words", {step(A::Text)}, false, false, ChatEntryKind::Question},
        {"forced plan", {step(A::FadeIn)}, true, false, ChatEntryKind::Plan},
        {"big change", {step(A::Delete)}, false, false, ChatEntryKind::Plan},
        {"changed context", {step(A::FadeIn)}, false, true, ChatEntryKind::Plan},
        {"four steps",
         {step(A::FadeIn), step(A::FadeOut), step(A::Mute), step(A::Reverse)},
         false,
         false,
         ChatEntryKind::Plan},
        {"app step", {step(A::Captions)}, false, false, ChatEntryKind::Plan},
        {"help with an edit", {step(A::Help), step(A::FadeIn)}, false, false, ChatEntryKind::Plan},
        {"three edits at once",
         {step(A::FadeIn), step(A::FadeOut), step(A::Mute)},
         false,
         false,
         ChatEntryKind::Results,
         1},
    };
    for (const Row& row : rows) {
        // A new view for each row, so entries and undo steps of one row can't be counted in the
        // next.
        View f;
        app::select_only(f.v, "c1");
        std::optional<app::RequestContext> context;
        // The selection given here is the real one, c1, and the revision alone is off by one, so a
        // plan in this row can come from nothing but the revision.
        if (row.context_changed) context = app::RequestContext{project_revision_of(f.v) + 1, {"c1"}};
        const std::size_t undo_before = history_of(f.v).undo.size();
        // Called directly, past the parser, so the typed words are a mere label and the steps of
        // the row decide the outcome.
        app::carry_out_steps(f.v, "typed words", row.steps, context, row.force_plan);
        ASSERT_FALSE(f.entries().empty()) << row.name;
        EXPECT_EQ(f.last().kind, row.last) << row.name;
        // For the three edits the count grows by 1 and not by 3: one request is one undo step.
        EXPECT_EQ(history_of(f.v).undo.size(), undo_before + row.new_undo_entries) << row.name;
        if (row.last == ChatEntryKind::Results) {
            // carry_out_steps adds no entry for the person's own words; submit_chat_request does
            // that, which is why the typed tests further down count two entries.
            EXPECT_EQ(f.entries().size(), 1u) << row.name;
            EXPECT_TRUE(f.last().changed && f.last().made_edit) << row.name;
            // Two clips of the file: the one changed is told by where it sits.
            EXPECT_EQ(f.last().note, std::optional<std::string>("\u201cbeach.mp4\u201d (0-4 s)")) << row.name;
        }
    }
    // Help by itself, with words that fit no guide entry, gets the sentence for not being sure and
    // not a guessed place.
    View f;
    app::carry_out_steps(f.v, "where is the thing", {step(A::Help)}, std::nullopt, false);
    EXPECT_EQ(f.last().text, app::chat_texts::help_not_sure);
}

// A title's words can't be offered as buttons, so that question has no choices and waits in
// pending_words for the next typed text. A speed can be offered, so its question carries choices
// and leaves pending_words alone.
TEST(CarryOutSteps, QuestionsKeepOrReplaceTheWaitForWords) {
    View f;
    app::carry_out_steps(f.v, "add a title", {step(A::Text)}, std::nullopt, false);
    ASSERT_TRUE(assistant_of(f.v).chat.pending_words);
    EXPECT_EQ(f.last().text, "What should it say?");
    EXPECT_TRUE(f.last().choices.empty());
    // A question with options leaves the wait for words in place.
    app::carry_out_steps(f.v, "speed it up", {step(A::Speed)}, std::nullopt, false);
    ASSERT_TRUE(assistant_of(f.v).chat.pending_words);
    // The steps kept are still those of the title request, so text typed next goes to the title
    // and not to the speed question asked after it.
    EXPECT_EQ(assistant_of(f.v).chat.pending_words->steps.front().a, A::Text);
    ASSERT_FALSE(f.last().choices.empty());
    // Each choice holds the whole request with the asked step filled in.
    for (const app::QuestionChoice& c : f.last().choices) {
        // The request had one step, so each choice holds one. A longer request would have its
        // other steps in the choice as well.
        ASSERT_EQ(c.steps.size(), 1u);
        EXPECT_EQ(c.steps.front().a, A::Speed);
        // With the amount filled in, picking the choice can run the step without asking the same
        // question again.
        EXPECT_TRUE(c.steps.front().v.has_value());
    }
}

// Only one plan can wait at a time. The first plan deletes c1 and the second fades it, so a
// surviving c1 shows which of them Apply carried out.
TEST(CarryOutSteps, ANewPlanCancelsTheWaitingOneAndApplyRunsOnlyTheNewest) {
    View f;
    app::select_only(f.v, "c1");
    app::carry_out_steps(f.v, "", {step(A::Delete)}, std::nullopt, false);
    // The last argument forces a plan; without it a lone fade would run at once and leave nothing
    // to apply.
    app::carry_out_steps(f.v, "", {step(A::FadeIn)}, std::nullopt, true);
    // The two plans are entries 0 and 1: cancelling marks the old plan in place and puts no
    // sentence between them on this path.
    EXPECT_EQ(f.entries()[0].plan_state, PlanState::Cancelled);
    EXPECT_TRUE(app::chat_waits_for_person(f.v));
    app::apply_plan(f.v);
    EXPECT_EQ(f.entries()[1].plan_state, PlanState::Applied);
    EXPECT_TRUE(project_of(f.v).clips.contains("c1"));  // the cancelled delete never ran
    EXPECT_EQ(f.last().kind, ChatEntryKind::Results);
    EXPECT_FALSE(app::chat_waits_for_person(f.v));

    // A plan made before an edit is out of date at Apply.
    app::carry_out_steps(f.v, "", {step(A::Delete)}, std::nullopt, false);
    // The edit removes c2 while the plan is about c1. The plan is out of date all the same,
    // because the project is no longer the one it was made for.
    app::edit_with_undo(f.v, [](core::Project& p) { p.clips.erase("c2"); });
    app::apply_plan(f.v);
    // The refusal is added behind the plan, so the plan itself is now the last entry but one.
    EXPECT_EQ(f.entries()[f.entries().size() - 2].plan_state, PlanState::OutOfDate);
    EXPECT_EQ(f.last().text, app::chat_texts::plan_too_late);
    EXPECT_TRUE(project_of(f.v).clips.contains("c1"));
}

// ----- typed requests -----

TEST(ChatRequest, ATypedEditRunsAsOneUndoEntryThatTheResultsUndoTakesBackOnce) {
    // Follows one request from the Ask box to its undo: the text is trimmed, parsed, run as a
    // single history entry and taken back through the results entry.
    View f;
    const core::Project before = project_of(f.v);
    app::submit_chat_request(f.v, "  fade in  ");
    // One entry for the person's words, shown without the outer spaces, and one for the results.
    ASSERT_EQ(f.entries().size(), 2u);
    EXPECT_EQ(f.entries()[0].text, "fade in");
    ASSERT_EQ(f.last().kind, ChatEntryKind::Results);
    EXPECT_TRUE(f.last().outcomes.front().ok);
    EXPECT_FALSE(project_of(f.v) == before);
    EXPECT_EQ(history_of(f.v).undo.size(), 1u);

    // This undo belongs to the assistant's results entry. It restores the project and marks that
    // entry as undone, without adding a new one, so last() is still the results.
    EXPECT_TRUE(app::undo_assistant_edit(f.v));
    EXPECT_TRUE(project_of(f.v) == before);
    EXPECT_TRUE(f.last().undone);
    EXPECT_FALSE(app::undo_assistant_edit(f.v));  // once only
    // Still 1 after the refused second call: it neither stepped further back nor touched the redo
    // list.
    EXPECT_EQ(history_of(f.v).redo.size(), 1u);
}

// The results' Undo may take back just the edit that its own request made. In each of the three
// cases the newest history entry is not that edit, and c2, which the person removed, must stay
// removed.
TEST(ChatRequest, UndoLeavesThePersonsOwnEditsAlone) {
    // An edit made after the request: the request's Undo no longer applies.
    View f;
    app::submit_chat_request(f.v, "fade in");
    app::edit_with_undo(f.v, [](core::Project& p) { p.clips.erase("c2"); });
    // The newest undo entry is now the person's removal of c2; a plain undo here would bring c2
    // back and leave the fade in place.
    EXPECT_FALSE(app::undo_assistant_edit(f.v));
    EXPECT_FALSE(project_of(f.v).clips.contains("c2"));

    // A request whose only edit failed made no undo entry: its Undo must not take the person's edit.
    View g;
    app::edit_with_undo(g.v, [](core::Project& p) { p.clips.erase("c2"); });
    playhead_of(g.v) = 100.0;  // over no clip: the fade has nothing to work on
    app::submit_chat_request(g.v, "fade in");
    ASSERT_EQ(g.last().kind, ChatEntryKind::Results);
    // The request still ends in a results entry, with its one outcome marked as failed, so the
    // kind of an entry alone doesn't say that something was edited.
    EXPECT_FALSE(g.last().outcomes.front().ok);
    EXPECT_FALSE(app::undo_assistant_edit(g.v));
    EXPECT_FALSE(project_of(g.v).clips.contains("c2"));

    // "fade in, then undo": the request's own undo step leaves nothing of it to take back.
    View h;
    app::edit_with_undo(h.v, [](core::Project& p) { p.clips.erase("c2"); });
    // The request fades c1 and undoes that fade itself, so the removal of c2 is again the newest
    // thing on the undo list.
    app::carry_out_steps(h.v, "", {step(A::FadeIn), step(A::Undo)}, std::nullopt, false);
    EXPECT_FALSE(app::undo_assistant_edit(h.v));
    EXPECT_FALSE(project_of(h.v).clips.contains("c2"));
}

// Covers input that must not edit: nothing but blanks leaves no trace, symbols are shown and
// answered, unknown words still cancel a waiting plan, and a busy chat takes no request.
TEST(ChatRequest, BlankSymbolsBusyAndWaitingPlans) {
    View f;
    const core::Project before = project_of(f.v);
    app::submit_chat_request(f.v, "   \n\t ");
    EXPECT_TRUE(f.entries().empty());
    // Symbols count as a request, unlike blanks: they appear as typed and get a reply, but the
    // project stays equal to the copy taken before.
    app::submit_chat_request(f.v, "?!#%&*");
    ASSERT_FALSE(f.entries().empty());
    EXPECT_EQ(f.entries().front().text, "?!#%&*");
    EXPECT_NE(f.last().kind, ChatEntryKind::Results);
    EXPECT_TRUE(project_of(f.v) == before);

    // Empties the list so that the positions below start from 0: the plan is entry 0, the new
    // request entry 1 and the sentence about the cancelling entry 2.
    app::clear_chat(f.v);
    app::select_only(f.v, "c1");
    app::carry_out_steps(f.v, "", {step(A::Delete)}, std::nullopt, false);
    app::submit_chat_request(f.v, "qwzx blorp");  // not understood, still cancels the plan
    EXPECT_EQ(f.entries().front().plan_state, PlanState::Cancelled);
    // ... and says so, right after the new request.
    ASSERT_GE(f.entries().size(), 3u);
    EXPECT_EQ(f.entries()[2].kind, ChatEntryKind::AssistantText);
    EXPECT_EQ(f.entries()[2].text,
              "I cancelled the plan above without applying it, since you asked for something new.");

    // Stands for an answer still being worked on. The request is dropped whole: even the person's
    // own words make no entry, so the count stays at n.
    assistant_of(f.v).chat.busy = true;
    const std::size_t n = f.entries().size();
    app::submit_chat_request(f.v, "fade in");
    EXPECT_EQ(f.entries().size(), n);
}

// Whether the offer comes depends on the free room of the computer the test runs on, so the first
// reply may be either text. The second must be the short answer in both cases.
TEST(ChatRequest, NotUnderstoodOffersTheModelOnceThenTheShortAnswer) {
    View f;
    app::answer_not_understood(f.v, "qwzx");
    app::answer_not_understood(f.v, "qwzx");
    ASSERT_EQ(f.entries().size(), 2u);
    // The offer needs the room for a model; with it, it comes once per run.
    if (f.entries()[0].text == app::chat_texts::not_sure_offer) {
        // The words are kept with the offer as the request it was made for.
        EXPECT_EQ(assistant_of(f.v).chat.download.stage, app::ModelDownload::Stage::OfferMade);
        EXPECT_EQ(assistant_of(f.v).chat.download.request, "qwzx");
    }
    EXPECT_EQ(f.entries()[1].text, app::chat_texts::not_sure);
    // Clearing the chat forgets the offer.
    app::clear_chat(f.v);
    EXPECT_FALSE(assistant_of(f.v).chat.model_offer_made);
}

// The rule is that a "how do I" question gets an explanation and no edit, even though its words
// name something that could be added.
TEST(ChatRequest, HowQuestionsGoToTheGuideFirst) {
    View f;
    app::submit_chat_request(f.v, "How do I add a sticker?");
    ASSERT_EQ(f.last().kind, ChatEntryKind::AssistantText);
    EXPECT_TRUE(f.last().text.starts_with("Stickers: find it in")) << f.last().text;
}

// While a title waits for its words, the next typed text becomes those words, unless it is exactly
// one of the cancelling phrases in any case. "cancel." with its full stop and "no thanks" are
// therefore put on the title.
TEST(ChatRequest, TypedWordsAnswerTheWaitingQuestion) {
    struct Row {
        const char* typed;
        bool cancelled;
    };
    for (const Row row :
         {Row{"CANCEL", true}, Row{"Never Mind", true}, Row{"cancel.", false}, Row{"no thanks", false}}) {
        View f;
        app::select_only(f.v, "c1");
        app::carry_out_steps(f.v, "add a title", {step(A::Text)}, std::nullopt, false);
        // Taken after the question and before the answer, so an unchanged count proves that
        // cancelling added no title.
        const std::size_t clips = project_of(f.v).clips.size();
        app::submit_chat_request(f.v, row.typed);
        EXPECT_FALSE(assistant_of(f.v).chat.pending_words) << row.typed;
        // The question is closed both when it is answered and when it is cancelled, so no later
        // text can answer it a second time.
        EXPECT_EQ(f.entries()[0].question_state, QuestionState::Closed) << row.typed;
        if (row.cancelled) {
            EXPECT_EQ(f.last().text, app::chat_texts::left_it) << row.typed;
            EXPECT_EQ(project_of(f.v).clips.size(), clips);
        } else {
            EXPECT_EQ(f.last().kind, ChatEntryKind::Results) << row.typed;
        }
    }
    // Words that arrive after the project changed are not used.
    View f;
    app::carry_out_steps(f.v, "add a title", {step(A::Text)}, std::nullopt, false);
    // Removing c2 has nothing to do with the title, yet it moves the project on from the state in
    // which the question was asked, and that is enough to refuse the words.
    app::edit_with_undo(f.v, [](core::Project& p) { p.clips.erase("c2"); });
    app::submit_chat_request(f.v, "Hello");
    EXPECT_EQ(f.last().text, app::chat_texts::words_too_late);
}

// A click on a choice can reach the chat late, so pick_choice checks three things: that the
// conversation is the one it was drawn for, that the question is still waiting, and that the
// project hasn't changed since.
TEST(ChatRequest, ChoicesRunOnceAndOnlyForTheirOwnConversation) {
    View f;
    app::select_only(f.v, "c1");
    app::carry_out_steps(f.v, "speed it up", {step(A::Speed)}, std::nullopt, false);
    // The number that identifies the present conversation; a button passes back the one it was
    // drawn with.
    const std::uint64_t generation = assistant_of(f.v).chat.generation;
    // The arguments are the entry, the choice in it and the generation. The wrong generation
    // leaves the question waiting, so the right one can still answer it below.
    app::pick_choice(f.v, 0, 0, generation + 1);  // drawn for another conversation
    EXPECT_EQ(f.entries()[0].question_state, QuestionState::Waiting);
    app::pick_choice(f.v, 0, 0, generation);
    EXPECT_EQ(f.entries()[0].question_state, QuestionState::Answered);
    EXPECT_EQ(f.last().kind, ChatEntryKind::Results);
    const std::size_t n = f.entries().size();
    // Another choice of the same question, now answered: it is ignored without a word, or the
    // clip's speed would be changed twice.
    app::pick_choice(f.v, 0, 1, generation);
    EXPECT_EQ(f.entries().size(), n);

    // After an edit, a pick is out of date.
    app::carry_out_steps(f.v, "speed it up", {step(A::Speed)}, std::nullopt, false);
    // Remembered now, because the refusal is added behind the question and last() then no longer
    // points at it.
    const std::size_t asked = f.entries().size() - 1;
    app::edit_with_undo(f.v, [](core::Project& p) { p.clips.erase("c2"); });
    app::pick_choice(f.v, asked, 0, generation);
    EXPECT_EQ(f.entries()[asked].question_state, QuestionState::OutOfDate);
    EXPECT_EQ(f.last().text, app::chat_texts::choice_too_late);

    // "None of these" closes and answers; "Cancel" only closes.
    app::offer_choices(f.v, "make it faster pls", app::current_request_context(f.v));
    // The suggestions may come up with nothing to offer for these words; closing is checked when a
    // question was really asked.
    if (f.last().kind == ChatEntryKind::Question) {
        const std::size_t i = f.entries().size() - 1;
        app::close_question(f.v, i, generation);
        EXPECT_EQ(f.entries()[i].question_state, QuestionState::Closed);
        EXPECT_EQ(f.last().kind, ChatEntryKind::AssistantText);
    }
}

// The words that tell the person what a request will work on. A selection comes first, then the
// clip under the playhead, then the whole project.
TEST(ChatRequest, ScopeWords) {
    View f;
    EXPECT_EQ(app::request_scope_text(f.v), "\u201cbeach.mp4\u201d (under the playhead)");
    playhead_of(f.v) = 4.0;  // the end of c1 is the start of c2
    EXPECT_EQ(app::request_scope_text(f.v), "\u201cbeach.mp4\u201d (under the playhead)");
    // A clip holds its start but not its end: at 4.0 the playhead is on c2, while at 10.0, which
    // is 4.0 + 6.0, no clip follows and the whole project is meant.
    playhead_of(f.v) = 10.0;  // the end of the last clip
    EXPECT_EQ(app::request_scope_text(f.v), "the whole project");
    // The playhead is still at 10.0, over no clip, so the title can be named for no other reason
    // than being selected.
    app::select_only(f.v, "title");
    EXPECT_TRUE(app::request_scope_text(f.v).starts_with("the title \u201c"));
    // The main selection and the further ones are counted together: the title and c1 make 2.
    selection_of(f.v).also_selected = {"c1"};
    EXPECT_EQ(app::request_scope_text(f.v), "2 selected things");
}

// ----- the request runner's history -----

TEST(RunEditSteps, HistoryOfARequest) {
    {
        // "fade in" then "undo": the redo list holds the faded project.
        View f;
        app::select_only(f.v, "c1");
        const core::Project before = project_of(f.v);
        (void)app::run_chat_steps(f.v, std::vector{step(A::FadeIn), step(A::Undo)});
        EXPECT_TRUE(project_of(f.v) == before);
        ASSERT_EQ(history_of(f.v).redo.size(), 1u);
        // The redo list has to hold the project with the fade. If it held the project from before,
        // Redo would bring back nothing.
        EXPECT_FALSE(app::TestProbe::redo_states(history_of(f.v), project_of(f.v)).back() == before);
    }
    {
        // Steps that change nothing leave both lists as they were.
        View f;
        // An edit followed by its undo leaves one redo entry. That is the delicate part, since a
        // new history entry would normally throw the redo list away.
        app::edit_with_undo(f.v, [](core::Project& p) { p.clips.erase("c2"); });
        app::undo(f.v);
        const std::size_t undo = history_of(f.v).undo.size(), redo = history_of(f.v).redo.size();
        // Far behind the last clip and with nothing selected, so neither the fade nor the mute
        // finds a clip to work on.
        playhead_of(f.v) = 100.0;
        (void)app::run_chat_steps(f.v, std::vector{step(A::FadeIn), step(A::Mute)});
        EXPECT_EQ(history_of(f.v).undo.size(), undo);
        EXPECT_EQ(history_of(f.v).redo.size(), redo);
    }
    {
        // A full history drops its oldest entry for the request's one.
        View f;
        app::select_only(f.v, "c1");
        // Fills the history with 200 entries. The start of c2 moves to 4.001, 4.002 and so on up
        // to 4.200, so each edit really differs from the last, and moving away from c1 never makes
        // the two overlap.
        for (int i = 0; i < 200; ++i)
            app::edit_with_undo(f.v,
                                [i](core::Project& p) { p.clips.at("c2").common().start = 4.0 + 0.001 * (i + 1); });
        ASSERT_EQ(history_of(f.v).undo.size(), 200u);
        // When the request adds its one entry, the oldest drops out and this state moves to the
        // front. Had the three steps taken an entry each, three would have dropped out and the
        // front would be a later state.
        const core::Project second_oldest = app::TestProbe::undo_states(history_of(f.v), project_of(f.v))[1];
        (void)app::run_chat_steps(f.v, std::vector{step(A::FadeIn), step(A::FadeOut), step(A::Mute)});
        EXPECT_EQ(history_of(f.v).undo.size(), 200u);
        EXPECT_TRUE(app::TestProbe::undo_states(history_of(f.v), project_of(f.v)).front() == second_oldest);
    }
}

}  // namespace
}  // namespace chat_flow_test

// The assistant's app steps on headless views: each feature's reply as the chat shows it, the ones
// that change the project at once carried as one undoable results entry, the captions language and
// the beat count a step passes on, and the Ask panel giving way in a narrow window.

namespace app_steps_test {
namespace {

namespace fs = std::filesystem;
using namespace opstest;
using A = core::ChatAction;

// The same layout as in the flow tests, but the file has no sound. The replies about silences,
// loudness, voice cleaning, best moments and captions below all rest on that.
core::Project base_project() {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("main", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0, false));
    put(p, opstest::media("c1", "main", 0.0, 4.0));
    put(p, opstest::media("c2", "main", 4.0, 6.0));
    put(p, text("title", "t1", 5.0, 2.0));
    return p;
}

// As in the flow tests, dir stands before v because the store folder is made inside it.
struct View {
    shell_test::TempDir dir;
    core::ScopedIdSeed seed{17};
    app::TestView v;
    explicit View(core::Project p = base_project()) : v(make(std::move(p), dir.path)) {
        assistant_of(v).chat.model_use = app::ChatModelUse::Off;
        playhead_of(v) = 1.0;
    }
    static app::TestView make(core::Project p, const std::filesystem::path& dir) {
        app::VexelFakes fakes;
        fakes.store_dir = dir / "projects";
        return app::TestView(std::move(p), std::move(fakes));
    }
    // Reads the chat's newest entry, so something must have written one first; on an empty chat
    // back() would be undefined.
    const app::ChatEntry& last() const { return assistant_of(v).chat.entries.back(); }
};

core::ChatStep step(A a, std::optional<double> value = std::nullopt, std::string s = {}) {
    return {a, value, std::move(s)};
}

// Each step here opens a place or explains why it can't go on. None of them edits, so a reply must
// not offer an undo and the project must equal its copy from before.
TEST(AppSteps, RepliesAsTheChatShowsThem) {
    struct Row {
        const char* name;
        core::ChatStep step;
        std::vector<std::string> select;  // empty: nothing selected
        // Matters in rows without a selection: 1.0 is over c1, while 30.0 is far past the last
        // clip's end at 10.0, so there is no clip to pick.
        double playhead = 1.0;
        std::string reply;
    };
    const std::string later(app::step_not_here_reply);
    const std::vector<Row> rows = {
        {"silences without words", step(A::Silences), {}, 1.0, "I didn't find any silent pauses to cut."},
        {"loudness of silent clips",
         step(A::Loudness),
         {"c1"},
         1.0,
         "There's no sound on the timeline to even out (the clips may be muted)."},
        {"colour with nothing to pick", step(A::AutoColour), {}, 30.0, std::string(app::pick_clip_reply)},
        {"colour of a title", step(A::AutoColour), {"title"}, 1.0, std::string(app::needs_picture_reply)},
        {"green screen with nothing to pick", step(A::GreenScreen), {}, 30.0, std::string(app::pick_clip_reply)},
        {"face blur of a title", step(A::FaceBlur), {"title"}, 1.0, std::string(app::needs_video_reply)},
        {"beats not marked",
         step(A::BeatCut),
         {},
         1.0,
         "The beats aren't marked yet. Pick the song on the timeline, press Find the beats in the Beats tool, then ask "
         "again."},
        {"reframe of a title",
         step(A::Reframe),
         {"title"},
         1.0,
         "Pick a video clip first, so I know whose face to follow."},
        {"voice clean of a silent clip",
         step(A::VoiceClean),
         {"c1"},
         1.0,
         "That clip already has the voice clean-up on, or has no sound to clean."},
        {"narrate without words",
         step(A::Narrate, std::nullopt, "  "),
         {},
         1.0,
         "Type your words in the Voice panel on the left, pick a voice and press Speak."},
        {"music", step(A::Music), {}, 1.0, "Pick a track in the Audio panel on the left to add background music."},
        {"export", step(A::Export), {}, 1.0, "Choose the quality and press Export."},
        {"make my short",
         step(A::MakeShort),
         {},
         1.0,
         "Pick your video in the window that opens: it is made vertical, tidied and captioned as a Short."},
        // The search ended as the step ran (nothing to hear in the video): the reply says how.
        {"best moments",
         step(A::BestMoments),
         {},
         1.0,
         "I couldn't find any best moments. There's no speech in this video to find moments in."},
        {"podcast",
         step(A::Podcast),
         {},
         1.0,
         "The podcast window is open: choose your camera videos and the sound there."},
        {"templates", step(A::Templates), {}, 1.0, "The templates are open: pick one and press Use."},
        {"a template that does not exist",
         step(A::Templates, std::nullopt, " no such template "),
         {},
         1.0,
         "The templates are open: pick one and press Use."},
    };
    for (const Row& row : rows) {
        View f;
        // select_only replaces the selection, so with several ids the last would win; the rows
        // give one at most.
        for (const std::string& id : row.select) app::select_only(f.v, id);
        playhead_of(f.v) = row.playhead;
        const core::Project before = project_of(f.v);
        const std::optional<app::AppStepReply> reply = app::run_app_step(f.v, row.step);
        ASSERT_TRUE(reply) << row.name;
        // The full sentence is compared, since it is the very text the person reads in the chat.
        EXPECT_EQ(reply->text, row.reply) << row.name;
        EXPECT_FALSE(reply->undoable) << row.name;
        EXPECT_EQ(project_of(f.v), before) << row.name;
    }
    // The same steps again, now for what they open beside their reply.
    View f;
    (void)app::run_app_step(f.v, step(A::Podcast));
    EXPECT_TRUE(podcast_of(f.v).setup.has_value());
    (void)app::run_app_step(f.v, step(A::Templates));
    EXPECT_TRUE(templates_of(f.v).gallery_open);
    // An empty result means that the step isn't an app step at all, which differs from an app step
    // that replies that it couldn't do its work.
    EXPECT_FALSE(app::run_app_step(f.v, step(A::Help)));
    EXPECT_FALSE(app::run_app_step(f.v, step(A::Unknown)));
    View empty(empty_project());
    EXPECT_EQ(app::run_app_step(empty.v, step(A::BestMoments))->text,
              "Put a video on the timeline first: the best moments are found in it.");
    // With no video there is nothing to search, so the step ends with its sentence and the window
    // stays shut.
    EXPECT_FALSE(moments_of(empty.v).window_open);

    // The search opens the moments window, which says why it found nothing in a video without sound;
    // asked again while a search runs or waits for its words, nothing new starts.
    View moments;
    (void)app::run_app_step(moments.v, step(A::BestMoments));
    EXPECT_TRUE(moments_of(moments.v).window_open);
    EXPECT_EQ(moments_of(moments.v).message, std::string(app::no_speech_for_moments_text));
    // Each function sets one of the three signs of a search under way: a running job, a wait for
    // the words, or a wait for an import. Each has to hold back a new search by itself.
    for (const auto& wait : std::vector<std::function<void(app::MomentsState&)>>{
             [](app::MomentsState& m) { m.job = app::MomentsJob{}; },
             [](app::MomentsState& m) { m.find_after_listening = true; },
             [](app::MomentsState& m) { m.find_after_import = true; }}) {
        View busy;
        wait(moments_of(busy.v));
        // A search that starts writes its own message, as seen above, so finding this one
        // unchanged proves that none began.
        moments_of(busy.v).message = "kept";
        EXPECT_EQ(app::run_app_step(busy.v, step(A::BestMoments))->text, "Already looking for the best moments.");
        EXPECT_EQ(moments_of(busy.v).message, "kept");
    }
}

// Naming a template skips the gallery and rebuilds at once, which is why this reply, unlike the
// one for plain templates, can be undone.
TEST(AppSteps, ANamedTemplateRebuildsTheVideoFromTheMainTrack) {
    const std::string key = app::all_templates().front().key;
    View f;
    // The blanks around the key have to be ignored, or the step would fall back to opening the
    // gallery.
    const auto reply = app::run_app_step(f.v, step(A::Templates, std::nullopt, " " + key + " "));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->text, fmt::format("Rebuilt the video from the {} template (Undo puts it back)",
                                       app::all_templates().front().name));
    EXPECT_TRUE(reply->undoable);
    EXPECT_FALSE(templates_of(f.v).gallery_open);
    // By the name a person reads, in any case and inside a longer request.
    const core::Template first = app::all_templates().front();
    View by_name;
    EXPECT_EQ(app::run_app_step(by_name.v, step(A::Templates, std::nullopt, "the " + first.name + " one"))->text,
              fmt::format("Rebuilt the video from the {} template (Undo puts it back)", first.name));
    View empty(empty_project());
    // The template is found but there is nothing to put it on, so the step explains this and the
    // project stays equal to an empty one.
    EXPECT_EQ(app::run_app_step(empty.v, step(A::Templates, std::nullopt, key))->text,
              "There are no clips on the timeline to put the template on yet.");
    EXPECT_EQ(project_of(empty.v), empty_project());
}

// The lookup tries the keys first and then looks for a template's name inside the request,
// ignoring case and taking the first match in list order.
TEST(AppSteps, ATemplateIsFoundByKeyThenByTheFirstNameInTheRequest) {
    // Copies a real template and swaps the key and name, the two fields that the lookup is tested
    // on.
    const auto make = [](std::string key, std::string name) {
        core::Template t = app::all_templates().front();
        t.key = std::move(key);
        t.name = std::move(name);
        return t;
    };
    // The names overlap on purpose: "Travel" is part of "Travel Diary", and "diary" is the key of
    // the template named "Notes".
    const std::vector<core::Template> list{make("a", "Travel"), make("b", "Travel Diary"), make("diary", "Notes")};
    // For "travel diary" no key fits, and the first entry's name is already found inside it, so
    // "a" wins over the fuller match "b". For "diary" the third entry's key fits, so the names are
    // never looked at.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"diary", "diary"},     // a key before any name
        {"travel diary", "a"},  // the first name inside the request wins, not the longest
        {"my notes please", "diary"}, {"travel", "a"}, {"cooking", std::nullopt},
    };
    for (const auto& [query, want] : cases) {
        const auto got = app::find_template_by_name(list, query);
        EXPECT_EQ(got ? std::optional(got->key) : std::nullopt, want) << query;
    }
    // A template without a name matches whatever no earlier one did.
    EXPECT_EQ(app::find_template_by_name({make("n", "Notes"), make("e", "")}, "cooking")->key, "e");
}

// The chat's "make my short" asks for the videos in the system's file window; what is picked goes to
// the short maker, which ends when the file is no video, leaving the project as it was; the sentence
// that stays says why.
TEST(AppSteps, MakeMyShortAsksForTheVideoAndHandsItToTheShortMaker) {
    export_test::Fixture f{base_project()};
    // A real file on disk with plain text in it, so the short maker gets as far as trying to open
    // it and fails there.
    const fs::path notes = f.dir.path / "notes.txt";
    std::ofstream(notes) << "not a video";
    // Set before the step runs, because the step asks the file window straight away and this is
    // the answer it is given.
    f.windows->paths_answer = platform::PathsAnswer(std::optional<std::vector<fs::path>>(std::vector<fs::path>{notes}));
    const core::Project before = project_of(f.vexel());
    std::optional<app::AppStepReply> reply;
    f.act([&](app::Vexel& v) { reply = app::run_app_step(v, step(A::MakeShort)); });
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->undoable);
    // The reply comes back at once and the file window has been asked exactly one time; the picked
    // file is dealt with afterwards.
    ASSERT_EQ(f.windows->asked_paths.size(), 1u);
    EXPECT_EQ(f.windows->asked_paths[0].prompt, "Make my Short");
    EXPECT_TRUE(f.windows->asked_paths[0].files && f.windows->asked_paths[0].multiple);
    // The file is opened after the step has returned, so the test waits for both signs of the end:
    // no step of the short maker is left and a status sentence is there.
    f.wait_for(
        [&] { return moments_of(f.vexel()).short_step == app::ShortStep::None && !status_of(f.vexel()).text.empty(); });
    EXPECT_EQ(status_of(f.vexel()).text, "Couldn't open notes.txt. It may not be a video, photo or audio file.");
    EXPECT_EQ(project_of(f.vexel()), before);
}

// Two steps that find their work can't or needn't be done: the green is already taken out, and the
// voices are not on the disk.
TEST(AppSteps, GreenScreenAlreadyOnAndTheVoicesMissing) {
    View f;
    // Written straight into the clip's extras, so the step meets a clip that already has the
    // effect without having run before.
    project_of(f.v).clips.at("c1").extra().set("chromaKey", core::ChromaKey{}.to_value());
    app::select_only(f.v, "c1");
    EXPECT_EQ(app::run_app_step(f.v, step(A::GreenScreen))->text, "The green is already taken out of that clip.");

    // The engine is there, the voice files are not: the words are named, nothing starts.
    const std::filesystem::path engine = f.dir.path / "libonnxruntime.so";
    std::ofstream(engine) << "stand-in";
    voice_of(f.v).engine_library = engine;
    // This folder is never created, so the file listed in the manifest can't be found, while the
    // engine's path does lead to a file.
    voice_of(f.v).model_folder = f.dir.path / "no-voices";
    voice_of(f.v).manifest = std::vector<captions::VoicePackFile>{{"model.onnx", std::string(64, '0'), 10}};
    const auto reply = app::run_app_step(f.v, step(A::Narrate, std::nullopt, " hello there "));
    // The words come back in the reply with their outer blanks gone, so the person can see what to
    // ask for again.
    EXPECT_EQ(reply->text,
              "The voices aren't on this computer yet. Open the Voice panel on the left, download them once, then ask "
              "again to speak \u201chello there\u201d.");
    // No speaking job may start while the voice files are absent.
    EXPECT_FALSE(voice_of(f.v).job);
}

// Two small conversions from what a step carries to what the feature needs: a language code to its
// place in the language list, and a number to a count of beats.
TEST(AppSteps, CaptionsLanguageAndBeatCount) {
    // The result is a position in the list and not the code itself. A code must match exactly, so
    // "HI" in capitals and the full name "hindi" find nothing.
    EXPECT_EQ(app::step_caption_language("hi"), std::optional<std::size_t>(2));
    EXPECT_EQ(app::step_caption_language("pt"), std::optional<std::size_t>(13));
    for (const char* other : {"HI", "hindi", "", "h", "xx"}) EXPECT_FALSE(app::step_caption_language(other)) << other;

    View f;
    // Starts on a language other than the one asked for, so that leaving it (for "HI") and
    // changing it (for "hi") can be told apart.
    captions_of(f.v).settings.language = 1;
    (void)app::run_app_step(f.v, step(A::Captions, std::nullopt, "HI"));
    EXPECT_EQ(captions_of(f.v).settings.language, 1u);
    const auto reply = app::run_app_step(f.v, step(A::Captions, std::nullopt, "hi"));
    EXPECT_EQ(captions_of(f.v).settings.language, 2u);
    // This project's clips have no sound: the captions panel's own sentence comes back.
    ASSERT_TRUE(captions_of(f.v).caption_error);
    // The panel's error is passed on behind a short lead, so the chat and the panel give the same
    // reason.
    EXPECT_EQ(reply->text, "Captions: " + *captions_of(f.v).caption_error);

    // No number means each beat. Fractions are cut off, so 2.9 gives 2; a negative or a NaN gives
    // 0; and 1e300 is held at the largest size_t, since converting a double that doesn't fit is
    // undefined behaviour in C++.
    EXPECT_EQ(app::beat_step_every(std::nullopt), 1u);
    EXPECT_EQ(app::beat_step_every(2.9), 2u);
    EXPECT_EQ(app::beat_step_every(-3.0), 0u);
    EXPECT_EQ(app::beat_step_every(std::nan("")), 0u);
    EXPECT_EQ(app::beat_step_every(1e300), std::numeric_limits<std::size_t>::max());
}

// Unlike most app steps above, this one edits the project itself, so it has to end as a results
// entry that the assistant's Undo can take back.
TEST(AppSteps, CutsOnTheBeatAreOneUndoableResult) {
    View f;
    // The joint of c1 and c2 at 4.0 falls between the beats at 3.0 and 5.0, so there is a cut to
    // move.
    core::set_beat_markers(project_of(f.v), std::vector<double>{1.0, 2.0, 3.0, 5.0, 7.0, 9.0});
    const core::Project before = project_of(f.v);
    // The same operation on a copy tells how many cuts move, so the sentence is checked against
    // the real count and not one written down here.
    core::Project cut = before;
    const std::size_t moved = core::cut_to_beats(cut, 1);
    // With nothing to move the step would give a plain answer, and the checks for a results entry
    // would say nothing about the edit.
    ASSERT_GT(moved, 0u);
    app::run_assistant_app_step(f.v, {step(A::BeatCut)});
    ASSERT_EQ(f.last().kind, app::ChatEntryKind::Results);
    ASSERT_EQ(f.last().outcomes.size(), 1u);
    EXPECT_TRUE(f.last().outcomes[0].ok);
    EXPECT_EQ(f.last().outcomes[0].text, fmt::format("Moved {} cut{} onto the beat", moved, moved == 1 ? "" : "s"));
    EXPECT_NE(project_of(f.v), before);
    EXPECT_TRUE(app::undo_assistant_edit(f.v));
    EXPECT_EQ(project_of(f.v), before);
    EXPECT_TRUE(f.last().undone);

    // Cuts already on the beat: a plain answer without Undo.
    app::run_assistant_app_step(f.v, {step(A::BeatCut)});
    // The undo above put the cuts back, so the run before this one moves them again, and this one
    // finds them in place.
    app::run_assistant_app_step(f.v, {step(A::BeatCut)});
    EXPECT_EQ(f.last().kind, app::ChatEntryKind::AssistantText);
    EXPECT_EQ(f.last().text, "Nothing needed moving: the cuts already sit on the beat.");
}

// 3 s of sound: a tone to 1.0 s, silence to 1.6 s, a tone to 3.0 s.
std::filesystem::path tone_gap_tone() {
    // In the sound expression the backslashes keep ffmpeg from reading the commas as the border
    // between two filters. The tone is multiplied away between 1.0 and 1.6 s, which gives a gap of
    // true silence.
    return testsupport::make_media(
        "tone-gap-tone.wav",
        {"-f", "lavfi", "-i", "aevalsrc=if(between(t\\,1.0\\,1.6)\\,0\\,0.5*sin(2*PI*440*t)):s=48000:d=3", "-c:a",
         "pcm_s16le"});
}

// Finding a pause takes both the transcript and the loudness of the sound, so the test supplies
// the two by hand before the step runs.
TEST(AppSteps, OneSilentPauseIsCutAsOneStep) {
    core::Project p = core::new_project("Words");
    core::Asset a = asset("a", AssetKind::Audio, 3.0, true, "talk.wav");
    // Has to be the path of the real file, as the waveform below is computed from it.
    a.src = tone_gap_tone().string();
    p.assets.emplace("a", a);
    put(p, opstest::media("c1", p.tracks[2].id, 0.0, 3.0, "a"));
    // The words leave a gap from 0.95 to 1.65 s, which surrounds the silence at 1.0-1.6 s. The
    // other gap, 2.2 to 2.3 s, is just 0.1 s long and the tone sounds through it, so one pause is
    // expected.
    const std::vector<core::TranscriptWord> words{{"one", 0.2, 0.95}, {"two", 1.65, 2.2}, {"three", 2.3, 2.9}};
    core::words_to_json(p, "a", words, "en");
    View f(std::move(p));
    auto peaks = media::compute_waveform(a.src, 20);
    ASSERT_TRUE(peaks.has_value());
    // Stored under the asset's id, where the step looks for the loudness; the clip c1 refers to
    // the same id.
    timeline_of(f.v).waveforms["a"] = std::make_shared<const std::vector<float>>(std::move(*peaks));
    const std::size_t undo = history_of(f.v).undo.size();
    app::run_assistant_app_step(f.v, {step(A::Silences)});
    // What was cut is measured by how much shorter the project became. The exact length is left
    // open, and the reply must state this same number to one decimal.
    const double removed = 3.0 - core::duration(project_of(f.v));
    ASSERT_GT(removed, 0.3);
    ASSERT_EQ(f.last().kind, app::ChatEntryKind::Results);
    EXPECT_EQ(f.last().outcomes.at(0).text, fmt::format("Cut 1 silent pause ({:.1f} s)", removed));
    EXPECT_EQ(history_of(f.v).undo.size(), undo + 1);
    // The pause is cut at once as a single undo step, with no review of cuts left open for the
    // person to finish.
    EXPECT_FALSE(edit_of(f.v).cut_review);
}

// Export and Music send the person to controls elsewhere, so in a narrow window the Ask tab (1)
// makes way for tab 0. Loudness and VoiceClean do their work without that and keep the tab. At
// 1400 there is room for both, and a width of 0 doesn't count as narrow.
TEST(AppSteps, TheAskPanelGivesWayOnlyInANarrowWindow) {
    struct Row {
        float width;
        A action;
        int tab_after;
    };
    for (const Row& row : {Row{1000, A::Export, 0}, Row{1000, A::Music, 0}, Row{1000, A::Loudness, 1},
                           Row{1000, A::VoiceClean, 1}, Row{1400, A::Export, 1}, Row{0, A::Export, 1}}) {
        View f;
        menus_of(f.v).window_width = row.width;
        // Starts on the Ask tab, so that a row expecting 0 shows a real switch.
        frame_of(f.v).right_panel_tab = 1;
        (void)app::run_app_step(f.v, step(row.action));
        EXPECT_EQ(frame_of(f.v).right_panel_tab, row.tab_after) << row.width << " " << static_cast<int>(row.action);
    }
}

}  // namespace
}  // namespace app_steps_test
