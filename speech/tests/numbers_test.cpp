/*
 * Checks how the speech code turns numbers into words and text into numbers, against tables of
 * literal expected strings. Cardinals, ordinals and years go through their own converters, with US
 * and British wording told apart by the Dialect argument. The last test covers the text side:
 * strict parsing of a count, reading digits one at a time, and number_words, which takes the whole
 * and fractional parts as separate strings. The tests share no state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "speech/numbers.hpp"

namespace {

using speech::Dialect;

// British wording puts "and" before a final part below one hundred, inside a group of three digits
// (105) as well as after a larger scale (1005, 1000001). 1100 gets none, because its last part is
// a full hundred.
TEST(NumbersTest, CardinalsInBothForms) {
    struct Case {
        std::uint64_t n;
        const char* us;
        const char* gb;
    };
    const Case cases[] = {
        {0, "zero", "zero"},
        {7, "seven", "seven"},
        {21, "twenty one", "twenty one"},
        {100, "one hundred", "one hundred"},
        {105, "one hundred five", "one hundred and five"},
        {110, "one hundred ten", "one hundred and ten"},
        {1005, "one thousand five", "one thousand and five"},
        {1100, "one thousand one hundred", "one thousand one hundred"},
        {2050, "two thousand fifty", "two thousand and fifty"},
        {100005, "one hundred thousand five", "one hundred thousand and five"},
        {1000000, "one million", "one million"},
        {1000001, "one million one", "one million and one"},
        {1000000000, "one billion", "one billion"},
        {1234567, "one million two hundred thirty four thousand five hundred sixty seven",
         "one million two hundred and thirty four thousand five hundred and sixty seven"},
        // The seventh group has a word too; the scale table is never read past its end.
        {18446744073709551615ull,
         "eighteen quintillion four hundred forty six quadrillion seven hundred forty four trillion seventy three "
         "billion seven hundred nine million five hundred fifty one thousand six hundred fifteen",
         nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(speech::number_to_words(c.n, Dialect::us), c.us) << c.n;
        // A null gb marks a row checked in US form only; without this test the null pointer would
        // reach the string comparison.
        if (c.gb) {
            EXPECT_EQ(speech::number_to_words(c.n, Dialect::gb), c.gb) << c.n;
        }
    }
}

// Just the last word takes the ordinal form, so 21 gives "twenty first" and 1000000 gives "one
// millionth".
TEST(NumbersTest, OrdinalsAndYears) {
    const std::pair<std::uint64_t, const char*> ordinals[] = {
        {0, "zeroth"},     {1, "first"},         {4, "fourth"},          {12, "twelfth"},
        {20, "twentieth"}, {21, "twenty first"}, {100, "one hundredth"}, {1000000, "one millionth"}};
    for (auto [n, w] : ordinals) EXPECT_EQ(speech::ordinal_to_words(n, Dialect::us), w) << n;
    EXPECT_EQ(speech::ordinal_to_words(101, Dialect::gb), "one hundred and first");

    // The years sit on both sides of each change of reading. 1066 is a plain cardinal, 1100 to
    // 1999 split into two pairs (19 and 05 give "nineteen oh five"), 2000 and 2001 are cardinals
    // again, 2010 to 2099 split, and 2100 goes back to the cardinal.
    const std::pair<std::uint64_t, const char*> years[] = {{1066, "one thousand sixty six"},
                                                           {1100, "eleven hundred"},
                                                           {1905, "nineteen oh five"},
                                                           {1999, "nineteen ninety nine"},
                                                           {2000, "two thousand"},
                                                           {2001, "two thousand one"},
                                                           {2010, "twenty ten"},
                                                           {2024, "twenty twenty four"},
                                                           {2099, "twenty ninety nine"},
                                                           {2100, "two thousand one hundred"}};
    for (auto [y, w] : years) EXPECT_EQ(speech::year_to_words(y, Dialect::us), w) << y;
    EXPECT_EQ(speech::year_to_words(2005, Dialect::gb), "two thousand and five");
    EXPECT_EQ(speech::year_to_words(1905, Dialect::gb), "nineteen oh five");
}

TEST(NumbersTest, CountsDigitsAndNumberWords) {
    EXPECT_EQ(speech::parse_count("1,2,3"), 123u);
    EXPECT_EQ(speech::parse_count("+42"), 42u);
    EXPECT_EQ(speech::parse_count("18446744073709551615"), 18446744073709551615ull);
    // The last entry is one more than the largest 64-bit value, so overflow must give no result
    // rather than wrap to 0.
    for (const char* bad : {"", "+", "-5", "1 2", "1.5", "12a", "18446744073709551616"})
        EXPECT_FALSE(speech::parse_count(bad)) << bad;

    EXPECT_EQ(speech::digits_to_words("0a7\u0663"), "zero seven");  // Arabic-Indic three skipped
    EXPECT_TRUE(speech::digit_words("abc").empty());

    auto joined = [](const std::vector<std::string>& w) {
        std::string s;
        for (const auto& x : w) s += (s.empty() ? "" : " ") + x;
        return s;
    };
    // The fraction is read digit by digit and keeps its trailing zero: "50" is "five zero", not
    // "fifty".
    EXPECT_EQ(joined(speech::number_words("2", "5", Dialect::us)), "two point five");
    EXPECT_EQ(joined(speech::number_words("1", "50", Dialect::us)), "one point five zero");
    EXPECT_EQ(joined(speech::number_words("1,000,000", std::nullopt, Dialect::us)), "one million");
    EXPECT_EQ(joined(speech::number_words("0", "75", Dialect::us)), "zero point seven five");
    // These 24 digits do not fit in 64 bits, so the reading falls back to single digits instead of
    // failing.
    EXPECT_EQ(joined(speech::number_words("123456789012345678901234", std::nullopt, Dialect::us)),
              "one two three four five six seven eight nine zero one two three four five six seven eight nine "
              "zero one two three four");
}

}  // namespace
