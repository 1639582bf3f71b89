// English requests whose thing is known only from the project (which clip "the voice" or "the text" is),
// typed into the Ask box of a new user's project as a person types them: each changes the clip it means and
// nothing else, or answers with nothing changed where no clip can be meant.
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/tests/assistant/pasta_project.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/timeline/selection.hpp"

namespace chat_english_forms_app_test {
namespace {

// "voice" said alone where its loudness changes is the voice laid over the video, not the piece in hand.
TEST(EnglishFormsOnAProject, TheVoiceWhoseLoudnessChangesIsTheVoiceOver) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view said : {"louder voice", "quieter voice", "voice louder", "voice volume down",
                                  "make the voice a bit quieter", "fade out voice", "fade the voice out"})
        for (std::string_view frame : {"{}", "{} please", "can you {}"})
            rows.emplace_back(fmt::format(fmt::runtime(frame), said), "v1 ");
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// A title's colour, look or entrance asked with no title in hand and none under the playhead falls on the
// project's one title: no other can be meant. With two such titles the chat asks which, and nothing changes.
TEST(EnglishFormsOnAProject, ATextStepFallsOnTheOneTitleOrAsksWhichOfTwo) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view said : {"make the words yellow", "red text", "orange text", "text in blue",
                                  "make the text uppercase", "give the text a shadow", "make the words pop in"})
        for (std::string_view frame : {"{}", "{} please"})
            rows.emplace_back(fmt::format(fmt::runtime(frame), said), "t1 ");
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");

    pasta_project::AskView f;
    core::TextClip second = opstest::text("t2", "text", 20.0, 3.0);
    second.text = "Thanks";
    opstest::put(f.v.project, second);
    EXPECT_EQ(pasta_project::request_changed(f, "make the words yellow"),
              "nothing: Click a title first (or the captions), or move the playhead onto one.");
}

// The intro and the outro are the first and the last clip, and so is the ending one; a sound
// softened is turned down; a thing's name mistyped still names it; the clip after this one is the next.
TEST(EnglishFormsOnAProject, TheIntroAndTheOutroAreTheFirstAndLastClip) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"delete the intro", "p1 t1 "},      {"remove the outro", "p4 "},
        {"mute the outro please", "p4 "},    {"reverse the intro clip", "p1 "},
        {"can you delete the outro", "p4 "}, {"speed up the outro", "p4 "},
        {"delete the ending clip", "p4 "},   {"soften the music", "m1 "},
        {"mute the muisc", "m1 "},           {"remove the clip after this one", "p2 "},
        {"make the tittle red", "t1 "},
    };
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// "everything" said of a part before or after the playhead is that part of the clip in hand, not every clip; and
// "bgm" is the background music.
TEST(EnglishFormsOnAProject, EverythingOfASpanIsThePartAndTheBgmIsTheMusic) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"cut off everything before the playhead", "p1 "},
        {"remove everything before here please", "p1 "},
        {"make the bgm quieter", "m1 "},
        {"bgm lower pls", "m1 "},
        {"mute the bgm", "m1 "},
        {"fade out the bgm", "m1 "},
    };
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// A thing's possessive is the thing ("the music's too loud"), and what the video starts or ends with is at its start
// or end: each changes what its plain request changes.
TEST(EnglishFormsOnAProject, APossessiveAndWhatTheVideoEndsWithChangeWhatThePlainRequestDoes) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"music's too loud", "the music is too loud"},
        {"turn the music's volume down", "turn the music volume down"},
        {"the voiceover's too quiet", "the voiceover is too quiet"},
        {"speed up the second clip's pace", "speed up the second clip"},
        {"end with a fade out", "fade out at the end"},
        {"start with a fade in", "fade in at the start"},
        {"finish with a fade out please", "fade out at the end please"},
    };
    std::string failures;
    for (const auto& [said, plain] : pairs) {
        pasta_project::AskView f, g;
        const std::string want = pasta_project::request_changed(g, plain);
        if (const std::string got = pasta_project::request_changed(f, said); got != want || want.starts_with("nothing"))
            failures += fmt::format("\n  {} -> {} (want {})", said, got, want);
    }
    EXPECT_EQ(failures, "");
}

// A track named by what it holds ("lock the music track") is the track of that clip; with no number and nothing
// in hand the chat asks which. Tracks from the top: text, caps, main, music, voice.
TEST(EnglishFormsOnAProject, ATrackNamedByWhatItHoldsIsThatClipsTrack) {
    struct Row {
        std::string_view request, track;
        bool core::Track::*flag;
    };
    const Row rows[] = {
        {"lock the music track", "music", &core::Track::locked},
        {"hide the title track", "text", &core::Track::hidden},
        {"lock the video track please", "main", &core::Track::locked},
        {"mute the voiceover track", "voice", &core::Track::muted},
        {"can you mute the song track", "music", &core::Track::muted},
    };
    std::string failures;
    for (const Row& row : rows) {
        pasta_project::AskView f;
        pasta_project::request_changed(f, row.request);
        std::string flagged;
        for (const core::Track& t : f.v.project.tracks)
            if (t.*row.flag) flagged += t.id + " ";
        if (flagged != std::string(row.track) + " ")
            failures += fmt::format("\n  {} -> {}(want {})", row.request, flagged, row.track);
    }
    EXPECT_EQ(failures, "");

    pasta_project::AskView f;
    app::clear_selection(f.v);
    EXPECT_EQ(pasta_project::request_changed(f, "lock the video track"),
              "nothing: Which track? For example \u201cmute track 2\u201d (counting from the top).");
}

}  // namespace
}  // namespace chat_english_forms_app_test
