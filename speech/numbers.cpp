/*
 * Turns integers into English words and digit text into integers, with no state kept between
 * calls. number_to_words does the main work by groups of three digits; the ordinal and year forms
 * reshape or combine the strings it returns. number_words starts from written text: it parses the
 * whole part with parse_count, words the value, and falls back to single digits when the text does
 * not fit in 64 bits.
 */
#include "speech/numbers.hpp"

#include <array>
#include <string_view>

namespace speech {

namespace {

constexpr std::array<std::string_view, 20> small_words = {
    "zero", "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
    "ten",  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// The index is the tens digit. The first two entries stay empty because values under 20 come from
// small_words.
constexpr std::array<std::string_view, 10> tens_words = {"",      "",      "twenty",  "thirty", "forty",
                                                         "fifty", "sixty", "seventy", "eighty", "ninety"};
// Group 6 (10^18 and up) has no word of its own in the short scale table; "quintillion" is the
// next one.
constexpr std::array<std::string_view, 7> scale_words = {"",         "thousand",    "million",    "billion",
                                                         "trillion", "quadrillion", "quintillion"};

// Expects a value below 100. Zero adds nothing, since inside a larger number it is silent;
// number_to_words handles a plain 0 itself.
void push_below_100(std::vector<std::string_view>& out, std::uint64_t v) {
    if (v >= 20) {
        out.push_back(tens_words[v / 10]);
        if (v % 10 != 0) out.push_back(small_words[v % 10]);
    } else if (v > 0) {
        out.push_back(small_words[v]);
    }
}

// The views point at string literals, so they stay valid however long the list is kept.
std::string join_words(const std::vector<std::string_view>& words) {
    std::string s;
    for (auto w : words) {
        if (!s.empty()) s += ' ';
        s += w;
    }
    return s;
}

std::vector<std::string> split_spaces(std::string_view s) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    // `pos` ends at one past the size, which stops the loop even when the text is empty or ends in
    // a space.
    while (pos <= s.size()) {
        auto sp = s.find(' ', pos);
        if (sp == std::string_view::npos) sp = s.size();
        if (sp > pos) out.emplace_back(s.substr(pos, sp - pos));
        pos = sp + 1;
    }
    return out;
}

}  // namespace

std::string number_to_words(std::uint64_t n, Dialect dialect) {
    if (n == 0) return "zero";
    std::array<std::uint64_t, 7> groups{};
    std::size_t count = 0;
    // The lowest group comes first: 1,234,567 is stored as 567, 234, 1. Seven groups hold any
    // 64-bit value, which has at most 20 digits.
    for (std::uint64_t rest = n; rest > 0; rest /= 1000) groups[count++] = rest % 1000;
    std::vector<std::string_view> words;
    const bool gb = dialect == Dialect::gb;
    // Counts down from the highest group; testing before the decrement keeps the unsigned index
    // from wrapping below 0.
    for (std::size_t g = count; g-- > 0;) {
        const std::uint64_t f = groups[g];
        if (f == 0) continue;
        // British "and" before a last group under 100: 1005 is "one thousand and five". The test
        // for earlier words keeps a plain 5 from becoming "and five". Within a group, 105 gets its
        // "and" further down.
        if (gb && g == 0 && !words.empty() && f <= 99) {
            words.push_back("and");
            push_below_100(words, f);
        } else {
            if (f >= 100) {
                words.push_back(small_words[f / 100]);
                words.push_back("hundred");
                if (gb && f % 100 != 0) words.push_back("and");
            }
            push_below_100(words, f % 100);
        }
        if (g >= 1) words.push_back(scale_words[std::min<std::size_t>(g, scale_words.size() - 1)]);
    }
    return join_words(words);
}

std::string ordinal_to_words(std::uint64_t n, Dialect dialect) {
    auto words = split_spaces(number_to_words(n, dialect));
    // Only the last word changes, so 21 becomes "twenty first". There is always one, because
    // number_to_words never returns an empty string.
    std::string& last = words.back();
    static constexpr std::pair<std::string_view, std::string_view> replace[] = {
        {"one", "first"},    {"two", "second"}, {"three", "third"},   {"five", "fifth"},
        {"eight", "eighth"}, {"nine", "ninth"}, {"twelve", "twelfth"}};
    bool done = false;
    for (auto [from, to] : replace)
        if (last == from) {
            last = to;
            done = true;
            break;
        }
    if (!done) {
        // "twenty" becomes "twentieth"; other words outside the table just take "th", as in
        // "hundredth".
        if (last.ends_with('y')) {
            last.pop_back();
            last += "ieth";
        } else {
            last += "th";
        }
    }
    std::string s;
    for (const auto& w : words) {
        if (!s.empty()) s += ' ';
        s += w;
    }
    return s;
}

std::string year_to_words(std::uint64_t y, Dialect dialect) {
    // Read as an ordinary number, so 2005 is "two thousand five", with "and" in British. From 2010
    // on the pairs return: "twenty ten".
    if ((y >= 2000 && y <= 2009) || y < 1100 || y > 2099) return number_to_words(y, dialect);
    const std::uint64_t hi = y / 100, lo = y % 100;
    // Both halves are below 100, where the dialects do not differ, so the fixed one has no effect.
    // 1900 gives "nineteen hundred" and 1905 "nineteen oh five".
    std::string s = number_to_words(hi, Dialect::us);
    if (lo == 0) return s + " hundred";
    if (lo < 10) return s + " oh " + number_to_words(lo, Dialect::us);
    return s + " " + number_to_words(lo, Dialect::us);
}

std::vector<std::string> digit_words(std::string_view text) {
    std::vector<std::string> out;
    for (char c : text)
        if (c >= '0' && c <= '9') out.emplace_back(small_words[static_cast<std::size_t>(c - '0')]);
    return out;
}

std::string digits_to_words(std::string_view text) {
    std::string s;
    for (const auto& w : digit_words(text)) {
        if (!s.empty()) s += ' ';
        s += w;
    }
    return s;
}

// Commas are ignored wherever they stand, without a check of the grouping, so "1,2" is 12. Any
// other character outside the ASCII digits makes the result nullopt, as does a value that is too
// large.
std::optional<std::uint64_t> parse_count(std::string_view text) {
    std::size_t i = 0;
    auto skip_commas = [&] {
        while (i < text.size() && text[i] == ',') ++i;
    };
    skip_commas();
    if (i < text.size() && text[i] == '+') ++i;
    std::uint64_t v = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',') continue;
        if (c < '0' || c > '9') return std::nullopt;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, because unsigned overflow would wrap silently: v * 10 + d fits
        // exactly when v is at most (UINT64_MAX - d) / 10.
        if (v > (UINT64_MAX - d) / 10) return std::nullopt;
        v = v * 10 + d;
        any = true;
    }
    // Text without a digit, such as "" or "+", is no number rather than 0.
    if (!any) return std::nullopt;
    return v;
}

std::vector<std::string> number_words(std::string_view whole, std::optional<std::string_view> fraction,
                                      Dialect dialect) {
    std::vector<std::string> out;
    if (auto v = parse_count(whole)) out = split_spaces(number_to_words(*v, dialect));
    else out = digit_words(whole);
    if (fraction) {
        out.emplace_back("point");
        // Digit by digit keeps the zeros: "3.05" is "three point zero five".
        for (auto& w : digit_words(*fraction)) out.push_back(std::move(w));
    }
    return out;
}

}  // namespace speech
