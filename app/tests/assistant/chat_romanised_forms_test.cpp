// Romanised Hindi requests whose clip depends on the project: carried out in the Ask box on the project of a new
// user, each must change exactly the clips it names.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/tests/assistant/pasta_project.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "core/chat/typed_request.hpp"
#include "core/phrase.hpp"
#include "app/vexel/view/open_project.hpp"

namespace chat_romanised_forms_app_test {
namespace {

struct Row {
    std::string_view selected;
    std::string_view request;
    std::vector<std::string> changed;
};

// Each request carried out with its clip selected, against the clips it must change.
void expect_changes(std::span<const Row> rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("{} with {} selected", row.request, row.selected));
        pasta_project::AskView f;
        app::select_only(f.v, std::string(row.selected));
        const core::Project before = project_of(f.v);
        app::submit_chat_request(f.v, std::string(row.request));
        if (f.entries().back().kind == app::ChatEntryKind::Plan) app::apply_plan(f.v);
        std::vector<std::string> changed = pasta_project::changed_clips(before, project_of(f.v));
        std::ranges::sort(changed);
        EXPECT_EQ(changed, row.changed) << pasta_project::last_answer(f.entries());
    }
}

// The actions of the steps a request reads as; none when it goes to the writer or is no steps.
std::optional<std::vector<std::string_view>> read_actions(std::string_view request) {
    const core::TypedReading reading = core::read_typed_request(request);
    const auto* read = std::get_if<core::StepsReading>(&reading);
    if (read == nullptr) return std::nullopt;
    std::vector<std::string_view> got;
    for (const core::ChatStep& s : read->steps) got.push_back(core::chat_action_name(s.a));
    return got;
}

// Everything but the clip in hand ("is clip ko chhod ke sab", "everything except this clip") leaves out the
// selected clip, whichever it is, and takes every other clip the step works on.
TEST(RomanisedFormsOnTheProject, EverythingButTheClipInHandLeavesItOut) {
    const Row rows[] = {
        {"p1", "is clip ko chhod ke sab black and white karo", {"p2", "p3", "p4"}},
        {"p3", "is clip ko chhod ke sab black and white karo", {"p1", "p2", "p4"}},
        {"p1", "is clip ke alawa sab mute karo", {"m1", "p2", "p3", "p4", "v1"}},
        {"p2", "ye clip ke alawa sab mute kr do", {"m1", "p1", "p3", "p4", "v1"}},
        {"p4", "iss clip ke siwa sab mute kardo", {"m1", "p1", "p2", "p3", "v1"}},
        {"p2", "mute everything except this clip", {"m1", "p1", "p3", "p4", "v1"}},
        {"p3", "make every clip black and white except this one", {"p1", "p2", "p4"}},
    };
    expect_changes(rows);
}

// The clip before or after the one in hand, said with Hindi's fused "this" ("iske pehle wala clip"), is that
// neighbour of whichever clip is selected, and no other clip changes.
TEST(RomanisedFormsOnTheProject, TheClipBeforeOrAfterThisOneIsTheSelectedClipsNeighbour) {
    const Row rows[] = {
        {"p2", "iske pehle wala clip mute karo", {"p1"}},
        {"p2", "iske baad wali clip mute kr do", {"p3"}},
        {"p3", "isse pehle ki clip black and white karo", {"p2"}},
        {"p3", "iske aage wala clip mute karo", {"p4"}},
        {"p4", "iske pichhe vala clip black and white kardo", {"p3"}},
        {"p2", "selected clip ke baad wala clip mute karo", {"p3"}},
    };
    expect_changes(rows);
}

// A later clause that points back with Hindi's possessive ("uski awaaz", "uska volume") is about the thing the clause
// before it named, never the clip in hand.
TEST(RomanisedFormsOnTheProject, ItsSaidInHindiIsTheThingNamedBefore) {
    const Row rows[] = {
        {"p1", "music lagao aur uski awaaz kam karo", {"m1"}},
        {"p1", "music daalo phir uska volume kam kar do", {"m1"}},
        {"p1", "dusri clip ko slow karo aur uski awaaz band karo", {"p2"}},
        {"p3", "voiceover ko fade in karo aur uski awaaz badhao", {"v1"}},
    };
    expect_changes(rows);
}

// Two things named before the one verb said of them, in Hindi's order and with or without "both" ("X aur Y dono
// mute karo"), are both what it changes, whichever clip is selected.
TEST(RomanisedFormsOnTheProject, TwoThingsNamedBeforeOneVerbAreBothChanged) {
    const Row rows[] = {
        {"p2", "song aur voiceover dono mute kar do", {"m1", "v1"}},
        {"p3", "music aur voice over ko band karo", {"m1", "v1"}},
        {"p1", "voiceover aur music dono fade out kardo", {"m1", "v1"}},
        {"p1",
         "\u0917\u093E\u0928\u093E \u0914\u0930 \u0935\u0949\u0907\u0938\u0913\u0935\u0930 "
         "\u0926\u094B\u0928\u094B\u0902 \u092E\u094D\u092F\u0942\u091F \u0915\u0930 \u0926\u094B",
         {"m1", "v1"}},
        {"p2", "the music and the voiceover both mute", {"m1", "v1"}},
    };
    expect_changes(rows);
}

// The clip in hand named with "wali" ("selected wali clip") is that clip, never another.
TEST(RomanisedFormsOnTheProject, TheSelectedWaliClipIsTheClipInHand) {
    const Row rows[] = {
        {"p2", "selected wali clip mute karo", {"p2"}},
        {"p3", "select wali clip ko black and white kardo", {"p3"}},
        {"p2", "current wali clip mute kr do", {"p2"}},
    };
    expect_changes(rows);
}

// A clip counted back from the end ("last se pehle wali", "second last", "last se teesri") or named by the clip
// before or after it ("teesri clip se pehle wali", the clip noun left out) is that place on the main track, whichever
// clip is selected; a place past the clips there are changes nothing.
TEST(RomanisedFormsOnTheProject, AClipCountedFromTheEndOrFromAnotherClipIsThatPlace) {
    const Row rows[] = {
        {"p1", "last se pehle wali clip mute karo", {"p3"}},
        {"p4", "aakhri se pehli clip black and white karo", {"p3"}},
        {"p1", "second last clip ko mute kr do", {"p3"}},
        {"p1", "last se teesri clip hatao", {"p2"}},
        {"p2", "peeche se doosri clip mute karo", {"p3"}},
        {"p1", "make the last but one clip black and white", {"p3"}},
        {"p1", "mute the one before the last clip", {"p3"}},
        {"p1", "teesri clip se pehle wali ki awaaz band karo", {"p2"}},
        {"p4", "pehli clip ke baad wali ko black and white karo", {"p2"}},
        {"p1", "last clip se pehle wali clip mute karo", {"p3"}},
        {"p1", "last se paanchvi clip mute karo", {}},
        {"p1", "last clip ke baad wali clip mute karo", {}},
    };
    expect_changes(rows);
}

// Clauses joined by "uske baad" (after that) each change their own clip, and a clip left out with the participle
// typed as one word ("ko chhodke") is left out.
TEST(RomanisedFormsOnTheProject, ClausesAfterUskeBaadAndAClipLeftOutChangeTheirOwnClips) {
    const Row rows[] = {
        {"p1", "dusri clip mute karo uske baad last clip fade out karo", {"p2", "p4"}},
        {"p3", "teesri clip hatao uske bad pehli clip black and white karo", {"p1", "p3"}},
        {"p1", "pehli clip ko chhodke sab black and white karo", {"p2", "p3", "p4"}},
        {"p1", "aakhri clip ko chodkar sab black and white kar do", {"p1", "p2", "p3"}},
    };
    expect_changes(rows);
}

// Two steps joined by a participle: where the second puts nothing of its own on another thing, it puts the first's
// result there, which no step does, so nothing changes; a copy put nowhere else is the clip copied, and a change
// made before a thing of its own is added is a step of its own.
TEST(RomanisedFormsOnTheProject, AParticiplesSecondStepPutsTheFirstsResultOrAddsItsOwnThing) {
    const Row rows[] = {
        {"p1", "title copy karke teesri clip pe daalo", {}},
        {"p1", "music copy karke voiceover wale track pe lagao", {}},
        {"p1", "caption copy karke title me daal do", {}},
        {"p1", "isko copy krke end mein laga do", {}},
        {"p1", "teesri clip mute karke captions laga do", {"p3"}},
        {"p1", "music halka karke subtitles lagao", {"m1"}},
    };
    expect_changes(rows);
    const std::pair<std::string_view, std::vector<std::string_view>> steps[] = {
        {"title copy karke last clip pe lagao", {}},
        {"clip copy karke daal do", {"duplicate"}},
        {"gaane ki awaaz kam karke captions daalo", {"volume", "captions"}},
    };
    for (const auto& [request, actions] : steps) {
        SCOPED_TRACE(request);
        const core::TypedReading reading = core::read_typed_request(request);
        const auto* read = std::get_if<core::StepsReading>(&reading);
        if (actions.empty()) {
            EXPECT_TRUE(std::holds_alternative<core::ModelReading>(reading));
            continue;
        }
        ASSERT_NE(read, nullptr);
        std::vector<std::string_view> got;
        for (const core::ChatStep& s : read->steps) got.push_back(core::chat_action_name(s.a));
        EXPECT_EQ(got, actions);
    }
}

// A side's part of a clip is that side trimmed at the playhead when the playhead bounds it, and the writer's when
// nothing does: never the whole clip deleted or muted.
TEST(RomanisedFormsOnTheProject, ASidesPartOfAClipIsThatSideTrimmedOrTheWritersNeverTheWholeClip) {
    const Row rows[] = {
        {"p1", "is clip ka aakhri hissa yahan se hata do", {"p1"}},
        {"p1", "is clip ka pehla hissa yahan tak hata do", {"p1"}},
        {"p1", "clip ka baaki hissa hata do", {"p1"}},
        // Here said before the part.
        {"p1", "yahan se clip ka baaki hissa hata do", {"p1"}},
        {"p1", "is clip ka aakhri hissa hata do", {}},
        {"p1", "gaane ka aakhri hissa mute karo", {}},
    };
    expect_changes(rows);
}

// A sound's level so many times what it is: twice is twice the level, never a level of that many percent; a
// multiple past the loudest level changes nothing.
TEST(RomanisedFormsOnTheProject, ALevelSoManyTimesWhatItIsIsThatMultiple) {
    const std::pair<std::string_view, std::optional<double>> rows[] = {
        {"gaane ka volume do guna karo", 2.0},
        {"music ki awaaz 2 guna kar do", 2.0},
        {"music ki awaaz teen guna kar do", std::nullopt},
    };
    for (const auto& [request, volume] : rows) {
        SCOPED_TRACE(request);
        pasta_project::AskView f;
        const core::Project before = project_of(f.v);
        app::submit_chat_request(f.v, std::string(request));
        if (f.entries().back().kind == app::ChatEntryKind::Plan) app::apply_plan(f.v);
        const core::MediaClip& music = *project_of(f.v).clips.at("m1").get_if<core::MediaClip>();
        EXPECT_NEAR(music.volume, volume.value_or(1.0), 1e-9) << pasta_project::last_answer(f.entries());
    }
}

// A frame asked for a site's post is the frame, never the video posted to the site.
TEST(RomanisedFormsOnTheProject, AFrameForASitesPostIsNoPosting) {
    for (const std::string_view request :
         {"instagram post ke liye square kar do", "make it square for an instagram post"}) {
        EXPECT_FALSE(std::holds_alternative<core::ReplyReading>(core::read_typed_request(request))) << request;
    }
    EXPECT_TRUE(std::holds_alternative<core::ReplyReading>(core::read_typed_request("isko instagram pe daal do")));
}

// A change taken back in Hindi's order ("cancel karo" after it) is undone, and "this edit" taken back is the change
// just made, never a cut of silences; a song behind the words is the background music, while behind the picture
// it is still the background blurred.
TEST(RomanisedFormsOnTheProject, AnEditTakenBackIsUndoneAndASongBehindIsTheBackgroundMusic) {
    const std::pair<std::string_view, std::vector<std::string_view>> rows[] = {
        {"abhi wala change cancel karo", {"undo"}},
        {"ye edit cancel kar do", {"undo"}},
        {"peeche halka music chalao", {"music"}},
        {"piche halka music chahiye", {"music"}},
        {"mere peeche wala hissa blur karo", {"blur_background"}},
    };
    for (const auto& [request, actions] : rows) EXPECT_EQ(read_actions(request), actions) << request;
}

// How long the clip in hand is, asked in Hindi's words for it, is answered from the project.
TEST(RomanisedFormsOnTheProject, AQuestionOfTheClipInHandIsAnswered) {
    for (const std::string_view request : {"ye clip kitni lambi hai", "is clip ki lambai kitni hai"}) {
        SCOPED_TRACE(request);
        pasta_project::AskView f;
        EXPECT_TRUE(std::holds_alternative<core::ContentsReading>(core::read_typed_request(request)));
        app::submit_chat_request(f.v, std::string(request));
        EXPECT_NE(pasta_project::last_answer(f.entries()).find("8"), std::string::npos)
            << pasta_project::last_answer(f.entries());
    }
}

// A thing kept up to a place ("video ke end tak rakho") is to last until there, which no step does: no new thing is
// put in; a span kept is still the span kept.
TEST(RomanisedFormsOnTheProject, AThingKeptUpToAPlaceIsNoNewThing) {
    for (const std::string_view request : {"music ko video ke end tak rakho", "music ko pehli clip tak rakho"})
        EXPECT_EQ(read_actions(request), std::nullopt) << request;
    EXPECT_EQ(read_actions("20 se 30 second tak rakho"), std::vector<std::string_view>{"keep_range"});
}

// The words after a colon that a verb of writing brings in are words to show, never a request of their own: "likh
// do: Follow me" follows no face; the words still become the text or the voice where they are read so.
TEST(RomanisedFormsOnTheProject, WordsToShowAfterAColonAreNoRequestOfTheirOwn) {
    const std::pair<std::string_view, std::optional<std::vector<std::string_view>>> rows[] = {
        {"likh do: Follow me", std::nullopt},
        {"video pe likh do: Follow me", std::nullopt},
        {"naya title lagao: mute karo", std::vector<std::string_view>{"text"}},
        {"ye bol do: thanks for watching", std::vector<std::string_view>{"narrate"}},
    };
    for (const auto& [request, actions] : rows) EXPECT_EQ(read_actions(request), actions) << request;
}

// Hindi's own orders read in Latin letters as in Devanagari: the sound of all made the same is the loudness evened
// out, and a time with one thing said there and no verb is that thing at that time.
TEST(RomanisedFormsOnTheProject, TheSoundOfAllMadeTheSameAndAThingAtATimeWithNoVerb) {
    const std::pair<std::string_view, std::vector<std::string_view>> rows[] = {
        {"sab clips ki awaaz ek jaisi karo", {"loudness"}},
        {"saari clips ki awaaz same kar do", {"loudness"}},
        {"bees second pe ek marker", {"marker"}},
        {"20 second pe marker", {"marker"}},
    };
    for (const auto& [request, actions] : rows) EXPECT_EQ(read_actions(request), actions) << request;
}

// A video counted among others ("aakhri video", "dusri video") is that clip, never the whole video.
TEST(RomanisedFormsOnTheProject, AVideoCountedAmongOthersIsThatClip) {
    const Row rows[] = {
        {"p1", "aakhri video ko slow karo", {"p4"}},
        {"p1", "dusri video mute karo", {"p2"}},
    };
    expect_changes(rows);
}

// A track asked about by its kind ("voice track pe kya hai", "what's on the text track") is answered from what the
// project has on it, in Hinglish as in English; the words of each answer are the things of that track.
TEST(RomanisedFormsOnTheProject, ATrackAskedAboutByItsKindIsAnsweredFromTheProject) {
    struct Asked {
        std::string_view kind;
        std::string holds;
    };
    pasta_project::AskView project;
    const core::Project& p = project_of(project.v);
    const Asked asked[] = {
        {"voice", p.assets.at("said").name},
        {"text", p.clips.at("t1").get_if<core::TextClip>()->text},
        {"music", "music"},
    };
    for (const Asked& a : asked)
        for (const std::string& request :
             {fmt::format("{} track pe kya hai", a.kind), fmt::format("{} track me kya hai", a.kind),
              fmt::format("what's on the {} track", a.kind)}) {
            SCOPED_TRACE(request);
            pasta_project::AskView f;
            EXPECT_TRUE(std::holds_alternative<core::ContentsReading>(core::read_typed_request(request)));
            app::submit_chat_request(f.v, request);
            EXPECT_NE(pasta_project::last_answer(f.entries()).find(a.holds), std::string::npos)
                << pasta_project::last_answer(f.entries());
        }
}

// Which thing there is, or how long the whole video is, asked in Hinglish, is answered from the project and changes
// nothing: "gaana hai" ends in -na as a verb's wish does, and a length said with no thing is the video's.
TEST(RomanisedFormsOnTheProject, WhichThingThereIsAndTheWholeLengthAreAnswered) {
    const std::pair<std::string_view, std::string_view> asked[] = {
        {"background me kaunsa gaana hai", "music"},
        {"video me konsa gaana hai", "music"},
        {"total duration kya hai", "40"},
        {"poore video ki length kya hai", "40"},
        {"total length kitni hai", "40"},
    };
    for (const auto& [request, holds] : asked) {
        SCOPED_TRACE(request);
        pasta_project::AskView f;
        const core::Project before = project_of(f.v);
        EXPECT_TRUE(std::holds_alternative<core::ContentsReading>(core::read_typed_request(request)));
        app::submit_chat_request(f.v, std::string(request));
        EXPECT_EQ(pasta_project::changed_clips(before, project_of(f.v)), std::vector<std::string>{});
        EXPECT_NE(pasta_project::last_answer(f.entries()).find(holds), std::string::npos)
            << pasta_project::last_answer(f.entries());
    }
}

}  // namespace
}  // namespace chat_romanised_forms_app_test
