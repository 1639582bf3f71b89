/*
 * Checks which steps survive when they are held against the words of the request that led to them.
 * The first two tests send one step at a time through ground_steps by way of the helpers gs and
 * kept, first without a project length and then with one. The later tests pass whole lists to
 * ground_model_steps and ground_rule_steps and compare what comes back, so there the order and the
 * repeats count too. The last test calls the word matchers for settings, animations and text
 * styles directly. No test depends on another, as each builds its own steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/chat_rules.hpp"

namespace core {
namespace {

using A = ChatAction;
// The braces fill the step in the order action, value, text. A step with text but no number must
// therefore pass std::nullopt explicitly, as in gs(A::GoTo, std::nullopt, "end").
ChatStep gs(A a, std::optional<double> v = std::nullopt, std::string s = {}) { return {a, v, std::move(s)}; }

// With no limit given, the step is judged without a project length, so a range has to be borne out
// by the request itself.
bool kept(const char* request, const ChatStep& step, std::optional<double> limit = std::nullopt) {
    // Only the count is looked at: one step went in, so a size of 1 means it was kept and 0 that
    // it was refused. A step that came back altered would still count as kept.
    return ground_steps(request, {step}, limit).size() == 1;
}

// One row of the table below. It has no place for a project length, so cases that need one belong
// in the range test.
struct KeepCase {
    const char* request;
    ChatStep step;
    bool keep;
};

TEST(ChatGround, StepsNeedTheTypedWordsAndNoNegation) {
    // Rows are best read in pairs that differ in one thing. "shorten it to 30 seconds" bears out a
    // Shorten of 30 while "shorten it" does not, as the amount was never typed. "no, make it
    // mirrored" keeps its flip though "no, add music" loses its music, so a leading "no" does not
    // settle a request alone. A new rule needs a row on both sides, one kept and one refused.
    const KeepCase cases[] = {
        {"add music", gs(A::Music), true},
        {"dont add music", gs(A::Music), false},
        {"i dont need this clip", gs(A::Delete), false},
        {"delete this clip", gs(A::Delete), true},
        {"never mind", gs(A::Undo), false},
        {"never mind the flip", gs(A::Flip), false},
        {"no, make it mirrored", gs(A::Flip), true},
        {"no, add music", gs(A::Music), false},
        {"flip it \u092E\u0924", gs(A::Flip), false},
        {"music nahi", gs(A::Music), false},
        {"flip it", gs(A::Flip), true},
        {"\u0917\u093E\u0928\u093E \u0932\u0917\u093E\u0913", gs(A::Music), true},
        {"\u0916\u093C\u0924\u094D\u092E \u0915\u0930\u094B", gs(A::Delete), true},
        {"\u0959\u0924\u094D\u092E", gs(A::Delete), true},  // the same word typed composed
        {"turn it around", gs(A::Flip), false},
        {"cut it here, whatever you do", gs(A::Split), true},
        {"split never", gs(A::Split), true},
        // Range steps without a limit: a verb of their own kind and an amount in seconds.
        {"cut the first 10 seconds", gs(A::CutRange, std::nullopt, "0-10"), true},
        {"cut the first 2 minutes", gs(A::CutRange, std::nullopt, "0-120"), false},
        {"cut the first 10s", gs(A::CutRange, std::nullopt, "0-10"), true},
        {"keep only the last 30 seconds", gs(A::KeepRange, std::nullopt, "last 30"), true},
        {"keep only the last 30 seconds", gs(A::CutRange, std::nullopt, "last 30"), false},
        {"cut the intro but keep the last 30 seconds", gs(A::KeepRange, std::nullopt, "last 30"), false},
        {"cut 10 seconds from this clip", gs(A::CutRange, std::nullopt, "0-10"), false},
        // Other word tests.
        {"zoom in closer", gs(A::ZoomHere, std::nullopt, "center"), true},
        {"enlarge it", gs(A::ZoomHere, std::nullopt, "center"), false},
        {"bleep the word damn", gs(A::Bleep, std::nullopt, "damn"), true},
        {"beep the word damn", gs(A::Bleep, std::nullopt, "damn"), true},
        {"censor the word damn", gs(A::Bleep, std::nullopt, "damn"), true},
        {"bleep this word", gs(A::Bleep, std::nullopt, "damn"), false},
        {"tiktok video banao", gs(A::MakeShort), true},
        {"selection hata do", gs(A::Select, std::nullopt, "none"), true},
        {"cut out 0:20 to 0:25", gs(A::CutRange, std::nullopt, "20-25"), true},
        {"trim the video to 0:10-0:25", gs(A::KeepRange, std::nullopt, "10-25"), true},
        {"shorten it to a minute", gs(A::Shorten, 60), true},
        {"is clip ko stable karo", gs(A::Steady), true},
        {"repeat this clip", gs(A::Duplicate), true},
        {"animate the opacity from 0 till 100", gs(A::Animate, std::nullopt, "opacity|0|100"), true},
        {"bleep damn", gs(A::Bleep), false},
        {"shorten it to 30 seconds", gs(A::Shorten, 30), true},
        {"make it 30 seconds", gs(A::Shorten, 30), true},
        {"shorten it", gs(A::Shorten, 30), false},
        {"go to the end", gs(A::GoTo, std::nullopt, "end"), true},
        {"jump to 12", gs(A::GoTo, std::nullopt, "12"), true},
        {"go to the intro", gs(A::GoTo, std::nullopt, "0"), false},
        // Items named in the request.
        {"add camera shake", gs(A::Effect, std::nullopt, "camera-shake"), true},
        {"make it shake", gs(A::Effect, std::nullopt, "camera-shake"), true},
        {"add an effect", gs(A::Effect, std::nullopt, "camera-shake"), false},
        {"add an effect", gs(A::Effect), true},
        {"letterbox it", gs(A::Effect, std::nullopt, "cinema-bars"), true},
        {"add black bars to every clip", gs(A::Effect, std::nullopt, "cinema-bars"), false},
        {"add a nice transition between them", gs(A::Transition), true},
        {"add a wipe transition", gs(A::Transition), false},
        {"add a glitchy transition", gs(A::Transition), false},
        {"cross fade them", gs(A::Transition, std::nullopt, "dissolve"), true},
        {"add a transition", gs(A::Transition, std::nullopt, "dissolve"), false},
        {"slide in left", gs(A::Movement, std::nullopt, "slide-in-left"), true},
        {"slide it in", gs(A::Movement, std::nullopt, "slide-in-left"), false},
        {"bullet time please", gs(A::Ramp, std::nullopt, "bullet"), true},
        {"remove the ramp", gs(A::Remove, std::nullopt, "speed-ramp"), true},
        {"remove the masks", gs(A::Remove, std::nullopt, "mask"), false},
        {"make it full screen", gs(A::Fit, std::nullopt, "fill"), true},
        {"show the whole picture", gs(A::Fit, std::nullopt, "fit"), true},
        {"make it fill the frame", gs(A::Fit, std::nullopt, "fit"), false},
        {"pick the 1st clip", gs(A::Select, std::nullopt, "first"), true},
        {"select the third clip", gs(A::Select, 3, "clip"), true},
        {"select the first clip", gs(A::Select, 3, "clip"), false},
        {"fade it from 0 to 100", gs(A::Animate, std::nullopt, "opacity|0|100"), true},
        {"fade it from 0 to 80", gs(A::Animate, std::nullopt, "opacity|0|100"), false},
        {"animate it from 0 to 100", gs(A::Animate, std::nullopt, "opacity|0|100"), false},
        {"add a square", gs(A::Shape, std::nullopt, "box"), true},
        {"add a rounded box", gs(A::Shape, std::nullopt, "box"), false},
        {"make the words gray", gs(A::TextColour, std::nullopt, "grey"), true},
        {"make it all caps", gs(A::TextStyle, std::nullopt, "uppercase"), true},
        {"one word at a time please", gs(A::TextAnimation, std::nullopt, "word by word"), true},
        {"make it brighter", gs(A::Set, 20, "exposure"), true},
        {"make it brighter", gs(A::Set, 20, "saturation"), false},
    };
    // EXPECT_EQ lets the loop go on after a failure, so one run shows every wrong row. The message
    // prints the request, the action and the text but not the number, so rows that differ only in
    // their number must differ in their request.
    for (const KeepCase& c : cases)
        EXPECT_EQ(kept(c.request, c.step), c.keep)
            << c.request << " / " << chat_action_name(c.step.a) << " " << c.step.s;
}

TEST(ChatGround, RangesAreCheckedAgainstTheProjectLength) {
    // For a length of 15.2 an end slightly past it is let through: 15.6 is 0.4 over and passes,
    // 15.8 is 0.6 over and fails. "12-12" spans nothing, "last 0" takes nothing and "last 15.2"
    // would take the whole project, so all three are refused, as is text that is no range.
    const std::pair<const char*, bool> ranges[] = {{"10-15.6", true}, {"10-15.8", false},   {"12-12", false},
                                                   {"last 15", true}, {"last 15.2", false}, {"last 0", false},
                                                   {"soon", false}};
    // The request has the verb for a cut but no amount, so only the range text and the limit can
    // decide the outcome.
    for (auto [text, ok] : ranges)
        EXPECT_EQ(kept("cut the boring part", gs(A::CutRange, std::nullopt, text), 15.2), ok) << text;
    // With a limit the verb still counts, and a clip named in the request still refuses.
    EXPECT_FALSE(kept("keep only the boring part", gs(A::CutRange, std::nullopt, "1-2"), 15.2));
    EXPECT_FALSE(kept("cut this clip", gs(A::CutRange, std::nullopt, "1-2"), 15.2));
}

TEST(ChatGround, ModelAnswerWithTheMapIsHeldToTheProjectLength) {
    // What a model may write once it has seen the map: times the person never typed.
    const auto steps =
        chat_parse_steps(R"({"steps":[{"a":"cut_range","v":null,"s":"3-12"},{"a":"music","v":null,"s":""},)"
                         R"({"a":"keep_range","v":null,"s":"last 20"}]})");
    // Stops the test here if the answer did not parse, since the optional is dereferenced in each
    // call below.
    ASSERT_TRUE(steps);
    const char* request = "cut the part where i cough";
    // Of the three steps only the cut stays: the request names no music, and its verb is "cut",
    // which does not bear out a keep_range. The range 3-12 lies within 30 seconds.
    EXPECT_EQ(ground_model_steps(request, *steps, 30.0), std::vector<ChatStep>{gs(A::CutRange, std::nullopt, "3-12")});
    // The same cut ends at 12, a full second past a project of 11, so nothing is left.
    EXPECT_EQ(ground_model_steps(request, *steps, 11.0), std::vector<ChatStep>{});
    // Sent without the map the same answer needs the amount typed, so the range goes.
    EXPECT_EQ(ground_rule_steps(request, *steps), std::vector<ChatStep>{});
    // Now the verb is "keep" and music is named, so the other two steps stay, in the order the
    // model gave them, and the cut goes.
    EXPECT_EQ(ground_model_steps("keep only the last bit with music", *steps, 30.0),
              (std::vector<ChatStep>{gs(A::Music), gs(A::KeepRange, std::nullopt, "last 20")}));
    // The word "keep" is there but negated, so it does not carry the keep_range.
    EXPECT_EQ(ground_model_steps("don't keep anything", *steps, 30.0), std::vector<ChatStep>{});
}

TEST(ChatGround, RepeatsUndoRedoAndHelpBesideRealSteps) {
    using V = std::vector<ChatStep>;
    const ChatStep glitch = gs(A::Effect, std::nullopt, "glitch");
    // Equal steps next to each other become one; with a split between them, as in the next check,
    // both stay.
    EXPECT_EQ(ground_rule_steps("add a glitch effect and cut here", {glitch, glitch}), V{glitch});
    EXPECT_EQ(ground_rule_steps("add a glitch effect and cut here", {glitch, gs(A::Split), glitch}).size(), 3u);
    // NaN is unequal even to itself, so two steps holding it are not repeats of each other and
    // both stay. The check compares the size because a vector holding NaN would not equal its own
    // copy.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ground_rule_steps("speed", {gs(A::Speed, nan), gs(A::Speed, nan)}).size(), 2u);
    // An undo followed directly by a redo leaves nothing, so both go; an undo beside another step
    // is kept.
    EXPECT_EQ(ground_rule_steps("undo redo", {gs(A::Undo), gs(A::Redo)}), V{});
    EXPECT_EQ(ground_rule_steps("undo and mute", {gs(A::Undo), gs(A::Mute)}), (V{gs(A::Undo), gs(A::Mute)}));
    // Help gives way to a real step, and Unknown does not count as one. The mute stays though
    // "help" says nothing of muting, so this function does not ask for the words of every step.
    EXPECT_EQ(ground_rule_steps("help", {gs(A::Help), gs(A::Mute)}), V{gs(A::Mute)});
    EXPECT_EQ(ground_rule_steps("help", {gs(A::Help), gs(A::Unknown)}), (V{gs(A::Help), gs(A::Unknown)}));
    EXPECT_EQ(ground_rule_steps("anything", {}), V{});
}

TEST(ChatGround, MentionsOfSettingsAnimationsAndStyles) {
    // One word speaks for a whole family of settings: "crop" is enough for crop-left though the
    // top was named, and "move" for position-x though the direction was up. The requests here are
    // written with a blank at both ends.
    EXPECT_TRUE(mentions_setting(" crop the top a bit ", "crop-left"));
    EXPECT_TRUE(mentions_setting(" move it up ", "position-x"));
    EXPECT_TRUE(mentions_setting(" fade in seconds ", "fade-in-seconds"));
    EXPECT_TRUE(mentions_setting(" make it see through ", "opacity"));
    // The phrase counts only as two words; run together it is not found.
    EXPECT_FALSE(mentions_setting(" make it seethrough ", "opacity"));
    EXPECT_TRUE(mentions_animation(" make the words pop ", "words pop"));
    EXPECT_FALSE(mentions_animation(" type it out ", "typewriter"));
    // The word "box" also bears out the style that takes the box away, so a match does not tell
    // which of the two was meant.
    EXPECT_TRUE(mentions_text_style(" put a box behind the text ", "no-box"));
    EXPECT_FALSE(mentions_text_style(" add a glow ", "shadow"));
}

}  // namespace
}  // namespace core
