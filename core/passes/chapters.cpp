#include "core/passes/chapters.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/float.hpp"
#include "base/unicode.hpp"

namespace core {

namespace chapters_detail {

inline constexpr std::string_view english_stop_list[] = {
    "a", "about", "above", "after", "again", "all", "also", "am", "an", "and", "any", "are", "as", "at", "be",
    "because", "been", "before", "being", "below", "between", "both", "but", "by", "can", "could", "did", "do",
    "does", "doing", "down", "during", "each", "few", "for", "from", "further", "get", "got", "had", "has", "have",
    "having", "he", "her", "here", "hers", "him", "his", "how", "i", "if", "in", "into", "is", "it", "its", "just",
    "like", "me", "more", "most", "my", "myself", "no", "nor", "not", "now", "of", "off", "on", "once", "one", "only",
    "or", "other", "our", "ours", "out", "over", "own", "same", "she", "should", "so", "some", "such", "than", "that",
    "the", "their", "theirs", "them", "then", "there", "these", "they", "this", "those", "through", "to", "too",
    "under", "until", "up", "us", "very", "was", "we", "were", "what", "when", "where", "which", "while", "who",
    "whom", "why", "will", "with", "would", "you", "your", "yours", "yourself", "gonna", "going", "go", "let", "lets",
    "okay", "ok", "yeah", "well", "right", "really", "actually", "basically", "thing", "things", "something", "want",
    "need", "see", "look", "make", "makes", "know", "think", "say", "come", "take", "way", "much", "many", "still",
    "even", "back", "first", "next", "today", "gonna", "don't", "it's", "that's", "i'm", "we're", "you're", "let's",
    "i'll", "we'll", "can't", "doesn't", "didn't", "isn't", "there's", "here's",
};
inline constexpr std::string_view hindi_stop_list[] = {
    "है", "हैं", "था", "थे", "थी", "हो", "का", "की", "के", "में", "से", "को", "पर", "और", "या", "यह", "वह", "ये",
    "वो", "इस", "उस", "एक", "तो", "भी", "ही", "कि", "जो", "कुछ", "नहीं", "हम", "आप", "मैं", "तुम", "अब", "फिर",
    "बहुत", "लिए", "साथ", "कर", "करना", "करें", "करते", "करता", "रहा", "रहे", "रही", "गया", "गई", "गए",
    "सकते", "सकता", "होता", "होती", "होते", "जब", "तब", "यहाँ", "वहाँ", "अच्छा", "ठीक", "चलिए", "देखिए", "तक",
    "ना", "क्या", "कैसे", "क्यों", "जी", "हाँ",
};
inline constexpr std::string_view lead_in_list[] = {
    "hi", "hey", "hello", "today", "welcome", "today's", "everyone", "everybody", "guys", "friends", "namaste",
    "bienvenidos", "hola", "bonjour", "hallo", "so", "okay", "ok", "well", "now", "and", "yeah", "right", "alright",
    "um", "uh", "then", "next", "let", "lets", "let's", "also", "first", "finally", "आज", "हैलो", "हेलो",
    "नमस्ते", "स्वागत", "नमस्कार", "दोस्तों", "सबसे", "पहले", "चलो", "देखो", "अरे", "वैसे", "बस", "सो", "है",
    "हैं", "था", "थे", "थी", "हो", "का", "की", "के", "में", "से", "को", "पर", "और", "या", "यह", "वह", "ये", "वो",
    "इस", "उस", "एक", "तो", "भी", "ही", "कि", "जो", "कुछ", "नहीं", "हम", "आप", "मैं", "तुम", "अब", "फिर",
    "बहुत", "लिए", "साथ", "कर", "करना", "करें", "करते", "करता", "रहा", "रहे", "रही", "गया", "गई", "गए",
    "सकते", "सकता", "होता", "होती", "होते", "जब", "तब", "यहाँ", "वहाँ", "अच्छा", "ठीक", "चलिए", "देखिए", "तक",
    "ना", "क्या", "कैसे", "क्यों", "जी", "हाँ",
};

// Small joining words a title keeps in lower case after its first word.
inline constexpr std::string_view small_title_words[] = {"a",  "an", "or",  "of",  "to",  "in",  "on",   "at",
                                                         "by", "vs", "the", "and", "but", "for", "with"};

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
        plus = true;
        body.remove_prefix(1);
    }
    // Only digits or a point may start the number itself (no "inf", "nan" or a second sign).
    const std::string_view digits_start = !plus && !body.empty() && body.front() == '-' ? body.substr(1) : body;
    if (digits_start.empty() || !(std::isdigit(static_cast<unsigned char>(digits_start.front())) || digits_start.front() == '.')) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return value;
}

}  // namespace chapters_detail

std::span<const std::string_view> english_stop_words() { return chapters_detail::english_stop_list; }
std::span<const std::string_view> hindi_stop_words() { return chapters_detail::hindi_stop_list; }
std::span<const std::string_view> lead_in_words() { return chapters_detail::lead_in_list; }

bool is_english_stop_word(std::string_view key) { return chapters_detail::listed(english_stop_words(), key); }
bool is_stop_word(std::string_view key) {
    return is_english_stop_word(key) || chapters_detail::listed(hindi_stop_words(), key);
}
bool is_lead_in_word(std::string_view key) { return chapters_detail::listed(lead_in_words(), key); }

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

std::string chapter_word_chars(std::string_view word) {
    std::string out;
    for (const base::CodePoint c : base::CodePoints(word)) {
        const char32_t v = c.value;
        const bool keep = base::is_alphanumeric(v) || chapters_detail::is_apostrophe(v) || (v >= 0x0300 && v <= 0x036F) ||
                          (v >= 0x0900 && v <= 0x0DFF && v != 0x0964 && v != 0x0965);
        if (keep) out.append(word.substr(c.offset, c.size));
    }
    return out;
}

std::string chapter_word_key(std::string_view word) {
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

std::span<const TimedSpan> skip_lead_in_words(std::span<const TimedSpan> words) {
    std::size_t i = 0;
    while (i < words.size() && is_lead_in_word(chapter_word_key(words[i].text))) ++i;
    return words.subspan(i);
}

double chapter_word_weight(std::size_t segment_count, std::size_t holding_segments) {
    const double w = std::log((static_cast<double>(segment_count) + 1.0) / (static_cast<double>(holding_segments) + 0.5));
    return w > 0.05 ? w : 0.05;
}

std::vector<BoundaryCandidate> boundary_candidates(std::span<const ChapterSegment> segments,
                                                   std::span<const double> scores, std::size_t i0, std::size_t i1,
                                                   double duration) {
    std::vector<BoundaryCandidate> out;
    const std::size_t end = std::min({i1, segments.size(), scores.size()});
    for (std::size_t i = i0; i < end; ++i) {
        const double t = segments[i].start;
        if (t >= 10.0 && duration - t >= 10.0) out.push_back({t, scores[i]});
    }
    return out;
}

void sort_boundaries_by_score(std::vector<BoundaryCandidate>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const BoundaryCandidate& a, const BoundaryCandidate& b) {
        if (const auto c = base::total_cmp(a.score, b.score); c != 0) return c > 0;
        return base::ieee_total_less(a.time, b.time);
    });
}

double chapter_keyword_score(std::string_view keyword, std::size_t count, const KeywordCounts& doc_freq,
                             std::size_t segment_count) {
    const auto held = doc_freq.find(keyword);
    const double weight = chapter_word_weight(segment_count, held == doc_freq.end() ? 1 : held->second);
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

void sort_keywords_by_score(std::vector<ScoredKeyword>& keywords) {
    std::stable_sort(keywords.begin(), keywords.end(), [](const ScoredKeyword& a, const ScoredKeyword& b) {
        if (const auto c = base::total_cmp(a.score, b.score); c != 0) return c > 0;
        return a.keyword < b.keyword;
    });
}

std::vector<std::string_view> top_keywords(std::span<const ScoredKeyword> sorted, std::size_t n) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < sorted.size() && i < n; ++i) out.push_back(sorted[i].keyword);
    return out;
}

std::vector<std::string> first_words(std::span<const std::string> words, std::size_t n) {
    return {words.begin(), words.begin() + static_cast<std::ptrdiff_t>(std::min(n, words.size()))};
}

std::vector<const ChapterSegment*> segments_in_window(std::span<const ChapterSegment> segments, double a, double b) {
    std::vector<const ChapterSegment*> out;
    for (const ChapterSegment& s : segments) {
        if (a - 1e-9 <= s.start && s.start < b - 1e-9) out.push_back(&s);
    }
    return out;
}

std::vector<std::vector<const ChapterSegment*>> segments_per_chapter(std::span<const double> starts,
                                                                     std::span<const ChapterSegment> segments,
                                                                     std::size_t i0, std::size_t i1) {
    std::vector<std::vector<const ChapterSegment*>> out;
    for (std::size_t i = i0; i < i1 && i < starts.size(); ++i) {
        const double b = i + 1 < starts.size() ? starts[i + 1] : std::numeric_limits<double>::infinity();
        out.push_back(segments_in_window(segments, starts[i], b));
    }
    return out;
}

std::vector<std::string_view> words_in_window(std::span<const TimedSpan> words, double a, double b) {
    std::vector<std::string_view> out;
    for (const TimedSpan& w : words) {
        if (a - 1e-9 <= w.start && w.start < b - 1e-9) out.push_back(base::trim_white_space(w.text));
    }
    return out;
}

std::string chapter_text(std::size_t i, std::span<const double> starts, std::span<const TimedSpan> words) {
    const double b = i + 1 < starts.size() ? starts[i + 1] : std::numeric_limits<double>::infinity();
    std::string out;
    for (std::string_view w : words_in_window(words, starts[i], b)) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

std::vector<std::string> chapter_texts(std::span<const double> starts, std::span<const TimedSpan> words,
                                       std::size_t i0, std::size_t i1) {
    std::vector<std::string> out;
    for (std::size_t i = i0; i < i1 && i < starts.size(); ++i) out.push_back(chapter_text(i, starts, words));
    return out;
}

std::vector<ChapterWordEntry> chapter_word_entries(std::span<const TimedSpan> words) {
    std::vector<ChapterWordEntry> out;
    out.reserve(words.size());
    for (const TimedSpan& w : words) {
        ChapterWordEntry e{w.text, chapter_word_key(w.text), std::nullopt};
        if (is_content_word(e.key) && !is_stop_word(e.key)) e.keyword = e.key;
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<std::vector<ChapterWordEntry>> segment_word_entries(std::span<const ChapterSegment* const> segments) {
    std::vector<std::vector<ChapterWordEntry>> out;
    out.reserve(segments.size());
    for (const ChapterSegment* s : segments) out.push_back(chapter_word_entries(s->words));
    return out;
}

std::vector<std::string> entry_keywords(std::span<const ChapterWordEntry> entries) {
    std::vector<std::string> out;
    for (const ChapterWordEntry& e : entries) {
        if (e.keyword) out.push_back(*e.keyword);
    }
    return out;
}

double evenly_spaced_start(std::size_t i, double duration, std::span<const ChapterSegment> segments, double tolerance) {
    if (i == 0) return 0.0;
    const double t = base::round_half_away(static_cast<double>(i) * duration / 3.0);
    std::optional<double> best;
    double best_distance = 0.0;
    for (const ChapterSegment& s : segments) {
        const double d = std::abs(s.start - t);
        if (!(d <= tolerance)) continue;
        // Of equally near starts the earliest wins.
        if (!best || d < best_distance || (d == best_distance && s.start < *best)) {
            best = s.start;
            best_distance = d;
        }
    }
    return best.value_or(t);
}

std::vector<double> evenly_spaced_starts(std::size_t i0, std::size_t i1, double duration,
                                         std::span<const ChapterSegment> segments) {
    const double tolerance = std::min(2.5, std::max(0.0, (duration / 3.0 - 10.0) * 0.5));
    std::vector<double> out;
    for (std::size_t i = i0; i < i1; ++i) out.push_back(evenly_spaced_start(i, duration, segments, tolerance));
    return out;
}

std::vector<double> boundaries_with_end(std::span<const double> starts, std::optional<double> end) {
    std::vector<double> out(starts.begin(), starts.end());
    if (end) out.push_back(*end);
    return out;
}

std::vector<Chapter> titled_chapters(std::span<const double> starts, std::span<const std::string> titles) {
    std::vector<Chapter> out;
    for (std::size_t i = 0; i < starts.size() && i < titles.size(); ++i) out.push_back({titles[i], starts[i]});
    return out;
}

std::string title_case_word(std::string_view word, std::size_t position) {
    std::string lower = base::to_lower(word);
    if (position > 0 && chapters_detail::listed(chapters_detail::small_title_words, lower)) return lower;
    bool inner_capital = false;
    bool first = true;
    for (const base::CodePoint c : base::CodePoints(word)) {
        if (!first && base::is_uppercase(c.value)) inner_capital = true;
        first = false;
    }
    // Acronyms and names such as iPhone stay as written.
    if (inner_capital) return std::string(word);
    if (lower.empty()) return lower;
    const base::CodePoint head = base::decode_utf8_at(lower, 0);
    return base::to_upper(head.value) + lower.substr(head.size);
}

std::vector<std::string> title_case_words(std::span<const std::string> words) {
    std::vector<std::string> out;
    out.reserve(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) out.push_back(title_case_word(words[i], i));
    return out;
}

std::string chapter_title_from_words(std::span<const std::string> words) {
    return chapters_detail::join(title_case_words(words));
}

std::string fallback_chapter_title(std::span<const ChapterSegment* const> segments, bool title_case) {
    std::vector<std::string> words;
    for (const ChapterSegment* s : segments) {
        for (const TimedSpan& w : skip_lead_in_words(s->words)) {
            if (words.size() >= 5) break;
            words.push_back(w.text);
        }
        if (words.size() >= 3) break;
    }
    while (words.size() > 1 && is_stop_word(chapter_word_key(words.back()))) words.pop_back();
    return title_case ? chapter_title_from_words(words) : chapters_detail::join(words);
}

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
        value = value * 60.0 + (*v == 0.0 ? 0.0 : *v);
        if (colon == std::string_view::npos) break;
        rest = rest.substr(colon + 1);
    }
    return value;
}

std::optional<Chapter> chapter_line(std::string_view line) {
    const std::string_view trimmed = base::trim_white_space(line);
    for (const base::CodePoint c : base::CodePoints(trimmed)) {
        if (!base::is_white_space(c.value)) continue;
        const std::optional<double> time = parse_time_text(trimmed.substr(0, c.offset));
        if (!time) return std::nullopt;
        return Chapter{std::string(base::trim_white_space(trimmed.substr(c.offset + c.size))), *time};
    }
    return std::nullopt;
}

std::vector<Chapter> parse_chapter_lines(std::string_view text) {
    std::vector<Chapter> out;
    while (true) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (auto chapter = chapter_line(line)) out.push_back(std::move(*chapter));
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return out;
}

std::vector<std::string> values_in_key_order(std::map<std::uint64_t, std::string> map) {
    std::vector<std::string> out;
    out.reserve(map.size());
    for (auto& [key, value] : map) out.push_back(std::move(value));
    return out;
}

}  // namespace core
