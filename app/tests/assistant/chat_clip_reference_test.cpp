// Requests that name their clip by its place or a time, in English, Hinglish and Hindi, on a headless
// view: typed into the Ask box when the rule parser reads them, or carried out as the "Did you mean"
// button of their action does (the request with the step built from its words) when the parser leaves
// them to the choices (romanised Hindi, Devanagari, a clause with a time). Each must end on that clip,
// or in the answer it must give with nothing changed; and a choice that did nothing shows no tick.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "core/chat/suggest.hpp"
#include "core/ids.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace chat_clip_reference_test {
namespace {

using namespace opstest;
using opstest::media;
using A = core::ChatAction;
using app::ChatEntryKind;

// Three clips on the main track: c1 0-4 s, c2 4-10 s, c3 10-16 s, with c2 selected and the
// playhead in it, so a step that fell back on the selection would change c2.
struct View {
    shell_test::TempDir dir;
    core::ScopedIdSeed seed{17};
    app::TestView v;
    View() : v(make(dir.path)) {
        assistant_of(v).chat.model_use = app::ChatModelUse::Off;
        app::select_only(v, "c2");
        playhead_of(v) = 5.0;
    }
    static app::TestView make(const std::filesystem::path& dir) {
        core::Project p = empty_project();
        p.tracks = {track("main", TrackKind::Video)};
        p.assets.emplace("v", asset("v", AssetKind::Video, 30.0));
        p.assets.at("v").name = "beach.mp4";
        put(p, media("c1", "main", 0.0, 4.0));
        put(p, media("c2", "main", 4.0, 6.0));
        put(p, media("c3", "main", 10.0, 6.0));
        app::VexelFakes fakes;
        fakes.store_dir = dir / "projects";
        return app::TestView(std::move(p), std::move(fakes));
    }
    std::vector<app::ChatEntry>& entries() { return assistant_of(v).chat.entries; }
};

bool has_action(const std::vector<core::ChatStep>& steps, A a) {
    return std::ranges::any_of(steps, [&](const core::ChatStep& s) { return s.a == a; });
}

// Answers the chat as a person who meant `action` would: picks the choice that holds it, applies
// the plan. Returns false when the chat offered no such choice.
bool follow_through(View& f, A action) {
    for (int round = 0; round < 3; ++round) {
        app::ChatEntry& last = f.entries().back();
        if (last.kind == ChatEntryKind::Question && last.question_state == app::QuestionState::Waiting &&
            !last.choices.empty()) {
            const auto pick = std::ranges::find_if(
                last.choices, [&](const app::QuestionChoice& c) { return has_action(c.steps, action); });
            if (pick == last.choices.end()) return false;
            app::pick_choice(f.v, f.entries().size() - 1, static_cast<std::size_t>(pick - last.choices.begin()),
                             assistant_of(f.v).chat.generation);
        } else if (last.kind == ChatEntryKind::Plan && last.plan_state == app::PlanState::Waiting) {
            app::apply_plan(f.v);
        } else {
            return true;
        }
    }
    return true;
}

TEST(ClipReferences, EachRequestEndsOnTheClipItNamesOrAsks) {
    struct Row {
        const char* request;
        A action;
        const char* target;  // the one clip that must change (or go); null: nothing may change
        const char* asks;    // the chat's answer when nothing may change
        bool typed = true;   // false: carried out as the action's "Did you mean" button
    };
    const std::string which =
        "I can't tell which clip you mean. Click it on the timeline, or say \u201cthe first clip\u201d, \u201cthe last "
        "clip\u201d or \u201cthe clip at 10 seconds\u201d, and ask me again.";
    const Row rows[] = {
        // English: typed, or as the button when the parser leaves a clause with a time to the choices.
        {"delete the last clip", A::Delete, "c3", nullptr},
        {"delete the first clip", A::Delete, "c1", nullptr},
        {"remove the final clip", A::Delete, "c3", nullptr},
        {"delete the third clip", A::Delete, "c3", nullptr},
        {"delete clip 1", A::Delete, "c1", nullptr},
        {"delete the clip at 12 seconds", A::Delete, "c3", nullptr, false},
        {"delete the clip at 1 second", A::Delete, "c1", nullptr, false},
        {"delete the next clip", A::Delete, "c3", nullptr},
        {"delete the previous clip", A::Delete, "c1", nullptr},
        {"delete this clip", A::Delete, "c2", nullptr},
        {"mute the last clip", A::Mute, "c3", nullptr},
        {"mute the first clip", A::Mute, "c1", nullptr},
        {"mute the clip at 2 seconds", A::Mute, "c1", nullptr, false},
        {"reverse the last clip", A::Reverse, "c3", nullptr},
        {"reverse clip 3", A::Reverse, "c3", nullptr},
        {"make the last clip 2x faster", A::Speed, "c3", nullptr},
        {"speed up the first clip 2x", A::Speed, "c1", nullptr},
        {"fade in the first clip", A::FadeIn, "c1", nullptr},
        {"fade out the last clip", A::FadeOut, "c3", nullptr},
        {"split at 12 seconds", A::SplitAt, "c3", nullptr},
        {"delete the second to last clip", A::Delete, "c2", nullptr},
        // The middle one of three.
        {"delete the middle clip", A::Delete, "c2", nullptr},
        // The kind of clip the main track holds, said between the place and "clip".
        {"delete the third video clip", A::Delete, "c3", nullptr},
        {"remove the first video clip", A::Delete, "c1", nullptr},
        {"mute the last video clip", A::Mute, "c3", nullptr},
        {"reverse the 3rd video clip", A::Reverse, "c3", nullptr},
        {"fade in the first main clip", A::FadeIn, "c1", nullptr},
        {"teesri video clip hatao", A::Delete, "c3", nullptr, false},
        {"pehli video wali clip mute karo", A::Mute, "c1", nullptr, false},
        {"delete the clip with the dog", A::Delete, nullptr, which.c_str()},
        {"delete the seventh clip", A::Delete, nullptr, "There are only 3 clips."},
        {"delete the clip at 30 seconds", A::Delete, nullptr, "There is no clip at 30 seconds on the main track.",
         false},
        {"delete the sixth clip", A::Delete, nullptr, "There are only 3 clips."},
        // Hinglish, which the parser leaves to the "Did you mean" choices: as the action's button.
        {"last clip delete karo", A::Delete, "c3", nullptr, false},
        {"aakhri clip hatao", A::Delete, "c3", nullptr, false},
        {"pehli clip hata do", A::Delete, "c1", nullptr, false},
        {"doosri clip delete karo", A::Delete, "c2", nullptr, false},
        {"teesri clip hatao", A::Delete, "c3", nullptr, false},
        {"12 second wali clip hatao", A::Delete, "c3", nullptr, false},
        {"clip 3 hatao", A::Delete, "c3", nullptr, false},
        {"pehli clip mute karo", A::Mute, "c1", nullptr, false},
        {"last clip ko reverse karo", A::Reverse, "c3", nullptr, false},
        {"3 second pe split karo", A::SplitAt, "c1", nullptr, false},
        {"12 second pe split karo", A::SplitAt, "c3", nullptr, false},
        {"beech wali clip hatao", A::Delete, "c2", nullptr, false},
        // Hindi.
        {"\u0906\u0916\u093F\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913", A::Delete, "c3",
         nullptr, false},
        {"\u092A\u0939\u0932\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913", A::Delete, "c1", nullptr,
         false},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0921\u093F\u0932\u0940\u091F "
         "\u0915\u0930\u094B",
         A::Delete, "c2", nullptr, false},
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E \u0926\u094B", A::Delete,
         "c3", nullptr, false},
        {"12 \u0938\u0947\u0915\u0902\u0921 \u0935\u093E\u0932\u0940 \u0915\u094D\u0932\u093F\u092A "
         "\u0939\u091F\u093E\u0913",
         A::Delete, "c3", nullptr, false},
        {"3 \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u0938\u094D\u092A\u094D\u0932\u093F\u091F \u0915\u0930\u094B",
         A::SplitAt, "c1", nullptr, false},
        {"\u092C\u0940\u091A \u0935\u093E\u0932\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913",
         A::Delete, "c2", nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        View f;
        const core::Project before = project_of(f.v);
        if (row.typed) app::submit_chat_request(f.v, row.request);
        else
            app::carry_out_steps(f.v, row.request, {core::step_for_suggestion(row.action, row.request)}, std::nullopt,
                                 false);
        ASSERT_TRUE(follow_through(f, row.action)) << "no choice for the action was offered";
        const auto& clips = project_of(f.v).clips;
        if (row.target == nullptr) {
            EXPECT_EQ(project_of(f.v), before);
            EXPECT_EQ(f.entries().back().kind, ChatEntryKind::AssistantText);
            EXPECT_EQ(f.entries().back().text, row.asks);
            continue;
        }
        // The results name the step's own clip and say it was done.
        const app::ChatEntry& results = f.entries().back();
        ASSERT_EQ(results.kind, ChatEntryKind::Results);
        EXPECT_TRUE(std::ranges::any_of(results.outcomes, &app::ResultLine::ok));
        EXPECT_TRUE(std::ranges::all_of(results.outcomes, &app::ResultLine::ok)) << results.outcomes.back().text;
        for (const char* id : {"c1", "c2", "c3"}) {
            if (row.action == A::Delete) {
                EXPECT_EQ(clips.contains(id), std::string_view(id) != row.target) << id;
            } else if (std::string_view(id) == row.target) {
                EXPECT_NE(clips.at(id), before.clips.at(id)) << id;
            } else if (row.action != A::SplitAt) {
                EXPECT_EQ(clips.at(id), before.clips.at(id)) << id;
            }
        }
        if (row.action == A::SplitAt) {
            EXPECT_EQ(clips.size(), before.clips.size() + 1);
            EXPECT_LT(clips.at(row.target).duration(), before.clips.at(row.target).duration());
        }
    }
}

TEST(ClipReferences, ThePlanNamesTheClipItActsOn) {
    View f;
    app::submit_chat_request(f.v, "delete the last clip");
    const app::ChatEntry& plan = f.entries().back();
    ASSERT_EQ(plan.kind, ChatEntryKind::Plan);
    // The steps stay as asked; the clip they work on is picked as they run, and the note names it.
    EXPECT_EQ(plan.steps, (std::vector<core::ChatStep>{{A::Delete, std::nullopt, ""}}));
    EXPECT_EQ(plan.note, std::optional<std::string>("\u201cbeach.mp4\u201d (10-16 s), the last clip"));
    app::apply_plan(f.v);
    EXPECT_EQ(f.entries().back().note, std::optional<std::string>("\u201cbeach.mp4\u201d (10-16 s), the last clip"));

    // A "Did you mean" choice's delete of a clip named by its time leads to the plan on that clip.
    View g;
    app::carry_out_steps(g.v, "delete the clip at 12 seconds", {{A::Delete, std::nullopt, ""}}, std::nullopt, false);
    ASSERT_EQ(g.entries().back().kind, ChatEntryKind::Plan);
    app::apply_plan(g.v);
    EXPECT_FALSE(project_of(g.v).clips.contains("c3"));
    EXPECT_EQ(g.entries().back().note,
              std::optional<std::string>("\u201cbeach.mp4\u201d (10-16 s), the clip at 12 seconds"));
}

TEST(ClipReferences, AChoiceThatDidNothingShowsNoTick) {
    View f;
    app::ChatEntry question;
    question.kind = ChatEntryKind::Question;
    question.text = "Did you mean:";
    question.request = "split karo";
    question.context = app::current_request_context(f.v);
    question.choices = {{"Cut the clip in two", {{A::SplitAt, std::nullopt, ""}}},
                        {"Mute the clip", {{A::Mute, std::nullopt, ""}}}};
    f.entries().push_back(question);
    f.entries().push_back(question);
    app::pick_choice(f.v, 0, 0, assistant_of(f.v).chat.generation);
    // The answered question's own line says nothing was done (the tab then draws no tick).
    EXPECT_EQ(f.entries()[0].outcomes, (std::vector<app::ResultLine>{{false, "Nothing was done."}}));
    // Its answer asks for the time, as a line without a tick.
    ASSERT_EQ(f.entries().back().kind, ChatEntryKind::Results);
    ASSERT_EQ(f.entries().back().outcomes.size(), 1u);
    EXPECT_FALSE(f.entries().back().outcomes[0].ok);
    EXPECT_EQ(f.entries().back().outcomes[0].text, "Tell me where, for example \u201csplit at 12 seconds\u201d.");
    app::pick_choice(f.v, 1, 1, assistant_of(f.v).chat.generation);
    EXPECT_TRUE(f.entries()[1].outcomes.empty());
}

}  // namespace
}  // namespace chat_clip_reference_test
