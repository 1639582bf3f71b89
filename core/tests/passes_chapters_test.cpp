// Chapter finder pieces: word keys and lists, boundaries, keyword scores, windows, titles and the
// chapter list text.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/passes/chapters.hpp"
#include "core/passes/id_sets.hpp"
#include "core/tests/passes_support.hpp"

namespace passtest {

namespace {

// Each word lasts 0.3 s, so two words from 0 end at 0.6. The end must be worked out before the
// words are moved away, because the count is taken from that same vector.
TranscriptSection ch_segment(double start, std::vector<std::string> words) {
    TranscriptSection s;
    s.start = start;
    s.end = start + 0.3 * static_cast<double>(words.size());
    s.words = std::move(words);
    return s;
}

// std::span has no equality operator, so the words are copied out for comparison. This also lets a
// test pass in the words of a temporary segment, which lives until the end of the full expression.
std::vector<std::string> ch_texts(std::span<const std::string> words) { return {words.begin(), words.end()}; }

}  // namespace

TEST(PassesChapters, WordListsHaveTheirEntries) {
    EXPECT_EQ(english_stop_words().size(), 177u);
    // One less than the size above: a word stands twice in the table. Loading it into a set
    // therefore changes the count.
    EXPECT_EQ(std::set<std::string_view>(english_stop_words().begin(), english_stop_words().end()).size(), 176u);
    EXPECT_EQ(hindi_stop_words().size(), 69u);
    EXPECT_EQ(greeting_words().size(), 22u);
    EXPECT_TRUE(is_stop_word("don't"));
    // The table holds only the straight apostrophe, so the typographic form is not a stop word.
    EXPECT_FALSE(is_stop_word("don\u2019t"));
    EXPECT_TRUE(is_stop_word("हाँ"));
    EXPECT_TRUE(is_lead_in_word("नमस्ते"));
    EXPECT_TRUE(is_lead_in_word("है"));  // Hindi stop words lead in too
}

TEST(PassesChapters, GreetingWordsAreMatchedCleaned) {
    // Outer punctuation is stripped and case is lowered before the lookup, so "'Hello,'" and a
    // word with a danda after it match. Nothing inside the word is changed: "today's" matches only
    // with its straight apostrophe, and "hi-hi" is not taken apart.
    const std::pair<const char*, bool> cases[] = {
        {"namaste", true},   {"नमस्ते", true},          {"नमस्ते\u0964", true}, {"hiya", false},
        {"today's", true},   {"Today\u2019s", false}, {"todays", false},    {"'Hello,'", true},
        {"EVERYONE!", true}, {"\"welcome\"", true},   {"hi-hi", false},     {"", false},
    };
    for (const auto& [word, greeting] : cases) EXPECT_EQ(is_greeting_word(word), greeting) << word;
}

// The characters are chosen first and the key is made from them: apostrophes go from both ends and
// the rest is lowered. "U.S." gives "US" and then "us". A word of punctuation alone ends with an
// empty key. Accents are not normalised, so é as one code point and as two gives different keys.
// Lowering looks at the whole word, which is why the last Σ becomes ς and the inner letters are
// unaffected.
TEST(PassesChapters, WordCharactersAndKeys) {
    const struct {
        const char* word;
        const char* chars;
        const char* key;
    } cases[] = {
        {"U.S.", "US", "us"},
        {"'Cause'", "'Cause'", "cause"},
        {"don't!", "don't", "don't"},
        {"\u2019tis\u2019", "\u2019tis\u2019", "tis"},
        {"नमस्ते\u0964", "नमस्ते", "नमस्ते"},
        {"e\u0301t\u00e9", "e\u0301t\u00e9", "e\u0301t\u00e9"},
        {"2nd\u00bd", "2nd\u00bd", "2nd\u00bd"},
        {"\u2014...", "", ""},
        {"ΟΔΟΣ", "ΟΔΟΣ", "οδο\u03c2"},  // final sigma
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chapter_word_chars(c.word), c.chars) << c.word;
        EXPECT_EQ(word_key(c.word), c.key) << c.word;
    }
    // Digits alone are not content, however many there are, but letters beside them are enough:
    // "2nd" and "123a" pass.
    const struct {
        const char* key;
        bool content;
    } content[] = {{"ok", false},  {"42", false}, {"", false},     {"abc", true}, {"2nd", true},
                   {"123a", true}, {"हम", true},  {"2024", false}, {"é", false}};
    for (const auto& c : content) EXPECT_EQ(is_content_word(c.key), c.content) << c.key;
    // Stems need to agree, not to be words: "make", "makes" and "making" all become "mak". An
    // ending is cut only when enough is left, so "used" and "thing" stay whole while "string"
    // becomes "str". A doubled letter left by the cut is made single, as in "running", but ll and
    // ss stay. The s after u in "bus" and "status" is not a plural.
    const struct {
        const char* key;
        const char* stem;
    } stems[] = {{"makes", "mak"},     {"making", "mak"},   {"make", "mak"},      {"used", "used"},
                 {"thing", "thing"},   {"things", "thing"}, {"studies", "study"}, {"ties", "tie"},
                 {"classes", "class"}, {"boxes", "box"},    {"watches", "watch"}, {"dishes", "dish"},
                 {"running", "run"},   {"calling", "call"}, {"missing", "miss"},  {"worked", "work"},
                 {"bus", "bus"},       {"café", "café"},    {"status", "status"}, {"timed", "tim"},
                 {"string", "str"}};
    for (const auto& c : stems) EXPECT_EQ(light_stem(c.key), c.stem) << c.key;
    // Only the ends are cleaned for display. "e.g." keeps its inner dot, which the key would lose,
    // and capitals stay.
    EXPECT_EQ(display_word("  \"Hello,\" "), "Hello");
    EXPECT_EQ(display_word("e.g."), "e.g");
    EXPECT_EQ(display_word("—"), "");
}

TEST(PassesChapters, LeadInWordsAreSkippedPerSegment) {
    const TranscriptSection greeting =
        ch_segment(0, {"Hello,", "GUYS", "welcome", "to", "the", "kitchen", "so", "today"});
    // Only the run at the front goes. The first other word, "to", ends it, so the "so" further on
    // stays although it is skipped when it leads.
    EXPECT_EQ(ch_texts(skip_lead_in_words(greeting.words)),
              (std::vector<std::string>{"to", "the", "kitchen", "so", "today"}));
    // A segment made of nothing but lead-in words gives an empty result, which callers have to
    // expect.
    EXPECT_TRUE(skip_lead_in_words(ch_segment(0, {"um", "okay", "नमस्ते", "है"}).words).empty());
    EXPECT_EQ(ch_texts(skip_lead_in_words(ch_segment(0, {"today\u2019s", "menu"}).words)),
              (std::vector<std::string>{"today\u2019s", "menu"}));
}

TEST(PassesChapters, BoundaryCandidatesAndTheirOrder) {
    std::vector<TranscriptSection> segs;
    // The starts lie on and just beside the limits. With a length of 30 a boundary must be at
    // least 10 s from either end, so 10.0 and 20.0 count while 9.999 and 20.001 do not, even
    // though the last has a score of 7. Scores are matched to segments by index.
    for (double t : {0.0, 9.999, 10.0, 15.0, 20.0, 20.001}) segs.push_back(ch_segment(t, {"w"}));
    const std::vector<double> scores = {9, 1, 2, 2, 5, 7};
    auto candidates = boundary_candidates(segs, scores, 1, segs.size(), 30.0);
    EXPECT_EQ(candidates, (std::vector<BoundaryCandidate>{{10.0, 2}, {15.0, 2}, {20.0, 5}}));
    sort_boundaries_by_score(candidates);
    // The highest score comes first, and the tie at 2 goes to the earlier time.
    EXPECT_EQ(candidates, (std::vector<BoundaryCandidate>{{20.0, 5}, {10.0, 2}, {15.0, 2}}));
}

TEST(PassesChapters, KeywordWeightsScoresAndOrder) {
    // The weight is ln((segments + 1) / (holding + 0.5)), here ln(10 / 1.5).
    EXPECT_DOUBLE_EQ(chapter_word_weight(9, 1), std::log(10.0 / 1.5));
    // The formula gives ln(2 / 9.5), which is negative, so the floor of 0.05 applies. A common
    // word then still counts a little and never lowers a score.
    EXPECT_EQ(chapter_word_weight(1, 9), 0.05);
    const KeywordCounts doc_freq = {{"pasta", 2}, {"sauce", 1}};
    const KeywordCounts counts = {{"basil", 1}, {"pasta", 3}, {"sauce", 1}, {"salt", 1}};
    std::vector<ScoredKeyword> scored = keyword_scores(counts, doc_freq, 9);
    ASSERT_EQ(scored.size(), 4u);
    EXPECT_EQ(scored[0].keyword, "basil");  // key order
    // A count above one adds its logarithm: three mentions of "pasta" multiply the weight by ln 3
    // + 1, about 2.1. A single mention is damped to 0.3, as the next line shows for "basil".
    EXPECT_DOUBLE_EQ(scored[1].score, std::log(10.0 / 2.5) * (std::log(3.0) + 1.0));
    EXPECT_DOUBLE_EQ(scored[0].score, std::log(10.0 / 1.5) * 0.3);  // missing: held by one segment
    sort_keywords_by_score(scored);
    // "basil", "salt" and "sauce" all score ln(10 / 1.5) × 0.3. The tie is broken by name, so
    // "sauce" is the one cut off.
    EXPECT_EQ(top_keywords(scored, 3), (std::vector<std::string_view>{"pasta", "basil", "salt"}));
    EXPECT_EQ(top_keywords(std::span(scored).first(2), 3).size(), 2u);
    std::vector<ScoredKeyword> prefix = {{"ab", 1.0}, {"a", 1.0}, {"b", 2.0}};
    sort_keywords_by_score(prefix);
    // In a tie the shorter of two words with the same beginning comes first. Asking for more than
    // there are returns them all.
    EXPECT_EQ(top_keywords(prefix, 5), (std::vector<std::string_view>{"b", "a", "ab"}));

    const std::map<std::string, std::size_t, std::less<>> holding = {{"x", 1}, {"y", 19}};
    const auto weights = word_weights(holding, 9);
    // 19 holders out of 9 segments would give a negative logarithm, so the floor holds here too.
    EXPECT_EQ(weights.at("y"), 0.05);
    const std::vector<std::vector<std::string>> lists = {{"b", "a"}, {"a", "c"}};
    const std::vector<const std::vector<std::string>*> refs = {&lists[0], &lists[1]};
    const BorrowedTextSet distinct = distinct_texts(refs);
    // "a" is in both lists but once in the set, and the set is walked in sorted order.
    EXPECT_EQ(std::vector<std::string_view>(distinct.begin(), distinct.end()),
              (std::vector<std::string_view>{"a", "b", "c"}));
}

TEST(PassesChapters, WindowsOfChapters) {
    // The second segment starts a hair before 30, as sums of times can. A strict comparison would
    // put it in the first chapter; the windows allow for the tiny difference.
    const std::vector<TranscriptSection> segs = {ch_segment(0, {" hi ", "there"}), ch_segment(30 - 5e-10, {"near"}),
                                                 ch_segment(45, {"middle"}), ch_segment(90, {"last", "one"})};
    const std::vector<double> starts = {0, 30, 60};
    const auto per = segments_per_chapter(starts, segs, 0, 3);
    ASSERT_EQ(per.size(), 3u);
    EXPECT_EQ(per[0].size(), 1u);  // the one at 30 - 5e-10 belongs to the second chapter
    EXPECT_EQ(per[1].size(), 2u);
    EXPECT_EQ(per[2].size(), 1u);  // the last chapter is open-ended
    // A window whose start and end are equal holds nothing.
    EXPECT_TRUE(segments_in_window(segs, 10, 10).empty());
    const std::vector<ChapterWord> words{{" hi ", 0, 0.3},     {"there", 0.3, 0.6}, {"near", 30 - 1e-10, 30.2},
                                         {"middle", 45, 45.3}, {"last", 90, 90.3},  {"one", 90.3, 90.6}};
    const std::vector<ChapterMark> marks{{"a", 0}, {"b", 30}, {"c", 60}};
    // Words are placed with the same allowance, so "near" at 30 - 1e-10 belongs to "b". Each word
    // is trimmed before joining, which is why " hi " leaves no double space.
    EXPECT_EQ(chapter_texts(words, marks), (std::vector<std::string>{"hi there", "near middle", "last one"}));
}

// Ideal starts are equal shares of the length, each moved to a near segment if one lies within the
// tolerance. With three chapters in 120 s the shares are 0, 40 and 80, and 80 moves to 78. With
// the first argument 1, the list begins at the second share.
TEST(PassesChapters, EvenStarts) {
    const std::vector<TranscriptSection> segs = {ch_segment(0, {"a"}), ch_segment(38.5, {"b"}), ch_segment(41.5, {"c"}),
                                                 ch_segment(78, {"d"})};
    // 120 s: tolerance min(2.5, (40 - 10) / 2) = 2.5; 40 has 38.5 and 41.5 equally near: the earlier wins.
    EXPECT_EQ(evenly_spaced_starts(0, 3, 120.0, segs), (std::vector<double>{0.0, 38.5, 78.0}));
    // 40 s: tolerance 1.67, so 13 (round 13.33) stays.
    EXPECT_EQ(evenly_spaced_starts(1, 3, 40.0, segs), (std::vector<double>{13.0, 27.0}));
    EXPECT_EQ(evenly_spaced_start(1, 4.5, segs, 0.0), 2.0);  // 1.5 rounds away from zero
}

TEST(PassesChapters, TitleCaseAndFallbackTitles) {
    const std::vector<std::string> words = {"the", "best", "of", "NASA", "iphone", "AS", "vs", "éclair"};
    // Small words are lowered except in first place, even when typed in capitals like "AS". Other
    // capitals are kept, so "NASA" survives, and the first letter is raised beyond ASCII too.
    EXPECT_EQ(title_case_join(words), "The Best of NASA Iphone AS vs Éclair");
    EXPECT_EQ(title_case_word("of", 0), "Of");
    // A word with a capital inside is left as typed, while "iphone" above gets an ordinary first
    // capital.
    EXPECT_EQ(title_case_word("iPhone", 2), "iPhone");

    const TranscriptSection a = ch_segment(0, {"Hey", "everyone", "pricing", "plans"});
    const TranscriptSection b = ch_segment(5, {"so", "and", "refunds", "for", "teams", "extra"});
    std::vector<const TranscriptSection*> both = {&a, &b};
    // Two words after the lead-in of the first segment, then the second segment fills up to five.
    EXPECT_EQ(first_words_title(both, true), "Pricing Plans Refunds for Teams");
    // False turns off only the title case; the choice of words is the same.
    EXPECT_EQ(first_words_title(both, false), "pricing plans refunds for teams");
    // Three words end the gathering after their segment; trailing stop words go.
    const TranscriptSection d = ch_segment(0, {"hello", "pricing", "is", "the"});
    EXPECT_EQ(first_words_title(std::vector<const TranscriptSection*>{&d, &b}, false), "pricing");
    const TranscriptSection c = ch_segment(9, {"okay", "recipe", "one", "two", "three", "four"});
    std::vector<const TranscriptSection*> third = {&c, &a};
    // "okay" is skipped and the next five words fill the title, so the second segment is not used.
    EXPECT_EQ(first_words_title(third, false), "recipe one two three four");
    const TranscriptSection only = ch_segment(9, {"hi", "the"});
    EXPECT_EQ(first_words_title(std::vector<const TranscriptSection*>{&only}, true), "The");  // the last word stays
}

TEST(PassesChapters, ChapterListText) {
    // Up to three fields are read from the right as seconds, minutes and hours: "2:3:4.5" is 7200
    // + 180 + 4.5. A field may go past 59, so "0:90" is 90. Minus zero is accepted, but a negative
    // time, an empty field, a fourth field, "inf" or a number too large for a double gives no
    // value.
    const struct {
        const char* text;
        std::optional<double> seconds;
    } times[] = {{"75", 75},    {"1:15", 75}, {"1:02:03", 3723}, {"0:90", 90}, {"2:3:4.5", 7384.5},
                 {"+1:00", 60}, {"-0", 0},    {"1:2:3:4", {}},   {"-1", {}},   {"inf", {}},
                 {"1e400", {}}, {"", {}},     {"1:", {}},        {"a:10", {}}};
    for (const auto& t : times) EXPECT_EQ(parse_time_text(t.text), t.seconds) << t.text;
    // A chapter needs both a time and a title, so "2:00" alone is skipped like the blank line and
    // the line without a time. A tab may part the two, and the carriage return, trailing spaces
    // and the no-break space before "Ends here" are trimmed off the titles.
    const char* text = "0:00 Intro\r\n\n1:30\tCooking  \nnot a line\n2:00\n 2:00   \n3:00 \u00a0Ends here";
    EXPECT_EQ(parse_chapter_list(text), (std::vector<ChapterMark>{{"Intro", 0}, {"Cooking", 90}, {"Ends here", 180}}));
}

}  // namespace passtest
