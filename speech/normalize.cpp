/*
 * Scans a script from left to right with one large PCRE2 pattern and turns each match into tokens.
 * normalize_text unifies line ends and repairs the UTF-8, then hands the text to a Normalizer,
 * whose run loop finds the next match, picks the alternative that matched and passes it to handle.
 * The handlers read the capture groups of that one match through shared members, look back at
 * tokens already made or ahead in the text where context decides the reading, and append to the
 * same token list. Text that no alternative matches leaves no token.
 */
#include "speech/normalize.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "base/unicode.hpp"
#include "speech/numbers.hpp"

namespace speech {

namespace {

// At a given position the first alternative that fits wins, so the narrow forms stand before the
// general ones. With num ahead of time, "3:30" would be read as a 3, a colon and a 30; with word
// ahead of url, a web address would fall apart into words.
constexpr std::string_view text_pattern =
    R"((?P<url>(?i:https?://|www\.)[^\s]+))"
    R"(|(?P<email>[\w.+-]+@[\w-]+(?:\.[\w-]+)+))"
    R"(|(?P<handle>@\w+))"
    R"(|(?P<hash>#\w+))"
    R"(|(?P<money>(?P<cur>[$£€])\s?(?P<mamt>(?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d+)?)(?:\s?(?P<msuf>[kKmMbB]\b))?))"
    R"(|(?P<time>\b(?P<th>\d{1,2}):(?P<tm>\d{2})\s?(?P<tap>[AaPp]\.?[Mm]\.?)?|\b(?P<th2>\d{1,2})\s?(?P<tap2>[AaPp][Mm])\b))"
    R"(|(?P<date>\b(?P<d1>\d{1,2})/(?P<d2>\d{1,2})/(?P<d3>\d{2,4})\b|\b(?P<e1>\d{1,2})/(?P<e2>\d{1,2})\b))"
    R"(|(?P<range>\b(?P<r1>\d+)\s?[-–]\s?(?P<r2>\d+)\b))"
    R"(|(?P<ord>\b(?P<on>\d+)(?P<osuf>st|nd|rd|th)\b))"
    R"(|(?P<decade>\b(?P<dec>\d{4})s\b))"
    R"(|(?P<num>(?P<ver>\bv)?(?P<int>\d{1,3}(?:,\d{3})+|\d+)(?:\.(?P<frac>\d+))?(?P<nsuf>%|[kKmMbB]\b|x\b)?))"
    R"(|(?P<para>\n\s*\n))"
    R"(|(?P<dash>\s[-–—]+\s|[—–]|--))"
    R"(|(?P<ell>\.\.\.|…))"
    R"(|(?P<abbr>\b(?:Dr|Mr|Mrs|Ms|Prof|St|vs|etc|Inc|Ltd|Jr|Sr|approx|No|Fig)\.))"
    R"(|(?P<eg>\b(?:e\.g|i\.e)\.))"
    R"(|(?P<word>[\p{L}]+(?:['’][\p{L}]+)*))"
    R"(|(?P<punct>[.,!?;:]))"
    R"(|(?P<sym>[&+=%/#@*]))";

// An enumerator is an index into group_names and Patterns::numbers, not PCRE2's own group number.
enum Group : std::size_t {
    g_url,
    g_email,
    g_handle,
    g_hash,
    g_money,
    g_cur,
    g_mamt,
    g_msuf,
    g_time,
    g_th,
    g_tm,
    g_tap,
    g_th2,
    g_tap2,
    g_date,
    g_d1,
    g_d2,
    g_d3,
    g_e1,
    g_e2,
    g_range,
    g_r1,
    g_r2,
    g_ord,
    g_on,
    g_decade,
    g_dec,
    g_num,
    g_ver,
    g_int,
    g_frac,
    g_nsuf,
    g_para,
    g_dash,
    g_ell,
    g_abbr,
    g_eg,
    g_word,
    g_punct,
    g_sym,
    g_count
};
// Entry i must name the group of the enumerator with value i. A name added or moved here without
// the same change in Group still compiles, but the handlers would then read the wrong captures.
constexpr std::array<const char*, g_count> group_names = {
    "url",   "email", "handle", "hash", "money", "cur",    "mamt", "msuf", "time",  "th",
    "tm",    "tap",   "th2",    "tap2", "date",  "d1",     "d2",   "d3",   "e1",    "e2",
    "range", "r1",    "r2",     "ord",  "on",    "decade", "dec",  "num",  "ver",   "int",
    "frac",  "nsuf",  "para",   "dash", "ell",   "abbr",   "eg",   "word", "punct", "sym"};
// The alternatives, in the order they are tried.
constexpr std::array<Group, 19> alternatives = {g_url,   g_email, g_handle, g_hash,  g_money, g_time, g_date,
                                                g_range, g_ord,   g_decade, g_num,   g_para,  g_dash, g_ell,
                                                g_abbr,  g_eg,    g_word,   g_punct, g_sym};

// Maps each Group to the number PCRE2 gave it. The two differ: groups count from 1, and "osuf" has
// no enumerator, so g_decade is 25 here but group 27 in the pattern.
struct Patterns {
    pcre2_code* code = nullptr;
    std::array<int, g_count> numbers{};
};

// Compiles the pattern on the first call and keeps it for the life of the process. Initialising a
// local static is thread-safe and matching does not change the compiled code, so concurrent calls
// share it while each brings its own match data.
const Patterns& text_patterns() {
    static const Patterns p = [] {
        Patterns out;
        int err = 0;
        PCRE2_SIZE at = 0;
        // UTF makes the pattern match whole characters, and UCP gives \w, \b, \s and \d their
        // Unicode meaning. So accented letters count as word characters, but \d also takes digits
        // outside ASCII, which parse_count refuses.
        out.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text_pattern.data()), text_pattern.size(),
                                 PCRE2_UTF | PCRE2_UCP, &err, &at, nullptr);
        // The pattern is a constant, so a failure here comes from the pattern or the PCRE2 build,
        // not from the script, and no caller could recover from it.
        if (!out.code) {
            std::fputs("the text patterns are valid\n", stderr);
            std::abort();
        }
        for (std::size_t i = 0; i < g_count; ++i)
            out.numbers[i] = pcre2_substring_number_from_name(out.code, reinterpret_cast<PCRE2_SPTR>(group_names[i]));
        return out;
    }();
    return p;
}

// Lets a unique_ptr release the match data on every way out of run, exceptions included.
struct MatchDataFree {
    void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};

bool ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool upper_letter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && base::is_uppercase(c)); }
bool lower_letter(char32_t c) { return (c >= 'a' && c <= 'z') || base::is_lowercase(c); }

// Each character of `seps` is a separator of its own, and empty pieces are dropped, so "a..b"
// split at "." gives "a" and "b". It works on bytes, so separators must be ASCII, which never
// occurs inside a multi-byte UTF-8 character.
std::vector<std::string> split_on(std::string_view s, std::string_view seps) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (seps.find(c) != std::string_view::npos) {
            if (!cur.empty()) out.push_back(std::move(cur));
            // A moved-from string has an unspecified value; clear() makes it empty again before
            // the next piece.
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

void append_words(std::vector<std::string>& out, std::vector<std::string> more) {
    for (auto& w : more) out.push_back(std::move(w));
}

// The number functions return one string with spaces, while a token needs its words one by one.
void append_spoken(std::vector<std::string>& out, std::string_view spaced) { append_words(out, split_on(spaced, " ")); }

// Domain labels with "dot" between them.
void append_dotted(std::vector<std::string>& out, std::string_view host) {
    bool first = true;
    for (auto& part : split_on(host, ".")) {
        // Empty labels are already gone, so a doubled or trailing dot in the host adds no extra
        // "dot".
        if (!first) out.emplace_back("dot");
        first = false;
        out.push_back(base::to_lower(part));
    }
}

constexpr std::array<std::string_view, 12> month_names = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

// Tells whether the word before a four-digit number suggests a year. `prev` must already be in
// lower case, because the word list is compared exactly; only the month names, stored with a
// capital, are compared without regard to case. An empty `prev` matches nothing.
bool year_context(std::string_view prev) {
    static constexpr std::string_view words[] = {"c",      "in",     "by",      "of",       "to",    "from",
                                                 "till",   "year",   "since",   "until",    "after", "circa",
                                                 "before", "during", "through", "copyright"};
    for (auto w : words)
        if (prev == w) return true;
    for (auto m : month_names) {
        // Equal lengths are checked first so that prev[i] stays in range below.
        if (m.size() != prev.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < m.size() && same; ++i) {
            char a = m[i], b = prev[i];
            if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
            same = a == b;
        }
        if (same) return true;
    }
    return false;
}

// Serves for one pass over one text. It keeps only a view, so the string must outlive it, and the
// text must be valid UTF-8 because PCRE2 reports an error otherwise.
class Normalizer {
public:
    Normalizer(std::string_view text, Dialect dialect) : text_(text), dialect_(dialect) {}

    std::vector<TextToken> run() {
        const auto& pats = text_patterns();
        // Sized from the pattern, so there is room for every group and pcre2_match does not return
        // 0, its sign of too small a vector. The same block is reused for each match, which
        // overwrites the captures of the one before.
        std::unique_ptr<pcre2_match_data, MatchDataFree> md(pcre2_match_data_create_from_pattern(pats.code, nullptr));
        std::size_t start = 0;
        while (start < text_.size()) {
            // The whole text goes in with a start offset, not a shortened view, so that \b can
            // still see the character before the offset.
            const int rc = pcre2_match(pats.code, reinterpret_cast<PCRE2_SPTR>(text_.data()), text_.size(), start, 0,
                                       md.get(), nullptr);
            // No further match and a matching error both end the scan; the tokens made so far are
            // kept.
            if (rc < 0) break;
            ov_ = pcre2_get_ovector_pointer(md.get());
            // The return value is one more than the highest group that was set, so groups from
            // this number on hold nothing for this match.
            count_ = static_cast<std::size_t>(rc);
            numbers_ = &pats.numbers;
            match_start_ = ov_[0];
            match_end_ = ov_[1];
            for (Group g : alternatives)
                if (group(g)) {
                    handle(g);
                    break;
                }
            // Continues behind the match. The step by one guards against standing still on an
            // empty match, though every alternative consumes at least one character.
            start = match_end_ > start ? match_end_ : start + 1;
        }
        while (!out_.empty() && out_.back().kind == TextToken::Kind::paragraph) out_.pop_back();
        // A member is not moved out implicitly, so std::move avoids copying the whole list. It
        // also leaves the object spent: run may be called only once.
        return std::move(out_);
    }

private:
    // Gives the text of a group in the current match, or nullopt if it took no part. That can show
    // in two ways: the number lies beyond the highest group set, or its offsets are PCRE2_UNSET. A
    // negative number means the pattern has no group of that name. The view points into text_, so
    // it stays usable after the next match.
    std::optional<std::string_view> group(Group g) const {
        const int n = (*numbers_)[g];
        if (n < 0 || static_cast<std::size_t>(n) >= count_) return std::nullopt;
        // The vector holds byte offsets in pairs: start at 2n, end at 2n + 1.
        const PCRE2_SIZE a = ov_[2 * n], b = ov_[2 * n + 1];
        if (a == PCRE2_UNSET) return std::nullopt;
        return text_.substr(a, b - a);
    }
    std::string_view match() const { return text_.substr(match_start_, match_end_ - match_start_); }

    void word(std::string source, std::vector<std::string> words) {
        out_.push_back({TextToken::Kind::word, std::move(source), std::move(words), 0});
    }
    void punct(char32_t c) { out_.push_back({TextToken::Kind::punctuation, {}, {}, c}); }

    // Looks back past punctuation and paragraph breaks, so in "May, 1999" the number still sees
    // "may". It returns the source text, not the spoken words, and an empty string when there is
    // no word yet.
    std::string previous_word() const {
        for (auto it = out_.rbegin(); it != out_.rend(); ++it)
            if (it->kind == TextToken::Kind::word) return base::to_lower(it->source_text);
        return {};
    }
    bool has_previous_word() const {
        for (const auto& t : out_)
            if (t.kind == TextToken::Kind::word) return true;
        return false;
    }
    // The first character after the match, skipping Unicode white space or only blanks and tabs.
    std::optional<char32_t> next_char(bool any_white_space) const {
        for (std::size_t i = match_end_; i < text_.size();) {
            // Decodes whole characters, since white space outside ASCII takes several bytes.
            auto cp = base::decode_utf8_at(text_, i);
            const bool skip = any_white_space ? base::is_white_space(cp.value) : (cp.value == ' ' || cp.value == '\t');
            if (!skip) return cp.value;
            i += cp.size;
        }
        return std::nullopt;
    }

    // The handlers rely on the match state that run has just set, so they may be called only from
    // its loop.
    void handle(Group g);
    void handle_url();
    void handle_time();
    void handle_date();
    void handle_num();
    void handle_abbr();

    std::string_view text_;
    Dialect dialect_;
    std::vector<TextToken> out_;
    // Points into the match data owned by run and is valid only while run is at work.
    PCRE2_SIZE* ov_ = nullptr;
    std::size_t count_ = 0;
    const std::array<int, g_count>* numbers_ = nullptr;
    std::size_t match_start_ = 0, match_end_ = 0;
};

void Normalizer::handle(Group g) {
    const std::string m(match());
    switch (g) {
    case g_url: return handle_url();
    case g_email: {
        // The pattern admits exactly one "@", so the search cannot fail. Separators before it are
        // silent while the dots behind it are spoken: "sales_team" gives "sales", "team".
        const auto at = m.find('@');
        std::vector<std::string> w;
        for (auto& piece : split_on(std::string_view(m).substr(0, at), "._-+")) w.push_back(base::to_lower(piece));
        w.emplace_back("at");
        append_dotted(w, std::string_view(m).substr(at + 1));
        return word(m, std::move(w));
    }
    case g_handle: {
        std::vector<std::string> w{"at"};
        // Digits stay with the letters before them: "@BigNews24" is said as "at", "big", "news24".
        for (auto& p : split_identifier(std::string_view(m).substr(1))) w.push_back(base::to_lower(p));
        return word(m, std::move(w));
    }
    case g_hash: {
        const std::string_view name = std::string_view(m).substr(1);
        // A tag made of ASCII digits alone is a number, so "#1" becomes "number one", while
        // "#Top10" becomes "hashtag top10".
        bool digits = true;
        for (char c : name) digits = digits && c >= '0' && c <= '9';
        std::vector<std::string> w;
        if (digits) {
            w.emplace_back("number");
            append_words(w, number_words(name, std::nullopt, dialect_));
        } else {
            w.emplace_back("hashtag");
            for (auto& p : split_identifier(name)) w.push_back(base::to_lower(p));
        }
        return word(m, std::move(w));
    }
    case g_money: {
        // The amount and the currency sign are required parts of this alternative, so both groups
        // can be dereferenced without a test.
        const std::string_view amount = *group(g_mamt);
        const auto point = amount.find('.');
        const std::string_view whole = amount.substr(0, point);
        std::optional<std::string_view> frac;
        // The fraction is read digit by digit, not as cents: "$2.50" gives "two point five zero
        // dollars".
        if (point != std::string_view::npos) frac = amount.substr(point + 1);
        std::vector<std::string> w = number_words(whole, frac, dialect_);
        const auto suffix = group(g_msuf);
        if (suffix) {
            // Setting bit 0x20 turns an ASCII capital into its small letter, so "K" and "k" take
            // the same branch.
            const char c = static_cast<char>((*suffix)[0] | 0x20);
            w.emplace_back(c == 'k' ? "thousand" : c == 'm' ? "million" : "billion");
        }
        const std::string_view cur = *group(g_cur);
        // Compared as strings because "£" and "€" take more than one byte in UTF-8.
        std::string unit = cur == "£" ? "pounds" : cur == "€" ? "euros" : "dollars";
        std::string plain;
        for (char c : whole)
            if (c != ',') plain += c;
        // Only a bare 1 is singular: "$1" is "one dollar", but "$1k" is "one thousand dollars" and
        // "$1.00" keeps the plural too. Dropping the last letter works because all three units end
        // in "s".
        if (!frac && !suffix && plain == "1") unit.pop_back();
        w.push_back(std::move(unit));
        return word(m, std::move(w));
    }
    case g_time: return handle_time();
    case g_date: return handle_date();
    case g_range: {
        std::vector<std::string> w = number_words(*group(g_r1), std::nullopt, dialect_);
        w.emplace_back("to");
        append_words(w, number_words(*group(g_r2), std::nullopt, dialect_));
        return word(m, std::move(w));
    }
    case g_ord: {
        std::vector<std::string> w;
        // The ending comes from the number, not from the letters written behind it.
        append_spoken(w, ordinal_to_words(parse_count(*group(g_on)).value_or(0), dialect_));
        return word(m, std::move(w));
    }
    case g_decade: {
        std::vector<std::string> w;
        append_spoken(w, year_to_words(parse_count(*group(g_dec)).value_or(0), dialect_));
        // Only the last word takes the plural: 1980s ends in "eighties", 1910s in "tens", 1900s in
        // "hundreds". The list cannot be empty, since year_to_words returns at least one word.
        std::string& last = w.back();
        if (last == "ten") last = "tens";
        else if (last.ends_with('y')) last = last.substr(0, last.size() - 1) + "ies";
        else last += 's';
        return word(m, std::move(w));
    }
    case g_num: return handle_num();
    case g_para:
        // No break is stored at the start or right after another one, so a run of blank lines
        // counts once.
        if (!out_.empty() && out_.back().kind != TextToken::Kind::paragraph)
            out_.push_back({TextToken::Kind::paragraph, {}, {}, 0});
        return;
    // A dash is only a pause, so it is stored as a comma.
    case g_dash: return punct(U',');
    case g_ell: return punct(U'…');
    case g_abbr: return handle_abbr();
    case g_eg:
        // The final dot belongs to the abbreviation, so it is left out of the source text and
        // makes no punctuation token that would end the sentence.
        return word(m.substr(0, m.size() - 1),
                    m[0] == 'e' ? std::vector<std::string>{"for", "example"} : std::vector<std::string>{"that", "is"});
    case g_word: {
        std::string spoken;
        for (std::size_t i = 0; i < m.size();) {
            auto cp = base::decode_utf8_at(m, i);
            // The curly apostrophe becomes the ASCII one in the spoken form only, so both
            // spellings of "don't" give the same word while the source text keeps what was
            // written.
            if (cp.value == U'’') spoken += '\'';
            else spoken.append(m, i, cp.size);
            i += cp.size;
        }
        return word(m, {std::move(spoken)});
    }
    case g_punct: return punct(static_cast<char32_t>(m[0]));
    case g_sym: {
        const char c = m[0];
        // These two match so that the scan consumes them, but they are not spoken.
        if (c == '/' || c == '*') return;
        const char* spoken = c == '#'   ? "number"
                             : c == '%' ? "percent"
                             : c == '&' ? "and"
                             : c == '+' ? "plus"
                             : c == '=' ? "equals"
                                        : "at";
        return word(m, {spoken});
    }
    default: return;
    }
}

void Normalizer::handle_url() {
    std::string_view m = match();
    std::string_view rest = m;
    while (rest.starts_with("https://")) rest.remove_prefix(8);
    while (rest.starts_with("http://")) rest.remove_prefix(7);
    while (rest.starts_with("www.")) rest.remove_prefix(4);
    // Only the host is spoken; a path, query or fragment is cut off. With none of them the search
    // gives npos, and substr keeps everything.
    rest = rest.substr(0, rest.find_first_of("#/?"));
    std::vector<std::string> w;
    append_dotted(w, rest);
    // The pattern runs up to the next white space and so can swallow the punctuation of the
    // sentence around the address. It is trimmed from the token's source text here.
    std::string_view source = m;
    while (!source.empty() && (source.back() == ')' || source.back() == ',' || source.back() == '.'))
        source.remove_suffix(1);
    word(std::string(source), std::move(w));
}

void Normalizer::handle_time() {
    // "3:30 pm" fills th, tm and tap, while "3pm" fills th2 and tap2 and has no minutes.
    const auto th = group(g_th) ? group(g_th) : group(g_th2);
    const auto tm = group(g_tm);
    const auto mark = group(g_tap) ? group(g_tap) : group(g_tap2);
    const auto hour = parse_count(*th);
    // Missing minutes count as 0, but minutes that cannot be parsed become the largest value,
    // which fails the range test below.
    const std::uint64_t minutes = tm ? parse_count(*tm).value_or(UINT64_MAX) : 0;
    std::vector<std::string> w;
    if (hour && *hour <= 24 && minutes <= 59) {
        append_spoken(w, number_to_words(*hour, dialect_));
        if (tm) {
            // "5:00" is "five o'clock", but "5:00 pm" is "five P M", since the mark replaces
            // "o'clock". "5:05" is "five oh five".
            if (minutes == 0) {
                if (!mark) w.emplace_back("o'clock");
            } else if (minutes < 10) {
                w.emplace_back("oh");
                append_spoken(w, number_to_words(minutes, dialect_));
            } else {
                append_spoken(w, number_to_words(minutes, dialect_));
            }
        }
        if (mark) {
            // Only the first letter of the mark matters, so "pm", "PM" and "p.m." all give the two
            // words "P" and "M".
            w.emplace_back(((*mark)[0] | 0x20) == 'p' ? "P" : "A");
            w.emplace_back("M");
        }
    } else {
        // Not a time of day, as in "45:90": the two numbers are read one after the other, "forty
        // five ninety".
        w = number_words(*th, std::nullopt, dialect_);
        append_words(w, number_words(tm ? *tm : std::string_view("0"), std::nullopt, dialect_));
    }
    word(std::string(match()), std::move(w));
}

void Normalizer::handle_date() {
    const bool first_form = group(g_d1).has_value();
    const std::uint64_t a = parse_count(*(first_form ? group(g_d1) : group(g_e1))).value_or(0);
    const std::uint64_t b = parse_count(*(first_form ? group(g_d2) : group(g_e2))).value_or(0);
    const bool gb = dialect_ == Dialect::gb;
    // The dialect decides the order: "3/4" is "third April" in British reading and "March fourth"
    // otherwise.
    const std::uint64_t day = gb ? a : b, month = gb ? b : a;
    std::vector<std::string> w;
    // The day is checked against 31 whatever the month. A part that failed to parse is 0 and fails
    // here too.
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        const std::string name(month_names[month - 1]);
        if (gb) {
            append_spoken(w, ordinal_to_words(day, dialect_));
            w.push_back(name);
        } else {
            w.push_back(name);
            append_spoken(w, ordinal_to_words(day, dialect_));
        }
        if (auto d3 = group(g_d3)) {
            std::uint64_t y = parse_count(*d3).value_or(0);
            // Two-digit years all fall in this century: "24" becomes 2024 and "99" becomes 2099.
            if (y < 100) y += 2000;
            append_spoken(w, year_to_words(y, dialect_));
        }
    } else {
        // No valid month and day, as with "24/7" in the US dialect, so the numbers are read
        // plainly: "twenty four seven".
        w = number_words(std::to_string(a), std::nullopt, dialect_);
        append_words(w, number_words(std::to_string(b), std::nullopt, dialect_));
    }
    word(std::string(match()), std::move(w));
}

void Normalizer::handle_num() {
    const std::string_view whole = *group(g_int);
    const auto frac = group(g_frac);
    const auto suffix = group(g_nsuf);
    std::vector<std::string> w;
    // Tested first so that a version number is not taken for a year: "v1999" is read as a plain
    // number after "version".
    if (group(g_ver)) {
        w.emplace_back("version");
    } else if (base::code_point_count(whole) == 4 && !frac && !suffix && whole.find(',') == std::string_view::npos) {
        const auto v = parse_count(whole);
        // Within these limits year_to_words has a reading of its own; outside them it would give
        // the plain number anyway.
        if (v && *v >= 1100 && *v <= 2099) {
            // Only blanks and tabs are skipped, so a line break counts as the end of the phrase.
            const auto next = next_char(false);
            const bool context = has_previous_word() && year_context(previous_word());
            // A year is assumed after a word such as "in" or a month, or when no letter or digit
            // follows. "1984." is "nineteen eighty four", but "1500 metres" without such a word is
            // "one thousand five hundred".
            if (context || !next || !base::is_alphanumeric(*next)) {
                append_spoken(w, year_to_words(*v, dialect_));
                return word(std::string(match()), std::move(w));
            }
        }
    }
    // Leading zeros would vanish in a number, so "007" is read digit by digit as "zero zero
    // seven". A lone "0" and numbers with a fraction take the usual way.
    if (base::code_point_count(whole) >= 2 && whole[0] == '0' && !frac) append_spoken(w, digits_to_words(whole));
    else append_words(w, number_words(whole, frac, dialect_));
    if (suffix) {
        const char c = static_cast<char>((*suffix)[0] | 0x20);
        w.emplace_back((*suffix)[0] == '%' ? "percent"
                       : c == 'k'          ? "thousand"
                       : c == 'm'          ? "million"
                       : c == 'b'          ? "billion"
                                           : "x");
    }
    word(std::string(match()), std::move(w));
}

void Normalizer::handle_abbr() {
    const std::string written(match().substr(0, match().size() - 1));
    // "St" and "No" are missing here because their reading depends on the context and is settled
    // below.
    static constexpr std::pair<std::string_view, std::string_view> table[] = {
        {"Dr", "doctor"},      {"Mr", "mister"}, {"Mrs", "missus"},    {"Ms", "miss"},
        {"Prof", "professor"}, {"vs", "versus"}, {"etc", "et cetera"}, {"Inc", "incorporated"},
        {"Ltd", "limited"},    {"Jr", "junior"}, {"Sr", "senior"},     {"approx", "approximately"},
        {"Fig", "figure"}};
    std::vector<std::string> w;
    if (written == "St") {
        bool digit = false;
        int seen = 0;
        // Looks at up to three earlier words for a digit, not counting punctuation or breaks. "12
        // High St." gives "street"; without a digit it is "saint".
        for (auto it = out_.rbegin(); it != out_.rend() && seen < 3; ++it) {
            if (it->kind != TextToken::Kind::word) continue;
            ++seen;
            for (char c : it->source_text) digit = digit || (c >= '0' && c <= '9');
        }
        w.emplace_back(digit ? "street" : "saint");
    } else if (written == "No") {
        // "No. 5" is "number", while "No." before anything but an ASCII digit is the plain word
        // "no".
        const auto next = next_char(true);
        w.emplace_back(next && ascii_digit(*next) ? "number" : "no");
    } else {
        for (auto [from, to] : table)
            if (written == from) append_spoken(w, to);
    }
    word(written, std::move(w));
    // The match has consumed the dot, which may also have closed the sentence. It is put back as a
    // full stop when the text ends or a capital follows: "etc. The" gets one, "etc. and" does not.
    if (written == "etc") {
        const auto next = next_char(true);
        if (!next || upper_letter(*next)) punct(U'.');
    }
}

}  // namespace

std::vector<TextToken> normalize_text(std::string_view script, Dialect dialect) {
    std::string text;
    text.reserve(script.size());
    for (std::size_t i = 0; i < script.size(); ++i) {
        // Both "\r\n" and a lone "\r" become one "\n", the only line end the paragraph pattern
        // knows.
        if (script[i] == '\r') {
            text += '\n';
            if (i + 1 < script.size() && script[i + 1] == '\n') ++i;
        } else {
            text += script[i];
        }
    }
    // Invalid bytes would stop the UTF-8 matcher; they are not speech either way.
    if (!base::is_valid_utf8(text)) text = base::to_valid_utf8(text);
    // The Normalizer views the local `text`, but the tokens own their strings, so the result
    // outlives it.
    return Normalizer(text, dialect).run();
}

std::vector<std::string> split_identifier(std::string_view name) {
    // Decoded first so that the neighbours at i - 1 and i + 1 are whole characters, not bytes.
    const std::u32string cs = base::decode_utf8(name);
    std::vector<std::string> out;
    std::string cur;
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const char32_t c = cs[i];
        const bool ascii_alnum = (c < 0x80) && ((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'));
        if (c == '_' || !(ascii_alnum || base::is_alphanumeric(c))) {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
            continue;
        }
        if (i > 0 && upper_letter(c)) {
            const char32_t before = cs[i - 1];
            const bool after_lower = i + 1 < cs.size() && lower_letter(cs[i + 1]);
            // A capital starts a new piece after a small letter or digit, or when it is the last
            // capital of a run and a small letter follows. "myHTTPServer" gives "my", "HTTP",
            // "Server": the S splits because "e" comes next, the P does not.
            if (lower_letter(before) || ascii_digit(before) || (upper_letter(before) && after_lower)) {
                if (!cur.empty()) out.push_back(std::move(cur));
                cur.clear();
            }
        }
        base::append_utf8(cur, c);
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

}  // namespace speech
