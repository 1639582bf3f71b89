#pragma once
// Chapters of a talk: the word keys, stop words and stems they are compared by, finding where the
// subject changes (sections, boundary scores, greedy picks, gap filling, even spacing), local titles
// made from each chapter's own words, and the chapter list text a video description carries (writing,
// reading, checking it against YouTube's rules, and the prompt and answer of better titles). Float keys
// compare by IEEE 754 total order; sorts are stable. Pure functions; any thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/passes/transcript_words.hpp"

namespace core {

// One input word of the chapter finder: text as transcribed, timeline start and end.
using ChapterWord = TimedSpan;

// A run of consecutive words between sentence ends and pauses.
struct TranscriptSection {
    std::vector<std::string> words;  // display forms, empty ones left out
    std::vector<std::string> keys;   // word keys of the content words that are no stop words
    std::vector<std::string> stems;  // light_stem of each key
    double start = 0.0;              // the first word's start
    double end = 0.0;                // the last word's end
};

struct ChapterMark {
    std::string title;
    double start = 0.0;
    friend bool operator==(const ChapterMark&, const ChapterMark&) = default;
};

struct ChapterResult {
    std::vector<ChapterMark> marks;   // at least three, the first at 0
    std::optional<std::string> note;  // when some chapters were spaced evenly
    std::size_t changes_found = 0;    // starts after 0:00 the scoring chose
    friend bool operator==(const ChapterResult&, const ChapterResult&) = default;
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

using KeywordCounts = std::map<std::string, std::size_t, std::less<>>;

// ---- word keys and lists ----

[[nodiscard]] std::span<const std::string_view> english_stop_words();  // 177 entries
[[nodiscard]] std::span<const std::string_view> hindi_stop_words();    // 69 entries
[[nodiscard]] std::span<const std::string_view> greeting_words();      // 22 entries
[[nodiscard]] bool is_stop_word(std::string_view key);
[[nodiscard]] bool is_english_stop_word(std::string_view key);
// Whether the word, keyed as by word_key ("Hello," or "नमस्ते।"), is one of the greeting words.
[[nodiscard]] bool is_greeting_word(std::string_view word);
// Greetings, fillers and openers, and the Hindi stop words.
[[nodiscard]] bool is_lead_in_word(std::string_view key);
// 3+ characters and not all ASCII digits; or 2 characters with one outside ASCII.
[[nodiscard]] bool is_content_word(std::string_view key);

// Letters and digits of any script, "'" and U+2019, U+0300..U+036F, U+0900..U+0DFF except the dandas.
[[nodiscard]] bool is_word_char(char32_t c);
// The word characters of the text, in order.
[[nodiscard]] std::string chapter_word_chars(std::string_view word);
// chapter_word_chars, apostrophes trimmed from both ends, full lower case ("U.S." gives "us"): the one
// cleaning of a spoken word that word lists are matched against.
[[nodiscard]] std::string word_key(std::string_view word);
// The text trimmed of white space, then of characters that are not word characters at either end.
[[nodiscard]] std::string_view display_word(std::string_view text);
// The key with common English endings taken off ("makes", "making", "make" give "mak"); keys of 3 bytes
// or fewer and keys with any non-ASCII byte stay as they are.
[[nodiscard]] std::string light_stem(std::string_view key);
// The words from the first one whose key is not a lead-in word.
[[nodiscard]] std::span<const std::string> skip_lead_in_words(std::span<const std::string> words);

// ---- finding chapters ----

// Sections closed at sentence ends, the last word, pauses of 1.2 s, or 0.4 s once 30 words are in.
[[nodiscard]] std::vector<TranscriptSection> transcript_sections(std::span<const ChapterWord> words);
// ln((S + 1) / (D + 0.5)), at least 0.05.
[[nodiscard]] double chapter_word_weight(std::size_t section_count, std::size_t holding_sections);
// The boundary score of every section start (0 for the first).
[[nodiscard]] std::vector<double> boundary_scores(std::span<const TranscriptSection> sections);
// Candidates (section start, score) for i in [i0, i1) with start >= 10 and duration - start >= 10.
[[nodiscard]] std::vector<BoundaryCandidate> boundary_candidates(std::span<const TranscriptSection> sections,
                                                                 std::span<const double> scores, std::size_t i0,
                                                                 std::size_t i1, double duration);
// Score descending, then time ascending.
void sort_boundaries_by_score(std::vector<BoundaryCandidate>& candidates);
// The start of the section nearest x within tol (the earliest on a tie), or x.
[[nodiscard]] double snap_to_section(double x, double tol, std::span<const TranscriptSection> sections);
// 0 for i = 0; else round(i x duration / 3) snapped to a section start within the tolerance.
[[nodiscard]] double evenly_spaced_start(std::size_t i, double duration, std::span<const TranscriptSection> sections,
                                         double tolerance);
// evenly_spaced_start for i in [i0, i1) with tolerance min(2.5, max(0, (duration / 3 - 10) x 0.5)).
[[nodiscard]] std::vector<double> evenly_spaced_starts(std::size_t i0, std::size_t i1, double duration,
                                                       std::span<const TranscriptSection> sections);
// Start s with a - 1e-9 <= s < b - 1e-9.
[[nodiscard]] std::vector<const TranscriptSection*> segments_in_window(std::span<const TranscriptSection> sections,
                                                                       double a, double b);
// For chapter i in [i0, i1): the sections of [t_i, t_(i+1)), the last chapter open-ended.
[[nodiscard]] std::vector<std::vector<const TranscriptSection*>> segments_per_chapter(
    std::span<const double> starts, std::span<const TranscriptSection> sections, std::size_t i0, std::size_t i1);

// Chapter marks from the spoken words (sorted by start) of a project `duration` seconds long, or the
// sentence saying why there can be none.
[[nodiscard]] std::expected<ChapterResult, std::string> find_chapters(std::span<const ChapterWord> words,
                                                                      double duration);

// ---- local titles ----

// One display word of a section with its key and, for a content word that is no stop word, its stem.
struct ChapterToken {
    std::string display;
    std::string key;
    std::optional<std::string> stem;
    friend bool operator==(const ChapterToken&, const ChapterToken&) = default;
};

// What titling needs to know of all chapters: their count and in how many each stem occurs.
struct ChapterStats {
    std::size_t chapters = 0;
    KeywordCounts stem_chapters;
};

[[nodiscard]] std::vector<ChapterToken> chapter_tokens(std::span<const std::string> display_words);
// weight x (ln c + 1 when c >= 2, else 0.3); a keyword missing from doc_freq counts as held by one.
[[nodiscard]] double chapter_keyword_score(std::string_view keyword, std::size_t count, const KeywordCounts& doc_freq,
                                           std::size_t segment_count);
[[nodiscard]] std::vector<ScoredKeyword> keyword_scores(const KeywordCounts& counts, const KeywordCounts& doc_freq,
                                                        std::size_t segment_count);
// Score descending, then keyword ascending (bytes).
void sort_keywords_by_score(std::vector<ScoredKeyword>& keywords);
[[nodiscard]] std::vector<std::string_view> top_keywords(std::span<const ScoredKeyword> sorted, std::size_t n);
// A small joining word after the first word is lower-cased; a word with an upper-case letter after its
// first character stays as written; any other word gets an upper-case first letter.
[[nodiscard]] std::string title_case_word(std::string_view word, std::size_t position);
[[nodiscard]] std::string title_case_join(std::span<const std::string> words);
// Up to 5 of the chapter's first words (lead-in words skipped per section, stopping after a section once
// 3 are gathered), trailing stop words dropped while more than one is left; title-cased when asked.
[[nodiscard]] std::string first_words_title(std::span<const TranscriptSection* const> sections, bool title_case);
// "Intro" for a short or greeting first chapter; for English talk its best phrase, strongest keywords or
// first words; otherwise its first words; "Part N" when nothing is left.
[[nodiscard]] std::string local_chapter_title(std::span<const TranscriptSection* const> sections, double start,
                                              double end, std::size_t number, const ChapterStats& stats);

// ---- chapter list text ----

// "0:05", "12:34", "1:02:03": whole seconds, fractions dropped.
[[nodiscard]] std::string chapter_time_text(double seconds);
// One "<time> <title>" line per mark, joined with line feeds.
[[nodiscard]] std::string chapter_list_text(std::span<const ChapterMark> marks);
// "75", "1:15", "1:02:03": one to three non-negative decimal parts folded as value x 60 + part.
[[nodiscard]] std::optional<double> parse_time_text(std::string_view text);
// "<time> <title>"; none without white space or a readable time.
[[nodiscard]] std::optional<ChapterMark> parse_chapter_line(std::string_view line);
// Every readable line, in order; LF or CR LF ends a line.
[[nodiscard]] std::vector<ChapterMark> parse_chapter_list(std::string_view text);
// YouTube's rules as one sentence per problem; empty when the list is fine.
[[nodiscard]] std::vector<std::string> check_chapters(std::span<const ChapterMark> marks, double duration);
// The trimmed texts of the words starting in each mark's span, joined with blanks.
[[nodiscard]] std::vector<std::string> chapter_texts(std::span<const ChapterWord> words,
                                                     std::span<const ChapterMark> marks);
// (system text, user text) asking a language model for one title per section.
[[nodiscard]] std::pair<std::string, std::string> chapter_titles_prompt(std::span<const std::string> section_texts);
// Exactly `count` titles numbered 1..count in the answer (markdown decoration tolerated), or none.
[[nodiscard]] std::optional<std::vector<std::string>> parse_titles_answer(std::string_view answer, std::size_t count);

}  // namespace core
