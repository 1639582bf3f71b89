/*
 * Checks two text readers against fixed inputs: one turns a JSON value into a timed word or
 * nothing, the other strips the edges of a phrase.
 */
#include <gtest/gtest.h>

#include "core/motion/text_helpers.hpp"

namespace {

using namespace core;

TEST(MotionText, WordEntries) {
    struct Case {
        const char* what;
        const char* json;
        std::optional<WordEntry> want;
    };
    const Case cases[] = {
        {"whole start", R"({"text":"hello","start":1,"end":1.5,"conf":0.9})", WordEntry{"hello", 1.0, 1.5}},
        {"negative start", R"({"start":-2,"end":0.5,"text":"hi"})", WordEntry{"hi", -2.0, 0.5}},
        {"trimmed", "{\"text\":\"  hi \\u00a0\",\"start\":1,\"end\":1.5}", WordEntry{"hi", 1.0, 1.5}},
        {"empty text", R"({"text":"","start":1,"end":2})", std::nullopt},
        {"blank text", R"({"text":"  ","start":1,"end":2})", std::nullopt},
        {"start as text", R"({"text":"a","start":"1","end":2})", std::nullopt},
        {"no end", R"({"text":"a","start":1})", std::nullopt},
        {"text not a string", R"({"text":5,"start":1,"end":2})", std::nullopt},
        {"not an object", R"(["a",1,2])", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto value = json_from_str(c.json);
        // JSON that does not parse stops the test here, so a std::nullopt below comes from the
        // reader and not from a slip in the table.
        ASSERT_TRUE(value.has_value()) << c.what;
        EXPECT_EQ(read_word_entry(*value), c.want) << c.what;
    }
}

TEST(MotionText, PhraseTrimming) {
    // Only the ends are stripped: the comma inside stays, while the quotes, full stop, colon and
    // spaces around the phrase go.
    EXPECT_EQ(trim_phrase("  \u201Ccut the intro, please.\u201D: "), "cut the intro, please");
    EXPECT_EQ(trim_phrase("'don't'"), "don't");
    EXPECT_EQ(trim_phrase("..:"), "");
    // Angle quotes are not among the characters removed.
    EXPECT_EQ(trim_phrase("\u00ABzoom\u00BB"), "\u00ABzoom\u00BB");
    EXPECT_EQ(trim_phrase("\u3000\u2028mute\u00A0\u205F"), "mute");
    EXPECT_EQ(trim_phrase(""), "");
    // The last letter is two UTF-8 bytes, and both must survive when the full stop after them
    // goes.
    EXPECT_EQ(trim_phrase("caf\xC3\xA9."), "caf\xC3\xA9");
}

}  // namespace
