// English requests in the forms an everyday editor types them, written here apart from the reader's tables:
// each reads as the plain request it means, or goes to the writer where the reading cannot be sure, and never
// as another thing than asked.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/chat.hpp"
#include "core/chat/length_change.hpp"
#include "core/chat/typed_request.hpp"
#include "core/chat_rules.hpp"

namespace chat_english_forms_test {
namespace {

using namespace core;

std::string english_steps(std::string_view request) {
    const TypedReading r = read_typed_request(request);
    if (const auto* change = std::get_if<LengthChange>(&r))
        return change->edge == TrimEdge::Start ? "trim_start() " : "trim_end() ";
    if (const auto* edit = std::get_if<RangedEdit>(&r))
        return fmt::format("{}({}) ", chat_action_name(edit->step.a), edit->step.s);
    const auto* steps = std::get_if<StepsReading>(&r);
    if (steps == nullptr) return "(no steps)";
    std::string out;
    for (const ChatStep& s : steps->steps)
        out += fmt::format("{}({}{}) ", chat_action_name(s.a), s.v ? format_step_number(*s.v) : "", s.s);
    return out.empty() ? "(no steps)" : out;
}

// Each request in each frame against the steps it must read as ("(no steps)": left to the writer).
std::string english_read_otherwise(std::span<const std::pair<std::string_view, std::string_view>> rows,
                                   std::initializer_list<std::string_view> frames) {
    std::string failures;
    for (const auto& [said, want] : rows)
        for (std::string_view frame : frames) {
            const std::string request = fmt::format(fmt::runtime(frame), said);
            if (const std::string got = english_steps(request); got != want)
                failures += fmt::format("\n  {} -> {} (want {})", request, got, want);
        }
    return failures;
}

// Each name in each frame against the steps the name makes of `want` ("transition({}) ").
std::string english_names_read_otherwise(std::initializer_list<std::string_view> names, std::string_view want,
                                         std::initializer_list<std::string_view> frames) {
    std::string failures;
    for (std::string_view name : names)
        for (std::string_view frame : frames) {
            const std::string request = fmt::format(fmt::runtime(frame), name);
            const std::string steps = fmt::format(fmt::runtime(want), name);
            if (const std::string got = english_steps(request); got != steps)
                failures += fmt::format("\n  {} -> {} (want {})", request, got, steps);
        }
    return failures;
}

// Each request in each frame against the plain request beside it, which must read as some steps.
std::string english_pairs_read_otherwise(std::span<const std::pair<std::string_view, std::string_view>> pairs,
                                         std::initializer_list<std::string_view> frames) {
    std::string failures;
    for (const auto& [said, plain] : pairs)
        for (std::string_view frame : frames) {
            const std::string want = english_steps(fmt::format(fmt::runtime(frame), plain));
            const std::string request = fmt::format(fmt::runtime(frame), said);
            if (const std::string got = english_steps(request); got != want || want == "(no steps)")
                failures += fmt::format("\n  {} -> {} (want {})", request, got, want);
        }
    return failures;
}

// A thing done on each beat of the music ("a flash on the beat") is no step done once over the clip, and the
// music named only as the beat's is not added; the cuts on the beat are still the beat cut.
TEST(EnglishForms, AThingDoneOnEachBeatIsNoStepDoneOnceAndAddsNoMusic) {
    std::string failures;
    for (std::string_view thing : {"a flash", "a zoom", "a shake", "a glitch", "a little bounce", "flashes"})
        for (std::string_view beat : {"on the beat of the music", "on every beat", "to the beat of the song",
                                      "on each beat of the music", "on the beats"})
            for (std::string_view frame : {"add {} {}", "can you add {} {}", "put {} {} pls"}) {
                const std::string request = fmt::format(fmt::runtime(frame), thing, beat);
                if (const std::string got = english_steps(request); got != "(no steps)")
                    failures += fmt::format("\n  {} -> {}", request, got);
            }
    const std::pair<std::string_view, std::string_view> still[] = {
        {"cut the video on the beat of the music", "beat_cut() "},
        {"add some music", "music() "},
    };
    failures += english_read_otherwise(still, {"{}", "please {}"});
    EXPECT_EQ(failures, "");
}

// Words that only say where on the screen are no words to write ("add the words at the bottom" asks where, not
// what; the text put there is the title moved); words written with no place are the words themselves ("write
// hello"), unless they name a thing.
TEST(EnglishForms, WordsWrittenAreTheWordsSaidNeverOnlyTheirPlace) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"add the words at the bottom", "(no steps)"},
        {"put the text at the top", "set(15text-position) "},
        {"add the words in the middle of the screen", "(no steps)"},
        {"add the text in the top left corner", "(no steps)"},
        {"write hello", "text(hello) "},
        {"write big sale", "text(big sale) "},
        {"write thanks for watching", "text(thanks for watching) "},
        {"write Follow for more", "text(Follow for more) "},
        {"write a script", "(no steps)"},
        {"write it down", "(no steps)"},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "please {}", "can you {}"}), "");
}

// The film look called a mode is the cinematic mode with its bars, not the look alone; the last change taken
// away is undone.
TEST(EnglishForms, ThingsCalledByTheirEveryDayNamesReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"cinematic mode", "cinematic() "},
        {"turn on cinematic mode", "cinematic() "},
        {"movie mode", "cinematic() "},
        {"put it in film mode", "cinematic() "},
        {"remove the last change", "undo() "},
        {"delete the last edit", "undo() "},
        {"remove the previous change", "undo() "},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "please {}", "can you {}", "{} pls"}), "");
}

// A verb at the head typed with a letter left out, doubled or swapped reads as the verb spelled right.
TEST(EnglishForms, AVerbMistypedByALetterReadsAsTheVerb) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"splt here", "split here"},
        {"spilt it here", "split it here"},
        {"slpit this clip here", "split this clip here"},
        {"spllit here", "split here"},
        {"cutt here", "cut here"},
        {"dlete this clip", "delete this clip"},
        {"delet this", "delete this"},
        {"deleet the second clip", "delete the second clip"},
        {"delte this one", "delete this one"},
        {"revrse this clip", "reverse this clip"},
        {"reveres this clip", "reverse this clip"},
        {"mutte the music", "mute the music"},
        {"freze this frame", "freeze this frame"},
        {"duplcate this clip", "duplicate this clip"},
        {"udno", "undo"},
        {"lowr the music", "lower the music"},
        {"rasie the volume of clip 2", "raise the volume of clip 2"},
        {"redcue the music volume", "reduce the music volume"},
        {"decrese the volume of the voiceover", "decrease the volume of the voiceover"},
    };
    std::string failures = english_pairs_read_otherwise(pairs, {"{}", "please {}", "{} pls"});
    EXPECT_EQ(failures, "");
}

// The part from the clip's start to the playhead, or from the playhead to its end, cut away is the trim of
// that edge, where it went to the writer; said of everything, it is no edge of the clip in hand.
TEST(EnglishForms, APartFromAnEdgeToThePlayheadCutAwayIsTheTrimOfThatEdge) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"cut from the start to here", "trim_start() "},
        {"delete from the beginning up to here", "trim_start() "},
        {"cut out from the start until here", "trim_start() "},
        {"remove from the beginning till the playhead", "trim_start() "},
        {"cut from here to the end", "trim_end() "},
        {"delete from here till the end", "trim_end() "},
        {"get rid of it from the playhead to the end", "trim_end() "},
        {"remove everything from the start to here", "(no steps)"},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "please {}", "can you {}"}), "");
}

// Amounts said in other words: a quarter of the speed, a fade by its colour, a size or a turn said with the
// clip before the amount (no clip number 90).
TEST(EnglishForms, AmountsSaidInOtherWordsReadAsTheirValue) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"quarter speed", "speed(0.25) "},
        {"play it at quarter speed", "speed(0.25) "},
        {"fade to black", "fade_out() "},
        {"fade in from black", "fade_in() "},
        {"set the size to 150 percent", "set(150size) "},
        {"size 150%", "set(150size) "},
        {"rotate this clip 90 degrees", "set(90rotation) "},
        {"rotate the clip 180 degrees", "set(180rotation) "},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "please {}", "{} pls"}), "");
}

// What a text says is its words, never a request of its own; words after a colon are all the words read out.
TEST(EnglishForms, WhatATextSaysIsItsWordsNeverARequest) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"add text that says Follow me", "text(Follow me) "},
        {"add a title that says Keep me in the loop", "text(Keep me in the loop) "},
        {"add text saying Make it brighter", "text(Make it brighter) "},
        {"read this out: Hello there", "narrate(Hello there) "},
        {"say this out loud: Welcome back", "narrate(Welcome back) "},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "please {}"}), "");
}

// Words in quotes are words to show, never the request's own, whatever verb puts them on the picture: each request
// either shows the quoted words or is left to the writer, never read as what the words say.
TEST(EnglishForms, QuotedWordsAreNeverReadAsTheRequest) {
    std::string failures;
    for (std::string_view verb : {"stick", "slap", "pop", "stamp", "throw", "drop"})
        for (std::string_view words : {"follow me", "mute it", "slow down", "delete this", "zoom in", "fade out"})
            for (std::string_view frame : {"{} the text \"{}\" on it", "{} \"{}\" on the video"}) {
                const std::string request = fmt::format(fmt::runtime(frame), verb, words);
                const std::string got = english_steps(request);
                if (got != "(no steps)" && got != fmt::format("text({}) ", words))
                    failures += fmt::format("\n  {} -> {}", request, got);
            }
    EXPECT_EQ(failures, "");
}

// Other everyday ways to ask read as the plain request: a thing said alone by its name of two words, a verb
// people use for another ("rewind to the beginning", "stop the music", "drop the volume"), a frame's shape said
// with "by", a thing said to be gone ("no filter"), the sound fixed or cleaned, and hurry words.
TEST(EnglishForms, EverydayWaysToAskReadAsThePlainRequest) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"brand kit", "apply the brand kit"},
        {"chapter markers", "add chapter markers"},
        {"podcast", "open the podcast maker"},
        {"rewind to the beginning", "go to the beginning"},
        {"rewind back to the start", "go to the start"},
        {"stop the music", "mute the music"},
        {"drop the music volume", "lower the music volume"},
        {"make it 16 by 9", "make it 16:9"},
        {"9 by 16 please", "9:16 please"},
        {"add a cross dissolve", "add a dissolve"},
        {"no filter", "remove the filter"},
        {"no transition on this clip", "remove the transition on this clip"},
        {"clean the sound", "clean up the audio"},
        {"fix the audio", "clean up the audio"},
        {"there's too much background noise", "remove background noise"},
        {"mute the music asap", "mute the music"},
        {"captions already", "captions"},
        {"flip it upside down", "turn it upside down"},
        {"export full hd", "export in 1080p"},
        {"50% opacity", "opacity 50"},
        {"chromakey", "chroma key"},
        {"bnw", "black and white"},
        {"kill the second clip", "delete the second clip"},
        {"add \"Sale\"", "add the text Sale"},
        {"put the word Wow on screen", "put the text Wow on screen"},
        {"soften the music", "lower the music"},
        {"hush the song", "lower the song"},
        {"click the third clip", "select the third clip"},
        {"highlight the first clip", "select the first clip"},
        {"put the playhead at 10 seconds", "go to 10 seconds"},
        {"bookmark this spot", "mark this spot"},
        {"marker at 12 seconds", "add a marker at 12 seconds"},
        {"make the background out of focus", "make the background blurry"},
    };
    std::string failures = english_pairs_read_otherwise(pairs, {"{}", "please {}"});
    EXPECT_EQ(failures, "");
}

// Short forms and slips of the editor's nouns ("captoins", "vol", "cc", "9x16"), thanks and wishes around a
// request read as the plain request; asking whether there is a way is asking how, and a way of moving said
// before a thing alone or words with their colour are more than one plain step: the writer's.
TEST(EnglishForms, ShortFormsAndSlipsOfTheEditorsNounsReadAsThePlainRequest) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"add captoins", "add captions"},
        {"add subtitels", "add subtitles"},
        {"mute the muisc", "mute the music"},
        {"lower the msuic", "lower the music"},
        {"make the tittle red", "make the title red"},
        {"reverse the vidoe", "reverse the video"},
        {"make it 9x16", "make it 9:16"},
        {"x2 speed", "2x speed"},
        {"add cc", "add captions"},
        {"deshake the video", "stabilize the video"},
        {"music vol down", "music volume down"},
        {"dup this clip", "duplicate this clip"},
        {"i'd love some captions", "add some captions"},
        {"split here, thank you", "split here"},
        {"would you mind adding captions", "add captions"},
        {"would you mind cutting it here", "cut it here"},
        {"do you mind muting the music", "mute the music"},
        {"mind making it black and white?", "make it black and white"},
    };
    std::string failures = english_pairs_read_otherwise(pairs, {"{}", "please {}"});
    for (std::string_view asked : {"is there a way to add music", "is there any way to blur my face?"})
        if (!std::holds_alternative<HelpReading>(read_typed_request(asked)))
            failures += fmt::format("\n  {} -> {} (want a help answer)", asked, english_steps(asked));
    for (std::string_view more : {"bouncing captions", "spinning title", "add text Hello in yellow"})
        if (const std::string got = english_steps(more); got != "(no steps)")
            failures += fmt::format("\n  {} -> {} (want the writer)", more, got);
    EXPECT_EQ(failures, "");
}

// One setting changed both ways in one request is said of two things ("the music quieter and the voice louder"):
// a step for each, each on the thing its own clause names, or the writer's where a thing is not read for sure. Changed
// the same way twice of one thing, or of none, it is one step; the same way of two things, a step for each.
TEST(EnglishForms, ASettingChangedOfTwoThingsIsAStepOnEach) {
    const std::pair<std::string_view, std::string_view> ways[] = {
        {"quieter", "louder"}, {"louder", "softer"}, {"faster", "slower"}, {"brighter", "darker"}};
    const std::pair<std::string_view, std::string_view> things[] = {
        {"the music", "the voice"}, {"the first clip", "the last clip"}, {"the music", "the voiceover"}};
    const auto steps_in = [](const std::string& got) {
        std::size_t n = 0;
        for (std::size_t at = got.find(") "); at != std::string::npos; at = got.find(") ", at + 1)) ++n;
        return got == "(no steps)" ? 0 : n;
    };
    std::string failures;
    for (const auto& [one, other] : ways)
        for (const auto& [first, second] : things)
            for (std::string_view frame : {"make {} {} and {} {}", "{} {}, {} {}", "{} {} and {} {} please"}) {
                const std::string request = fmt::format(fmt::runtime(frame), first, one, second, other);
                const std::vector<ClipReference> named = read_clause_references(request);
                // Where a thing is not read for sure ("the voice" may be the speech in a clip) it is the writer's;
                // never one step for both.
                const std::string got = english_steps(request);
                if (steps_in(got) == 0) continue;
                if (steps_in(got) != 2 || named.size() != 2 || named[0] == named[1])
                    failures += fmt::format("\n  {} -> {} (want a step on each, or the writer)", request, got);
            }
    if (const std::string got = english_steps("make the music quieter and the voice quieter"); steps_in(got) != 2)
        failures += fmt::format("\n  make the music quieter and the voice quieter -> {} (want a step on each)", got);
    for (std::string_view request : {"speed up 2x, speed up 3x", "make it brighter and brighter"})
        if (const std::string got = english_steps(request); steps_in(got) != 1)
            failures += fmt::format("\n  {} -> {} (want one step)", request, got);
    EXPECT_EQ(failures, "");
}

// A length said as a bound the video must keep within ("shorter than 20 seconds", "so it fits 30 seconds") is
// the length it ends at, as "shorter to 20 seconds" is; said after a comma it is at least never that much taken
// off the end.
TEST(EnglishForms, AShorterVideoWithinABoundIsThatLong) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"make the video shorter so it fits 30 seconds", "make the video shorter to 30 seconds"},
        {"make my video shorter than 20 seconds", "make my video shorter to 20 seconds"},
        {"make it shorter to fit 15 seconds", "make it shorter to 15 seconds"},
        {"shorten the video below 50 seconds", "shorten the video to 50 seconds"},
        {"make it shorter within 45 seconds", "make it shorter to 45 seconds"},
    };
    std::string failures = english_pairs_read_otherwise(pairs, {"{}", "please {}", "can you {}"});
    for (std::string_view request : {"make it shorter, under 60 seconds", "make it shorter, within 45 seconds"})
        if (const std::string got = english_steps(request); got.starts_with("trim"))
            failures += fmt::format("\n  {} -> {} (want the length set or the writer)", request, got);
    EXPECT_EQ(failures, "");
}

// A name said of going into the next clip ("glitch into the next clip") is the transition of that name, though
// an effect or a movement has the name too.
TEST(EnglishForms, ANameSaidIntoTheNextClipIsThatTransition) {
    EXPECT_EQ(english_names_read_otherwise(
                  {"glitch", "zoom", "spin", "slide", "fade"}, "transition({}) ",
                  {"{} into the next clip", "add a {} into the next shot", "can you {} into the next clip please"}),
              "");
}

// The rest of the clip from the playhead is its end trimmed; the rest of the video, or everything after the
// playhead, reaches past the clip in hand on every track, which no trim of it is: left to the writer.
TEST(EnglishForms, TheRestOfTheClipIsItsEndAndEverythingAfterHereIsNoTrim) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"remove the rest of the clip from here", "trim_end() "},
        {"delete the rest of this clip from here", "trim_end() "},
        {"cut the rest of the shot from the playhead", "trim_end() "},
        {"delete everything after here", "(no steps)"},
        {"remove everything after the playhead", "(no steps)"},
        {"get rid of everything after the cursor", "(no steps)"},
        {"cut all after here", "(no steps)"},
        {"delete the rest of the video from here", "(no steps)"},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "{} please", "can you {}"}), "");
}

// A share said with its minus ("music volume -50%") is taken off the loudness the sound has, never a volume
// below nothing.
TEST(EnglishForms, AShareWithItsMinusLowersTheVolumeBySoMuch) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"music volume -50%", "volume(50relative) "},
        {"song volume -20%", "volume(80relative) "},
        {"voiceover -30 percent", "volume(70relative) "},
        {"audio -100%", "volume(0relative) "},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "{} pls"}), "");
}

// How a thing is said with a word of much ("it's so loud", "the music is super loud", "its way too fast") is too
// much of it, and asks for the other way as the plain complaint does; said as a wish ("make it so loud") it is none.
TEST(EnglishForms, AComplaintWithAWordOfMuchAsksTheOtherWay) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"its so loud", "it is too loud"},
        {"it's sooo loud", "it is too loud"},
        {"the music is super loud", "the music is too loud"},
        {"it's way too fast", "this is too fast"},
        {"its really slow", "this is too slow"},
        {"this clip is extremely dark", "this clip is too dark"},
    };
    EXPECT_EQ(english_pairs_read_otherwise(pairs, {"{}", "{} ugh", "hmm {}"}), "");
    const std::pair<std::string_view, std::string_view> wishes[] = {{"make it so loud", "(no steps)"}};
    EXPECT_EQ(english_read_otherwise(wishes, {"{}"}), "");
}

// A number said in words is the number wherever a step takes one: the playhead sent to "ten seconds", the video cut
// to a length, a sound set to a bare share, a span kept with "keep" at the head; a span the video is trimmed to is
// kept, no length.
TEST(EnglishForms, NumbersAndSpansInEverydayFramesAreTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"jump to ten seconds", "go_to(10) "},
        {"skip to twenty seconds", "go_to(20) "},
        {"move the playhead to five seconds", "go_to(5) "},
        {"trim the video to 45 seconds", "shorten(45) "},
        {"cut my video down to 30 seconds", "shorten(30) "},
        {"trim the video to just 0:10-0:25", "keep_range(10-25) "},
        {"set the music to 50", "volume(50) "},
        {"put the voiceover to 80", "volume(80) "},
        {"keep 10 to 20 seconds", "keep_range(10-20) "},
        {"keep 5 to 15 seconds", "keep_range(5-15) "},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "{} please", "can you {}"}), "");
}

// An undo said with a word of dismay ("oops", "whoops", "nvm") is the undo.
TEST(EnglishForms, AnUndoSaidWithAWordOfDismayIsTheUndo) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"oops undo", "undo() "}, {"whoops undo that", "undo() "}, {"nvm undo it", "undo() "},
        {"ugh undo", "undo() "},  {"undo lol", "undo() "},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "{} pls"}), "");
}

// Said of how a thing is ("the transition is weird", "the second caption says the wrong word"), asked whether it
// should be done ("should i add music"), done only while something happens ("only when i talk"), or "off" as in
// wrong: none is the edit, so each goes to the writer; the requests beside them still read as their steps.
TEST(EnglishForms, HowAThingIsWhetherToDoItAndWhileSomethingHappensAreNoEdit) {
    std::string failures;
    for (std::string_view said :
         {"the transition is weird", "the video looks vintage", "the second caption says the wrong word",
          "this title reads wrong", "should i add music", "should we put captions on this", "does this need captions",
          "do i need a transition here", "would black and white look better", "will it look good in black and white",
          "lower the music only when i talk", "mute the music while i speak", "mute everything except when i speak",
          "something is off with the audio", "the sound seems off"})
        for (std::string_view frame : {"{}", "{}?", "hmm {}"}) {
            const std::string request = fmt::format(fmt::runtime(frame), said);
            if (const std::string got = english_steps(request); got != "(no steps)")
                failures += fmt::format("\n  {} -> {}", request, got);
        }
    const std::pair<std::string_view, std::string_view> still[] = {
        {"would you mute the music", "mute() "}, {"the video is too dark", "set(20exposure relative) "},
        {"turn the sound off", "mute() "},       {"the video is boring, add some music", "music() "},
        {"add a transition", "transition() "},
    };
    failures += english_read_otherwise(still, {"{}", "{} please"});
    EXPECT_EQ(failures, "");
}

// "three quarters", "3 quarter speed", "तीन चौथाई": a count of a share is that many of it, read as the same level said
// in digits; never the count alone (volume 3 %) nor the share alone (quarter speed).
TEST(EnglishForms, ACountOfAShareIsThatManyOfIt) {
    struct Share {
        std::string_view name;
        int whole;
    };
    static constexpr Share shares[] = {{"quarter", 4}, {"fifth", 5}, {"eighth", 8}, {"tenth", 10}};
    static constexpr std::string_view counts[] = {"two", "three", "four", "five", "six", "seven", "eight", "nine"};
    std::string failures;
    const auto against = [&](const std::string& said, const std::string& plain) {
        if (const std::string got = english_steps(said), want = english_steps(plain);
            got != want || want == "(no steps)")
            failures += fmt::format("\n  {} -> {} (want {})", said, got, want);
    };
    for (const Share& share : shares)
        for (int n = 2; n < share.whole; ++n) {
            const double k = static_cast<double>(n) / share.whole;
            const std::string percent = format_step_number(100 * k), times = format_step_number(k);
            for (const std::string& count : {std::string(counts[n - 2]), std::to_string(n)})
                for (const std::string& part : {std::string(share.name), std::string(share.name) + "s"}) {
                    const std::string said = count + " " + part;
                    against("set the music volume to " + said, "set the music volume to " + percent + "%");
                    against("turn the voiceover down to " + said, "turn the voiceover down to " + percent + "%");
                    against("play clip 2 at " + said + " speed", "play clip 2 at " + times + "x speed");
                }
        }
    // Hindi says the count before "चौथाई" with no word of level between: म्यूज़िक की आवाज़ तीन चौथाई कर दो.
    for (const auto& [count, n] : {std::pair<std::string_view, int>{"\u0924\u0940\u0928", 3}}) {
        const std::string said = std::string(count) + " \u091A\u094C\u0925\u093E\u0908";
        const std::string percent = format_step_number(25.0 * n), times = format_step_number(0.25 * n);
        const std::string volume =
            "\u092E\u094D\u092F\u0942\u091C\u093C\u093F\u0915 \u0915\u0940 "
            "\u0906\u0935\u093E\u091C\u093C ";
        const std::string second_clip = "\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A ";
        const std::string on_play = " \u0938\u094D\u092A\u0940\u0921 \u092A\u0930 \u091A\u0932\u093E\u0913";
        against(volume + said + " \u0915\u0930 \u0926\u094B", volume + percent + "% \u0915\u0930 \u0926\u094B");
        against(second_clip + said + on_play, second_clip + times + "x" + on_play);
    }
    EXPECT_EQ(failures, "");
    // The share alone keeps its own value, and a clip's number before a share is still its place.
    EXPECT_EQ(english_steps("play it at quarter speed"), "speed(0.25) ");
    EXPECT_EQ(english_steps("set the music volume to a quarter"), "volume(25) ");
    EXPECT_EQ(english_steps("play clip 3 quarter speed"), "speed(0.25) ");
}

// A count said in words to ninety-nine before a unit of time ("forty five seconds", "twelve seconds") is that
// number in every step that takes a time, never the last word of it alone.
TEST(EnglishForms, ACountInWordsBeforeAUnitIsItsNumber) {
    struct Count {
        std::string_view words;
        int n;
    };
    const Count counts[] = {{"forty five", 45},  {"twelve", 12}, {"seventeen", 17},
                            {"twenty five", 25}, {"fifty", 50},  {"sixty", 60}};
    std::string failures;
    for (const Count& c : counts)
        for (std::string_view frame : {"make it {} seconds", "split at {} seconds", "go to {} seconds",
                                       "add a marker at {} seconds", "cut the first {} seconds"}) {
            const std::string words = fmt::format(fmt::runtime(frame), c.words);
            const std::string digits = fmt::format(fmt::runtime(frame), c.n);
            if (const std::string got = english_steps(words), want = english_steps(digits);
                got != want || want == "(no steps)")
                failures += fmt::format("\n  {} -> {} (want {})", words, got, want);
        }
    EXPECT_EQ(failures, "");
}

// A "no" or "sorry" said first, apart from the request, takes back the last answer: what follows it is read as said
// alone, the steps a "no" guards aside. Rewound to a time is the playhead taken there; split in the middle is in half.
TEST(EnglishForms, ACorrectionSaidFirstLeavesTheRequestAfterIt) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"no, mute the music", "mute the music"},
        {"no wait, mute the second clip", "mute the second clip"},
        {"sorry, make it black and white", "make it black and white"},
        {"nope. speed it up", "speed it up"},
        {"rewind to 0", "go to 0 seconds"},
        {"rewind to 12 seconds", "go to 12 seconds"},
        {"split it in the middle", "split it in half"},
        {"cut this down the middle", "cut this in half"},
    };
    EXPECT_EQ(english_pairs_read_otherwise(pairs, {"{}", "{} please"}), "");
    // "ok" only begins a request; a "no" before a thing is that thing not wanted ("no music please" takes the music
    // away, never adds it), and a "no" said first before a step that cannot be taken back by a look ("no, delete the
    // second clip") may refuse: the writer reads those.
    const std::pair<std::string_view, std::string_view> rows[] = {{"ok, mute the music", "mute() "},
                                                                  {"no music please", "delete() "},
                                                                  {"no, delete the second clip", "(no steps)"}};
    EXPECT_EQ(english_read_otherwise(rows, {"{}"}), "");
}

// Too much of a setting ("too saturated", "too much contrast", "too warm") asks for less of it, black and white in
// its short spellings is the look, and a clause that only says the person is done adds nothing to the next.
TEST(EnglishForms, TooMuchOfASettingShortSpellingsAndDoneSaidFirst) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"its too saturated", "make it less saturated"},
        {"too much contrast", "less contrast"},
        {"the video is too warm", "make it cooler"},
        {"its too cold", "make it warmer"},
        {"b/w", "black and white"},
        {"black n white", "black and white"},
        {"im done, export it", "export it"},
        {"ok perfect, add captions", "add captions"},
    };
    EXPECT_EQ(english_pairs_read_otherwise(pairs, {"{}", "{} pls"}), "");
    // A title or the captions centred are put in the middle.
    const std::pair<std::string_view, std::string_view> centred[] = {{"centre the title", "set(50text-position) "},
                                                                     {"center the captions", "set(50text-position) "}};
    EXPECT_EQ(english_read_otherwise(centred, {"{}", "{} please"}), "");
}

// Words to be said "out loud" said last are the words before it, and a time said as so far in ("3 seconds in") is
// that time.
TEST(EnglishForms, OutLoudSaidLastAndATimeSoFarInAreRead) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"say welcome to my channel out loud", "narrate(welcome to my channel) "},
        {"read thanks for watching aloud", "narrate(thanks for watching) "},
        {"split 3 seconds in", "split_at(3) "},
        {"cut 5 seconds in", "split_at(5) "},
        {"add a marker 10 seconds in", "marker(10) "},
        {"fade in 2 seconds", "fade_in(2) "},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "{}."}), "");
}

// A time with its half ("a minute and a half", "half a minute") is one time, not two clauses joined by "and".
TEST(EnglishForms, ATimeWithItsHalfIsOneTime) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"go to a minute and a half", "go_to(90) "},
        {"jump to one and a half minutes", "go_to(90) "},
        {"make the video a minute and a half", "shorten(90) "},
        {"make it half a minute", "shorten(30) "},
        {"make it two and a half minutes long", "shorten(150) "},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "{} please"}), "");
}

// A share of the loudness said with its way or its sign is a change by it; one said with a level to reach is that
// level.
TEST(EnglishForms, AShareSaidWithItsWayIsAChangeByIt) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"music volume +20%", "turn the music up by 20%"},
        {"music volume down 20%", "turn the music down by 20%"},
        {"voiceover volume up 15 percent", "turn the voiceover up by 15 percent"},
        {"song +10%", "turn the song up by 10%"},
        {"lower the music 40%", "turn the music down by 40%"},
    };
    EXPECT_EQ(english_pairs_read_otherwise(pairs, {"{}", "{} please"}), "");
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"bring the music volume down to 30%", "volume(30) "},
        {"turn the music up to 80 percent", "volume(80) "},
        // Asked for less or more of a sound, it is never the sound added.
        {"less music", "(no steps)"},
        {"more music", "(no steps)"},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}"}), "");
}

// Words put at a place on the screen move there; no new words are made.
TEST(EnglishForms, WordsPutAtAPlaceMoveThere) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"put the captions at the bottom", "move the captions to the bottom"},
        {"put the captions at the top", "move the captions to the top"},
        {"put the title in the middle", "move the title to the middle"},
    };
    EXPECT_EQ(english_pairs_read_otherwise(pairs, {"{}", "{} please"}), "");
}

// Words to write on the picture are its words, however much they sound like a request of their own.
TEST(EnglishForms, WordsToWriteAreTheWordsEvenWhenTheyNameAStep) {
    EXPECT_EQ(english_names_read_otherwise({"follow me", "face the music", "add music", "speed up", "black and white",
                                            "cut to the chase", "keep your face in frame"},
                                           "text({}) ",
                                           {"write \"{}\" on the video", "put \"{}\" on the screen",
                                            "add the text \"{}\"", "write {} on the screen"}),
              "");
}

// A clip cut or trimmed to a length is made that long: each reads as the length change its plain request says.
TEST(EnglishForms, AClipCutToALengthIsThatLong) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"trim clip 2 to 5 seconds", "make clip 2 5 seconds long"},
        {"cut the first clip down to 3 seconds", "make the first clip 3 seconds long"},
        {"chop the third clip to 2 seconds", "make the third clip 2 seconds long"},
        {"trim the last clip down to 4s", "make the last clip 4 seconds long"},
    };
    std::string failures;
    for (const auto& [said, plain] : pairs) {
        const TypedReading want = read_typed_request(plain), got = read_typed_request(said);
        const auto* w = std::get_if<LengthChange>(&want);
        const auto* g = std::get_if<LengthChange>(&got);
        if (w == nullptr || g == nullptr || !(*w == *g))
            failures += fmt::format("\n  {} -> {} (want {})", said, english_steps(said), english_steps(plain));
    }
    EXPECT_EQ(failures, "");
}

// A thing switched off is never the thing added: the captions are taken off, a sound muted.
TEST(EnglishForms, AThingSwitchedOffIsNeverAdded) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"captions off", "delete() "},
        {"subtitles off", "delete() "},
        {"music off", "mute() "},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "{} please"}), "");
}

// The volume halved is half as loud, as the volume in half is.
TEST(EnglishForms, TheVolumeHalvedIsHalfAsLoud) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"halve the volume", "cut the volume in half"},
        {"halve the music volume", "cut the music volume in half"},
        {"halve the volume of clip 2", "cut the volume of clip 2 in half"},
    };
    EXPECT_EQ(english_pairs_read_otherwise(pairs, {"{}", "{} please"}), "");
}

// A change thrown away is the last change undone, said with "that" or the change itself; after such a verb "this"
// or a clip is the clip in hand, and an undo denied is none.
TEST(EnglishForms, AChangeThrownAwayIsUndone) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"scratch that", "undo() "},        {"cancel that", "undo() "},           {"forget the last edit", "undo() "},
        {"discard that change", "undo() "}, {"never mind, undo that", "undo() "}, {"undo what you just did", "undo() "},
        {"redo what i undid", "redo() "},   {"scrap this clip", "delete() "},     {"dont undo that", "(no steps)"},
    };
    EXPECT_EQ(english_read_otherwise(rows, {"{}", "{} please", "ok {}"}), "");
}

// An amount said in words before its unit ("twenty percent", "four times") is its number.
TEST(EnglishForms, AnAmountInWordsIsItsNumber) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"bring the music down to twenty percent", "bring the music down to 20 percent"},
        {"speed it up four times", "speed it up 4 times"},
        {"crop fifteen percent off the right", "crop 15 percent off the right"},
        {"set the volume to forty five percent", "set the volume to 45 percent"},
        {"make clip 2 three times faster", "make clip 2 3 times faster"},
    };
    EXPECT_EQ(english_pairs_read_otherwise(pairs, {"{}", "{} please"}), "");
}

// A zoom's place may follow its verb with no "on"; a clip looped is repeated.
TEST(EnglishForms, AZoomsPlaceRightAfterItsVerbAndALoopedClip) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"punch in bottom right", "zoom in on the bottom right"},
        {"zoom in top left", "zoom in on the top left"},
        {"punch in left side", "zoom in on the left side"},
        {"zoom in at the top", "zoom in on the top"},
        {"loop this clip", "repeat this clip"},
        {"loop the third clip", "repeat the third clip"},
    };
    EXPECT_EQ(english_pairs_read_otherwise(pairs, {"{}", "can you {}"}), "");
}

// A clause that names no thing after one that named the title or the captions is of that text: bigger is its size.
TEST(EnglishForms, AClauseAfterTheTitleIsOfTheTitle) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"make the title red and bigger", "make the title red and make the title bigger"},
        {"make the captions yellow and smaller", "make the captions yellow and make the captions smaller"},
        {"give the title an outline, then make it bigger", "give the title an outline, then make the title bigger"},
    };
    EXPECT_EQ(english_pairs_read_otherwise(pairs, {"{}", "{} please"}), "");
}

}  // namespace
// A question asks and edits nothing, whatever place, time or setting of a thing it names: "what's the text at the top"
// moves no text. (A suggestion's head and a request said after the question are read apart.)
TEST(EnglishForms, AQuestionEditsNothingWhateverItNames) {
    const std::vector<std::string> things = {
        "the text at the top",     "the title in the middle",   "the music at the end",
        "the clip at 10 seconds",  "the caption at the bottom", "the speed of clip 2",
        "the volume of the music", "the last 5 seconds",        "the voice-over after the title"};
    const std::vector<std::string> frames = {"what's {}",   "what is {}", "where is {}",
                                             "which is {}", "how is {}",  "why is {}"};
    std::string acting;
    for (const std::string& thing : things)
        for (const std::string& frame : frames) {
            const std::string request = fmt::format(fmt::runtime(frame), thing);
            const core::TypedReading r = core::read_typed_request(request);
            if (std::holds_alternative<core::StepsReading>(r) || std::holds_alternative<core::LengthChange>(r) ||
                std::holds_alternative<core::RangedEdit>(r))
                acting += "\n  " + request;
        }
    EXPECT_EQ(acting, "");
}

// Things a step's words are said of without asking it: one clip picked as "the other" of many, a habit of the
// writer's own, a thing praised. Each goes to the writer; praise with an ask after it still acts.
TEST(EnglishForms, TheOtherClipAHabitOrAPraiseAsksNoStep) {
    const std::vector<std::string> asks = {"mute", "delete", "speed up", "reverse", "fade out", "make black and white"};
    const std::vector<std::string> things = {"the title",        "the music",    "clip 3",    "the zoom on clip 2",
                                             "the reverse part", "the fade out", "that split"};
    std::vector<std::string> told;
    for (const std::string& ask : asks)
        for (const std::string_view frame : {"{} the other clip", "{} that other one", "can you {} the other piece"})
            told.push_back(fmt::format(fmt::runtime(frame), ask));
    for (const std::string& ask : asks)
        for (const std::string_view frame : {"i always {} clip 2", "we usually {} the music"})
            told.push_back(fmt::format(fmt::runtime(frame), ask));
    for (const std::string& thing : things)
        for (const std::string_view frame : {"{} is great", "{} looks really good", "{} sounds amazing!"})
            told.push_back(fmt::format(fmt::runtime(frame), thing));
    std::string acting;
    for (const std::string& request : told)
        if (!std::holds_alternative<core::ModelReading>(core::read_typed_request(request))) acting += "\n  " + request;
    EXPECT_EQ(acting, "");
    EXPECT_TRUE(
        std::holds_alternative<core::StepsReading>(core::read_typed_request("the title looks good but make it red")));
}

}  // namespace chat_english_forms_test
