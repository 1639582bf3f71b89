/*
 * Runs the phrase helpers and the two beat pickers over tables of literal inputs. The phrase cases
 * go from parsing a row, through the normal form its text takes, to weighted vectors scaled to
 * unit length. The beat cases give both pickers the same inputs, so each row shows where their
 * choices part.
 */
#include "core/phrase.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/beat.hpp"

namespace core {
namespace {

TEST(PhraseRows, ActionNamesAndRows) {
    EXPECT_EQ(chat_action_name(ChatAction::Split), "split");
    EXPECT_EQ(chat_action_name(ChatAction::AutoColour), "auto_colour");
    EXPECT_EQ(static_cast<int>(ChatAction::Unknown), 70);
    // The round trip also shows that no two actions share a name, since a shared one could map
    // back to a single action.
    for (std::size_t i = 0; i < chat_action_count; ++i)
        EXPECT_EQ(chat_action_from_name(chat_action_name(static_cast<ChatAction>(i))), static_cast<ChatAction>(i));

    struct Case {
        const char* row;
        std::optional<std::pair<ChatAction, std::string>> result;
    };
    // A row is cut at its first tab; a second one belongs to the phrase and becomes a blank. The
    // action name must match exactly, and the tab is required even when the phrase is empty.
    const Case cases[] = {
        {"split\tcut here", std::pair{ChatAction::Split, std::string("cut here")}},
        {"unknown\tbook a flight", std::pair{ChatAction::Unknown, std::string("book a flight")}},
        {"split\t", std::pair{ChatAction::Split, std::string()}},
        {"split\t  Cut,\tHERE!  ", std::pair{ChatAction::Split, std::string("cut here")}},
        {"split", std::nullopt},
        {"", std::nullopt},
        {"\tcut here", std::nullopt},
        {"Split\tcut", std::nullopt},
        {" split\tcut", std::nullopt},
        {"split \tcut", std::nullopt},
        {"nope\tsplit\tcut", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_phrase_row(c.row), c.result) << c.row;
}

TEST(PhraseRows, NormalForm) {
    struct Case {
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {"  Don't  FADE!! ", "don t fade"},
        {"Speed 1.5x at 0:30 my_clip 50%", "speed 1.5x at 0:30 my_clip 50%"},
        {"Caf\xc3\xa9", "cafe"},  // the decomposed accent is not a letter
        {"\xe0\xa4\x87\xe0\xa4\xb8\xe0\xa5\x87 \xe0\xa4\xa4\xe0\xa5\x87\xe0\xa4\x9c\xe0\xa4\xbc",  // Devanagari kept
                                                                                                   // whole
         "\xe0\xa4\x87\xe0\xa4\xb8\xe0\xa5\x87 \xe0\xa4\xa4\xe0\xa5\x87\xe0\xa4\x9c\xe0\xa4\xbc"},
        {"\xce\xa3\xce\x9f\xce\xa6\xce\x99\xce\x91", "\xcf\x83\xce\xbf\xcf\x86\xce\xb9\xce\xb1"},
        {"x\xc2\xb2 \xe2\x80\x94 y", "x\xc2\xb2 y"},
        {"!!!", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(normalise_phrase(c.text), c.key) << c.text;
}

TEST(PhraseVectors, UnitLengthWeights) {
    const PhraseWeights idf = {{"a", 3.0f}, {"b", 4.0f}, {"z", 0.0f}, {"tiny", 1e-10f}, {"one", 1.0f}};
    auto v = unit_phrase_vector({{"a", 1}, {"b", 1}}, idf, 1.0f);
    EXPECT_FLOAT_EQ(v["a"], 0.6f);
    EXPECT_FLOAT_EQ(v["b"], 0.8f);

    // A repeated term grows by its logarithm: "one" weighs ln 3 + 1, about 2.10, and "missing"
    // takes the third argument, 2.0. Divided by the length, about 2.90, they give 0.72 and 0.69.
    v = unit_phrase_vector({{"one", 3}, {"missing", 1}}, idf, 2.0f);
    const float w1 = std::log(3.0f) + 1.0f, w2 = 2.0f;
    const float len = std::sqrt(w1 * w1 + w2 * w2);
    EXPECT_FLOAT_EQ(v["one"], w1 / len);
    EXPECT_FLOAT_EQ(v["missing"], w2 / len);

    v = unit_phrase_vector({{"z", 1}, {"a", 1}}, idf, 1.0f);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v["z"], 0.0f);
    EXPECT_FLOAT_EQ(v["a"], 1.0f);
    EXPECT_TRUE(unit_phrase_vector({}, idf, 1.0f).empty());
    v = unit_phrase_vector({{"z", 4}}, idf, 1.0f);
    EXPECT_EQ(v["z"], 0.0f);
    // 1e-10 comes out as 0.1, so the divisor here is 1e-9 and not the vector's own length.
    v = unit_phrase_vector({{"tiny", 1}}, idf, 1.0f);
    EXPECT_NEAR(v["tiny"], 0.1f, 1e-6f);
}

TEST(BeatWindow, EarliestAndNearest) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    struct Case {
        std::vector<double> beats;
        double candidate, a, b, target;
        double earliest, nearest;
    };
    // The candidate competes with the beats. With a = 1 the beat at 1.25 is passed over but 1.3 is
    // taken, so the window does not start at a itself.
    const Case cases[] = {
        {{}, 2.5, 1, 2, 0, 2.5, 2.5},
        {{1.25, 1.5, 3.5}, 2.5, 1, 2, 2.5, 1.5, 2.5},
        {{1.3, 3.000001}, 2.5, 1, 2, 3.1, 1.3, 3.000001},  // both bounds are inclusive
        {{100.0}, 2.0, 0, inf, 100, 2.0, 100.0},           // no upper end
        {{2.25}, 1.75, 0, 4, 2, 1.75, 1.75},               // equally near: the first stays
        {{2.125}, 1.75, 0, 4, 2, 1.75, 2.125},
        {{nan, 1.0}, 3.0, 0, 4, 0.5, 1.0, 1.0},  // NaN is never chosen
        {{-0.0, 0.0}, 0.0, -1, 2, 0, -0.0, 0.0},
    };
    for (const auto& c : cases) {
        const double e = earliest_beat_in_window(c.beats, c.candidate, c.a, c.b);
        const double n = nearest_beat_in_window(c.beats, c.candidate, c.a, c.b, c.target);
        EXPECT_EQ(e, c.earliest);
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(e), std::signbit(c.earliest));
        EXPECT_EQ(n, c.nearest);
    }
}

}  // namespace
}  // namespace core
