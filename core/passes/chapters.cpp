/*
 * Holds the word, scoring, title and list helpers that chapter making is built from. A raw word is
 * first turned into a key by word_key; the stop-word, lead-in and content tests and light_stem all
 * work on that key. Counts of stems become weights and sorted keywords, which feed the titles,
 * while section starts become candidates that can be sorted or snapped to. Chapter marks can be
 * written as text, read back and checked, and a prompt and answer parser fetch titles from a
 * language model. The functions change nothing but their arguments and results.
 */
#include "core/passes/chapters.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/float.hpp"
#include "base/unicode.hpp"
#include "core/forms/text_ops.hpp"

#include <fmt/format.h>

namespace core {

namespace chapters_detail {

// Entries must look like word_key output: lower case, outer apostrophes off, inner ones kept. The
// list does two jobs, dropping words from the stems and measuring whether speech is English, so
// new entries shift that share as well.
inline constexpr std::string_view english_stop_list[] = {
    "a",         "about",  "above",   "after",  "again",    "all",     "also",     "am",        "an",    "and",
    "any",       "are",    "as",      "at",     "be",       "because", "been",     "before",    "being", "below",
    "between",   "both",   "but",     "by",     "can",      "could",   "did",      "do",        "does",  "doing",
    "down",      "during", "each",    "few",    "for",      "from",    "further",  "get",       "got",   "had",
    "has",       "have",   "having",  "he",     "her",      "here",    "hers",     "him",       "his",   "how",
    "i",         "if",     "in",      "into",   "is",       "it",      "its",      "just",      "like",  "me",
    "more",      "most",   "my",      "myself", "no",       "nor",     "not",      "now",       "of",    "off",
    "on",        "once",   "one",     "only",   "or",       "other",   "our",      "ours",      "out",   "over",
    "own",       "same",   "she",     "should", "so",       "some",    "such",     "than",      "that",  "the",
    "their",     "theirs", "them",    "then",   "there",    "these",   "they",     "this",      "those", "through",
    "to",        "too",    "under",   "until",  "up",       "us",      "very",     "was",       "we",    "were",
    "what",      "when",   "where",   "which",  "while",    "who",     "whom",     "why",       "will",  "with",
    "would",     "you",    "your",    "yours",  "yourself", "gonna",   "going",    "go",        "let",   "lets",
    "okay",      "ok",     "yeah",    "well",   "right",    "really",  "actually", "basically", "thing", "things",
    "something", "want",   "need",    "see",    "look",     "make",    "makes",    "know",      "think", "say",
    "come",      "take",   "way",     "much",   "many",     "still",   "even",     "back",      "first", "next",
    "today",     "gonna",  "don't",   "it's",   "that's",   "i'm",     "we're",    "you're",    "let's", "i'll",
    "we'll",     "can't",  "doesn't", "didn't", "isn't",    "there's", "here's",
};
// Used as stop words and as lead-ins that a title skips, but left out of the English share.
inline constexpr std::string_view hindi_stop_list[] = {
    "है",    "हैं",   "था",   "थे",   "थी",   "हो",   "का",  "की",  "के",    "में",    "से",    "को",   "पर", "और",
    "या",   "यह",  "वह",   "ये",   "वो",   "इस",   "उस",  "एक",  "तो",   "भी",   "ही",   "कि",   "जो", "कुछ",
    "नहीं",  "हम",  "आप",   "मैं",   "तुम",   "अब",   "फिर", "बहुत", "लिए",  "साथ",  "कर",   "करना", "करें", "करते",
    "करता", "रहा", "रहे",   "रही", "गया",  "गई",   "गए",  "सकते", "सकता", "होता", "होती", "होते",  "जब", "तब",
    "यहाँ",  "वहाँ", "अच्छा", "ठीक", "चलिए", "देखिए", "तक",  "ना",  "क्या",  "कैसे",   "क्यों",  "जी",   "हाँ",
};
// One of these among the first 30 words names the first chapter "Intro", and a title built from
// opening words skips them. A common word added here would turn many first chapters into "Intro".
inline constexpr std::string_view greeting_list[] = {
    "hi",      "hey",     "guys",    "hola",    "hello",   "today",    "hallo",     "आज",
    "welcome", "today's", "friends", "namaste", "bonjour", "everyone", "everybody", "bienvenidos",
    "हैलो",     "हेलो",     "नमस्ते",    "स्वागत",   "नमस्कार",  "दोस्तों",
};
// Openers besides the greetings and the Hindi stop words.
inline constexpr std::string_view opener_list[] = {
    "so",      "ok",   "um",   "uh",   "now",  "and",   "let",   "okay",  "well",
    "yeah",    "then", "next", "lets", "also", "right", "let's", "first", "alright",
    "finally", "बस",   "सो",   "चलो",  "अरे",   "सबसे",   "पहले",   "देखो",   "वैसे",
};
// Small joining words a title keeps in lower case after its first word.
inline constexpr std::string_view small_title_words[] = {"a",  "an", "or",  "of",  "to",  "in",  "on",  "at",
                                                         "by", "vs", "the", "and", "but", "for", "with"};

// An exact byte comparison, so the caller must pass a finished key; "Hello" would not match.
bool listed(std::span<const std::string_view> list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

bool is_apostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

std::string join(std::span<const std::string> words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += ' ';
        out += words[i];
    }
    return out;
}

// One decimal number filling the whole text: optional sign, digits, fraction, exponent.
std::optional<double> read_decimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view body = text;
    bool plus = false;
    if (body.front() == '+') {
        // std::from_chars takes a minus sign but no plus, so the plus is removed by hand.
        plus = true;
        body.remove_prefix(1);
    }
    // Only digits or a point may start the number itself (no "inf", "nan" or a second sign).
    const std::string_view digits_start = !plus && !body.empty() && body.front() == '-' ? body.substr(1) : body;
    if (digits_start.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits_start.front())) || digits_start.front() == '.')) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // The number must use up the whole text: "12abc" stops early and is refused, as is a value out
    // of range for a double.
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return value;
}

// Calls `line` for every line of the text: a line feed ends a line, one carriage return before it is
// dropped, and a last line without a line break counts.
template <class F>
void for_each_line(std::string_view text, F&& line) {
    // An empty text still gives one empty line, and a text ending in a line feed gives an empty
    // last one, so callbacks must cope with blank lines.
    while (true) {
        const std::size_t lf = text.find('\n');
        std::string_view one = text.substr(0, lf);
        if (lf != std::string_view::npos && one.ends_with('\r')) one.remove_suffix(1);
        line(one);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
}

}  // namespace chapters_detail

std::span<const std::string_view> english_stop_words() { return chapters_detail::english_stop_list; }
std::span<const std::string_view> hindi_stop_words() { return chapters_detail::hindi_stop_list; }
std::span<const std::string_view> greeting_words() { return chapters_detail::greeting_list; }

bool is_english_stop_word(std::string_view key) { return chapters_detail::listed(english_stop_words(), key); }
bool is_stop_word(std::string_view key) {
    return is_english_stop_word(key) || chapters_detail::listed(hindi_stop_words(), key);
}
// Takes the raw word and makes the key itself, unlike the tests around it, which expect a key.
bool is_greeting_word(std::string_view word) { return chapters_detail::listed(greeting_words(), word_key(word)); }
// English stop words alone are not skipped: in "so the plan" only "so" is a lead-in, and "the"
// stays.
bool is_lead_in_word(std::string_view key) {
    return chapters_detail::listed(greeting_words(), key) ||
           chapters_detail::listed(chapters_detail::opener_list, key) ||
           chapters_detail::listed(hindi_stop_words(), key);
}

// Counts code points, not bytes. "mp3" passes, "2024" fails for being all digits, and "tv" fails
// for being two ASCII characters; two characters are enough only when one lies outside ASCII.
bool is_content_word(std::string_view key) {
    std::size_t count = 0;
    bool all_ascii_digits = true;
    bool any_non_ascii = false;
    for (const base::CodePoint c : base::CodePoints(key)) {
        ++count;
        if (c.value < U'0' || c.value > U'9') all_ascii_digits = false;
        if (c.value > 0x7F) any_non_ascii = true;
    }
    if (count >= 3) return !all_ascii_digits;
    return count == 2 && any_non_ascii;
}

// The added ranges keep signs attached to letters, so words like those in the Hindi list stay
// whole. 0x0964 is left out because ends_sentence treats it as a stop mark, not as part of a word.
bool is_word_char(char32_t v) {
    return base::is_alphanumeric(v) || chapters_detail::is_apostrophe(v) || (v >= 0x0300 && v <= 0x036F) ||
           (v >= 0x0900 && v <= 0x0DFF && v != 0x0964 && v != 0x0965);
}

// Drops other characters inside the word too, so "e-mail" becomes "email".
std::string chapter_word_chars(std::string_view word) {
    std::string out;
    for (const base::CodePoint c : base::CodePoints(word)) {
        if (is_word_char(c.value)) out.append(word.substr(c.offset, c.size));
    }
    return out;
}

// Makes the form in which words are compared. Other marks go first, so apostrophes that stood
// inside quotes end up at the edge and can be stripped: "Don't!" gives "don't", and 'Tis gives
// "tis". A word without any word character gives an empty key.
std::string word_key(std::string_view word) {
    const std::string chars = chapter_word_chars(word);
    std::string_view rest = chars;
    while (!rest.empty()) {
        const base::CodePoint first = base::decode_utf8_at(rest, 0);
        if (!chapters_detail::is_apostrophe(first.value)) break;
        rest.remove_prefix(first.size);
    }
    while (!rest.empty()) {
        // The last code point starts at the last byte that is not a continuation byte.
        std::size_t at = rest.size() - 1;
        while (at > 0 && (static_cast<unsigned char>(rest[at]) & 0xC0) == 0x80) --at;
        if (!chapters_detail::is_apostrophe(base::decode_utf8_at(rest, at).value)) break;
        rest.remove_suffix(rest.size() - at);
    }
    return base::to_lower(rest);
}

// Trims only the ends and keeps case and inner marks, so "(e-mail)," shows as "e-mail". An outer
// apostrophe stays, being a word character. The result is a view into the caller's text and must
// not outlive it; it is empty when nothing is left.
std::string_view display_word(std::string_view text) {
    std::string_view rest = base::trim_white_space(text);
    while (!rest.empty()) {
        const base::CodePoint first = base::decode_utf8_at(rest, 0);
        if (is_word_char(first.value)) break;
        rest.remove_prefix(first.size);
    }
    while (!rest.empty()) {
        std::size_t at = rest.size() - 1;
        while (at > 0 && (static_cast<unsigned char>(rest[at]) & 0xC0) == 0x80) --at;
        if (is_word_char(base::decode_utf8_at(rest, at).value)) break;
        rest.remove_suffix(rest.size() - at);
    }
    return rest;
}

// Brings related forms to one stem by cutting endings in a fixed order: plural first, then "ing"
// or "ed", then a final "e". "make", "makes" and "making" all become "mak". The result is for
// matching and may not be a word, so titles show a spoken form instead.
std::string light_stem(std::string_view key) {
    std::string w(key);
    // Short keys have too little left to cut. Keys outside ASCII come back unchanged, as the rules
    // below are English and count bytes.
    if (w.size() <= 3 ||
        std::any_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return w;
    }
    // Looks at w as it stands at the time of the call, so each later test sees the ending left by
    // the cut before it.
    const auto ends = [&](std::string_view tail) { return w.ends_with(tail); };
    // "stories" becomes "story". Four-letter words are left to the next rule, so "ties" becomes
    // "tie" and not "ty".
    if (w.size() != 4 && ends("ies")) return w.substr(0, w.size() - 3) + "y";
    // Words like "glass" and "bus" keep their "s", since it is no plural there.
    if (ends("s") && !ends("ss") && !ends("us")) {
        w.pop_back();
        // Takes off the "e" that belonged to the plural: "boxes" is "boxe" here and becomes "box",
        // "classes" becomes "class".
        if (ends("sse") || ends("xe") || ends("che") || ends("she")) w.pop_back();
    }
    if (w.size() >= 6 && ends("ing")) {
        w.resize(w.size() - 3);
        const std::size_t n = w.size();
        // Undoes the doubled consonant, so "running" goes through "runn" to "run". "ll" and "ss"
        // stay, so "falling" still meets "fall".
        if (n >= 2 && w[n - 1] == w[n - 2] && !ends("ll") && !ends("ss")) w.pop_back();
    } else if (w.size() >= 5 && ends("ed")) {
        w.resize(w.size() - 2);
    }
    // Lets "bake" meet "baked", which has already lost its "ed": both end as "bak".
    if (w.size() > 3 && ends("e")) w.pop_back();
    return w;
}

// Returns a part of the caller's span, which must stay alive; it is empty when every word is a
// lead-in.
std::span<const std::string> skip_lead_in_words(std::span<const std::string> words) {
    std::size_t i = 0;
    while (i < words.size() && is_lead_in_word(word_key(words[i]))) ++i;
    return words.subspan(i);
}

// The rarer a stem, the higher its weight. With 5 sections, a stem in one of them gets ln(6 /
// 1.5), about 1.39, and a stem in all five only 0.09. The floor of 0.05 holds from about ten
// sections on, where a stem found everywhere would sink towards 0.
double chapter_word_weight(std::size_t section_count, std::size_t holding_sections) {
    const double w =
        std::log((static_cast<double>(section_count) + 1.0) / (static_cast<double>(holding_sections) + 0.5));
    return w > 0.05 ? w : 0.05;
}

// scores[i] belongs to sections[i], and the shorter of both lists limits the range. Only starts
// with at least 10 s before and after them are kept: in a 60 s video, those from 10 to 50.
std::vector<BoundaryCandidate> boundary_candidates(std::span<const TranscriptSection> sections,
                                                   std::span<const double> scores, std::size_t i0, std::size_t i1,
                                                   double duration) {
    std::vector<BoundaryCandidate> out;
    const std::size_t end = std::min({i1, sections.size(), scores.size()});
    for (std::size_t i = i0; i < end; ++i) {
        const double t = sections[i].start;
        if (t >= 10.0 && duration - t >= 10.0) out.push_back({t, scores[i]});
    }
    return out;
}

// Callers rely on this order: find_chapters picks from the front, and its tie rules expect equal
// scores by rising time. Total ordering keeps the comparison valid even for NaN.
void sort_boundaries_by_score(std::vector<BoundaryCandidate>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const BoundaryCandidate& a, const BoundaryCandidate& b) {
        if (const auto c = base::total_cmp(a.score, b.score); c != 0) return c > 0;
        return base::ieee_total_less(a.time, b.time);
    });
}

// Gives the nearest section start within tol, bounds included, or x itself when there is none, so
// a chapter prefers to open with a sentence. With tol 0 only an exact hit counts, which leaves x
// unchanged.
double snap_to_section(double x, double tol, std::span<const TranscriptSection> sections) {
    std::optional<double> best;
    double best_distance = 0.0;
    for (const TranscriptSection& s : sections) {
        const double d = std::abs(s.start - x);
        if (!(d <= tol)) continue;
        // Of equally near starts the earliest wins.
        if (!best || d < best_distance || (d == best_distance && s.start < *best)) {
            best = s.start;
            best_distance = d;
        }
    }
    return best.value_or(x);
}

// Start i of three equal chapters, rounded to whole seconds before snapping: for 100 s these are
// 0, 33 and 67. The first is never snapped, because a chapter list has to begin at 0:00.
double evenly_spaced_start(std::size_t i, double duration, std::span<const TranscriptSection> sections,
                           double tolerance) {
    if (i == 0) return 0.0;
    return snap_to_section(base::round_half_away(static_cast<double>(i) * duration / 3.0), tolerance, sections);
}

std::vector<double> evenly_spaced_starts(std::size_t i0, std::size_t i1, double duration,
                                         std::span<const TranscriptSection> sections) {
    // Keeps snapping from eating into chapters that are barely 10 s long: at 30 s nothing may
    // move, at 36 s up to 1 s, and from 45 s on the full 2.5 s.
    const double tolerance = std::min(2.5, std::max(0.0, (duration / 3.0 - 10.0) * 0.5));
    std::vector<double> out;
    for (std::size_t i = i0; i < i1; ++i) out.push_back(evenly_spaced_start(i, duration, sections, tolerance));
    return out;
}

// Both bounds are moved back by the same tiny amount, so a section starting at a shared bound
// belongs to the later window and to no other. The pointers refer to the caller's sections, which
// must not move while they are in use.
std::vector<const TranscriptSection*> segments_in_window(std::span<const TranscriptSection> sections, double a,
                                                         double b) {
    std::vector<const TranscriptSection*> out;
    for (const TranscriptSection& s : sections) {
        if (a - 1e-9 <= s.start && s.start < b - 1e-9) out.push_back(&s);
    }
    return out;
}

std::vector<std::vector<const TranscriptSection*>> segments_per_chapter(std::span<const double> starts,
                                                                        std::span<const TranscriptSection> sections,
                                                                        std::size_t i0, std::size_t i1) {
    std::vector<std::vector<const TranscriptSection*>> out;
    for (std::size_t i = i0; i < i1 && i < starts.size(); ++i) {
        // The last chapter is open-ended, so sections starting late are still given to it.
        // Sections before the first start go to no chapter.
        const double b = i + 1 < starts.size() ? starts[i + 1] : std::numeric_limits<double>::infinity();
        out.push_back(segments_in_window(sections, starts[i], b));
    }
    return out;
}

std::vector<ChapterToken> chapter_tokens(std::span<const std::string> display_words) {
    std::vector<ChapterToken> out;
    out.reserve(display_words.size());
    for (const std::string& w : display_words) {
        // A token without a stem is still kept, because phrase_title has to see the connectors
        // between the stemmed words.
        ChapterToken t{w, word_key(w), std::nullopt};
        if (is_content_word(t.key) && !is_stop_word(t.key)) t.stem = light_stem(t.key);
        out.push_back(std::move(t));
    }
    return out;
}

double chapter_keyword_score(std::string_view keyword, std::size_t count, const KeywordCounts& doc_freq,
                             std::size_t segment_count) {
    const auto held = doc_freq.find(keyword);
    // A keyword missing from doc_freq counts as held by one segment, the rarest case.
    const double weight = chapter_word_weight(segment_count, held == doc_freq.end() ? 1 : held->second);
    // A single mention counts for little: with weight 1.39, one mention scores 0.42 and two score
    // 2.35. After that the logarithm slows the growth.
    return weight * (count >= 2 ? std::log(static_cast<double>(count)) + 1.0 : 0.3);
}

std::vector<ScoredKeyword> keyword_scores(const KeywordCounts& counts, const KeywordCounts& doc_freq,
                                          std::size_t segment_count) {
    std::vector<ScoredKeyword> out;
    out.reserve(counts.size());
    for (const auto& [keyword, count] : counts) {
        out.push_back({keyword, chapter_keyword_score(keyword, count, doc_freq, segment_count)});
    }
    return out;
}

// Equal scores fall back to the alphabet, so titles don't depend on the order of the input.
void sort_keywords_by_score(std::vector<ScoredKeyword>& keywords) {
    std::stable_sort(keywords.begin(), keywords.end(), [](const ScoredKeyword& a, const ScoredKeyword& b) {
        if (const auto c = base::total_cmp(a.score, b.score); c != 0) return c > 0;
        return a.keyword < b.keyword;
    });
}

// Takes the front of the list as it is, so it must already be sorted by score. Gives fewer than n
// when there are fewer.
std::vector<std::string_view> top_keywords(std::span<const ScoredKeyword> sorted, std::size_t n) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < sorted.size() && i < n; ++i) out.push_back(sorted[i].keyword);
    return out;
}

std::string title_case_word(std::string_view word, std::size_t position) {
    std::string lower = base::to_lower(word);
    // Tested before the capitals, so a shouted "OF" inside a title still becomes "of". The first
    // word never takes this path.
    if (position > 0 && chapters_detail::listed(chapters_detail::small_title_words, lower)) return lower;
    bool inner_capital = false;
    bool first = true;
    for (const base::CodePoint c : base::CodePoints(word)) {
        // The first character is not looked at, since an ordinary capital there says nothing.
        if (!first && base::is_uppercase(c.value)) inner_capital = true;
        first = false;
    }
    // Acronyms and names such as iPhone stay as written.
    if (inner_capital) return std::string(word);
    if (lower.empty()) return lower;
    const base::CodePoint head = base::decode_utf8_at(lower, 0);
    return base::to_upper(head.value) + lower.substr(head.size);
}

std::string title_case_join(std::span<const std::string> words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += ' ';
        out += title_case_word(words[i], i);
    }
    return out;
}

// Builds a title from how the chapter begins, leaving out lead-ins at the start of each section.
// "So today we cook rice with the" gives "We Cook Rice" in title case. The result can be empty
// when there are only lead-ins, so the caller needs a fallback.
std::string first_words_title(std::span<const TranscriptSection* const> sections, bool title_case) {
    std::vector<std::string> words;
    for (const TranscriptSection* s : sections) {
        for (const std::string& w : skip_lead_in_words(s->words)) {
            // At most 5 words are taken, and another section is read only while there are fewer
            // than 3.
            if (words.size() >= 5) break;
            words.push_back(w);
        }
        if (words.size() >= 3) break;
    }
    while (words.size() > 1 && is_stop_word(word_key(words.back()))) words.pop_back();
    return title_case ? title_case_join(words) : chapters_detail::join(words);
}

std::string chapter_time_text(double seconds) {
    // Rounds down, so 65.9 shows as 1:05 and never names a later second. NaN and negative times
    // show as 0:00.
    const double whole = std::floor(std::isnan(seconds) ? 0.0 : std::max(seconds, 0.0));
    const auto s = base::saturating_cast<std::uint64_t>(whole);
    // Hours appear only when needed: 65 gives 1:05 and 3725 gives 1:02:05.
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

// One line per mark, the time first and then a blank, which is the form parse_chapter_line reads.
// Fractions of a second are lost on the way.
std::string chapter_list_text(std::span<const ChapterMark> marks) {
    std::string out;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (i > 0) out += '\n';
        out += chapter_time_text(marks[i].start);
        out += ' ';
        out += base::trim_white_space(marks[i].title);
    }
    return out;
}

// Reads seconds, minutes:seconds or hours:minutes:seconds. Parts may exceed 59 and may have a
// fraction, so "90" and "1:30" both give 90. An empty part, as in "1:", makes the whole text
// invalid.
std::optional<double> parse_time_text(std::string_view text) {
    std::string_view rest = base::trim_white_space(text);
    double value = 0.0;
    std::size_t parts = 0;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view part = base::trim_white_space(rest.substr(0, colon));
        if (++parts > 3) return std::nullopt;
        const std::optional<double> v = chapters_detail::read_decimal(part);
        if (!v || !std::isfinite(*v) || *v < 0.0) return std::nullopt;
        // Each further part moves the earlier ones up by a factor of 60: "1:02:05" goes 1, 62,
        // 3725. Negative zero passes the test above and is replaced by plain zero here.
        value = value * 60.0 + (*v == 0.0 ? 0.0 : *v);
        if (colon == std::string_view::npos) break;
        rest = rest.substr(colon + 1);
    }
    return value;
}

// The first white space separates time and title, so later blanks stay in the title. A line
// holding only a time has no white space left after trimming and is no mark.
std::optional<ChapterMark> parse_chapter_line(std::string_view line) {
    const std::string_view trimmed = base::trim_white_space(line);
    for (const base::CodePoint c : base::CodePoints(trimmed)) {
        if (!base::is_white_space(c.value)) continue;
        const std::optional<double> time = parse_time_text(trimmed.substr(0, c.offset));
        if (!time) return std::nullopt;
        return ChapterMark{std::string(base::trim_white_space(trimmed.substr(c.offset + c.size))), *time};
    }
    return std::nullopt;
}

// Lines that aren't marks are passed over, so a list can be read out of a longer description. The
// order stays as written; check_chapters reports marks that are out of order.
std::vector<ChapterMark> parse_chapter_list(std::string_view text) {
    std::vector<ChapterMark> out;
    chapters_detail::for_each_line(text, [&](std::string_view line) {
        if (auto mark = parse_chapter_line(line)) out.push_back(std::move(*mark));
    });
    return out;
}

// Collects every problem instead of stopping at the first, with chapters numbered from 1. An empty
// list is reported both for its count and for its missing start.
std::vector<std::string> check_chapters(std::span<const ChapterMark> marks, double duration) {
    std::vector<std::string> problems;
    if (marks.size() < 3) problems.emplace_back("YouTube needs at least 3 chapters.");
    if (marks.empty() || std::abs(marks.front().start) > 1e-6)
        problems.emplace_back("The first chapter must start at 0:00.");
    for (std::size_t k = 0; k + 1 < marks.size(); ++k) {
        const double a = marks[k].start;
        const double b = marks[k + 1].start;
        // Order is tested first, because a chapter that runs backwards would also pass as too
        // short. Starts 0, 20, 15 report that chapter 3 must come after chapter 2. The limit lies
        // just under 10 so that rounding in the times doesn't fail an exact 10 s chapter.
        if (a >= b) problems.push_back(fmt::format("Chapter {} must come after chapter {}.", k + 2, k + 1));
        else if (b - a < 9.999999) problems.push_back(fmt::format("Chapter {} is shorter than 10 seconds.", k + 1));
    }
    // A duration of 0 or less skips this test, as the end of the last chapter isn't known then.
    if (!marks.empty() && duration > 0 && duration - marks.back().start < 9.999999) {
        problems.emplace_back("The last chapter is shorter than 10 seconds.");
    }
    if (std::any_of(marks.begin(), marks.end(),
                    [](const ChapterMark& m) { return base::trim_white_space(m.title).empty(); })) {
        problems.emplace_back("Every chapter needs a title.");
    }
    return problems;
}

// Gives one text per mark, empty if nobody speaks there, so that text i stays matched to mark i
// and to section i + 1 of the prompt. Marks must ascend, or a chapter's range is empty.
std::vector<std::string> chapter_texts(std::span<const ChapterWord> words, std::span<const ChapterMark> marks) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const double a = marks[i].start - 1e-9;
        const double b = i + 1 < marks.size() ? marks[i + 1].start - 1e-9 : std::numeric_limits<double>::infinity();
        std::string text;
        for (const ChapterWord& w : words) {
            if (!(a <= w.start && w.start < b)) continue;
            if (!text.empty()) text += ' ';
            text += base::trim_white_space(w.text);
        }
        out.push_back(std::move(text));
    }
    return out;
}

// Returns the instructions and the numbered sections as two texts. The reply form asked for here
// is the one parse_titles_answer reads, so the two must change together.
std::pair<std::string, std::string> chapter_titles_prompt(std::span<const std::string> section_texts) {
    std::string system =
        "You write YouTube chapter titles. For each numbered section of a video's transcript, write a short title of "
        "2 to 6 words that says what the section is about. Use the same language as the transcript. Reply with "
        "exactly one line per section, in the form `1. Title`, and nothing else.";
    std::string user;
    for (std::size_t i = 0; i < section_texts.size(); ++i) {
        const std::vector<std::string_view> pieces = base::split_white_space(section_texts[i]);
        user += fmt::format("Section {}:\n", i + 1);
        // Only the first 160 words of a section are sent, which bounds the length of the prompt.
        for (std::size_t k = 0; k < pieces.size() && k < 160; ++k) {
            if (k > 0) user += ' ';
            user += pieces[k];
        }
        user += "\n\n";
    }
    return {std::move(system), std::move(user)};
}

// All or nothing: returns exactly count titles in section order, or nullopt if one is missing.
// Lines without a leading number are ignored, so extra talk around the list does no harm.
std::optional<std::vector<std::string>> parse_titles_answer(std::string_view answer, std::size_t count) {
    std::map<std::uint64_t, std::string> titles;
    chapters_detail::for_each_line(answer, [&](std::string_view line) {
        std::string_view rest = base::trim_white_space(line);
        // Models often add Markdown. A line **2. "Rice"** loses its leading stars here, then
        // number and point, then the quotes and closing stars, and leaves Rice.
        while (!rest.empty() && (rest.front() == '#' || rest.front() == '*' || rest.front() == '-'))
            rest.remove_prefix(1);
        rest = base::trim_white_space(rest);
        const std::size_t digits = take_leading_digits(rest).size();
        if (digits == 0) return;
        std::uint64_t number = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + digits, number);
        // A number too large for 64 bits drops the line; otherwise number would stay 0 and say
        // nothing about the section meant.
        if (ec != std::errc()) return;
        rest.remove_prefix(digits);
        while (!rest.empty() && std::string_view(" )-.:").find(rest.front()) != std::string_view::npos)
            rest.remove_prefix(1);
        rest = base::trim_white_space(rest);
        const auto decoration = [](char c) { return c == '"' || c == '*' || c == '`'; };
        while (!rest.empty() && decoration(rest.front())) rest.remove_prefix(1);
        while (!rest.empty() && decoration(rest.back())) rest.remove_suffix(1);
        rest = base::trim_white_space(rest);
        if (number < 1 || number > count || rest.empty()) return;
        // The first 80 characters, whole code points.
        std::size_t cut = rest.size();
        std::size_t seen = 0;
        for (const base::CodePoint c : base::CodePoints(rest)) {
            if (seen++ == 80) {
                cut = c.offset;
                break;
            }
        }
        // A number given twice keeps its last title.
        titles[number] = std::string(rest.substr(0, cut));
    });
    // Keys lie within 1..count, so having count of them means that none is missing. The map hands
    // them out in rising order.
    if (titles.size() != count) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(count);
    for (auto& [number, title] : titles) out.push_back(std::move(title));
    return out;
}

}  // namespace core
