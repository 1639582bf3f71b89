/*
 * Finds the first number in a text, scales its value by an eased progress and writes it back in
 * the same style between the untouched words around it. A scan marks the number's bounds and notes
 * a point or commas, a comma-free copy is parsed and measured for decimals, and the scaled value
 * is printed and regrouped. At x = 0.5, "1,234.5 fans" becomes "1,080.2 fans".
 */
#include "core/graphics/count_up.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <fmt/format.h>

namespace core {

namespace {

bool count_is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string count_up_text(std::string_view words, float x) {
    std::size_t first = 0;
    while (first < words.size() && !count_is_digit(words[first])) ++first;
    if (first == words.size()) return std::string(words);

    // The number: digits, and commas or one point each followed by a digit; a comma after the point
    // ends it.
    std::size_t end = first;
    bool point = false;
    bool comma = false;
    while (end < words.size()) {
        const char c = words[end];
        if (count_is_digit(c)) {
            ++end;
            continue;
        }
        // A separator counts only with a digit after it, so the full stop in "Top 10." stays in
        // the text behind the number.
        const bool digit_next = end + 1 < words.size() && count_is_digit(words[end + 1]);
        if (c == '.' && digit_next && !point) {
            point = true;
            ++end;
            continue;
        }
        if (c == ',' && digit_next && !point) {
            comma = true;
            ++end;
            continue;
        }
        break;
    }
    const std::string_view number = words.substr(first, end - first);
    std::string plain;
    plain.reserve(number.size());
    for (char c : number)
        if (c != ',') plain.push_back(c);
    double value = 0.0;
    // from_chars does not accept commas, hence the stripped copy; a number out of range for double
    // counts as 0.
    if (auto [p, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
        ec != std::errc() || p != plain.data() + plain.size())
        value = 0.0;

    // NaN is replaced first, because clamp would hand it back unchanged.
    const float xc = std::clamp(std::isnan(x) ? 0.0f : x, 0.0f, 1.0f);
    const float inv = 1.0f - xc;
    const float factor = 1.0f - inv * inv * inv;
    const double shown = value * static_cast<double>(factor);

    std::size_t decimals = 0;
    if (const auto dot = plain.find('.'); dot != std::string::npos) decimals = plain.size() - dot - 1;
    decimals = std::min<std::size_t>(decimals, 65535);
    std::string written = fmt::format("{:.{}f}", shown, decimals);

    if (comma) {
        const std::size_t whole_end = std::min(written.find('.'), written.size());
        std::string grouped;
        grouped.reserve(written.size() + whole_end / 3);
        for (std::size_t i = 0; i < whole_end; ++i) {
            // Digits still to write, this one included: in "1234" the comma goes in before the 2,
            // where 3 are left.
            const std::size_t after = whole_end - i;
            if (i > 0 && after % 3 == 0 && count_is_digit(written[i - 1])) grouped.push_back(',');
            grouped.push_back(written[i]);
        }
        grouped.append(written, whole_end, std::string::npos);
        written = std::move(grouped);
    }
    std::string out(words.substr(0, first));
    out += written;
    out += words.substr(end);
    return out;
}

}  // namespace core
