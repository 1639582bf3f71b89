// Requests that hold a step's words but do not ask that step as it is done: the step said of a part of a thing, a
// fade toward a level, what a thing does told, a thing said to be kept, a likeness of a thing in particular. Each is
// composed here from words for the things of a video and the steps, in the three languages; read as the step, it
// would change all of a clip, fade it out or in, or add a thing, so it goes to the writer. The same step said plainly
// is read.
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/chat/length_change.hpp"
#include "core/chat/ranged_edit.hpp"
#include "core/chat/typed_request.hpp"

namespace chat_unsure_forms_test {
namespace {

using namespace core;

bool acts(std::string_view request) {
    const TypedReading r = read_typed_request(request);
    return std::holds_alternative<StepsReading>(r) || std::holds_alternative<LengthChange>(r) ||
           std::holds_alternative<RangedEdit>(r);
}

// Each request of `frames` x `fills`, the fill put in for "{}", that acts (or does not, as `wanted`).
std::string read_otherwise(const std::vector<std::string>& frames, const std::vector<std::string>& fills, bool wanted) {
    std::string out;
    for (const std::string& frame : frames)
        for (const std::string& fill : fills)
            if (const std::string request = fmt::format(fmt::runtime(frame), fill); acts(request) != wanted)
                out += "\n  " + request;
    return out;
}

TEST(ChatUnsureForms, AStepOfAllOfAClipSaidOfAPartOfItIsNotRead) {
    const std::vector<std::string> steps_en = {"make {} brighter",        "speed up {}", "mute {}", "reverse {}",
                                               "make {} black and white", "slow down {}"};
    const std::vector<std::string> things_en = {"the video", "clip 2", "the second clip", "the music", "the last clip"};
    std::vector<std::string> parts_en;
    for (const std::string& thing : things_en)
        for (const std::string part : {"the end of {}", "the beginning of {}", "the left side of {}", "the top of {}",
                                       "the last bit of {}", "the bottom corner of {}"})
            parts_en.push_back(fmt::format(fmt::runtime(part), thing));
    parts_en.push_back("the bit after the intro");
    parts_en.push_back("the part where i laugh");
    EXPECT_EQ(read_otherwise(steps_en, parts_en, false), "");
    // Said of the whole of a clip (the music has no picture to brighten), each step is read.
    EXPECT_EQ(read_otherwise(steps_en, {"the video", "clip 2", "the second clip", "the last clip"}, true), "");
    // A step put at an edge or a place is said of it.
    EXPECT_EQ(read_otherwise({"fade out {}", "fade in {}"}, {"the end of the music", "the start of the video"}, true),
              "");
    EXPECT_TRUE(acts("put the title at the top of the screen"));
    // Silences are cut from all of a clip too.
    EXPECT_TRUE(acts("remove the silences"));
    EXPECT_FALSE(acts("cut the silences at the end of the music"));

    const std::vector<std::string> steps_hl = {"{} bright karo", "{} slow kar do", "{} mute karo", "{} fast karo"};
    std::vector<std::string> parts_hl;
    for (const std::string thing : {"video", "clip 2", "teesri clip", "music"})
        for (const std::string part :
             {"{} ke end wale hisse ko", "{} ka aakhri hissa", "{} ka beech wala hissa", "{} ki shuruaat"})
            parts_hl.push_back(fmt::format(fmt::runtime(part), thing));
    EXPECT_EQ(read_otherwise(steps_hl, parts_hl, false), "");
    EXPECT_EQ(read_otherwise({"{} mute karo", "{} fast karo"}, {"clip 2", "teesri clip"}, true), "");
    // "sirf" keeps the step to the part it names, and is no part of the name.
    std::vector<std::string> only_parts_hl;
    for (const std::string& part : parts_hl)
        for (const std::string_view of : {" ka ", " ki ", " ke "})
            if (const std::size_t at = part.find(of); at != std::string::npos)
                only_parts_hl.push_back(part.substr(0, at + of.size()) + "sirf " + part.substr(at + of.size()));
    EXPECT_EQ(read_otherwise(steps_hl, only_parts_hl, false), "");

    const std::vector<std::string> steps_hi = {"{} ब्राइट करो", "{} धीमा करो", "{} म्यूट करो", "{} तेज़ करो"};
    std::vector<std::string> parts_hi;
    for (const std::string thing : {"वीडियो", "दूसरी क्लिप", "म्यूज़िक"})
        for (const std::string part : {"{} के आखिरी हिस्से को", "{} का बीच वाला हिस्सा", "{} की शुरुआत"})
            parts_hi.push_back(fmt::format(fmt::runtime(part), thing));
    EXPECT_EQ(read_otherwise(steps_hi, parts_hi, false), "");
    EXPECT_EQ(read_otherwise({"{} म्यूट करो", "{} तेज़ करो"}, {"दूसरी क्लिप"}, true), "");
    EXPECT_EQ(read_otherwise(steps_hi, {"तीसरी क्लिप का सिर्फ़ आखिरी हिस्सा", "म्यूज़िक की सिर्फ़ शुरुआत"}, false), "");
    // An amount of half is no part: "आधी स्पीड", "aadhi speed".
    EXPECT_TRUE(acts("दूसरी क्लिप आधी स्पीड पर चलाओ"));
    EXPECT_TRUE(acts("teesri clip aadhi speed pe chalao"));
}

TEST(ChatUnsureForms, AFadeTowardALevelIsNoFadeInOrOut) {
    std::vector<std::string> fills;
    for (const std::string thing : {"the music", "the voiceover", "the title", "clip 2"})
        for (const std::string level : {"to a quarter", "down to half", "to 30 percent", "down to a third", "to grey"})
            fills.push_back(thing + " " + level);
    EXPECT_EQ(read_otherwise({"fade {}", "please fade {}"}, fills, false), "");
    EXPECT_EQ(read_otherwise({"fade {} out", "fade {} in"}, {"the music", "the voiceover", "clip 2"}, true), "");
    EXPECT_TRUE(acts("fade to black at the end"));
}

TEST(ChatUnsureForms, WhatAThingDoesToldOrAThingKeptAsksNoStep) {
    const std::vector<std::string> told = {"the {} cuts off too early", "the {} fades in nicely already",
                                           "the {} stops before the end", "my {} speeds up near the end",
                                           "the {} drops out for a second"};
    const std::vector<std::string> things = {"music", "title", "voiceover", "captions", "video"};
    EXPECT_EQ(read_otherwise(told, things, false), "");
    const std::vector<std::string> kept = {"keep the {}", "keep the {} please", "leave the {} in",
                                           "keep the {} as it is"};
    EXPECT_EQ(read_otherwise(kept, {"music", "captions", "subtitles", "voiceover"}, false), "");
    // Asked of the thing, the step is read.
    EXPECT_EQ(read_otherwise({"fade in the {}", "mute the {}"}, {"music", "voiceover"}, true), "");
    EXPECT_EQ(read_otherwise({"add {}"}, {"captions", "music"}, true), "");
}

TEST(ChatUnsureForms, ALikenessOfAThingInParticularIsAskedOfNoStep) {
    const std::vector<std::string> steps = {"add a transition {}", "make the title bigger {}",
                                            "make the captions yellow {}", "give clip 2 a glitch effect {}"};
    const std::vector<std::string> likenesses = {"like the ones in star wars", "like the one in my last video",
                                                 "like the ones on mrbeast", "like the ones in the trailer"};
    EXPECT_EQ(read_otherwise(steps, likenesses, false), "");
    EXPECT_EQ(read_otherwise(steps, {""}, true), "");
    // A likeness of a kind is the step.
    EXPECT_TRUE(acts("make it look like an old film"));
}

// A thing put on the picture told to move after or out of something, and a step over every clip told one left out: no
// step moves it so or leaves one out.
TEST(ChatUnsureForms, AThingMovedAsNoStepMovesItOrAnExceptionOfEveryClipIsNotRead) {
    const std::vector<std::string> effects = {"sparkles", "smoke", "snow"};
    EXPECT_EQ(read_otherwise({"add {}"}, effects, true), "");
    EXPECT_EQ(read_otherwise({"add {} that follow my hand", "make the {} fall from the top",
                              "add {} coming out of the pan", "make the {} follow the ball"},
                             effects, false),
              "");
    const std::vector<std::string> every = {"add a transition between every clip{}",
                                            "put a fade between all the clips{}"};
    EXPECT_EQ(read_otherwise(every, {""}, true), "");
    EXPECT_EQ(
        read_otherwise(every, {" except the last", " apart from the first two", " other than the second one"}, false),
        "");
}

// "clip 3 ko clip 1 se zyada slow karo", "टाइटल को कैप्शन से बड़ा करो": a thing measured against another thing with
// "se" before the comparative. Read, the step would take the other thing's number for its amount or its name for the
// clip changed; measured against how the thing was ("pehle se"), the step is read.
TEST(ChatUnsureForms, AThingMeasuredAgainstAnotherInHindiIsNotRead) {
    const std::vector<std::string> others_hl = {"clip 3",    "clip 1",   "teesri clip", "music",
                                                "voiceover", "captions", "title"};
    const std::vector<std::string> steps_hl = {"{} se zyada fast karo", "{} se zyada slow karo", "{} se tez karo",
                                               "{} se bada karo",       "{} se kam loud karo",   "{} se dheema karo"};
    std::vector<std::string> frames_hl;
    for (const std::string thing : {"clip 2 ko ", "doosri clip ko ", "music ko ", "title ko ", ""})
        for (const std::string& step : steps_hl) frames_hl.push_back(thing + step);
    EXPECT_EQ(read_otherwise(frames_hl, others_hl, false), "");
    const std::vector<std::string> others_hi = {"तीसरी", "तीसरी क्लिप", "पहली क्लिप", "म्यूज़िक", "वॉइसओवर", "कैप्शन"};
    std::vector<std::string> frames_hi;
    for (const std::string thing : {"दूसरी क्लिप को ", "टाइटल को ", "म्यूज़िक को "})
        for (const std::string step : {"{} से ज़्यादा तेज़ करो", "{} से बड़ा करो", "{} से धीमा करो", "{} से कम तेज़ करो"})
            frames_hi.push_back(thing + step);
    EXPECT_EQ(read_otherwise(frames_hi, others_hi, false), "");
    EXPECT_EQ(read_otherwise({"clip 2 ko {} se zyada fast karo", "music ko {} se zyada loud karo"}, {"pehle", "normal"},
                             true),
              "");
    EXPECT_TRUE(acts("दूसरी क्लिप को पहले से तेज़ करो"));
}

// "i reversed clip 2 yesterday", "clip 3 main baad mein khud hata dunga", "pichhli baar clip ulti ki toh crash ho
// gaya": a deed the one asking tells as done, or as their own to do later, in one clause. Read, the step would be done
// now; the same verb asked is read, and so is a question of how to do it.
TEST(ChatUnsureForms, ADeedToldAsDoneOrAsTheSpeakersOwnToComeIsNotRead) {
    const std::pair<std::string_view, std::string_view> verbs[] = {
        {"mute", "muted"},   {"reverse", "reversed"}, {"delete", "deleted"}, {"duplicate", "duplicated"},
        {"flip", "flipped"}, {"speed up", "sped up"}, {"split", "split"}};
    std::vector<std::string> told, asked;
    for (const auto& [verb, past] : verbs)
        for (const std::string_view thing : {"clip 2", "the last clip", "the music"}) {
            if (thing == "the music" && verb != "mute" && verb != "delete") continue;
            for (const std::string_view frame :
                 {"i {} {} yesterday", "we {} {} last week", "the last time i {} {} it crashed"})
                told.push_back(fmt::format(fmt::runtime(frame), past, thing));
            asked.push_back(fmt::format("{} {}", verb, thing));
        }
    EXPECT_EQ(read_otherwise(told, {""}, false), "");
    EXPECT_EQ(read_otherwise(asked, {""}, true), "");
    EXPECT_TRUE(acts("what if we split it here"));

    std::vector<std::string> told_hl;
    for (const std::string_view step : {"clip 3 hata", "music mute kar", "clip 2 ulta chala", "music laga"})
        for (const std::string_view frame : {"main baad mein {} dunga", "{} dungi khud", "kal main {} lunga"})
            told_hl.push_back(fmt::format(fmt::runtime(frame), step));
    for (const std::string_view step : {"clip ulti ki", "music mute kiya", "clip 2 delete kiya"})
        told_hl.push_back(fmt::format("pichhli baar {} toh crash ho gaya", step));
    EXPECT_EQ(read_otherwise(told_hl, {""}, false), "");
    EXPECT_EQ(read_otherwise({"clip 3 hata do", "music mute kar do", "clip 3 hata dena"}, {""}, true), "");
    EXPECT_FALSE(
        acts("\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u092E\u0948\u0902 "
             "\u092C\u093E\u0926 \u092E\u0947\u0902 \u0939\u091F\u093E \u0926\u0942\u0901\u0917\u093E"));
    EXPECT_TRUE(
        acts("\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E "
             "\u0926\u094B"));
}

}  // namespace
}  // namespace chat_unsure_forms_test
