// English requests whose thing is known only from the project (which clip "the voice" or "the text" is),
// typed into the Ask box of a new user's project as a person types them: each changes the clip it means and
// nothing else, or answers with nothing changed where no clip can be meant.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/shell/settings_files.hpp"
#include "app/tests/assistant/pasta_project.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "core/chat/typed_request.hpp"
#include "app/vexel/view/open_project.hpp"

namespace chat_english_forms_app_test {
namespace {

// Each request against the plain request beside it, which must change some clip: both change the same clips.
std::string english_pairs_changed_otherwise(std::span<const std::pair<std::string_view, std::string_view>> pairs) {
    std::string failures;
    for (const auto& [said, plain] : pairs) {
        pasta_project::AskView f, g;
        const std::string want = pasta_project::request_changed(g, plain);
        if (const std::string got = pasta_project::request_changed(f, said); got != want || want.starts_with("nothing"))
            failures += fmt::format("\n  {} -> {} (want {})", said, got, want);
    }
    return failures;
}

// "voice" said alone where its loudness changes is the voice laid over the video, not the piece in hand.
TEST(EnglishFormsOnAProject, TheVoiceWhoseLoudnessChangesIsTheVoiceOver) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view said :
         {"louder voice", "quieter voice", "voice louder", "voice volume down", "make the voice a bit quieter",
          "fade out voice", "fade the voice out", "turn up my voice", "mute my voice", "fade out my voice"})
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
    opstest::put(project_of(f.v), second);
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
    EXPECT_EQ(english_pairs_changed_otherwise(pairs), "");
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
        for (const core::Track& t : project_of(f.v).tracks)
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

// A sentence that only names a thing ("the music.", "look at the second clip.") is what "it" in the next one
// is: the step falls on that thing, not on the clip in hand.
TEST(EnglishFormsOnAProject, AThingNamedInTheSentenceBeforeIsWhatItIs) {
    const std::pair<std::string_view, std::string_view> things[] = {
        {"the music", "m1 "},       {"the song", "m1 "},      {"the voiceover", "v1 "},
        {"the second clip", "p2 "}, {"the last clip", "p4 "},
    };
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [thing, id] : things)
        for (std::string_view lead : {"{}. {}", "look at {}. {}", "{}, {}", "ok so {}? {}"})
            for (std::string_view step : {"mute it", "turn it down please"})
                rows.emplace_back(fmt::format(fmt::runtime(lead), thing, step), id);
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// The whole video is every clip the step works on, each kind of it: muted, its music and voice are too.
TEST(EnglishFormsOnAProject, TheWholeVideoIsEveryClip) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"mute the whole video", "m1 p1 p2 p3 p4 v1 "},
        {"mute the entire video please", "m1 p1 p2 p3 p4 v1 "},
        {"make the whole video black and white", "p1 p2 p3 p4 "},
        {"can you make the entire video black and white", "p1 p2 p3 p4 "},
        {"vintage look on the full video", "p1 p2 p3 p4 "},
    };
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// A sound that covers another ("the music drowns out my voice", "I can't hear myself over the music") is turned
// down; a sound heard too little ("I can barely hear the voiceover") is turned up; words too big or too small are
// their text size. Each changes the thing named and nothing else.
TEST(EnglishFormsOnAProject, WhatCannotBeHeardOrReadChangesTheThingNamed) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"the music drowns me out", "make the music quieter"},
        {"the music is drowning out my voice", "make the music quieter"},
        {"I can't hear myself over the music", "make the music quieter"},
        {"i cant hear the voiceover over the song", "make the song quieter"},
        {"the background music is overpowering", "make the background music quieter"},
        {"the music is louder than my voice", "make the music quieter"},
        {"I can barely hear the voiceover", "make the voiceover louder"},
        {"i can hardly hear this clip", "make this clip louder"},
        {"the voiceover is hard to hear", "make the voiceover louder"},
        {"the title is too big", "make the title smaller"},
        {"the captions are way too small", "make the captions bigger"},
    };
    EXPECT_EQ(english_pairs_changed_otherwise(pairs), "");
}

// The soundtrack and the tune are the music; the music dropped is turned down.
TEST(EnglishFormsOnAProject, TheSoundtrackAndTheTuneAreTheMusic) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"mute the tune", "m1 "},           {"mute the soundtrack please", "m1 "},
        {"fade out the soundtrack", "m1 "}, {"drop the music a bit", "m1 "},
        {"drop the song", "m1 "},           {"lower the soundtrack", "m1 "},
    };
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// A title said with its place alone is put there; a place said first with "one" needs no article.
TEST(EnglishFormsOnAProject, ATitlesPlaceSaidAloneAndAPlaceSaidFirstNameTheirClip) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"title at the bottom", "t1 "},
        {"the title to the top", "t1 "},
        {"last one 2x", "p4 "},
        {"second one, mute it", "p2 "},
    };
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// A sound said with its way alone ("music up", "voiceover down a bit") is turned that way, and no music is added.
TEST(EnglishFormsOnAProject, ASoundSaidWithItsWayAloneIsTurnedThatWay) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"music up", "turn the music up"},
        {"music higher please", "turn the music up please"},
        {"music down a bit", "turn the music down a bit"},
        {"voiceover up", "turn the voiceover up"},
        {"song down", "turn the song down"},
    };
    EXPECT_EQ(english_pairs_changed_otherwise(pairs), "");
}

// A place said last after "the" is that clip ("delete the third"), and a thing that has to go is taken away.
TEST(EnglishFormsOnAProject, APlaceSaidLastAndAThingThatHasToGo) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"delete the third", "p3 "},
        {"mute the last", "p4 "},
        {"speed up the second", "p2 "},
        {"the music has to go", "m1 "},
        {"the second clip needs to go", "p2 "},
        {"the voiceover has to go please", "v1 "},
    };
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// A sound cranked or pumped up with the thing between the verb and its "up" is turned up, as "turn it up" is.
TEST(EnglishFormsOnAProject, ASoundCrankedUpIsTurnedUp) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"crank the music up", "turn the music up"},
        {"crank it up", "turn it up"},
        {"pump the voiceover up a bit", "turn the voiceover up a bit"},
    };
    EXPECT_EQ(english_pairs_changed_otherwise(pairs), "");
}

// A cutting verb whose whole object is a sound or the title takes it away; said with a place it cuts in it.
TEST(EnglishFormsOnAProject, ASoundOrTheTitleCutIsTakenAway) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"cut the voiceover", "v1 "},       {"chop out the background music", "m1 "},
        {"cut the song out please", "m1 "}, {"snip the narration", "v1 "},
        {"cut the music here", "m1 "},
    };
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
    pasta_project::AskView f;
    pasta_project::request_changed(f, "cut the music here");
    EXPECT_EQ(
        std::ranges::count_if(project_of(f.v).clips, [](const auto& c) { return c.second.track_id() == "music"; }), 2);
}

// "It all" and "all of it" are every clip the step works on, each kind of it.
TEST(EnglishFormsOnAProject, ItAllIsEveryClip) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"silence it all", "m1 p1 p2 p3 p4 v1 "},
        {"turn all of it down", "m1 p1 p2 p3 p4 v1 "},
        {"make it all louder please", "m1 p1 p2 p3 p4 v1 "},
        {"make it all black and white", "p1 p2 p3 p4 "},
    };
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// A clip's edge cut off with no place or amount is that edge trimmed, never the clip cut in two.
TEST(EnglishFormsOnAProject, AnEdgeCutOffIsTrimmed) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"chop off the end of this clip", "p1 "},
        {"cut the end off this clip", "p1 "},
        {"lop off the beginning of this clip", "p1 "},
        {"trim off the tail of the clip please", "p1 "},
    };
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
    pasta_project::AskView f;
    pasta_project::request_changed(f, "chop off the end of this clip");
    EXPECT_EQ(project_of(f.v).clips.size(), pasta_project::project().clips.size());
}

// A track named by its sound and said with how loud is that sound turned; it adds no track.
TEST(EnglishFormsOnAProject, ATrackMadeQuieterIsItsSound) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"turn the music track down", "m1 "},
        {"make the voice track quieter", "v1 "},
        {"lower the volume of the music track please", "m1 "},
        {"make the voiceover track louder", "v1 "},
    };
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
    pasta_project::AskView f;
    pasta_project::request_changed(f, "make the audio 1 track softer");
    EXPECT_EQ(project_of(f.v).tracks.size(), pasta_project::project().tracks.size());
}

// Captions asked in each language the captions can hear take that language's code.
TEST(EnglishFormsOnAProject, CaptionsInALanguageTakeItsCode) {
    std::string failures;
    for (std::size_t i = 1; i < app::caption_languages.size(); ++i)
        for (std::string_view frame : {"add {} captions", "{} subtitles please"}) {
            const std::string request = fmt::format(fmt::runtime(frame), app::caption_languages[i].label);
            const core::TypedReading r = core::read_typed_request(request);
            const auto* steps = std::get_if<core::StepsReading>(&r);
            if (steps == nullptr || steps->steps.size() != 1 || steps->steps[0].a != core::ChatAction::Captions ||
                steps->steps[0].s != app::caption_languages[i].code)
                failures += "\n  " + request;
        }
    EXPECT_EQ(failures, "");
}

// A question of the clip in hand, or of how many clips one has, is answered from the project, never by a help answer.
TEST(EnglishFormsOnAProject, AQuestionOfTheClipInHandOrOfWhatOneHasIsAnswered) {
    for (std::string_view asked : {"how long is this clip", "how long is the selected clip?"}) {
        pasta_project::AskView f;
        EXPECT_EQ(pasta_project::request_changed(f, asked), "nothing: This clip is “talk.mp4” (0-8 s), 8 seconds long.")
            << asked;
    }
    for (std::string_view asked : {"how many clips do i have", "how many clips have i got"}) {
        pasta_project::AskView f;
        EXPECT_TRUE(pasta_project::request_changed(f, asked).starts_with("nothing: Your video is 40.0 seconds long"))
            << asked;
    }
}

// A question of the video's frame is answered with the frame it has, whatever the format and rate.
TEST(EnglishFormsOnAProject, AQuestionOfTheFrameSaysTheFrame) {
    const std::vector<core::FrameFormat> formats = {core::FrameFormat::Portrait, core::FrameFormat::Square,
                                                    core::FrameFormat::Feed, core::FrameFormat::Landscape,
                                                    core::FrameFormat::Custom(1280, 544)};
    for (const core::FrameFormat& format : formats)
        for (const std::uint32_t fps : {24u, 60u})
            for (std::string_view asked : {"what resolution is the video", "what format is my video",
                                           "what's the aspect ratio of the project", "what frame rate is the video"}) {
                pasta_project::AskView f;
                project_of(f.v).settings.aspect = format;
                project_of(f.v).settings.fps = fps;
                const auto [w, h] = format.frame_size();
                EXPECT_NE(pasta_project::request_changed(f, asked).find(
                              fmt::format("{} at {}\u00D7{} and {} frames a second", format.label(), w, h, fps)),
                          std::string::npos)
                    << asked << " / " << format.label() << " / " << pasta_project::request_changed(f, asked);
            }
}

// What a narration made from typed words says is told with it, as a title's words are; an amount from an edge of the
// clip in hand trims that clip.
TEST(EnglishFormsOnAProject, ANarrationSaysItsWordsAndAnAmountFromThisClipsEdgeTrimsIt) {
    pasta_project::AskView f;
    EXPECT_EQ(pasta_project::request_changed(f, "what does the voiceover say"),
              "nothing: The voice-over is \u201cNarration 1\u201d (0.9-2.1 s), 1.2 seconds long. It says \u201cPasta "
              "tonight\u201d.");
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"trim 2 seconds from the end of this clip", "p1 "},
        {"cut a second from the start of this one please", "p1 "},
    };
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// A thing taken from the clip is not the clip deleted; the clip itself taken from the timeline is.
TEST(EnglishFormsOnAProject, AThingTakenFromTheClipIsNotTheClip) {
    for (std::string_view asked : {"remove the watermark from the clip", "get rid of the logo from this clip"}) {
        pasta_project::AskView f;
        EXPECT_TRUE(pasta_project::request_changed(f, asked).starts_with("nothing")) << asked;
    }
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"delete this clip from the timeline", "p1 t1 "},
        {"remove the second clip from the video", "p2 "},
    };
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// What the captions say is told by their lines' words, and what the whole holds is the video's contents.
TEST(EnglishFormsOnAProject, WhatTheCaptionsSayAndWhatTheWholeHolds) {
    pasta_project::AskView f;
    EXPECT_EQ(pasta_project::request_changed(f, "what do the captions say"),
              "nothing: The captions are 4 lines (0-36.7 s), 36.7 seconds in all. They say \u201cline 1\u201d, "
              "\u201cline 2\u201d, \u201cline 3\u201d and 1 more.");
    for (std::string_view asked :
         {"what's on the timeline", "what is in this project", "how long is the whole thing"}) {
        pasta_project::AskView g;
        EXPECT_TRUE(pasta_project::request_changed(g, asked).starts_with("nothing: Your video is 40.0 seconds long"))
            << asked;
    }
}

}  // namespace
}  // namespace chat_english_forms_app_test
