// A fade said with no way, and the title's new words said in frames of their own: requests composed here from
// the things a step works on and the ways people say them, apart from the reader's word lists.
#include <string>
#include <utility>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "base/unicode.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/chat/typed_request.hpp"
#include "core/chat.hpp"

namespace core {
namespace {

// The steps a request is read as, or "-" when it is read as no steps.
std::string steps_of(std::string_view request) {
    const TypedReading r = read_typed_request(request);
    const auto* steps = std::get_if<StepsReading>(&r);
    if (steps == nullptr) return "-";
    std::string out;
    for (const ChatStep& s : steps->steps)
        out += fmt::format("{}{}{} ", chat_action_name(s.a), s.v ? fmt::format("={}", *s.v) : "",
                           s.s.empty() ? "" : ":" + s.s);
    return out;
}

// Things said as a fade's object, each as another step ("mute …") names it too.
constexpr std::string_view faded_things[] = {"the music", "the song",      "the voiceover",   "the narration",
                                             "clip 3",    "the last clip", "the second clip", "this"};

TEST(SaidForms, AFadeWithNoWayFadesInAndOutTheThingNamed) {
    const std::string_view frames[] = {"fade {}",          "give {} a fade",     "put a fade on {}",
                                       "add a fade to {}", "fade {} in and out", "please fade {}"};
    std::string misses;
    for (const std::string_view thing : faded_things) {
        const ClipReference named = read_clip_reference(fmt::format("mute {}", thing));
        for (const std::string_view frame : frames) {
            const std::string request = fmt::format(fmt::runtime(frame), thing);
            if (const std::string got = steps_of(request); got != "fade_in fade_out ")
                misses += fmt::format("\n  {} -> {}", request, got);
            if (!(read_clip_reference(request) == named)) misses += fmt::format("\n  {} names another thing", request);
        }
        // A length said is each fade's.
        const std::string timed = fmt::format("fade {} over 3 seconds", thing);
        if (const std::string got = steps_of(timed); got != "fade_in=3 fade_out=3 ")
            misses += fmt::format("\n  {} -> {}", timed, got);
    }
    EXPECT_EQ(misses, "");
}

// A way, a part, another meaning or a refusal said beside the fade is never both fades.
TEST(SaidForms, AFadeSaidWithMoreIsNotBothFades) {
    const std::string_view frames[] = {"fade {} in",
                                       "fade {} out",
                                       "fade {} to black",
                                       "don't fade {}",
                                       "fade {} under the voice",
                                       "take the fade off {}",
                                       "should i fade {}",
                                       "fade {} at the end",
                                       "fade between {} and the title",
                                       "fade {} and mute clip 2",
                                       "fade the colours of {}",
                                       "make {} fade longer"};
    std::string misses;
    for (const std::string_view thing : faded_things)
        for (const std::string_view frame : frames) {
            const std::string request = fmt::format(fmt::runtime(frame), thing);
            if (steps_of(request).starts_with("fade_in fade_out")) misses += fmt::format("\n  {}", request);
        }
    EXPECT_EQ(misses, "");
}

TEST(SaidForms, TheTitlesWordsInAFrameChangeTheTitle) {
    // Names as people give them: capitalised, quoted, with a digit and small joining words.
    const std::string_view names[] = {"Sunday Sauce", "Day 3 Vlog", "Made at Home", "\"late night ramen\""};
    const std::string_view frames[] = {"i want the title to be {}",
                                       "the title should be {}",
                                       "have the title show {}",
                                       "reword the title as {}",
                                       "put {} as the title",
                                       "use {} as the heading",
                                       "title text: {}",
                                       "swap the title wording for {}",
                                       "the title needs to be {} please"};
    std::string misses;
    for (const std::string_view name : names) {
        std::string words(name);
        if (words.front() == '"') words = words.substr(1, words.size() - 2);
        for (const std::string_view frame : frames) {
            const std::string request = fmt::format(fmt::runtime(frame), name);
            if (const std::string got = steps_of(request); got != fmt::format("text=1:{} ", words))
                misses += fmt::format("\n  {} -> {}", request, got);
        }
    }
    // A look said in the same frames is the look, never the title's words.
    for (const std::string_view look : {"bigger", "red", "at the top", "bold", "in the middle", "a bit smaller"})
        for (const std::string_view frame :
             {"the title should be {}", "i want the title to be {}", "have the title show {}"}) {
            const std::string request = fmt::format(fmt::runtime(frame), look);
            if (steps_of(request).starts_with("text=1")) misses += fmt::format("\n  {} -> title words", request);
        }
    EXPECT_EQ(misses, "");
}

// A multiple said as an equal of a loudness or a size is that multiple of the thing's volume or text size.
TEST(SaidForms, AMultipleSaidAsAnEqualIsThatMultiple) {
    struct Thing {
        std::string_view said;
        ChatAction action;
        std::string_view setting;  // of a set step
    };
    const Thing things[] = {{"the music", ChatAction::Volume, ""},
                            {"the narration", ChatAction::Volume, ""},
                            {"clip 2", ChatAction::Volume, ""},
                            {"the title", ChatAction::Set, "text-size"},
                            {"the captions", ChatAction::Set, "text-size"}};
    const std::pair<std::string_view, double> multiples[] = {{"twice", 2},  {"double", 2},     {"three times", 3},
                                                             {"triple", 3}, {"four times", 4}, {"half", 0.5}};
    std::string misses;
    for (const Thing& thing : things) {
        const bool loud = thing.action == ChatAction::Volume;
        for (const auto& [multiple, k] : multiples)
            for (const std::string_view frame : {"make {} {} as {}", "make {} {} the {}"}) {
                const std::string_view measure =
                    frame.ends_with("as {}") ? (loud ? "loud" : "big") : (loud ? "volume" : "size");
                const std::string request = fmt::format(fmt::runtime(frame), thing.said, multiple, measure);
                const TypedReading r = read_typed_request(request);
                const auto* steps = std::get_if<StepsReading>(&r);
                const bool right = steps != nullptr && steps->steps.size() == 1 && steps->steps[0].a == thing.action &&
                                   steps->steps[0].v == 100 * k &&
                                   (loud || set_step_setting(steps->steps[0]) == thing.setting);
                if (!right) misses += fmt::format("\n  {} -> {}", request, steps_of(request));
                // Measured against another thing, it is no multiple of its own.
                const std::string against = request + (frame.ends_with("as {}") ? " as the voiceover" : " of the logo");
                if (steps_of(against) == steps_of(request))
                    misses += fmt::format("\n  {} -> {}", against, steps_of(against));
            }
    }
    EXPECT_EQ(misses, "");
}

// A count said in words, to the hundreds, is its number before each unit a step takes: a share, seconds, degrees.
TEST(SaidForms, ACountInWordsIsItsNumberBeforeItsUnit) {
    const std::pair<std::string_view, int> tens[] = {{"", 0}, {"twenty", 20}, {"forty", 40}, {"ninety", 90}};
    const std::pair<std::string_view, int> ones[] = {{"", 0}, {"five", 5}, {"eight", 8}};
    const std::pair<std::string_view, int> hundreds[] = {
        {"", 0}, {"one hundred", 100}, {"a hundred", 100}, {"two hundred", 200}};
    struct Unit {
        std::string_view frame;
        ChatAction action;
        int most;
    };
    const Unit units[] = {{"set the music to {} percent", ChatAction::Volume, 200},
                          {"go to {} seconds", ChatAction::GoTo, 999},
                          {"rotate it {} degrees", ChatAction::Set, 180}};
    std::string misses;
    for (const auto& [h, hv] : hundreds)
        for (const auto& [t, tv] : tens)
            for (const auto& [o, ov] : ones) {
                const int value = hv + tv + ov;
                std::string count = fmt::format("{} {} {}", h, t, o);
                count = fmt::format("{}", fmt::join(base::split_white_space(count), " "));
                if (value < 2) continue;
                for (const Unit& unit : units) {
                    if (value > unit.most) continue;
                    const std::string request = fmt::format(fmt::runtime(unit.frame), count);
                    const TypedReading r = read_typed_request(request);
                    const auto* steps = std::get_if<StepsReading>(&r);
                    if (steps == nullptr || steps->steps.size() != 1 || steps->steps[0].a != unit.action ||
                        steps->steps[0].v != value)
                        misses += fmt::format("\n  {} -> {}", request, steps_of(request));
                }
            }
    EXPECT_EQ(misses, "");
}

}  // namespace
}  // namespace core
