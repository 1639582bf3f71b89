// English requests in the forms an everyday editor types them, written here apart from the reader's tables:
// each reads as the plain request it means, or goes to the writer where the reading cannot be sure, and never
// as another thing than asked.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/chat.hpp"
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

}  // namespace
}  // namespace chat_english_forms_test
