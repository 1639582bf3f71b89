// Romanised Hindi requests that say what is wanted and what goes ("pehle 15 second chahiye baaki hata do"), each
// composed in the test from lists of spans and frames written apart from the reader's tables.
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/tests/chat_steps_support.hpp"

namespace core {
namespace {

using chat_steps_support::steps_read;

struct Span {
    std::string_view said;   // in the request
    std::string_view range;  // the step's span
};

constexpr Span spans[] = {{"pehle 15 second", "0-15"},
                          {"shuru ke 10 sec", "0-10"},
                          {"aakhri 20 sec", "last 20"},
                          {"last ke 8 second", "last 8"},
                          {"5 se 12 second tak", "5-12"}};

// The span wanted or kept beside the rest cut is the span kept, where the cut verb had cut the span itself.
TEST(RomanisedWants, TheRestCutBesideASpanKeepsTheSpan) {
    std::string misses;
    for (const Span& span : spans)
        for (std::string_view frame : {"{} chahiye baaki hata do", "bas {} chahiye, baaki sab kaat do",
                                       "sirf {} chahiye baaki nikaal do", "{} rakho baaki delete kr do"}) {
            const std::string request = fmt::vformat(frame, fmt::make_format_args(span.said));
            if (const std::string got = steps_read(request); got != fmt::format("keep_range({}) ", span.range))
                misses += fmt::format("\n  {} -> {}", request, got);
        }
    // What comes after the first seconds, or before the last, is the rest.
    for (const auto& [request, range] : {std::pair{"pehle 10 second ke baad ka sab hata do", "0-10"},
                                         {"aakhri 10 second se pehle ka sab kaat do", "last 10"}})
        if (const std::string got = steps_read(request); got != fmt::format("keep_range({}) ", range))
            misses += fmt::format("\n  {} -> {}", request, got);
    EXPECT_EQ(misses, "");
}

// The span cut and the rest kept, or the rest taken from a time, is never a span kept.
TEST(RomanisedWants, TheRestKeptOrCountedFromATimeKeepsNoSpan) {
    std::string misses;
    for (const Span& span : spans)
        for (std::string_view frame :
             {"{} kaat do baaki rehne do", "{} hata do, baaki rakho", "{} hata do baaki waise hi rakho"}) {
            const std::string request = fmt::vformat(frame, fmt::make_format_args(span.said));
            if (const std::string got = steps_read(request); got.starts_with("keep_range"))
                misses += fmt::format("\n  {} -> {}", request, got);
        }
    if (const std::string got = steps_read("cut the first 15 seconds and keep the rest"); got.starts_with("keep_range"))
        misses += "\n  cut the first 15 seconds and keep the rest -> " + got;
    // The rest after a time is what comes after it: the part before it is kept.
    for (std::string_view request : {"cut the rest after 20 seconds", "20 second ke baad ka sab hata do"})
        if (const std::string got = steps_read(request); got != "keep_range(0-20) ")
            misses += fmt::format("\n  {} -> {}", request, got);
    EXPECT_EQ(misses, "");
}

// The captions made to look better or fancier are restyled, in either language's order; made so before they are
// named they are new captions of that look. Neither is ever the other.
TEST(RomanisedWants, CaptionsMadeToLookSomeWayAreRestyled) {
    std::string misses;
    for (std::string_view thing : {"captions", "subtitles", "caption"})
        for (std::string_view look : {"fancy", "accha", "better", "cool", "nicer", "badhiya"}) {
            for (std::string_view frame : {"{} ko thoda {} bana do", "make the {} {}", "{} {} kr do"})
                if (const std::string request = fmt::vformat(frame, fmt::make_format_args(thing, look));
                    steps_read(request) != "caption_style() ")
                    misses += fmt::format("\n  {} -> {}", request, steps_read(request));
            for (std::string_view frame : {"add {1} {0}", "{1} {0} bana do"})
                if (const std::string request = fmt::vformat(frame, fmt::make_format_args(thing, look));
                    steps_read(request).starts_with("caption_style"))
                    misses += fmt::format("\n  {} -> {}", request, steps_read(request));
        }
    EXPECT_EQ(misses, "");
}

// A clip kept so long ("6 second ki rakho") is made so long, as with "ka kar do"; the playhead kept at a time still
// goes there.
TEST(RomanisedWants, AClipKeptSoLongIsMadeSoLong) {
    std::string misses;
    for (std::string_view clip : {"pehli clip", "teesri clip ko", "last wali clip", "clip 2 ko"})
        for (std::string_view length : {"6 second", "sirf 4 sec", "3 second"})
            for (std::string_view verb : {"ki rakho", "ka rakh do", "ki rakhna"}) {
                const std::string request = fmt::format("{} {} {}", clip, length, verb);
                if (const std::string got = steps_read(request); got != "trim_end() ")
                    misses += fmt::format("\n  {} -> {}", request, got);
            }
    EXPECT_EQ(misses, "");
    EXPECT_EQ(steps_read("playhead 5 second pe rakho"), "go_to(5) ");
}

// Silent as a state names the silences, which go; made silent, a thing is muted.
TEST(RomanisedWants, SilentAsAStateIsTheSilencesAndMadeSilentIsMuted) {
    std::string misses;
    for (std::string_view part :
         {"jahan chup hai wo parts", "chup wale hisse", "jahan sab chup hai wo", "chup wala part"})
        for (std::string_view verb : {"hata do", "kaat do", "nikal do"}) {
            const std::string request = fmt::format("{} {}", part, verb);
            if (const std::string got = steps_read(request); got != "silences() ")
                misses += fmt::format("\n  {} -> {}", request, got);
        }
    for (std::string_view thing : {"teesri clip ko", "music", "isko"})
        for (std::string_view verb : {"chup karao", "chup kar do"}) {
            const std::string request = fmt::format("{} {}", thing, verb);
            if (const std::string got = steps_read(request); got != "mute() ")
                misses += fmt::format("\n  {} -> {}", request, got);
        }
    EXPECT_EQ(misses, "");
}

}  // namespace
}  // namespace core
