// Best moments: candidates, their word score and titles, the top picks, the best parts for a length,
// the writer's verdict, Short file names, the card lines and the short maker's texts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/passes/moments.hpp"

namespace passes_moments_test {
namespace {

using core::Moment;
using core::TimelineWord;

// Compares unequal even to itself, which the position check relies on.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TimelineWord word(std::string text, double start, double end) {
    TimelineWord w;
    w.text = std::move(text);
    w.start = start;
    w.end = end;
    return w;
}

// `count` words one `step` apart, each `length` long, the last one ending with `last_mark`.
void add_run(std::vector<TimelineWord>& words, double from, int count, double step, double length,
             const std::string& stem, const std::string& last_mark = ".") {
    // Times are reckoned from the index, not added up, so the run ends at from + (count - 1) x
    // step + length. Only the last word gets the mark; passing an empty one makes a run that no
    // sentence end closes.
    for (int i = 0; i < count; ++i)
        words.push_back(word(stem + (i + 1 == count ? last_mark : ""), from + i * step, from + i * step + length));
}

// The text stays empty, so tests that score a moment set it themselves. The title counts when
// moments are compared, hence the shared default.
Moment moment(double start, double end, double score, std::string title = "t") {
    Moment m;
    m.start = start;
    m.end = end;
    m.score = score;
    m.title = std::move(title);
    return m;
}

// Expected scores are written as sums: a base of 4.0, 1.5 for a hook, 0.8 for a question, 0.4 for
// a digit, 0.5 for a closing mark, 0.35 per feeling, less 0.3 per filler and 1.2 for a connective
// opening. Slow speech costs 1.0 and fast speech earns 0.6. Distance from 35 s costs 0.8 x
// distance / 35, so rows at 35 s leave that part out.
TEST(Moments, WordScoreFollowsTheListsAndTheSpeakingRate) {
    const struct {
        const char* text;
        double seconds;
        double score;
    } cases[] = {
        {"Here's the thing. Nobody tells you this.", 20.0, 5.5 + 0.5 - 1.0 - 0.8 * 15.0 / 35.0},
        {"So, um, I guess we tried it and it kind of worked, you know.", 30.0, 1.0},  // falls below 1
        {"", 30.0, 1.0},
        {"   ", 30.0, 1.0},
        {"whatever", 35.0, 5.5 + 0.35 - 1.0},  // "what" is a hook and "hate" a feeling inside it
        {"number", 35.0, 4.0 - 0.3 - 1.0},     // "um" inside "number" is a filler
        {"the  reason", 35.0, 5.5 - 1.0},      // hooks are searched in the re-joined opening
        {"you  know", 35.0, 4.0 - 1.0},        // fillers in the text as joined: two blanks hide it
        {"you know", 35.0, 4.0 - 0.3 - 1.0},
        {"is it 3?", 35.0, 4.0 + 0.8 + 0.4 + 0.5 - 1.0},
        {"And then", 35.0, 4.0 - 1.2 - 1.0},  // a connective first word
        {"\"So\" this", 35.0, 4.0 - 1.2 - 1.0},
        {"a b c d e f g h", 3.0, 4.0 + 0.6 - 0.8 * 32.0 / 35.0},  // fast speech, far from 35 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(core::score_moment_text(c.text, c.seconds), c.score, 1e-9);
    }
    // The first row again as a plain number, so that a slip in the written sum cannot hide: 5.5 +
    // 0.5 - 1.0 - 0.343 = 4.657.
    EXPECT_NEAR(core::score_moment_text("Here's the thing. Nobody tells you this.", 20.0), 4.657, 0.001);
}

// The ellipsis appears only when words were left out: the first text has eight words, the second
// six. Stops, commas and colons are stripped from the end, but a question mark stays.
TEST(Moments, TitlesTakeTheFirstSevenWords) {
    const struct {
        const char* text;
        const char* title;
    } cases[] = {
        {"It was late, and we were all tired.", "It was late, and we were all…"},
        {"It was late, and we were.", "It was late, and we were"},
        {"Why? Really?", "Why? Really?"},
        {"Stop:;,. ", "Stop"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(core::moment_title(c.text), c.title) << c.text;
}

TEST(Moments, CandidatesAreRunsOfWholeSentencesOfFifteenToFiftyEightSeconds) {
    std::vector<TimelineWord> every_three;
    // Each word is a sentence of its own, 2.5 s long and starting every 3 s.
    for (int i = 0; i < 20; ++i) every_three.push_back(word("Word" + std::to_string(i) + ".", 3.0 * i, 3.0 * i + 2.5));
    const std::vector<Moment> found = core::moment_candidates(every_three);
    // A run reaching k sentences further lasts 3k + 2.5 s. k = 4 gives 14.5 s, too short, and k =
    // 19 gives 59.5 s, too long. For k from 5 to 18 there are 20 - k possible starts, and 15 + 14
    // + ... + 2 = 119.
    EXPECT_EQ(found.size(), 119u);  // 5 to 18 sentences after each first sentence
    for (const Moment& m : found) {
        // Multiples of 3 and the 2.5 are exact in a double, so the remainders can be compared with
        // zero; a run cut inside a sentence would leave one.
        EXPECT_EQ(std::fmod(m.start, 3.0), 0.0);
        EXPECT_EQ(std::fmod(m.end - 2.5, 3.0), 0.0);
        EXPECT_GE(m.end - m.start, 15.0);
        EXPECT_LE(m.end - m.start, 58.0);
        EXPECT_FALSE(m.judged);
        EXPECT_FALSE(m.start == 0.0 && m.end == 59.5);
    }
    // The shortest run from the first sentence comes first. Its title loses only the last full
    // stop, since the inner ones are not at the end.
    EXPECT_EQ(found.front().text, "Word0. Word1. Word2. Word3. Word4. Word5.");
    EXPECT_EQ(found.front().title, "Word0. Word1. Word2. Word3. Word4. Word5");

    std::vector<TimelineWord> one_stretch;
    // With no marks and gaps of just 0.05 s, nothing divides the 69.95 s of speech, and one unit
    // that long exceeds the 58 s limit.
    add_run(one_stretch, 0.0, 140, 0.5, 0.45, "talk", "");
    EXPECT_TRUE(core::moment_candidates(one_stretch).empty());
    EXPECT_TRUE(core::moment_candidates({}).empty());
}

TEST(Moments, CandidatesGetStartAndEndBonusesAndAreCappedAtTen) {
    std::vector<TimelineWord> words;
    add_run(words, 0.0, 8, 2.0, 1.8, "one");   // 0 .. 15.8, then a 1.2 s pause
    add_run(words, 17.0, 8, 2.0, 1.8, "two");  // 17 .. 32.8, the last word
    // The two sentences give three runs, ordered by start and then by end: the first alone, both
    // together, the second alone.
    const std::vector<Moment> found = core::moment_candidates(words);
    ASSERT_EQ(found.size(), 3u);
    // Scores the text without the bonuses, so that each check below shows just what the place in
    // the timeline adds: 0.8 for the start and 0.5 for a pause after the end.
    const auto text_score = [](const Moment& m) { return core::score_moment_text(m.text, m.end - m.start); };
    EXPECT_EQ(found[0].end, 15.8);
    EXPECT_NEAR(found[0].score, 0.8 + text_score(found[0]) + 0.5, 1e-9);  // first word, pause after
    EXPECT_EQ(found[1].end, 32.8);
    // Nothing follows the last word, so no pause is counted there and the 0.5 is missing.
    EXPECT_NEAR(found[1].score, 0.8 + text_score(found[1]), 1e-9);  // ends with the very last word
    EXPECT_EQ(found[2].start, 17.0);
    EXPECT_NEAR(found[2].score, 0.8 + text_score(found[2]), 1e-9);  // pause before

    // Hook, question, four feelings, a digit, a full stop and fast speech near 16 s: over 10 with bonuses.
    std::vector<TimelineWord> strong;
    // Adds up to 4.0 + 1.5 + 0.8 + 4 x 0.35 + 0.4 + 0.5 + 0.6 = 9.2, less 0.8 x 19.2 / 35 = 0.44
    // for lasting 15.8 s. The 1.3 of bonuses brings it to about 10.06, just enough to reach the
    // cap.
    const std::vector<std::string> lead = {"why?\"", "money", "love", "story", "free", "7"};
    for (int i = 0; i < 36; ++i)
        strong.push_back(word(i < 6 ? lead[i] : (i == 35 ? "end." : "word"), i * 0.44, i * 0.44 + 0.4));
    // Starts 1.2 s after "end.", which gives the run before it the bonus for a pause; without this
    // word the score would stay under 10.
    strong.push_back(word("next.", 17.0, 17.4));
    const std::vector<Moment> capped = core::moment_candidates(strong);
    ASSERT_FALSE(capped.empty());
    EXPECT_EQ(capped[0].score, 10.0);
}

TEST(Moments, PickKeepsTheBestThatDoNotOverlap) {
    const std::vector<Moment> list = {moment(0, 20, 5), moment(10, 30, 7), moment(30, 50, 6), moment(60, 80, 6),
                                      moment(55, 75, 4)};
    // Moments are taken by falling score, and one that overlaps a moment already taken is passed
    // over. 0 to 20 and 55 to 75 drop out this way, so fewer than the ten asked for come back.
    const std::vector<Moment> top = core::pick_moments(list, 10);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].start, 10);  // best
    EXPECT_EQ(top[1].start, 30);  // touching it, and earlier than the equal 60
    EXPECT_EQ(top[2].start, 60);
    const std::vector<Moment> one = core::pick_moments(list, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].start, 10);
    EXPECT_TRUE(core::pick_moments(list, 0).empty());
    // Equal scores go to the earlier start, whatever the order of the input.
    const std::vector<Moment> ties = core::pick_moments({moment(60, 80, 6), moment(30, 50, 6)}, 1);
    EXPECT_EQ(ties[0].start, 30);

    EXPECT_EQ(core::moment_position(list, moment(30, 50, 6)), 2u);
    // The same times and score with another title is a different moment.
    EXPECT_EQ(core::moment_position(list, moment(30, 50, 6, "other")), std::nullopt);
    // A NaN score makes a moment unequal to itself, so it is not found even in the list it came
    // from.
    const std::vector<Moment> with_nan = {moment(0, 1, nan)};
    EXPECT_EQ(core::moment_position(with_nan, with_nan[0]), std::nullopt);

    // Spans are compared exactly. Only 0 to 20 matches, which leaves four of the five.
    const std::vector<std::pair<double, double>> listened = {{0, 20}, {30, 50.0000001}};
    const std::vector<Moment> left = core::unlistened_moments(list, listened);
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left[0].start, 10);
    EXPECT_EQ(left[1].start, 30);  // a hair's difference is listened to again
}

TEST(Moments, BestPartsFillTheLengthPadAndMerge) {
    std::vector<TimelineWord> three;
    add_run(three, 0.02, 4, 2.5, 2.48, "first");  // 0.02 .. 10.0
    add_run(three, 10.2, 4, 2.5, 2.3, "second");  // a 0.2 s gap: merged; ends 20.0
    add_run(three, 22.0, 4, 2.5, 2.5, "third");   // a 2 s gap: a range of its own; ends 32.0
    // The units last 9.98, 9.8 and 10 s, 29.78 s together, so all three fit in 30. Padding is not
    // held against that limit: the two ranges come to 30.325 s.
    const auto ranges = core::best_parts_for_length(three, 30.0);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_NEAR(ranges[0].first, 0.0, 1e-9);  // 0.02 - 0.05 held at 0
    // An edge next to other speech is padded by 0.1 s before and 0.15 s after. At the outer ends
    // of the words the padding is half as much, so the last range ends at 32.0 + 0.075.
    EXPECT_NEAR(ranges[0].second, 20.15, 1e-9);
    EXPECT_NEAR(ranges[1].first, 21.9, 1e-9);
    EXPECT_NEAR(ranges[1].second, 32.075, 1e-9);

    std::vector<TimelineWord> long_one;
    // The 12 s silences between the words do not split the unit, and a unit is taken whole or not
    // at all, so nothing fits in 30 s.
    add_run(long_one, 0.0, 4, 13.0, 1.0, "slow");  // one 40 s unit
    EXPECT_TRUE(core::best_parts_for_length(long_one, 30.0).empty());
    EXPECT_TRUE(core::best_parts_for_length({}, 30.0).empty());

    // A capital after 10 s of speech ends a unit; "I", "I," and "I'm" do not.
    for (const char* next : {"Then", "I", "I,", "I'm"}) {
        SCOPED_TRACE(next);
        std::vector<TimelineWord> words;
        add_run(words, 0.0, 12, 1.0, 0.9, "word", "");
        words.push_back(word(next, 12.0, 12.9));
        add_run(words, 13.0, 8, 1.0, 0.9, "more");
        // When "Then" opens a new unit, the first one lasts 11.9 s and fits in 12. Otherwise
        // everything is one unit of 20.9 s and the result is empty.
        const bool split = std::string(next) == "Then";
        EXPECT_EQ(core::best_parts_for_length(words, 12.0).empty(), !split);
    }

    // A one-word sentence joins the next one, so it cannot be kept alone.
    std::vector<TimelineWord> okay = {word("Okay.", 0.0, 0.5)};
    // "Okay." alone lasts 0.5 s and would fit in 1 s; joined with the next sentence it becomes a
    // unit of 10.9 s.
    add_run(okay, 1.0, 20, 0.5, 0.4, "then");
    EXPECT_TRUE(core::best_parts_for_length(okay, 1.0).empty());
    // "।" closes a unit like a full stop.
    std::vector<TimelineWord> hindi;
    add_run(hindi, 0.0, 5, 1.0, 0.9, "शब्द", "।");
    // Lasts 29.9 s and cannot fit in 5 s, so only the 4.9 s unit is kept. The 0.6 s gap leaves
    // room for its full 0.15 s of padding.
    add_run(hindi, 5.5, 30, 1.0, 0.9, "और", "।");
    const auto kept = core::best_parts_for_length(hindi, 5.0);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NEAR(kept[0].first, 0.0, 1e-9);
    EXPECT_NEAR(kept[0].second, 4.9 + 0.15, 1e-9);
}

// Lines are read whatever their case, list marks or bold marks. A score must be a number from 1 to
// 10, and the last valid line wins, so a later "Score: 12" or an empty title does not wipe out
// what was found before.
TEST(Moments, WriterAnswersGiveScoreAndTitle) {
    const struct {
        const char* answer;
        bool has_score;
        double score;
        std::optional<std::string> title;
    } cases[] = {
        {"**Score:** 8/10\nTitle: “Stop doing this”", true, 8.0, "Stop doing this"},
        {"Score: 11", false, 0.0, std::nullopt},
        {"Score: 0", false, 0.0, std::nullopt},
        {"score - 7.5", true, 7.5, std::nullopt},
        {"Score: 8.5.1", false, 0.0, std::nullopt},
        {"Score: 6\r\nScore: 9\r\n", true, 9.0, std::nullopt},
        {"Score: 6\nScore: 12", true, 6.0, std::nullopt},
        {"Score: 1", true, 1.0, std::nullopt},  // a partial "10"; the next answer corrects it
        {"  - * title: **\"Quote me\"** \nTitle:   \n", false, 0.0, "Quote me"},
        {"Title: first\nTitle: second", false, 0.0, "second"},
        {"scor\nnothing here", false, 0.0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const core::MomentAnswer a = core::parse_moment_answer(c.answer);
        EXPECT_EQ(a.has_score, c.has_score);
        // Without a score the number in the answer has no meaning, so it is left unchecked.
        if (c.has_score) {
            EXPECT_EQ(a.score, c.score);
        }
        EXPECT_EQ(a.title, c.title);
    }
    const std::string long_title(100, 'x');
    // Longer titles are cut to 80 characters, with no ellipsis.
    EXPECT_EQ(core::parse_moment_answer("Title: " + long_title).title, std::string(80, 'x'));

    Moment m = moment(0, 30, 3);
    m.text = "Here's the thing.";
    // A quarter comes from the text score and three quarters from the writer: 0.75 x 9 = 6.75. The
    // text is scored afresh for its 30 s, so the stored score of 3 plays no part.
    EXPECT_NEAR(core::judged_moment_score(m, 9.0), 0.25 * core::score_moment_text(m.text, 30.0) + 6.75, 1e-12);
}

// The position counts from 0, and the number shown is one higher with at least two digits. Up to
// eight words are kept; hyphens and accented letters stay, other punctuation becomes a blank and
// runs of blanks shrink to one. A title with nothing left is named "Short".
TEST(Moments, ShortFileNames) {
    const struct {
        const char* title;
        std::size_t position;
        const char* name;
    } cases[] = {
        {"Why I quit: 3 lessons!", 0, "01 Why I quit 3 lessons.mp4"},
        {"?!… ", 11, "12 Short.mp4"},
        {"one two three four five six seven eight nine ten", 1, "02 one two three four five six seven eight.mp4"},
        {"step-by-step", 2, "03 step-by-step.mp4"},
        {"don't", 3, "04 don t.mp4"},
        {"Čas je naš", 99, "100 Čas je naš.mp4"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::short_file_name(c.title, c.position), c.name);
}

// Clock times are rounded to whole seconds before being split up, so 3599.6 carries over into
// 1:00:00 instead of showing sixty seconds. Negative and NaN times read 0:00.
TEST(Moments, CardLines) {
    const struct {
        double seconds;
        const char* text;
    } clocks[] = {{7, "0:07"},  {750, "12:30"}, {3599.6, "1:00:00"}, {3723, "1:02:03"},
                  {-4, "0:00"}, {nan, "0:00"},  {59.5, "1:00"}};
    for (const auto& c : clocks) EXPECT_EQ(core::moment_clock_text(c.seconds), c.text) << c.seconds;

    // The length is rounded by itself: 95.2 - 59.6 = 35.6 gives 36 s, although the two clock times
    // lie 35 s apart. "Great" begins at exactly 7.5, and a NaN score falls to "Good".
    EXPECT_EQ(core::moment_meta_line(moment(59.6, 95.2, 7.5)), "1:00 – 1:35 · 36 s · Great");
    EXPECT_EQ(core::moment_meta_line(moment(0, 20, 7.49)), "0:00 – 0:20 · 20 s · Good");
    EXPECT_EQ(core::moment_meta_line(moment(0, 20, nan)), "0:00 – 0:20 · 20 s · Good");

    const std::string exact(150, 'a');
    EXPECT_EQ(core::moment_quote(exact), "“" + exact + "”");
    EXPECT_EQ(core::moment_quote(exact + "b"), "“" + exact + "…”");
    std::string wide;
    // Each letter takes two bytes in UTF-8, so a limit counted in bytes would cut this text at
    // half the length.
    for (int i = 0; i < 151; ++i) wide += "é";
    std::string first_150;
    for (int i = 0; i < 150; ++i) first_150 += "é";
    EXPECT_EQ(core::moment_quote(wide), "“" + first_150 + "…”");
}

TEST(Moments, ShortMakerSummaryAndTooLongNote) {
    // The summary values are the pauses, the "um"s, the seconds cut, the captions and whether the
    // music was turned down. Parts with a zero count are left out, each noun follows its own
    // count, and the seconds are rounded to one decimal, so 4.26 reads 4.3.
    const struct {
        core::PolishSummary summary;
        const char* text;
    } summaries[] = {
        {{}, "Your Short is ready. Ctrl+Z undoes each step."},
        {{1, 0, 2.04, 0, false}, "Your Short is ready: cut 1 pause (2.0 s). Ctrl+Z undoes each step."},
        {{3, 2, 4.26, 12, true},
         "Your Short is ready: cut 3 pauses and 2 “um”s (4.3 s), added 12 captions, turned the music down under your "
         "voice. "
         "Ctrl+Z undoes each step."},
        {{0, 1, 0.3, 1, false}, "Your Short is ready: cut 1 “um” (0.3 s), added 1 caption. Ctrl+Z undoes each step."},
    };
    for (const auto& s : summaries) EXPECT_EQ(core::short_summary_text(s.summary), s.text);

    using core::FrameFormat;
    const std::string tail = " Trim it, or use Best moments to cut it into several Shorts.";
    // Only Portrait and the equally upright 1080 x 1920 get a note here. 180.4 s still passes as 3
    // minutes while 180.6 s reads 03:01. TikTok joins the list above 10 minutes, and minutes run
    // on past 60, as in 125:00.
    const struct {
        FrameFormat format;
        double seconds;
        std::optional<std::string> note;
    } notes[] = {
        {FrameFormat::Portrait, 180.4, std::nullopt},
        {FrameFormat::Portrait, 180.6,
         "It's 03:01 long, which is too long for Reels (3 min) and Shorts (3 min)." + tail},
        {FrameFormat::Portrait, 601.0,
         "It's 10:01 long, which is too long for TikTok (10 min) and Reels (3 min) and Shorts (3 min)." + tail},
        {FrameFormat::Custom(1080, 1920), 7500.0,
         "It's 125:00 long, which is too long for TikTok (10 min) and Reels (3 min) and Shorts (3 min)." + tail},
        {FrameFormat::Custom(1920, 1080), 7500.0, std::nullopt},
        {FrameFormat::Custom(1080, 1080), 7500.0, std::nullopt},
        {FrameFormat::Landscape, 7500.0, std::nullopt},
        {FrameFormat::Square, 7500.0, std::nullopt},
        {FrameFormat::Feed, 7500.0, std::nullopt},
    };
    for (const auto& n : notes) EXPECT_EQ(core::too_long_note(n.format, n.seconds), n.note) << n.seconds;
}

}  // namespace
}  // namespace passes_moments_test
