/*
 * Pins chapter term weighting, timestamp line parsing and word masking to values worked out by
 * hand.
 */
#include "core/chat/words.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace core {
namespace {

TEST(ChatWordOps, ChapterTermWeights) {
    const auto rarity = chapter_term_rarity({{"a", 9.5}, {"b", 1}}, 9);
    ASSERT_EQ(rarity.size(), 2u);
    // With 9 as the total, 10 / (9.5 + 0.5) is 1 and its log 0, so the expected value is a floor,
    // not zero.
    EXPECT_DOUBLE_EQ(rarity[0].second, 0.05);
    EXPECT_DOUBLE_EQ(rarity[1].second, std::log(10 / 1.5));
    const auto weights = chapter_term_weight({"once", "thrice", "unseen"}, {{"once", 1}, {"thrice", 3}},
                                             {{"once", 2}, {"thrice", 2}}, 9);
    EXPECT_DOUBLE_EQ(weights[0].second, 0.3 * std::log(10 / 2.5));
    EXPECT_DOUBLE_EQ(weights[1].second, (1 + std::log(3.0)) * std::log(10 / 2.5));
    // A term in neither list still gets a weight: the 0.3 of a single use, and the rarity of a
    // count of 1 (1 + 0.5 = 1.5).
    EXPECT_DOUBLE_EQ(weights[2].second, 0.3 * std::log(10 / 1.5));
}

TEST(ChatWordOps, TimestampLinesAndMaskedWords) {
    EXPECT_EQ(timestamp_line("0:00 Intro"), (std::pair<std::string, double>{"Intro", 0}));
    // 1 * 3600 + 2 * 60 + 3 = 3723 seconds.
    EXPECT_EQ(timestamp_line("1:02:03   Wrap up  "), (std::pair<std::string, double>{"Wrap up", 3723}));
    EXPECT_EQ(timestamp_line("1:05 "), std::nullopt);  // trimmed first, so no blank is left
    // Exponents and "nan" must fail even though a general float parser would take them.
    for (const char* bad : {"Intro 0:00", "12:30", "-1:00 Intro", "1:2:3:4 Too deep", "1e3 Exp", "nan Title"})
        EXPECT_FALSE(timestamp_line(bad)) << bad;
    EXPECT_EQ(masked_word("darn", 4), "d***");
    EXPECT_EQ(masked_word("a", 1), "*");
    // The apostrophe stays and isn't among the 6 letters; a lone letter, as above, is masked
    // entirely.
    EXPECT_EQ(masked_word("o'clock", 6), "o'*****");
}

}  // namespace
}  // namespace core
