/*
 * Checks the chat editing layer end to end on fixed inputs: the tables of action and value names,
 * the reading of a model's JSON answer into ChatStep values, the check of one step and of an
 * agent's list, the sentences shown for a plan, and the requests built for a model or a server. A
 * step is an action with an optional number v and a text s, and most tests build theirs with
 * step(). The tables are shared ground: the names they hold decide which steps are valid, and they
 * are also written into the prompts. The expected sizes and strings are exact, so adding an
 * action, a list entry or a prompt word means changing the numbers here too. No test depends on
 * another having run.
 */
#include "core/chat.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace core {
namespace {

// Leaving out v gives a step with no number, which is not the same as 0: a SplitAt at 0.0 is
// valid, while a GoTo with no number is refused. Leaving out s gives an empty text.
ChatStep step(ChatAction a, std::optional<double> v = std::nullopt, std::string s = {}) { return {a, v, std::move(s)}; }

TEST(ChatTables, NamesListsColoursAndSettings) {
    // The number of an action is its place in the name table, so inserting one in the middle
    // shifts the later ones and breaks these two lines. Values past the table, such as 200, get
    // the name "unknown" instead of reading out of bounds.
    EXPECT_EQ(chat_action_name(static_cast<ChatAction>(69)), "help");
    EXPECT_EQ(chat_action_name(static_cast<ChatAction>(70)), "unknown");
    EXPECT_EQ(chat_action_name(static_cast<ChatAction>(200)), "unknown");
    EXPECT_EQ(chat_action_from_name("unknown"), ChatAction::Unknown);
    // Names are matched as they stand, with no folding of case and no trimming, so a near miss
    // gives no action at all. That differs from the text "unknown", which is a real name and gives
    // ChatAction::Unknown.
    for (const char* bad : {"Split", " split", "split "}) EXPECT_FALSE(chat_action_from_name(bad)) << bad;
    const auto names = chat_action_names();
    // ASSERT stops the test here on a wrong size, so names[69] below cannot read past the end.
    ASSERT_EQ(names.size(), 71u);
    EXPECT_EQ(names.front(), "split");
    EXPECT_EQ(names[69], "help");

    // One row for each list with its exact length. A name added to or taken from a list has to be
    // counted here as well.
    const std::pair<ChatList, std::size_t> counts[] = {
        {ChatList::Ramps, 7},      {ChatList::Transitions, 37}, {ChatList::Effects, 38},
        {ChatList::Movements, 16}, {ChatList::Removable, 8},    {ChatList::Selectors, 8},
        {ChatList::ZoomAreas, 9},  {ChatList::Shapes, 19},      {ChatList::TrackActions, 6},
        {ChatList::TrackKinds, 3}, {ChatList::TextStyles, 8},   {ChatList::TextAnimations, 19},
        {ChatList::Fits, 3},       {ChatList::TextColours, 12}};
    // The list is printed as its number on a failure, which tells which row of the table is off.
    for (auto [list, n] : counts) EXPECT_EQ(chat_list(list).size(), n) << static_cast<int>(list);
    EXPECT_EQ(chat_list(ChatList::Transitions).back(), "spyglass");
    EXPECT_EQ(chat_list(ChatList::Effects).back(), "vertigo");
    // Some names hold a space and others a hyphen, and the two are not interchangeable: "cross
    // zoom" is a transition, "cross-zoom" is not.
    EXPECT_TRUE(is_one_of(ChatList::Transitions, "cross zoom"));
    EXPECT_FALSE(is_one_of(ChatList::Transitions, "cross-zoom"));
    EXPECT_FALSE(is_one_of(ChatList::Effects, "zoom blur"));
    // These four names stand in both lists, so a name alone does not tell a transition from an
    // effect. The action of the step has to settle it.
    for (const char* both : {"rewind", "heartbeat", "glitch", "pixelate"}) {
        EXPECT_TRUE(is_one_of(ChatList::Transitions, both));
        EXPECT_TRUE(is_one_of(ChatList::Effects, both));
    }

    // Colour names are looked up exactly and in one spelling: "grey" has a hex value, while "gray"
    // and "Grey" have none.
    EXPECT_EQ(text_colour_hex("red"), "#ef4444");
    EXPECT_EQ(text_colour_hex("grey"), "#9ca3af");
    EXPECT_FALSE(text_colour_hex("gray"));
    EXPECT_FALSE(text_colour_hex("Grey"));

    ASSERT_EQ(set_settings().size(), 29u);
    // Ranges include both ends. A volume of 200 is read further down as a valid step, and 250 is
    // refused.
    EXPECT_EQ(set_setting_range("volume"), (SettingRange{0, 200}));
    EXPECT_EQ(set_setting_range("rotation"), (SettingRange{-180, 180}));
    EXPECT_EQ(set_setting_range("voice-strength"), (SettingRange{0, 99}));
    EXPECT_FALSE(set_setting_range("Volume"));
    EXPECT_FALSE(set_setting_range("volume "));
}

// The reader works on the stretch from the first opening brace to the last closing one, so prose
// around the JSON does no harm. It gives either the whole list of steps or nothing, so callers
// never get part of a plan.
TEST(ChatSteps, ReaderTakesTheOutermostObjectAndRefusesWholeTexts) {
    auto read = [](std::string_view t) { return chat_parse_steps(t); };
    EXPECT_EQ(read(R"(Sure! {"steps":[{"a":"split","v":null,"s":""}]} Done.)"),
              std::vector<ChatStep>{step(ChatAction::Split)});
    // Missing v and s read the same as null and an empty text.
    EXPECT_EQ(read(R"({"steps":[{"a":"split"}]})"), std::vector<ChatStep>{step(ChatAction::Split)});
    // The text is trimmed at both ends. An s that is not a string, here 7, is taken as empty and
    // does not sink the step, because a speed needs only its number.
    EXPECT_EQ(read(R"({"steps":[{"a":"text","v":null,"s":"  Big sale  "},{"a":"speed","v":2,"s":7}]})"),
              (std::vector<ChatStep>{step(ChatAction::Text, {}, "Big sale"), step(ChatAction::Speed, 2.0)}));
    // "unknown" is a proper answer of the model and reads as a step, unlike a name that is not in
    // the table.
    EXPECT_EQ(read(R"({"steps":[{"a":"unknown","v":null,"s":""}]})"), std::vector<ChatStep>{step(ChatAction::Unknown)});
    EXPECT_EQ(read(R"({"steps":[{"a":"set","v":200,"s":"volume"}]})"),
              std::vector<ChatStep>{step(ChatAction::Set, 200.0, "volume")});
    // Each text breaks one rule. Two objects side by side fail because the stretch from first to
    // last brace is not one JSON value. A good split followed by a volume of 250 is refused whole.
    // A v of "20" in quotes does not count as a number, and a contrast needs one; an s of 5 leaves
    // the ramp without a name.
    const char* refused[] = {
        "no braces at all",
        "} backwards {",
        R"({"steps":[{"a":"split"}]} {"steps":[{"a":"split"}]})",
        R"({"steps":[]})",
        R"({"steps":{"a":"split"}})",
        R"({"other":[{"a":"split"}]})",
        R"({"steps":[{"a":"Split"}]})",
        R"({"steps":[{"v":1}]})",
        R"({"steps":["split"]})",
        R"({"steps":[{"a":"split"},{"a":"set","v":250,"s":"volume"}]})",
        R"({"steps":[{"a":"set","v":"20","s":"contrast"}]})",
        R"({"steps":[{"a":"ramp","v":null,"s":5}]})",
        R"({"steps":[{"a":"split",}]})",
    };
    for (const char* t : refused) EXPECT_FALSE(read(t)) << t;
}

TEST(ChatSteps, PerActionChecks) {
    struct Case {
        ChatStep s;
        bool valid;
    };
    // What a step needs depends on its action. Transition may leave its name empty, but Effect may
    // not. Select with "clip" needs a whole number of at most 999, while "last" needs none; Track
    // takes whole numbers up to 99 and needs one. A time of 0 is fine, but a negative one or 86400
    // is refused. A number the action has no use for, such as 3 on a Text, does not make it
    // invalid.
    const Case cases[] = {
        {step(ChatAction::Ramp, {}, "hero"), true},
        {step(ChatAction::Ramp, {}, "Hero"), false},
        {step(ChatAction::Set, 20.0, "contrast"), true},
        {step(ChatAction::Set, {}, "contrast"), false},
        {step(ChatAction::Set, -181.0, "rotation"), false},
        {step(ChatAction::Set, 1.0, "bogus"), false},
        {step(ChatAction::Remove, {}, "speed-ramp"), true},
        {step(ChatAction::Remove, {}, "speed ramp"), false},
        {step(ChatAction::Fit, {}, "blur"), true},
        {step(ChatAction::Fit, {}, "stretch"), false},
        {step(ChatAction::SplitAt, 0.0, ""), true},
        {step(ChatAction::SplitAt, 86400.0), false},
        {step(ChatAction::GoTo, -0.5), false},
        {step(ChatAction::GoTo), false},
        {step(ChatAction::TextStyle, {}, "no-box"), true},
        {step(ChatAction::TextStyle, {}, "bold"), false},
        {step(ChatAction::TextColour, {}, "teal"), true},
        {step(ChatAction::TextColour, {}, "#fff"), false},
        {step(ChatAction::TextAnimation, {}, "words pop"), true},
        {step(ChatAction::TextAnimationOut, {}, "words-pop"), false},
        {step(ChatAction::CaptionAnimation, {}, "rolls up"), true},
        {step(ChatAction::Animate, {}, "opacity|0|100"), true},
        {step(ChatAction::Animate, {}, "opacity|0"), false},
        {step(ChatAction::Select, 2.5, "clip"), false},
        {step(ChatAction::Select, 1000.0, "clip"), false},
        {step(ChatAction::Select, 999.0, "clip"), true},
        {step(ChatAction::Select, {}, "clip"), false},
        {step(ChatAction::Select, {}, "last"), true},
        {step(ChatAction::Select, {}, "middle"), false},
        {step(ChatAction::ZoomHere, {}, "top-left"), true},
        {step(ChatAction::ZoomHere, {}, "middle"), false},
        {step(ChatAction::Shape, {}, "hcircle"), true},
        {step(ChatAction::Shape, {}, "hexagon"), false},
        {step(ChatAction::Track, 99.0, "mute"), true},
        {step(ChatAction::Track, 100.0, "mute"), false},
        {step(ChatAction::Track, 1.5, "lock"), false},
        {step(ChatAction::Track, {}, "hide"), false},
        {step(ChatAction::AddTrack, {}, "audio"), true},
        {step(ChatAction::AddTrack, {}, "music"), false},
        {step(ChatAction::Transition, {}, ""), true},
        {step(ChatAction::TransitionAll, {}, "tv off"), true},
        {step(ChatAction::Transition, {}, "vhs"), false},
        {step(ChatAction::Effect, {}, ""), false},
        {step(ChatAction::Effect, {}, "vhs"), true},
        {step(ChatAction::Movement, {}, "float"), true},
        {step(ChatAction::Movement, {}, "zoom in"), false},
        {step(ChatAction::CutRange, {}, "0-10"), true},
        {step(ChatAction::KeepRange, {}, "10-5"), false},
        {step(ChatAction::Text, 3.0, "anything"), true},
    };
    // The action's name and the text go into the failure message, as the rows have no names of
    // their own.
    for (const Case& c : cases) EXPECT_EQ(chat_step_valid(c.s), c.valid) << chat_action_name(c.s.a) << " " << c.s.s;
}

TEST(ChatSteps, TimeRangeAndAnimateTexts) {
    // All five spellings give 90, since 1:30 is 1 × 60 + 30. A closing "s" and loose spaces are
    // allowed, but a third part after a second colon is not.
    for (const char* t : {"90", "90s", "1:30", "1:30s", " 1:30 s "}) EXPECT_EQ(parse_step_time_text(t), 90.0) << t;
    EXPECT_FALSE(parse_step_time_text("1:30:00"));
    EXPECT_FALSE(parse_step_time_text("soon"));

    // The expected range is one of three kinds: a span with both ends in seconds, a length counted
    // back from the end, or invalid.
    struct RangeCase {
        const char* text;
        ChatRange range;
    };
    // Ends may be written as minutes and seconds, so "0:20-0:45" is 20 to 45. The start must come
    // before the end, and a leading minus is refused. "Last" is read in either case but needs a
    // space before its number, which may be 36000 and not 36001; a span may end at 360000 and no
    // later. "nan" and "inf" are refused, although common number parsers accept them, because no
    // cut could be made from them.
    const RangeCase ranges[] = {
        {"0-10", RangeSpan{0, 10}},
        {"0:20-0:45", RangeSpan{20, 45}},
        {"5 - 10", RangeSpan{5, 10}},
        {"10-5", RangeInvalid{}},
        {"-5-10", RangeInvalid{}},
        {"Last 5", RangeLast{5}},
        {"last 0", RangeInvalid{}},
        {"last 36001", RangeInvalid{}},
        {"last 36000", RangeLast{36000}},
        {"0-360000", RangeSpan{0, 360000}},
        {"0-360001", RangeInvalid{}},
        {"last5", RangeInvalid{}},
        {"5", RangeInvalid{}},
        {"nan-5", RangeInvalid{}},
        {"0-inf", RangeInvalid{}},
    };
    for (const RangeCase& c : ranges) EXPECT_EQ(parse_range_text(c.text), c.range) << c.text;

    // The spec is name, start value and end value, split at the bars. Spaces around the numbers
    // are dropped, but the name must match exactly, so "size |100|150" fails.
    EXPECT_EQ(check_animate_spec("size| 100 | 150"), (AnimateSpec{"size", 100, 150}));
    EXPECT_EQ(check_animate_spec("rotation|-180|180"), (AnimateSpec{"rotation", -180, 180}));
    // Other refusals are a value outside the range of the setting, a start equal to its end, which
    // would animate nothing, and a wrong number of parts. "volume" is refused even though it is a
    // setting, so not every setting can be animated.
    for (const char* bad : {"size |100|150", "Size|100|150", "size|10|150", "size|100|100", "size|100|150|200",
                            "size|100", "volume|0|100", "opacity|x|50"})
        EXPECT_FALSE(check_animate_spec(bad)) << bad;
}

TEST(ChatSteps, AgentChecksNumbersAndTriggerPhrases) {
    // The list is both one step too long and holds an Undo, which shows the order of the checks:
    // the length is tested first and its message wins.
    std::vector<ChatStep> many(41, step(ChatAction::Effect, {}, "vhs"));
    many[3] = step(ChatAction::Undo);
    EXPECT_EQ(check_agent_steps(many), AgentStepsCheck(AgentRefused{"Too many steps in one go (at most 40)."}));
    EXPECT_EQ(check_agent_steps({}), AgentStepsCheck(AgentRefused{"No steps were given."}));
    const std::vector<ChatStep> redo{step(ChatAction::Effect, {}, "vhs"), step(ChatAction::Redo)};
    EXPECT_EQ(check_agent_steps(redo),
              AgentStepsCheck(
                  AgentRefused{"Undo and Redo can only be done by the person (or by /undo for your own last edit)."}));
    // Steps that only change how things look pass without approval. A transition with no name is
    // among them, as the empty name is valid.
    std::vector<ChatStep> looks{step(ChatAction::Effect, {}, "vhs"), step(ChatAction::Transition),
                                step(ChatAction::TextColour, {}, "red")};
    EXPECT_EQ(check_agent_steps(looks), AgentStepsCheck(AgentNoApproval{}));
    // One step that needs approval is enough to make the whole list need it; the three before it
    // do not change.
    looks.push_back(step(ChatAction::Cinematic));
    EXPECT_EQ(check_agent_steps(looks), AgentStepsCheck(AgentNeedsApproval{}));
    // Cutting a range takes footage out of the video, and it needs approval even as the only step.
    const std::vector<ChatStep> cut{step(ChatAction::CutRange, {}, "0-5")};
    EXPECT_EQ(check_agent_steps(cut), AgentStepsCheck(AgentNeedsApproval{}));

    // A unit stuck to the number is passed over, so "2x" is 2 and "1080p" is 1080.
    EXPECT_EQ(first_number("make it 2x"), 2.0);
    EXPECT_EQ(first_number("export in 4k"), 4.0);
    EXPECT_EQ(first_number("1080p"), 1080.0);
    EXPECT_EQ(first_number("to 50%"), 50.0);
    EXPECT_EQ(first_number("2.5x faster"), 2.5);
    // These give no number rather than a wrong one: "-5" is not read as 5, nor "1,5" as 1. "4K"
    // fails where "4k" is read, so the case of the text matters to first_number.
    for (const char* none : {"-5", "1,5", "4K", ".", "twice\t2"}) EXPECT_FALSE(first_number(none)) << none;
    EXPECT_EQ(number_word_value("50%"), 50.0);

    // The longer phrases stand before the shorter ones they begin with. Were "read" to be taken
    // first, "OUT:" would be left in the text to speak.
    const std::string_view phrases[] = {"read out:", "read out", "read"};
    // The phrase is found in any case, but the text after it keeps its own capitals and loses the
    // curly quotes.
    EXPECT_EQ(text_after_phrase("Please READ OUT: \u201CHello there\u201D", phrases), "Hello there");
    // Both filler words "that" and the closing full stop are dropped, leaving "hi".
    EXPECT_EQ(text_after_phrase("say that that hi.", std::vector<std::string_view>{"say"}), "hi");
    EXPECT_EQ(text_after_phrase("nothing here", phrases), "");
    // What follows the phrase is cut at 80 characters; when no phrase is found the result is
    // empty.
    EXPECT_EQ(text_after_phrase("read " + std::string(100, 'a'), phrases), std::string(80, 'a'));
}

TEST(ChatPlanTexts, EverySentenceAndTheNumberRules) {
    // Sentences are given even for steps chat_step_valid refuses, such as a GoTo with no number,
    // by falling back to a general wording. Numbers follow several rules: a speed of 1.9999999999
    // shows as 2, and beats are cut down, so 2.9 gives 2. Shorten chooses its unit before
    // rounding: 59.6 is under 60 and becomes "60 seconds", while 60 becomes "1.0 minutes". A range
    // starting at 0 is told as "the first", and "1:00-1:30" as 60 to 90 seconds.
    const std::vector<std::pair<ChatStep, std::string>> cases = {
        {step(ChatAction::Split), "Cut the clip at the playhead"},
        {step(ChatAction::Delete), "Delete the selected clip"},
        {step(ChatAction::TrimStart), "Trim the start of the clip to the playhead"},
        {step(ChatAction::TrimEnd), "Trim the end of the clip to the playhead"},
        {step(ChatAction::Speed, 2.0), "Set the speed to 2×"},
        {step(ChatAction::Speed, 0.5), "Set the speed to 0.5×"},
        {step(ChatAction::Speed, 1.9999999999), "Set the speed to 2×"},
        {step(ChatAction::Speed), "Change the speed"},
        {step(ChatAction::Ramp, {}, "slow-fast"), "Add the slow fast speed ramp"},
        {step(ChatAction::Ramp), "Add a speed ramp"},
        {step(ChatAction::Rewind), "Rewind a part of the clip"},
        {step(ChatAction::Reverse), "Play the clip backwards"},
        {step(ChatAction::Freeze), "Freeze the picture for 2 seconds"},
        {step(ChatAction::Freeze, 3.5), "Freeze the picture for 3.5 seconds"},
        {step(ChatAction::Volume, 80.0), "Set the volume to 80%"},
        {step(ChatAction::Volume), "Change the volume"},
        {step(ChatAction::Mute), "Mute the clip's sound"},
        {step(ChatAction::FadeIn, 1.0), "Fade in over 1 second"},
        {step(ChatAction::FadeIn), "Fade in"},
        {step(ChatAction::FadeOut, 0.5), "Fade out over 0.5 seconds"},
        {step(ChatAction::FadeOut), "Fade out"},
        {step(ChatAction::Captions, {}, "hi"), "Make captions in Hindi"},
        {step(ChatAction::Captions, {}, "en"), "Make captions in English"},
        {step(ChatAction::Captions, {}, "fr"), "Make captions from the speech"},
        {step(ChatAction::CaptionStyle), "Change how the captions look"},
        {step(ChatAction::Silences), "Cut out the silent pauses"},
        {step(ChatAction::Fillers), "Cut out the ums and uhs"},
        {step(ChatAction::Loudness), "Make the loudness even"},
        {step(ChatAction::Chapters), "Put chapter markers on the timeline"},
        {step(ChatAction::Infographic, {}, "compare|Before; After;"), "Add a compare infographic: Before, After"},
        {step(ChatAction::Infographic, {}, "flow"), "Add a flow infographic"},
        {step(ChatAction::Shorten), "Shorten the video"},
        {step(ChatAction::Shorten, 90.0), "Shorten the video to about 1.5 minutes, keeping the strongest parts"},
        {step(ChatAction::Shorten, 60.0), "Shorten the video to about 1.0 minutes, keeping the strongest parts"},
        {step(ChatAction::Shorten, 45.4), "Shorten the video to about 45 seconds, keeping the strongest parts"},
        {step(ChatAction::Shorten, 59.6), "Shorten the video to about 60 seconds, keeping the strongest parts"},
        {step(ChatAction::Set, 10.0, "crop-left"), "Set crop left to 10%"},
        {step(ChatAction::Set, -90.0, "rotation"), "Set rotation to -90 degrees"},
        {step(ChatAction::Set, 1.5, "fade-in-seconds"), "Set fade in seconds to 1.5 seconds"},
        {step(ChatAction::Set, 20.0, "contrast"), "Set contrast to 20"},
        {step(ChatAction::Set, 20.0, "bogus"), "Change a setting"},
        {step(ChatAction::Flip), "Mirror the picture left to right"},
        {step(ChatAction::Duplicate), "Copy the clip"},
        {step(ChatAction::Marker, 5.0), "Put a marker on the timeline"},
        {step(ChatAction::Steady), "Smooth out the shaking"},
        {step(ChatAction::AutoColour), "Fix the colours automatically"},
        {step(ChatAction::Remove, {}, "speed-ramp"), "Take the speed ramp off the clip"},
        {step(ChatAction::Remove), "Take the  off the clip"},
        {step(ChatAction::Fit, {}, "fill"), "Fill the whole frame with the picture"},
        {step(ChatAction::Fit, {}, "blur"), "Fit the picture, with a blurred copy behind it"},
        {step(ChatAction::Fit, {}, "fit"), "Fit the whole picture in the frame"},
        {step(ChatAction::SplitAt, 12.25), "Cut the clip in two at 12.25 seconds"},
        {step(ChatAction::SplitAt), "Cut the clip in two"},
        {step(ChatAction::TextStyle, {}, "no-shadow"), "Title look: no shadow"},
        {step(ChatAction::TextColour, {}, "gold"), "Make the text gold"},
        {step(ChatAction::TextAnimation, {}, "words pop"), "Title comes in: words pop"},
        {step(ChatAction::TextAnimationOut, {}, "fade"), "Title goes out: fade"},
        {step(ChatAction::CaptionAnimation, {}, "pop"), "Captions come in: pop"},
        {step(ChatAction::GreenScreen), "Take the green out of the picture"},
        {step(ChatAction::Brand), "Put your brand's colours and fonts on the project"},
        {step(ChatAction::FaceBlur), "Blur the face, following it through the clip"},
        {step(ChatAction::BeatCut, 4.0), "Cut the video to every 4 beats of the music"},
        {step(ChatAction::BeatCut, 2.9), "Cut the video to every 2 beats of the music"},
        {step(ChatAction::BeatCut, 1.0), "Cut the video on the beat of the music"},
        {step(ChatAction::BeatCut), "Cut the video on the beat of the music"},
        {step(ChatAction::MakeShort), "Make a Short from a video you pick"},
        {step(ChatAction::BestMoments), "Find the best moments of the video"},
        {step(ChatAction::Podcast), "Open the podcast maker (several cameras, one sound)"},
        {step(ChatAction::Animate, {}, "rotation|0|90"),
         "Animate the rotation from 0 degrees to 90 degrees over the clip"},
        {step(ChatAction::Animate, {}, "size|100|150"), "Animate the size from 100% to 150% over the clip"},
        {step(ChatAction::Animate, {}, "size|1|2"), "Animate a setting over the clip"},
        {step(ChatAction::Select, {}, "all"), "Pick all clips"},
        {step(ChatAction::Select, {}, "playhead"), "Pick the clip"},
        {step(ChatAction::Select, {}, "first"), "Pick first clip"},
        {step(ChatAction::Select, 3.0, "clip"), "Pick clip 3"},
        {step(ChatAction::GoTo, 1.5), "Go to 1.5 seconds"},
        {step(ChatAction::GoTo), "Move the playhead"},
        {step(ChatAction::ZoomHere, {}, "top-left"), "Zoom in on the top left of the picture"},
        {step(ChatAction::Shape, {}, "rbox"), "Add a rounded box"},
        {step(ChatAction::Shape, {}, "hcircle"), "Add a highlight circle"},
        {step(ChatAction::Shape, {}, "hbox"), "Add a highlight box"},
        {step(ChatAction::Shape, {}, "arrow"), "Add a arrow"},
        {step(ChatAction::Track, 2.0, "mute"), "mute track 2"},
        {step(ChatAction::Track, {}, "lock"), "lock a track"},
        {step(ChatAction::AddTrack, {}, "audio"), "Add a audio track"},
        {step(ChatAction::Bleep, {}, "darn"), "Bleep out \u201Cdarn\u201D"},
        {step(ChatAction::Templates, {}, "podcast"), "Rebuild the video from the podcast template"},
        {step(ChatAction::Templates), "Open the templates"},
        {step(ChatAction::Text, {}, "Sale today"), "Add the text \u201CSale today\u201D"},
        {step(ChatAction::Text, {}, "   "), "Add some text"},
        {step(ChatAction::Transition, {}, "cross zoom"), "Add a cross zoom transition"},
        {step(ChatAction::Transition), "Add a transition"},
        {step(ChatAction::TransitionAll, {}, "glitch"), "Add a glitch transition to every cut"},
        {step(ChatAction::TransitionAll), "Add a transition to every cut"},
        {step(ChatAction::Effect, {}, "old-film"), "Add the old film effect"},
        {step(ChatAction::Effect), "Add an effect"},
        {step(ChatAction::Movement, {}, "zoom-in"), "Add the zoom in movement"},
        {step(ChatAction::Movement), "Add a movement"},
        {step(ChatAction::Cinematic), "Give it the cinematic look"},
        {step(ChatAction::BlurBackground), "Blur what is behind the person"},
        {step(ChatAction::CutRange, {}, "0-10"), "Cut out the first 10 seconds"},
        {step(ChatAction::CutRange, {}, "5-12.5"), "Cut out 5 to 12.5 seconds"},
        {step(ChatAction::CutRange, {}, "last 5"), "Cut out the last 5 seconds"},
        {step(ChatAction::CutRange, {}, "soon"), "Cut out a part of the video"},
        {step(ChatAction::KeepRange, {}, "1:00-1:30"), "Keep only 60 to 90 seconds"},
        {step(ChatAction::KeepRange, {}, "nonsense"), "Keep only a part of the video"},
        {step(ChatAction::Look, {}, "warm"), "Give it a warm look"},
        {step(ChatAction::Look), "Change the look"},
        {step(ChatAction::Format, {}, "9:16"), "Change the shape to 9:16"},
        {step(ChatAction::Format), "Change the shape of the video"},
        {step(ChatAction::Reframe), "Keep the speaker's face in the picture"},
        {step(ChatAction::VoiceClean), "Clean up the voice"},
        {step(ChatAction::Narrate, {}, "Welcome back"), "Speak \u201CWelcome back\u201D as a voice-over"},
        {step(ChatAction::Narrate, {}, " "), "Speak some words as a voice-over"},
        {step(ChatAction::Music), "Add background music"},
        {step(ChatAction::Export, {}, "4k"), "Export the video at 4k"},
        {step(ChatAction::Export), "Export the video"},
        {step(ChatAction::Undo), "Undo the last change"},
        {step(ChatAction::Redo), "Redo the change"},
        {step(ChatAction::Help), "Show how it's done"},
        {step(ChatAction::Unknown), "Not something I can do"},
        {step(static_cast<ChatAction>(90)), "Not something I can do"},
    };
    // One flag for each action, set as its sentence is checked, so an action added without a row
    // here fails the count after the loop.
    std::vector<bool> seen(chat_action_count, false);
    for (const auto& [s, text] : cases) {
        EXPECT_EQ(chat_step_plan_text(s), text) << chat_action_name(s.a);
        // The table also holds a made-up action, 90; the bound keeps such a value from indexing
        // outside the flags.
        if (static_cast<std::size_t>(s.a) < chat_action_count) seen[static_cast<std::size_t>(s.a)] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);  // every action has its sentence above

    // Tiny differences from a whole number are rounded away, but 2.0001 is kept as written. Values
    // too large for a 64-bit integer stop at its limits, so the conversion cannot overflow.
    EXPECT_EQ(format_step_number(2.0000000001), "2");
    EXPECT_EQ(format_step_number(2.0001), "2.0001");
    EXPECT_EQ(format_step_number(1e300), "9223372036854775807");
    EXPECT_EQ(format_step_number(-1e300), "-9223372036854775808");
    // Times in GoTo and SplitAt are not written through format_step_number: 1e21 is spelled out in
    // full instead of stopping at the 64-bit limit, and 2.0000000001 keeps its last digit.
    EXPECT_EQ(chat_step_plan_text(step(ChatAction::GoTo, 1e21)), "Go to 1000000000000000000000 seconds");
    EXPECT_EQ(chat_step_plan_text(step(ChatAction::SplitAt, 2.0000000001)),
              "Cut the clip in two at 2.0000000001 seconds");
    // The beat count stops at 4294967295, the largest unsigned 32-bit value, instead of wrapping
    // round to some small number.
    EXPECT_EQ(chat_step_plan_text(step(ChatAction::BeatCut, 1e12)),
              "Cut the video to every 4294967295 beats of the music");
}

TEST(ChatModelPrompt, InstructionsGrammarAndCuts) {
    const std::string& system = chat_model_instructions();
    // The size in bytes and the count of lines pin the whole text, so even a small change of
    // wording shows up here and has to be made on purpose.
    EXPECT_EQ(system.size(), 5824u);
    EXPECT_EQ(std::count(system.begin(), system.end(), '\n'), 88);
    EXPECT_TRUE(system.ends_with("keep_range may use its times (s: start-end in seconds).\n"));
    const std::string& grammar = chat_steps_grammar();
    EXPECT_EQ(grammar.size(), 4928u);
    EXPECT_EQ(std::count(grammar.begin(), grammar.end(), '\n'), 39);
    // The grammar asks for one step and allows up to five more, so an answer holds one to six
    // steps and can never be an empty list.
    EXPECT_TRUE(grammar.starts_with("root ::= \"{\\\"steps\\\":[\" step (\",\" step){0,5} \"]}\"\n"));
    // For "set" the grammar demands a number where null could stand, in line with the check that
    // refuses a set without a value.
    EXPECT_NE(grammar.find("\nst ::= \"{\\\"a\\\":\\\"set\\\",\\\"v\\\":\" num \",\\\"s\\\":\\\"\" stname \"\\\"}\"\n"),
              std::string::npos);
    // One line for each action, in the order of the action numbers, so lines[70] belongs to
    // Unknown.
    const auto lines = chat_prompt_action_lines();
    ASSERT_EQ(lines.size(), 71u);
    EXPECT_EQ(lines[19], "shorten: make the whole video about v seconds long");
    EXPECT_EQ(lines[70], "unknown: not a video-editing command");

    // The request is trimmed before it is cut to 400 characters. Were it cut first, the two
    // leading spaces would take up part of the 400.
    const JsonObject prompt = chat_model_prompt("  " + std::string(500, 'x') + "  ");
    ASSERT_EQ(prompt.size(), 5u);
    const char* keys[] = {"system", "user", "max_tokens", "greedy", "grammar"};
    // The order of the keys is checked as well as their names, since the object keeps the order in
    // which they were put in.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(prompt.at_index(i).first, keys[i]);
    EXPECT_EQ(prompt.find("user")->as_string(), std::string(400, 'x'));
    // Compact output shows that the limit is held as a whole number; a floating value would be
    // written with a decimal point.
    EXPECT_EQ(json_to_string(*prompt.find("max_tokens"), JsonStyle::compact), "200");
    EXPECT_EQ(prompt.find("greedy")->as_bool(), true);

    const std::string header =
        "\n\nVIDEO MAP (times are minutes:seconds; for cut_range or keep_range write s as start-end in seconds):\n";
    // Gives only the user text, the part that changes with the request and the map.
    auto user_of = [&](std::string_view request, const std::string& map) {
        return chat_model_prompt_with_map(request, map).find("user")->as_string();
    };
    // With a map the request may take 300 characters, not 400, and a map of plain letters is cut
    // to 1400.
    EXPECT_EQ(user_of(std::string(350, 'r'), std::string(2000, 'a')),
              std::string(300, 'r') + header + std::string(1400, 'a'));
    const std::string deva = "\u0915";  // one Devanagari letter, three bytes
    std::string heavy;
    // Builds a map of 2000 characters, 500 of them Devanagari, which is a quarter. A map this
    // heavy in such letters is cut to 450 characters instead of 1400. The 450 are whole letters,
    // 1350 bytes, so the cut counts characters and does not split one.
    for (int i = 0; i < 500; ++i) heavy += deva;
    heavy += std::string(1500, 'a');
    std::string expect_heavy;
    for (int i = 0; i < 450; ++i) expect_heavy += deva;
    EXPECT_EQ(user_of("cut", heavy), "cut" + header + expect_heavy);
    std::string fifth;
    // Here 400 of the 2000 characters are Devanagari, exactly a fifth, and the map still gets the
    // full 1400. Together with the case above this fixes where the shorter cut starts: past a
    // fifth and by a quarter at the latest.
    for (int i = 0; i < 400; ++i) fifth += deva;
    fifth += std::string(1600, 'a');
    EXPECT_EQ(user_of("cut", fifth), "cut" + header + first_characters(fifth, 1400));
}

TEST(ChatServerRequest, KeysListsAndCuts) {
    const JsonObject r = chat_server_request("  speed it up  ");
    // The keys in the order they must have in the request, the fixed answer shape last.
    const char* keys[] = {"version",      "request",         "actions",       "transitions", "effects",
                          "movements",    "ramps",           "settings",      "removable",   "selectors",
                          "zoom_areas",   "shapes",          "track_actions", "track_kinds", "text_styles",
                          "text_colours", "text_animations", "fits",          "answer"};
    ASSERT_EQ(r.size(), std::size(keys));
    for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(r.at_index(i).first, keys[i]);
    EXPECT_EQ(r.find("request")->as_string(), "speed it up");
    const JsonArray& actions = r.find("actions")->as_array();
    ASSERT_EQ(actions.size(), 71u);
    EXPECT_EQ(actions.front().as_string(), "split");
    // "unknown" is offered to the server too, which gives it a way to say that a request is no
    // editing command.
    EXPECT_EQ(actions.back().as_string(), "unknown");
    const JsonArray& settings = r.find("settings")->as_array();
    ASSERT_EQ(settings.size(), 29u);
    // Each setting carries its range and unit, so the answer can stay within what the step check
    // accepts. The ends are floating values and are written as 0.0 and 100.0.
    EXPECT_EQ(json_to_string(settings.front(), JsonStyle::compact),
              R"({"s":"position-x","from":0.0,"to":100.0,"unit":"percent from the left"})");
    EXPECT_EQ(r.find("text_colours")->as_array().back().as_string(), "teal");
    EXPECT_EQ(r.find("answer")->as_string(), R"({"steps":[{"a":"action","v":null,"s":""}]})");
    // The same limit of 400 characters holds here as in the model prompt without a map.
    EXPECT_EQ(chat_server_request(std::string(1000, 'q')).find("request")->as_string(), std::string(400, 'q'));

    const JsonObject with_map = chat_server_request_with_map("x", std::string(5000, 'm'));
    // The map and its note come after all the usual keys, at places 19 and 20, so the keys before
    // them keep their places.
    ASSERT_EQ(with_map.size(), std::size(keys) + 2);
    EXPECT_EQ(with_map.at_index(19).first, "video_map");
    // The server gets far more of the map than the model prompt does: 4000 characters against at
    // most 1400.
    EXPECT_EQ(with_map.find("video_map")->as_string(), std::string(4000, 'm'));
    EXPECT_EQ(with_map.at_index(20).second.as_string(),
              "times are minutes:seconds; for cut_range or keep_range write s as start-end in seconds");
    // Unlike the request, the map is passed on with its outer spaces.
    EXPECT_EQ(chat_server_request_with_map("x", " short ").find("video_map")->as_string(), " short ");
}

TEST(ChatWords, PreparationAndWordTests) {
    // Prepared text is in lower case with a space at both ends, so a whole word can be found as
    // the word between two spaces, even at the start or end. Text with nothing to keep becomes one
    // space. A colon stays between digits, to keep times such as 1:30, and becomes a space between
    // letters. An apostrophe vanishes, so "don't" stays one word. Devanagari marks stay with their
    // letter.
    const std::pair<const char*, const char*> prepared[] = {
        {"", " "},
        {"!!!", " "},
        {"Cut, please!", " cut please "},
        {"1-2", " 1 2 "},
        {"1:30", " 1:30 "},
        {"a:b", " a b "},
        {"don't", " dont "},
        {"captions.", " captions. "},
        {"Über 50%", " u ber 50% "} /* the decomposed diaeresis is not a letter */,
        {"क़ा", " \u0915\u093C\u093E "},
    };
    for (auto [in, out] : prepared) EXPECT_EQ(prepare_text(in), out) << in;
    // Preparation keeps the full stop, so the word standing there is "captions." and does not
    // match.
    EXPECT_FALSE(has_word(prepare_text("captions."), "captions"));
    EXPECT_FALSE(has_word(prepare_text("two clips"), "clip"));
    // A phrase of several words is found like a single one, and the word looked for is put in
    // lower case as well.
    EXPECT_TRUE(has_word(prepare_text("please tidy up now"), "tidy up"));
    EXPECT_TRUE(has_word(prepare_text("TIDY it"), "Tidy"));
    const std::string_view silen[] = {"silen"};
    // The start of a word is enough for has_stem, where has_word would need "silences" in full.
    EXPECT_TRUE(has_stem(prepare_text("remove the silences"), silen));
    EXPECT_FALSE(has_stem(prepare_text("a resilient clip"), silen));
    EXPECT_TRUE(has_says_word(prepare_text("a title that says hi")));
    EXPECT_FALSE(has_says_word(prepare_text("a title")));
    // Words that only point at something, a single letter and blank text make no title. The
    // Devanagari letter is three bytes long and still refused, so the length is not judged in
    // bytes.
    for (const char* t : {"it", "this", "text", "x", "hello then bye", "\u0915", "  "})
        EXPECT_FALSE(is_usable_text(t)) << t;
    EXPECT_TRUE(is_usable_text("Hello"));
    // Naming the video as a whole does not aim at a clip; "this clip" and "each one" do.
    EXPECT_FALSE(targets_clip(prepare_text("make the video brighter")));
    EXPECT_TRUE(targets_clip(prepare_text("make this clip brighter")));
    EXPECT_TRUE(targets_clip(prepare_text("speed up each one")));
}

}  // namespace
}  // namespace core
