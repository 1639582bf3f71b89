#include "core/json_cuts.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace core {
namespace {

// The cuts a plain walk over every byte finds.
std::optional<JsonMemberCuts> walked_cuts(std::string_view text, std::size_t at, std::size_t piece_bytes) {
    JsonMemberCuts cuts;
    cuts.starts.push_back(at + 1);
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) {
                cuts.close = i;
                return cuts;
            }
        } else if (c == ',' && depth == 1 && i + 1 - cuts.starts.back() >= piece_bytes) {
            cuts.starts.push_back(i + 1);
        }
    }
    return std::nullopt;
}

// Texts of brackets, commas, quotes and backslashes among runs of plain bytes, long and short, so that
// strings, escapes and closes fall on every side of the 64-byte blocks the scan takes at once; cut
// as the walk over every byte cuts them, for pieces of every size.
TEST(JsonMemberCuts, CutWhereAWalkOverEveryByteCuts) {
    std::mt19937 random(150);
    const std::string marks = "\"\"\"{}[],,:\\";
    int closed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = std::string(random() % 70, ' ') + "{";
        const std::size_t at = text.size() - 1;
        const std::size_t length = random() % 3000;
        const unsigned plain_run = 1 + random() % 200;
        while (text.size() < at + length) {
            if (random() % 3 == 0) text += marks[random() % marks.size()];
            else text.append(random() % plain_run, "ab"[random() % 2]);
        }
        // Most texts close: a tail of closing brackets outside any string.
        if (round % 4 != 0) text += "\"" + std::string(40, '}');
        for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{64}, std::size_t{300}}) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", pieces of " << piece);
            const auto want = walked_cuts(text, at, piece);
            const auto got = json_member_cuts(text, at, piece);
            ASSERT_EQ(got.has_value(), want.has_value()) << text;
            if (!want) continue;
            ++closed;
            EXPECT_EQ(got->starts, want->starts) << text;
            EXPECT_EQ(got->close, want->close) << text;
        }
    }
    EXPECT_GT(closed, 1000);
}

// Members whose values all start as `starts_member` wants and hold nothing deeper that does, with
// blanks or none between tokens: the guesses cut where the scan cuts and the close is the container's. A container
// whose members never look so gives no guesses.
TEST(JsonMemberCuts, GuessesCutWhereTheScanCutsWhenEveryMemberLooksSo) {
    const auto starts_member = [](std::string_view v) { return v.starts_with("{\"type\""); };
    std::mt19937 random(23);
    for (int round = 0; round < 200; ++round) {
        const std::string gap = std::string(random() % 3, ' ') + (random() % 2 ? "\n" : "");
        std::string text = "[1,{";
        const std::size_t at = text.size() - 1;
        for (int m = 0, count = 1 + static_cast<int>(random() % 60); m < count; ++m) {
            if (m > 0) text += gap + "," + gap;
            text += "\"k" + std::to_string(m) + "\"" + gap + ":" + gap + "{\"type\":\"a\",\"n\":{\"x\":[],\"y\":{}}," +
                    "\"s\":\"},\\\"q\\\":{\\\"type\\\"\"" + std::string(random() % 90, ' ') + "}";
        }
        text += gap + "},2]";
        // A guess looks a piece's worth ahead: pieces at least as long as a member.
        for (const std::size_t piece : {std::size_t{200}, std::size_t{300}, std::size_t{5000}}) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", pieces of " << piece);
            const auto want = json_member_cuts(text, at, piece);
            ASSERT_TRUE(want);
            const auto got = json_member_cuts_guessed(text, at, piece, +starts_member);
            if (want->starts.size() < 2) {
                EXPECT_FALSE(got) << text;
                continue;
            }
            ASSERT_TRUE(got) << text;
            EXPECT_EQ(got->starts, want->starts) << text;
            EXPECT_EQ(got->close, want->close) << text;
        }
    }
    const std::string plain = "{\"a\":[1],\"b\":[2],\"c\":[3],\"d\":[4]}";
    EXPECT_FALSE(json_member_cuts_guessed(plain, 0, 4, +starts_member));
    // Members that look so for a few pieces and then no more: left to the scan, not one long last piece.
    std::string mixed = "{";
    for (int m = 0; m < 40; ++m)
        mixed += (m ? "," : "") + std::string("\"k\":") + (m < 4 ? "{\"type\":[1,2,3,4,5,6]}" : "[1,2,3,4,5,6]");
    mixed += "}";
    ASSERT_GE(json_member_cuts(mixed, 0, 40)->starts.size(), 8u);
    EXPECT_FALSE(json_member_cuts_guessed(mixed, 0, 40, +starts_member));
}

}  // namespace
}  // namespace core
