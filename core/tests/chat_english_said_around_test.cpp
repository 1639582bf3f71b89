// English requests said in other forms than the plain one: a share said in words for the level a thing is brought
// to, a verb typed with a letter held down. Each reads as the plain request it means, composed here from plain asks
// of the step language and the word classes of the form.
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/chat.hpp"
#include "core/chat/typed_request.hpp"
#include "core/tests/chat_steps_support.hpp"

namespace chat_english_said_around_test {
namespace {

using namespace core;
using chat_steps_support::steps_read;

// Each said form against the plain one beside it, which must read as some steps: both read the same.
std::string read_otherwise(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string failures;
    for (const auto& [said, plain] : pairs) {
        const std::string want = steps_read(plain);
        if (const std::string got = steps_read(said); got != want || want == "(no steps)")
            failures += fmt::format("\n  {} -> {} (want {} as {})", said, got, want, plain);
    }
    return failures;
}

// A share in words as the level a thing is brought to is that share of it: a percent of the loudness or of a
// setting, a multiple of the speed; taken off an edge it is the crop's share.
TEST(EnglishSaidAround, AShareInWordsAsALevelIsThatShare) {
    struct Share {
        std::string_view said;
        double part;
    };
    static constexpr Share shares[] = {{"half", 0.5},
                                       {"a half", 0.5},
                                       {"a third", 1.0 / 3.0},
                                       {"one third", 1.0 / 3.0},
                                       {"two thirds", 2.0 / 3.0},
                                       {"a quarter", 0.25},
                                       {"one quarter", 0.25},
                                       {"three quarters", 0.75},
                                       {"a fifth", 0.2},
                                       {"a tenth", 0.1}};
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [said, part] : shares) {
        const std::string percent = format_step_number(100 * part) + "%", times = format_step_number(part) + "x";
        for (const std::string_view frame : {"turn the music down to {}", "set the voiceover to {}",
                                             "set the opacity to {}", "bring clip 2 down to {}"})
            pairs.emplace_back(fmt::format(fmt::runtime(frame), said), fmt::format(fmt::runtime(frame), percent));
        for (const std::string_view frame :
             {"slow clip 2 down to {}", "slow it to {}", "play the last clip at {} speed"})
            pairs.emplace_back(fmt::format(fmt::runtime(frame), said), fmt::format(fmt::runtime(frame), times));
        // The level it is a share of may be named after it, with "of" or without, its owner "its" or "the" ("to a
        // quarter of its volume", "to half the volume").
        for (const std::string_view owner : {"of its", "of their", "of the", "its", "the"}) {
            for (const std::string_view level : {"volume", "loudness"})
                // "half the volume" is half of the loudness it has, read below.
                if (part != 0.5 || owner != "the" || level != "volume")
                    pairs.emplace_back(fmt::format("turn the music down to {} {} {}", said, owner, level),
                                       fmt::format("turn the music down to {}", percent));
            pairs.emplace_back(fmt::format("slow clip 2 down to {} {} speed", said, owner),
                               fmt::format("slow clip 2 down to {}", times));
        }
        // A crop takes off less than half of a side.
        for (const std::string_view side : {"top", "left"})
            if (part < 0.5)
                pairs.emplace_back(fmt::format("crop {} off the {}", said, side),
                                   fmt::format("crop {} off the {}", percent, side));
    }
    EXPECT_EQ(read_otherwise(pairs), "");
    // A change by a share and a time's share keep their readings.
    EXPECT_EQ(steps_read("turn the music down by a quarter"), "volume(75relative) ");
    EXPECT_EQ(steps_read("speed it up by half"), "speed(1.5relative) ");
    EXPECT_EQ(steps_read("turn the music down to half the volume"), "volume(50relative) ");
}

// A letter held down in a verb ("muuute") is the letter typed once or twice: the verb, never another step.
TEST(EnglishSaidAround, AVerbWithALetterHeldDownIsTheVerb) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string_view plain :
         {"mute the music", "speed up clip 2", "delete the third clip", "split it here", "reverse the last clip",
          "freeze the frame", "export the video", "undo", "flip clip 2", "crop 10% off the top"}) {
        const std::string_view verb = plain.substr(0, plain.find(' '));
        const std::string rest(plain.substr(verb.size()));
        // Each letter of the verb held for three and for five.
        for (std::size_t i = 0; i < verb.size(); ++i)
            for (const std::size_t times : {3u, 5u})
                pairs.emplace_back(std::string(verb.substr(0, i)) + std::string(times, verb[i]) +
                                       std::string(verb.substr(i + 1)) + rest,
                                   std::string(plain));
    }
    EXPECT_EQ(read_otherwise(pairs), "");
}

// A share of one unit of time ("a quarter of a second", "half a minute", "a second and a half") is that time in
// seconds wherever a step takes a time: the freeze's length, a fade's, a cut's span.
TEST(EnglishSaidAround, AShareOfAUnitOfTimeIsThatTime) {
    struct Part {
        std::string_view said;
        double of_one;
    };
    static constexpr Part parts[] = {{"a quarter of a", 0.25},
                                     {"one quarter of a", 0.25},
                                     {"a quarter", 0.25},
                                     {"half a", 0.5},
                                     {"half of a", 0.5},
                                     {"a half", 0.5},
                                     {"half", 0.5},
                                     {"three quarters of a", 0.75},
                                     {"a third of a", 1.0 / 3},
                                     {"two thirds of a", 2.0 / 3}};
    std::vector<std::pair<std::string, std::string>> pairs;
    const auto both = [&](std::string_view frame, std::string_view said, double seconds) {
        pairs.emplace_back(fmt::format(fmt::runtime(frame), said),
                           fmt::format(fmt::runtime(frame), format_step_number(seconds) + " seconds"));
    };
    for (const auto& [said, of_one] : parts)
        for (const auto& [unit, seconds] :
             {std::pair<std::string_view, double>{"second", 1}, {"sec", 1}, {"minute", 60}})
            for (const std::string_view frame :
                 {"freeze it for {}", "fade the music out over {}", "hold this frame for {} please"})
                both(frame, fmt::format("{} {}", said, unit), of_one * seconds);
    for (const auto& [unit, seconds] : {std::pair<std::string_view, double>{"second", 1}, {"minute", 60}})
        for (const std::string_view frame :
             {"freeze it for {}", "fade in the first clip over {}", "hold the frame for {}"})
            both(frame, fmt::format("a {} and a half", unit), 1.5 * seconds);
    EXPECT_EQ(read_otherwise(pairs), "");
    // A part of a thing that is no time keeps its reading.
    EXPECT_EQ(steps_read("delete the second clip"), "delete() ");
}

// The face of the letters (a slant, a line under them, a family of type) is no text step's: a request for it on the
// captions or the title reads as no step, never as captions made anew or the title's new words; the looks the steps
// have still read beside it.
TEST(EnglishSaidAround, TheFaceOfTheLettersIsNoTextStep) {
    std::string failures;
    for (const std::string_view face :
         {"italic", "in italics", "underlined", "cursive", "serif", "thinner", "handwritten"})
        for (const std::string_view thing : {"captions", "subtitles", "title"})
            for (const std::string_view frame :
                 {"make the {1} {0}", "can the {1} be {0}", "change the {1} to {0}", "i want the {1} {0} please"}) {
                const std::string said = fmt::format(fmt::runtime(frame), face, thing);
                if (const std::string got = steps_read(said); got != "(no steps)")
                    failures += fmt::format("\n  {} -> {}", said, got);
            }
    EXPECT_EQ(failures, "");
    EXPECT_EQ(steps_read("make the captions yellow"), "text_colour(yellow) ");
    EXPECT_EQ(steps_read("add captions"), "captions() ");
}

// A multiple said as the verb ("triple the volume of the voiceover", "double the music's volume") is that factor of
// the loudness the thing has, as "make it three times louder" is, wherever its owner is said.
TEST(EnglishSaidAround, AMultipleSaidAsTheVerbIsAFactorOfTheLoudness) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [verb, k] : {std::pair<std::string_view, int>{"double", 2}, {"triple", 3}, {"quadruple", 4}})
        for (const std::string_view thing : {"the music", "the voiceover", "clip 2"})
            for (const std::string_view frame :
                 {"{0} the volume of {1}", "{0} the volume on {1}", "{0} {1} volume", "could you {0} {1}'s volume"})
                pairs.emplace_back(fmt::format(fmt::runtime(frame), verb, thing),
                                   fmt::format("make {} {} times louder", thing, k));
    EXPECT_EQ(read_otherwise(pairs), "");
}

// An effect's name said as its adjective ("a glitchy effect", "a sparkly effect") names an effect the editor has: the
// request is never answered that no such effect exists; a name no effect has still is.
TEST(EnglishSaidAround, AnEffectsNameAsItsAdjectiveIsNoUnknownEffect) {
    std::string failures;
    for (const std::string_view name : chat_list(ChatList::Effects))
        for (std::size_t from = 0; from < name.size();) {
            const std::size_t dash = std::min(name.find('-', from), name.size());
            const std::string part(name.substr(from, dash - from));
            from = dash + 1;
            if (part.size() < 4) continue;
            const std::string adjective = part.ends_with('e') ? part.substr(0, part.size() - 1) + "y" : part + "y";
            for (const std::string_view frame : {"add a {} effect", "put a {} effect on this clip"}) {
                const std::string said = fmt::format(fmt::runtime(frame), adjective);
                if (std::holds_alternative<ReplyReading>(read_typed_request(said))) failures += "\n  " + said;
            }
        }
    EXPECT_EQ(failures, "");
    EXPECT_TRUE(std::holds_alternative<ReplyReading>(read_typed_request("add a tornado effect")));
}

// A verb's particle said after a long target, the thing told by where it is, reads as the particle said after the
// verb; a target that says more than one thing keeps the particle where it was said.
TEST(EnglishSaidAround, AParticleAfterALongTargetIsTheVerbs) {
    struct Verb {
        std::string_view verb, particle, things;
    };
    static constexpr Verb verbs[] = {{"turn", "down", "sound"}, {"turn", "up", "sound"},  {"bring", "down", "sound"},
                                     {"speed", "up", "clip"},   {"slow", "down", "clip"}, {"fade", "out", "clip"}};
    const std::vector<std::string_view> sounds = {"the song playing in the back", "the voiceover at the very start",
                                                  "the music behind my voice"};
    const std::vector<std::string_view> clips = {"the clip after the first one", "the clip right at the end",
                                                 "the clip just before the last one"};
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Verb& v : verbs)
        for (std::string_view target : v.things == "sound" ? sounds : clips)
            for (std::string_view tail : {"", " a bit"})
                pairs.emplace_back(fmt::format("{} {} {}{}", v.verb, target, v.particle, tail),
                                   fmt::format("{} {} {}{}", v.verb, v.particle, target, tail));
    EXPECT_EQ(read_otherwise(pairs), "");
    // "All the way down" is no plain "down", and the song under everything is no every clip.
    EXPECT_EQ(steps_read("turn the music all the way down"), steps_read("turn the music all the way"));
    EXPECT_EQ(steps_read("turn the song playing under everything down"), "(no steps)");
}

// A frame's shape with a word of the frame ("a square version", "in square format") is the video's frame, never a
// shape drawn on it; the shape alone is still drawn.
TEST(EnglishSaidAround, AFramesShapeIsNoShapeDrawn) {
    for (std::string_view verb : {"add", "put", "i need", "give me"})
        for (std::string_view frame : {"a square version", "a square format", "a square aspect ratio"}) {
            const std::string said = fmt::format("{} {} for instagram", verb, frame);
            EXPECT_EQ(steps_read(said).find("shape"), std::string::npos) << said << " -> " << steps_read(said);
        }
    EXPECT_EQ(steps_read("draw a square"), "shape(box) ");
}

}  // namespace
}  // namespace chat_english_said_around_test
