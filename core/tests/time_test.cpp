/*
 * Checks the conversions between seconds since 1970 and ISO 8601 text, the calendar arithmetic
 * under them, and the random record ids. The time cases are tables of fixed values around leap
 * days, the epoch and malformed text, while the current time can just be checked for shape and
 * round trip. The id test first draws unseeded ids and then compares two runs under the same
 * ScopedIdSeed.
 */
#include "core/time.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/ids.hpp"

namespace core {
namespace {

TEST(TimeText, FromSecondsAndBack) {
    struct Case {
        std::int64_t secs;
        const char* text;
    };
    // Negative seconds are written as the epoch. 2000 is a leap year but 2100 is not, so the
    // second before 1 March 2100 falls on 28 February.
    const Case cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {-5, "1970-01-01T00:00:00.000Z"},
        {951825600, "2000-02-29T12:00:00.000Z"},
        {1709208000, "2024-02-29T12:00:00.000Z"},
        {4107542400, "2100-03-01T00:00:00.000Z"},
        {4107542399, "2100-02-28T23:59:59.000Z"},
        {253402300799, "9999-12-31T23:59:59.000Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iso8601_from_secs(c.secs), c.text);
        // -5 is written as the epoch and so cannot read back as -5.
        if (c.secs >= 0) {
            EXPECT_EQ(parse_iso8601_secs(c.text), c.secs) << c.text;
        }
    }
    const std::string now = now_iso8601();
    EXPECT_EQ(now.size(), 24u);
    // The round trip through whole seconds gives the same text, so now_iso8601 writes its
    // milliseconds as 000.
    EXPECT_EQ(iso8601_from_secs(*parse_iso8601_secs(now)), now);
}

TEST(TimeText, ParseByPositions) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> secs;
    };
    // Digits are read from fixed columns: separators are not checked and a zone suffix is ignored,
    // so "+05:00" gives the same result as plain noon. A two-character field may carry a sign:
    // "+1" hours and "-1" minutes make 3600 - 60 = 3540. Text without two characters for the
    // seconds, or with a letter in a number, gives nullopt.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"1970-01-01T00:01:05", 65},
        {"1969-12-31T23:59:59", -1},
        {"1970-01-02T00:00:00", 86400},
        {"2024/02/29 12.00.00", 1709208000},
        {"2024-02-29T12:00:00+05:00", 1709208000},
        {"1970-01-01T+1:-1:00", 3540},
        {"1970-01-01T00:00:0", std::nullopt},
        {"1970-0a-01T00:00:00", std::nullopt},
        {"1970-01-01T00:00:+", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_iso8601_secs(c.text), c.secs) << c.text;
}

TEST(TimeText, DaysFromCivilAndClockTexts) {
    EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
    EXPECT_EQ(days_from_civil(1969, 12, 31), -1);
    // Months and days out of range carry over: month 13 is January 1971, month 0 is December 1969,
    // and day 0 of March is 28 February, day 58 counted from 0.
    EXPECT_EQ(days_from_civil(1970, 13, 1), 365);
    EXPECT_EQ(days_from_civil(1970, 0, 1), -31);
    EXPECT_EQ(days_from_civil(1970, 3, 0), 58);
    EXPECT_EQ(days_from_civil(-1, 1, 1), -719893);
    EXPECT_EQ(hour_minute_text(0, 0), "00:00");
    EXPECT_EQ(hour_minute_text(9, 5), "09:05");
    EXPECT_EQ(hour_minute_text(23, 59), "23:59");
    // Two digits is a minimum width; larger hours are neither cut nor wrapped.
    EXPECT_EQ(hour_minute_text(123, 7), "123:07");
    // The local time depends on the machine, so just the upper bounds are checked.
    auto [h, m] = local_hour_minute();
    EXPECT_LT(h, 24);
    EXPECT_LT(m, 60);
}

TEST(RecordIds, AlphabetRandomnessAndSeam) {
    const std::string alphabet = "_-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::set<std::string> ids;
    std::set<char> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = new_id();
        ASSERT_EQ(id.size(), 10u);
        for (char c : id) {
            ASSERT_NE(alphabet.find(c), std::string::npos) << id;
            seen.insert(c);
        }
        ids.insert(id);
    }
    // Ten symbols out of 64 give 2^60 possible ids, so a repeat among 2000 has odds of about 2 in
    // 10^12.
    EXPECT_EQ(ids.size(), 2000u);
    EXPECT_EQ(seen.size(), 64u);  // 20000 draws miss a symbol with odds below 1e-130

    std::string first, second;
    {
        ScopedIdSeed seed(7);
        first = new_id() + new_id();
    }
    {
        // The same seed must replay the same sequence. Two ids are drawn per run, so the second
        // draw is compared as well as the first.
        ScopedIdSeed seed(7);
        second = new_id() + new_id();
    }
    EXPECT_EQ(first, second);
    // Both seeds have gone out of scope, so the ids must no longer follow the seeded sequence.
    EXPECT_NE(new_id() + new_id(), first);
}

}  // namespace
}  // namespace core
