#pragma once
// Pieces of the chapter finder: the word key and its word lists (stop words, lead-in words), the
// boundary candidates and keyword scores with their orders, the windows of chapters, titles from a
// chapter's first words, and reading a chapter list text. Float keys compare by IEEE 754 total
// order; sorts are stable. Pure functions; any thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/passes/transcript_words.hpp"

namespace core {

// A run of words between pauses.
struct ChapterSegment {
    std::vector<TimedSpan> words;
    double start = 0.0;  // the first word's start
    double end = 0.0;
};

// One word of a segment as the finder keeps it.
struct ChapterWordEntry {
    std::string word;
    std::string key;                     // chapter_word_key
    std::optional<std::string> keyword;  // the key, for content words that are no stop words
    friend bool operator==(const ChapterWordEntry&, const ChapterWordEntry&) = default;
};

struct ScoredKeyword {
    std::string_view keyword;
    double score = 0.0;
    friend bool operator==(const ScoredKeyword&, const ScoredKeyword&) = default;
};

struct BoundaryCandidate {
    double time = 0.0;
    double score = 0.0;
    friend bool operator==(const BoundaryCandidate&, const BoundaryCandidate&) = default;
};

struct Chapter {
    std::string title;
    double start = 0.0;
    friend bool operator==(const Chapter&, const Chapter&) = default;
};

using KeywordCounts = std::map<std::string, std::size_t, std::less<>>;

// ---- word keys and lists ----

[[nodiscard]] std::span<const std::string_view> english_stop_words();  // 177 entries
[[nodiscard]] std::span<const std::string_view> hindi_stop_words();    // 69 entries
// Greetings, fillers and Devanagari openers, then the Hindi stop words.
[[nodiscard]] std::span<const std::string_view> lead_in_words();
[[nodiscard]] bool is_stop_word(std::string_view key);
[[nodiscard]] bool is_english_stop_word(std::string_view key);
[[nodiscard]] bool is_lead_in_word(std::string_view key);
// 3+ characters and not all ASCII digits; or 2 characters with one outside ASCII.
[[nodiscard]] bool is_content_word(std::string_view key);

// Alphabetic or numeric (Nd, Nl, No) characters, "'" and U+2019, U+0300..U+036F, U+0900..U+0DFF
// except the dandas; in order.
[[nodiscard]] std::string chapter_word_chars(std::string_view word);
// chapter_word_chars, apostrophes trimmed from both ends, lower case.
[[nodiscard]] std::string chapter_word_key(std::string_view word);
// The words from the first one whose key is not a lead-in word.
[[nodiscard]] std::span<const TimedSpan> skip_lead_in_words(std::span<const TimedSpan> words);

// ---- boundaries and keywords ----

// ln((S + 1) / (D + 0.5)), at least 0.05.
[[nodiscard]] double chapter_word_weight(std::size_t segment_count, std::size_t holding_segments);
// Candidates (segment start, score) for i in [i0, i1) with start >= 10 and duration - start >= 10.
[[nodiscard]] std::vector<BoundaryCandidate> boundary_candidates(std::span<const ChapterSegment> segments,
                                                                 std::span<const double> scores, std::size_t i0,
                                                                 std::size_t i1, double duration);
// Score descending, then time ascending.
void sort_boundaries_by_score(std::vector<BoundaryCandidate>& candidates);
// weight x (ln c + 1 when c >= 2, else 0.3); a keyword missing from doc_freq counts as held by one segment.
[[nodiscard]] double chapter_keyword_score(std::string_view keyword, std::size_t count, const KeywordCounts& doc_freq,
                                           std::size_t segment_count);
[[nodiscard]] std::vector<ScoredKeyword> keyword_scores(const KeywordCounts& counts, const KeywordCounts& doc_freq,
                                                        std::size_t segment_count);
// Score descending, then keyword ascending (bytes).
void sort_keywords_by_score(std::vector<ScoredKeyword>& keywords);
[[nodiscard]] std::vector<std::string_view> top_keywords(std::span<const ScoredKeyword> sorted, std::size_t n);
[[nodiscard]] std::vector<std::string> first_words(std::span<const std::string> words, std::size_t n);

// ---- chapters and windows ----

// Start s with a - 1e-9 <= s < b - 1e-9.
[[nodiscard]] std::vector<const ChapterSegment*> segments_in_window(std::span<const ChapterSegment> segments, double a,
                                                                    double b);
// For chapter i in [i0, i1): the segments of [t_i, t_(i+1)), the last chapter open-ended.
[[nodiscard]] std::vector<std::vector<const ChapterSegment*>> segments_per_chapter(
    std::span<const double> starts, std::span<const ChapterSegment> segments, std::size_t i0, std::size_t i1);
// Trimmed texts of the words starting in the window.
[[nodiscard]] std::vector<std::string_view> words_in_window(std::span<const TimedSpan> words, double a, double b);
[[nodiscard]] std::string chapter_text(std::size_t i, std::span<const double> starts, std::span<const TimedSpan> words);
[[nodiscard]] std::vector<std::string> chapter_texts(std::span<const double> starts, std::span<const TimedSpan> words,
                                                     std::size_t i0, std::size_t i1);
[[nodiscard]] std::vector<ChapterWordEntry> chapter_word_entries(std::span<const TimedSpan> words);
[[nodiscard]] std::vector<std::vector<ChapterWordEntry>> segment_word_entries(
    std::span<const ChapterSegment* const> segments);
[[nodiscard]] std::vector<std::string> entry_keywords(std::span<const ChapterWordEntry> entries);
// 0 for i = 0; else round(i x duration / 3), moved to the nearest segment start within the tolerance.
[[nodiscard]] double evenly_spaced_start(std::size_t i, double duration, std::span<const ChapterSegment> segments,
                                         double tolerance);
// evenly_spaced_start for i in [i0, i1) with tolerance min(2.5, max(0, (duration / 3 - 10) x 0.5)).
[[nodiscard]] std::vector<double> evenly_spaced_starts(std::size_t i0, std::size_t i1, double duration,
                                                       std::span<const ChapterSegment> segments);
[[nodiscard]] std::vector<double> boundaries_with_end(std::span<const double> starts, std::optional<double> end);
[[nodiscard]] std::vector<Chapter> titled_chapters(std::span<const double> starts, std::span<const std::string> titles);

// ---- titles ----

// A small joining word after the first word is lower-cased; a word with an upper-case letter after its
// first character stays as written; any other word gets an upper-case first letter.
[[nodiscard]] std::string title_case_word(std::string_view word, std::size_t position);
[[nodiscard]] std::vector<std::string> title_case_words(std::span<const std::string> words);
[[nodiscard]] std::string chapter_title_from_words(std::span<const std::string> words);
// Up to 5 of the chapter's first words (lead-in words skipped per segment, stopping after a segment
// once 3 are gathered), trailing stop words dropped while more than one is left; title-cased when asked.
[[nodiscard]] std::string fallback_chapter_title(std::span<const ChapterSegment* const> segments, bool title_case);

// ---- chapter list text ----

// "75", "1:15", "1:02:03": one to three non-negative decimal parts folded as value x 60 + part.
[[nodiscard]] std::optional<double> parse_time_text(std::string_view text);
// "<time> <title>"; none without white space or a readable time.
[[nodiscard]] std::optional<Chapter> chapter_line(std::string_view line);
[[nodiscard]] std::vector<Chapter> parse_chapter_lines(std::string_view text);
[[nodiscard]] std::vector<std::string> values_in_key_order(std::map<std::uint64_t, std::string> map);

}  // namespace core
