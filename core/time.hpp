#pragma once
// Time texts of the project document ("2024-02-29T12:00:00.000Z", UTC, whole seconds) and the
// local wall-clock time shown to the person.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace core {

// The current UTC time text; a clock before 1970 counts as 1970-01-01T00:00:00.000Z.
[[nodiscard]] std::string now_iso8601();
// The time text of `seconds` since 1970-01-01T00:00:00 UTC (negative counts as 0).
[[nodiscard]] std::string iso8601_from_secs(std::int64_t seconds);
// Seconds since 1970 of a time text read by fixed byte positions; none when unreadable.
[[nodiscard]] std::optional<std::int64_t> parse_iso8601_secs(std::string_view text);
// Days from 1970-01-01 to the date in the proleptic Gregorian calendar (month and day may
// overflow: month 13 is January of the next year).
[[nodiscard]] std::int64_t days_from_civil(std::int64_t year, std::uint32_t month, std::uint32_t day);
// Local wall-clock (hour 0..23, minute 0..59).
[[nodiscard]] std::pair<std::uint16_t, std::uint16_t> local_hour_minute();
// "09:05"; numbers of three or more digits are written whole.
[[nodiscard]] std::string hour_minute_text(std::uint32_t hour, std::uint32_t minute);

}  // namespace core
