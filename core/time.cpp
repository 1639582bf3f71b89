/*
 * Turns seconds since 1970 into UTC time texts and back with integer arithmetic alone, and reads
 * the local wall clock. The current time is floored to whole seconds and formatted by the same
 * function as any other time. Parsing picks the fields out by position and hands the date to
 * days_from_civil, which does the reverse of the date arithmetic in the formatter.
 */
#include "core/time.hpp"

#include <chrono>
#include <ctime>
#include <fmt/format.h>

namespace core {

std::string iso8601_from_secs(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int64_t days = seconds / 86400;
    const std::int64_t rest = seconds % 86400;
    const std::int64_t hour = rest / 3600, minute = (rest % 3600) / 60, second = rest % 60;
    // Civil date from a day count (proleptic Gregorian, eras of 400 years).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.000Z", year, month, day, hour, minute, second);
}

std::string now_iso8601() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return iso8601_from_secs(std::chrono::floor<std::chrono::seconds>(now).count());
}

namespace time_detail {

// A field that fills its positions: all digits, or a sign and digits.
std::optional<std::int64_t> field(std::string_view s) {
    // The text must not be empty, as its first byte is read at once. Callers pass two or four
    // characters, so the sum below cannot overflow.
    bool negative = false;
    std::size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
        if (s.size() == 1) return std::nullopt;
    }
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

}  // namespace time_detail

std::optional<std::int64_t> parse_iso8601_secs(std::string_view text) {
    // Reads just the first 19 bytes; the separators and whatever follows, such as ".000Z", are not
    // looked at. Fields are not held to their ranges either: hour 25 counts into the next day.
    if (text.size() < 19) return std::nullopt;
    auto year = time_detail::field(text.substr(0, 4));
    auto month = time_detail::field(text.substr(5, 2));
    auto day = time_detail::field(text.substr(8, 2));
    auto hour = time_detail::field(text.substr(11, 2));
    auto minute = time_detail::field(text.substr(14, 2));
    auto second = time_detail::field(text.substr(17, 2));
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // A negative month or day keeps its bits as an unsigned 32-bit number.
    const auto m = static_cast<std::uint32_t>(static_cast<std::int32_t>(*month));
    const auto d = static_cast<std::uint32_t>(static_cast<std::int32_t>(*day));
    return days_from_civil(*year, m, d) * 86400 + *hour * 3600 + *minute * 60 + *second;
}

std::int64_t days_from_civil(std::int64_t year, std::uint32_t month, std::uint32_t day) {
    const std::int64_t y = month < 3 ? year - 1 : year;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // March becomes 0 and February 11. Widening first keeps a huge month from wrapping around when
    // 9 is added.
    const std::uint64_t m9 = (static_cast<std::uint64_t>(month) + 9) % 12;
    const std::int64_t doy = static_cast<std::int64_t>((153 * m9 + 2) / 5) + static_cast<std::int64_t>(day) - 1;
    const std::int64_t doe = 365 * yoe + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::pair<std::uint16_t, std::uint16_t> local_hour_minute() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return {0, 0};
    return {static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min)};
}

std::string hour_minute_text(std::uint32_t hour, std::uint32_t minute) {
    return fmt::format("{:02}:{:02}", hour, minute);
}

}  // namespace core
