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

}  // namespace
}  // namespace core
