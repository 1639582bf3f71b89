/*
 * Reads typed times, matches search words and words how long ago something happened.
 * parse_typed_time trims the text, cuts it at the separators, passes the pieces through read_part
 * and weighs the results by how many there are. The searches join an entry's fields with blanks,
 * lower-case the whole and look for the words as substrings, so a word may match inside a longer
 * one. relative_time_text goes from the finest wording to the coarsest and works out a calendar
 * date when the others do not apply. The functions share no changing state, so they can be called
 * in any order.
 */
#include "core/graphics/search_and_times.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "base/unicode.hpp"

namespace core {

namespace search_times_detail {

// Folds ASCII capitals of a only, so b has to be given in lower case: "INF" against "inf" matches,
// while "inf" against "INF" does not.
bool ascii_equal_fold(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One part of a typed time: the decimal text form with optional sign, point and exponent, or the
// words inf, infinity and nan. Nothing else, not even a blank.
std::optional<double> read_part(std::string_view part) {
    std::string_view body = part;
    bool negative = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        // The sign is taken off here because std::from_chars refuses a leading '+'. A second sign,
        // as in "+-5", then finds no digit and is refused below.
        body.remove_prefix(1);
    }
    if (ascii_equal_fold(body, "inf") || ascii_equal_fold(body, "infinity")) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (ascii_equal_fold(body, "nan")) return std::numeric_limits<double>::quiet_NaN();
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < body.size() && is_digit(body[i])) ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && is_digit(body[i])) ++i, ++digits;
    }
    // Digits on either side of the point are enough, so "5." and ".5" pass, while "", "." and "e5"
    // end here.
    if (digits == 0) return std::nullopt;
    bool negative_exponent = false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative_exponent = body[i++] == '-';
        std::size_t exp_digits = 0;
        while (i < body.size() && is_digit(body[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return std::nullopt;
    }
    // The scan has to reach the end of the part; without this "12x" would be read as 12.
    if (i != body.size()) return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range) {
        value = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc{} || end != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// floor(a / b) for b > 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    // C++ division rounds toward zero, so a negative a with a remainder needs one step down: -1 /
    // 86400 gives 0 and becomes -1, the day before 1970.
    std::int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

}  // namespace search_times_detail

std::optional<double> parse_typed_time(std::string_view text, double fps) {
    using namespace search_times_detail;
    const std::string_view trimmed = base::trim_white_space(text);
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    // Runs one step past the last character so that the final part is pushed too. Empty parts are
    // kept and make read_part fail, so "1:", ":5" and blank text are refused rather than read as
    // zero.
    for (std::size_t i = 0; i <= trimmed.size(); ++i) {
        if (i == trimmed.size() || trimmed[i] == ':' || trimmed[i] == ';') {
            parts.push_back(trimmed.substr(from, i - from));
            from = i + 1;
        }
    }
    // At least one part is always pushed, so after this check the count is 1 to 4 and the default
    // case below means exactly four.
    if (parts.size() > 4) return std::nullopt;
    std::vector<double> p;
    for (std::string_view part : parts) {
        const auto v = read_part(part);
        if (!v || std::isnan(*v) || *v < 0.0) return std::nullopt;
        p.push_back(*v == 0.0 ? 0.0 : *v);  // -0 counts as 0
    }
    // A frame count needs a frame rate to be a time.
    if (p.size() >= 3 && !(fps > 0.0 && std::isfinite(fps))) return std::nullopt;
    switch (p.size()) {
    case 1: return p[0];
    // "1:23" gives 1 * 60 + 23 = 83. With fps 24, "1:23:12" adds 12 / 24 for 83.5, and
    // "1:02:03:12" gives 3600 + 120 + 3 + 0.5 = 3723.5. Minutes and seconds above 59 are simply
    // added up.
    case 2: return p[0] * 60.0 + p[1];
    case 3: return p[0] * 60.0 + p[1] + p[2] / fps;
    default: return p[0] * 3600.0 + p[1] * 60.0 + p[2] + p[3] / fps;
    }
}

// Words may be found in any order and in different fields. They are compared as given, so a word
// with a capital letter would find nothing in the lower-cased text.
bool help_entry_matches(std::span<const std::string> words, const HelpEntry& entry) {
    std::string text = entry.title;
    text += ' ';
    text += entry.place;
    text += ' ';
    text += entry.text;
    const std::string lower = base::to_lower(text);
    for (const std::string& word : words) {
        if (lower.find(word) == std::string::npos) return false;
    }
    return true;
}

std::string relative_time_text(std::int64_t then, std::int64_t now) {
    using namespace search_times_detail;
    // Differences of far-apart times would overflow; they are weeks apart either way.
    std::int64_t d = 0;
    // On overflow d holds a wrapped number, so it is replaced: the largest value when then lies
    // far in the past, and -1 when it lies in the future, which reads "Just now" like other future
    // times.
    if (__builtin_sub_overflow(now, then, &d)) d = now > then ? std::numeric_limits<std::int64_t>::max() : -1;
    const std::int64_t a = std::max<std::int64_t>(d, 0);
    if (d < 60) return "Just now";
    // Tested before the calendar day, so 23:50 seen from 00:10 is "20 min ago" and not
    // "Yesterday".
    if (d < 3600) return fmt::format("{} min ago", a / 60);
    const std::int64_t day_then = floor_div(then, 86400);
    // Counts UTC midnights passed, not spans of 24 hours: 22:00 seen from 01:00 the next day is
    // three hours back but gives 1. Plain subtraction of d / 86400 would give 0.
    const std::int64_t days = floor_div(now, 86400) - day_then;
    // d is at least 3600 here, so the number starts at 1; the plural begins at 7200, where the
    // division first gives 2.
    if (days == 0) return fmt::format("{} hour{} ago", a / 3600, d >= 7200 ? "s" : "");
    if (days == 1) return "Yesterday";
    // Stops at 6 because a weekday name seven days back would be the same as today's.
    if (days >= 2 && days <= 6) {
        static constexpr std::array<std::string_view, 7> weekdays{"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
        // Day 0, 1 January 1970, was a Thursday, hence the table's start. The added 7 keeps the
        // index in range before 1970: day -1 gives -1, then 6, which is "Wed".
        return std::string(weekdays[static_cast<std::size_t>(((day_then % 7) + 7) % 7)]);
    }
    // Proleptic Gregorian civil date of the day number.
    const std::int64_t z = day_then + 719468;
    // 146097 days make one 400-year Gregorian cycle. For day 0 of 1970, z is 719468, era 4 and doe
    // 135080; then yoe is 369, doy 306, mp 10, day 1 and month 1, which prints "Jan 1".
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    static constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return fmt::format("{} {}", months[static_cast<std::size_t>(month - 1)], day);
}

// The array's size is part of its type: a twenty-first entry needs the count changed here and in
// the header, and a missing one would leave an empty entry at the end. The words in the third
// column are not looked at by catalog_entry_matches.
const std::array<GraphicCatalogEntry, 20> graphic_catalog{{
    {"box", "Box", "A plain rectangle. Great for labels and backgrounds.", "rectangle square", GraphicGroup::Shapes},
    {"rbox", "Rounded box", "A box with soft corners.", "rectangle button card", GraphicGroup::Shapes},
    {"circle", "Circle", "A round shape.", "round oval dot", GraphicGroup::Shapes},
    {"pill", "Pill", "A long rounded label shape.", "tag label capsule", GraphicGroup::Shapes},
    {"triangle", "Triangle", "A triangle. Handy as a pointer or warning sign.", "warning pointer",
     GraphicGroup::Shapes},
    {"diamond", "Diamond", "A diamond. Often used for a yes/no question.", "question decision", GraphicGroup::Shapes},
    {"star", "Star", "A star for ratings or highlights.", "rating favourite", GraphicGroup::Shapes},
    {"badge", "Number badge", "A round badge with a number. The next number is picked for you.", "step count one two",
     GraphicGroup::Shapes},
    {"line", "Line", "A straight line. Drag its ends to move them.", "stroke", GraphicGroup::Lines},
    {"arrow", "Arrow", "An arrow. Drag the ends to point it, drag the middle dot to bend it.", "point direction",
     GraphicGroup::Lines},
    {"double", "Double arrow", "An arrow with a point at both ends.", "both two way", GraphicGroup::Lines},
    {"curve", "Curved arrow", "An arrow that is already bent. Drag the middle dot to change the curve.", "bent",
     GraphicGroup::Lines},
    {"dashed", "Dashed arrow", "An arrow made of dashes.", "dotted", GraphicGroup::Lines},
    {"hcircle", "Highlight circle", "A ring that circles something in your video. See-through inside.",
     "ring circle around", GraphicGroup::Callouts},
    {"hbox", "Highlight box", "A see-through yellow marker box, like a highlighter pen.", "marker highlighter",
     GraphicGroup::Callouts},
    {"underline", "Underline", "A thick line to underline a word.", "line under", GraphicGroup::Callouts},
    {"number", "Big number", "A number that counts up from zero when it appears. Double-click to change it.",
     "count 1250", GraphicGroup::Numbers},
    {"money", "Money", "A money amount that counts up.", "dollar price cash", GraphicGroup::Numbers},
    {"percent", "Percent", "A percentage that counts up.", "percentage", GraphicGroup::Numbers},
    {"growth", "Growth", "A growth number such as +300%.", "increase up", GraphicGroup::Numbers},
}};

bool catalog_entry_matches(std::string_view title, std::string_view group_label, std::string_view search_words,
                           std::string_view query) {
    std::string text(title);
    text += ' ';
    text += group_label;
    text += ' ';
    text += search_words;
    const std::string lower = base::to_lower(text);
    const std::string lower_query = base::to_lower(query);
    // The group label is searched too, so "line" finds all of the group "Lines" as well as
    // "Underline". A blank query gives no words and falls through to true.
    for (std::string_view word : base::split_white_space(lower_query)) {
        if (lower.find(word) == std::string::npos) return false;
    }
    return true;
}

bool catalog_entry_matches(const GraphicCatalogEntry& entry, std::string_view query) {
    return catalog_entry_matches(entry.title, graphic_group_label(entry.group), entry.search_words, query);
}

}  // namespace core
