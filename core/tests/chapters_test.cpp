// Finding chapters, their local titles, the chapter list text with its checks, chapter markers, and
// the titles prompt and answer.

#include <gtest/gtest.h>

#include "base/unicode.hpp"
#include "core/ops/chapter_words.hpp"
#include "core/ops/transcript.hpp"
#include "core/passes/chapters.hpp"
#include "core/tests/ops_support.hpp"

namespace chapters_test {

using namespace core;
using namespace opstest;

// Words of the sentences, one word every 0.5 s; `pause` seconds after each sentence.
std::vector<ChapterWord> talk(const std::vector<std::string>& sentences, double pause, double from = 0.0) {
    std::vector<ChapterWord> out;
    double t = from;
    for (const std::string& sentence : sentences) {
        for (std::string_view w : base::split_white_space(sentence)) {
            // A word lasts 0.4 s of its 0.5 s step, so the silence after a sentence is `pause`
            // plus 0.1 s: a pause of 0.3 is heard as 0.4.
            out.push_back({std::string(w), t, t + 0.4});
            t += 0.5;
        }
        t += pause;
    }
    return out;
}

TEST(FindChapters, RefusalsAndEvenSplit) {
    const auto words = talk({"hello there"}, 0);
    // The limit is 30 s itself: 29.9 is refused for its length, while 30 in the next check gets as
    // far as the complaint about missing words.
    EXPECT_EQ(find_chapters(words, 29.9).error(),
              "This video is under 30 seconds. YouTube needs at least 3 chapters of at least 10 seconds each, so it "
              "can't have chapters.");
    EXPECT_EQ(find_chapters({}, 30).error(),
              "There are no words to make chapters from yet. Make captions first (or listen to the video in the Words "
              "panel).");

    // One long sentence without pauses: one section, no candidates, an even split.
    std::string sentence;
    // The 110 words take 55 s and none ends with a stop, so nothing closes a section. The 60 s are
    // then shared among three chapters, 20 s each.
    for (int i = 0; i < 110; ++i) sentence += "recipe ";
    const auto result = find_chapters(talk({sentence}, 0), 60.0);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->marks, (std::vector<ChapterMark>{{"Intro", 0}, {"Part 2", 20}, {"Part 3", 40}}));
    EXPECT_EQ(result->changes_found, 0u);
    EXPECT_EQ(result->note,
              "No clear change of subject was found, so the chapters are spaced evenly through the video.");
}

TEST(FindChapters, SectionsCloseAtSentencesAndPauses) {
    std::vector<ChapterWord> words{{"done.\u201d", 0, 0.4}, {"e.g", 0.5, 0.9},   {"next", 1.0, 1.4},
                                   {"ends. ", 1.5, 1.9},    {"after", 2.0, 2.4}, {"long", 3.7, 4.0}};
    auto sections = transcript_sections(words);
    ASSERT_EQ(sections.size(), 3u);  // a quote after the stop still ends; a blank after it does not
    // Section words are kept without the punctuation around them, so the quote, the stop and the
    // blank are gone; the dot inside "e.g" stays.
    EXPECT_EQ(sections[0].words, (std::vector<std::string>{"done"}));
    EXPECT_EQ(sections[1].words, (std::vector<std::string>{"e.g", "next", "ends", "after"}));
    EXPECT_DOUBLE_EQ(sections[1].end, 2.4);  // closed by the 1.3 s pause
    EXPECT_EQ(sections[2].words, (std::vector<std::string>{"long"}));

    // A 0.5 s pause closes a section only once it holds 30 words.
    std::vector<ChapterWord> many;
    // Each word lasts 0.5 s and is followed by 0.5 s of silence. With 31 words the pause after the
    // 30th closes the first section and the last word stands alone; with 29 the count is never
    // reached.
    for (int i = 0; i < 31; ++i) many.push_back({"word", i * 1.0, i * 1.0 + 0.5});
    EXPECT_EQ(transcript_sections(many).size(), 2u);
    many.resize(29);
    EXPECT_EQ(transcript_sections(many).size(), 1u);
}

TEST(FindChapters, SubjectChangesAreFoundAndTitled) {
    std::vector<std::string> sentences;
    for (int i = 0; i < 12; ++i) sentences.push_back("Our pricing plans cost less this year and pricing stays simple.");
    std::vector<std::string> second;
    for (int i = 0; i < 12; ++i) second.push_back("Refunds reach customers fast when refunds policy rules apply.");
    std::vector<std::string> third;
    for (int i = 0; i < 12; ++i) third.push_back("Shipping boxes travel worldwide with tracking numbers included.");
    auto words = talk(sentences, 0.3);
    // The pricing talk takes 12 sentences of 5.8 s and its last word ends at 69.2, so starting at
    // 80 leaves a long silence. The refunds talk ends at 137.2, again well before 160.
    const auto more = talk(second, 0.3, 80.0);
    const auto last = talk(third, 0.3, 160.0);
    words.insert(words.end(), more.begin(), more.end());
    words.insert(words.end(), last.begin(), last.end());
    const auto result = find_chapters(words, 240.0);
    ASSERT_TRUE(result.has_value()) << result.error();
    // The long pauses start chapters; so does the last refunds sentence, whose right-hand window already
    // reaches into the shipping talk.
    ASSERT_EQ(result->marks.size(), 4u);
    EXPECT_EQ(result->marks[1].start, 80.0);
    // Nine words and the pause make a refunds sentence 4.8 s long, so the twelfth starts at 80 +
    // 11 * 4.8 = 132.8.
    EXPECT_NEAR(result->marks[2].start, 132.8, 1e-9);
    EXPECT_EQ(result->marks[3].start, 160.0);
    EXPECT_EQ(result->changes_found, 3u);
    EXPECT_FALSE(result->note);
    // English talk takes its best phrase; the refunds talk has too few stop words to count as English and
    // takes its first words, numbered when they repeat.
    EXPECT_EQ(result->marks[0].title, "Pricing Plans Cost Less");
    EXPECT_EQ(result->marks[1].title, "Refunds reach customers fast");
    EXPECT_EQ(result->marks[2].title, "Refunds reach customers fast 2");
}

// Builds a section by hand, counting one second a word. Keys and stems hold only content words
// that are not stop words, and they run in step: stems[i] belongs to keys[i]. The words are moved
// in last because the end time and the loop still read them.
TranscriptSection section(double start, std::vector<std::string> words) {
    TranscriptSection s;
    s.start = start;
    s.end = start + static_cast<double>(words.size());
    for (const std::string& w : words) {
        const std::string key = word_key(w);
        if (is_content_word(key) && !is_stop_word(key)) {
            s.keys.push_back(key);
            s.stems.push_back(light_stem(key));
        }
    }
    s.words = std::move(words);
    return s;
}

std::vector<std::string> repeat(std::vector<std::string> words, std::size_t times) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), words.begin(), words.end());
    return out;
}

TEST(ChapterTitles, IntroLanguagePhrasesKeywordsAndFallbacks) {
    ChapterStats stats{3, {{"plan", 1}, {"price", 1}, {"pricing", 1}, {"refund", 1}, {"team", 2}}};
    const TranscriptSection greeting = section(0, {"So", "hello", "everyone", "welcome"});
    const std::vector<const TranscriptSection*> intro{&greeting};
    EXPECT_EQ(local_chapter_title(intro, 0, 35, 0, stats), "Intro");
    EXPECT_EQ(local_chapter_title(intro, 0, 60, 0, stats), "Intro");  // a greeting among the first words
    // Thirty words come before "hello", so the greeting is too late to mark an opening, though
    // start, end and position are the same as for the intro above.
    std::vector<std::string> late = repeat({"the", "budget"}, 15);
    late.push_back("hello");
    // The title function takes pointers to sections, so each section is a named local that
    // outlives the call.
    const TranscriptSection late_greeting = section(0, late);
    EXPECT_NE(local_chapter_title(std::vector<const TranscriptSection*>{&late_greeting}, 0, 60, 0, stats), "Intro");

    // English (18 % stop words or more): the phrase "price of plan" beats single keywords.
    const TranscriptSection phrase = section(60, {"the", "price", "of", "plan", "is", "the", "price", "of", "plan"});
    EXPECT_EQ(local_chapter_title(std::vector<const TranscriptSection*>{&phrase}, 60, 120, 1, stats), "Price of Plan");
    // Two keywords that never stand together: named in the order they are first said.
    const TranscriptSection two = section(120, {"pricing", "is", "the", "thing", "and", "then", "refunds", "are", "too",
                                                "pricing", "was", "it", "and", "refunds", "were", "it"});
    EXPECT_EQ(local_chapter_title(std::vector<const TranscriptSection*>{&two}, 120, 180, 2, stats),
              "Pricing and Refunds");

    // 17 stop words in 100: not English, first words uncased.
    std::vector<std::string> mostly = repeat({"Budget", "Lines"}, 41);
    for (int i = 0; i < 17; ++i) mostly.push_back("the");
    mostly.push_back("end");
    const TranscriptSection foreign = section(200, mostly);
    EXPECT_EQ(local_chapter_title(std::vector<const TranscriptSection*>{&foreign}, 200, 300, 1, stats),
              "Budget Lines Budget Lines Budget");
    const TranscriptSection hindi = section(300, {"नमस्ते", "है", "और", "दोस्तों"});
    // The position counts from 0 and the title from 1, so position 2 becomes "Part 3".
    EXPECT_EQ(local_chapter_title(std::vector<const TranscriptSection*>{&hindi}, 300, 400, 2, stats), "Part 3");
}

TEST(ChapterList, TextReadingAndChecks) {
    // Titles are trimmed and times rounded down, so 84.9 gives 1:24. Hours appear only when
    // needed: 3723.4 is 3600 + 120 + 3. A time before the start is written as 0:00.
    EXPECT_EQ(chapter_list_text(std::vector<ChapterMark>{{" Intro ", 0}, {"Setup", 84.9}, {"End", 3723.4}, {"x", -5}}),
              "0:00 Intro\n1:24 Setup\n1:02:03 End\n0:00 x");
    // Windows line ends, blank lines and a tab after the time are all accepted. A line without a
    // time is skipped, and so is a time without a title.
    EXPECT_EQ(parse_chapter_list("0:00 Intro\r\n\n1:30\tCooking\nthe words not a line\n2:00"),
              (std::vector<ChapterMark>{{"Intro", 0}, {"Cooking", 90}}));
    EXPECT_EQ(chapter_list_text(parse_chapter_list("1:05.5   Title")), "1:05 Title");
    const struct {
        const char* text;
        std::optional<double> seconds;
    } times[] = {{"1e1", 10}, {" 1 : 05 ", 65}, {"-1:00", {}}};
    // Each part is read as a number, so an exponent and blanks around the colon pass, but a minus
    // sign gives no time at all.
    for (const auto& t : times) EXPECT_EQ(parse_time_text(t.text), t.seconds) << t.text;

    EXPECT_EQ(check_chapters({}, 60), (std::vector<std::string>{"YouTube needs at least 3 chapters.",
                                                                "The first chapter must start at 0:00."}));
    // "a" lasts 5 s and "d" lasts 45 - 40 = 5 s. "c" starts together with "b", which is reported
    // as wrong order only and not also as a chapter that is too short.
    EXPECT_EQ(check_chapters(std::vector<ChapterMark>{{"a", 0}, {"b", 5}, {"c", 5}, {"d", 40}}, 45),
              (std::vector<std::string>{"Chapter 1 is shorter than 10 seconds.", "Chapter 3 must come after chapter 2.",
                                        "The last chapter is shorter than 10 seconds."}));
    // A chapter may miss its 10 s by a millionth of a second, which absorbs rounding: 9.999999
    // passes and 9.9999989 does not. With a video length of 0 the last chapter is not measured.
    EXPECT_TRUE(check_chapters(std::vector<ChapterMark>{{"a", 0}, {"b", 9.999999}, {"c", 20}}, 0).empty());
    EXPECT_EQ(check_chapters(std::vector<ChapterMark>{{"a", 0}, {"b", 9.9999989}, {"c", 20}}, 0),
              (std::vector<std::string>{"Chapter 1 is shorter than 10 seconds."}));
    // Two titles are empty, one of them a blank, but the message comes once for the whole list.
    EXPECT_EQ(check_chapters(std::vector<ChapterMark>{{" ", 0}, {"", 20}, {"c", 40}}, 60),
              (std::vector<std::string>{"Every chapter needs a title."}));
}

TEST(ChapterList, TitlesPromptAndAnswer) {
    std::string long_text;
    for (int i = 0; i < 500; ++i) long_text += "w" + std::to_string(i) + " ";
    const auto [system, user] = chapter_titles_prompt(std::vector<std::string>{long_text, ""});
    // This pins the length of the fixed instructions in bytes, so any rewording of them has to
    // change the number here.
    EXPECT_EQ(system.size(), 281u);
    EXPECT_TRUE(user.starts_with("Section 1:\nw0 w1 "));
    // A section is cut after its first 160 words, w0 to w159. An empty section still gets its
    // heading, so the numbers in the answer keep matching the sections.
    EXPECT_NE(user.find(" w159\n\nSection 2:\n\n\n"), std::string::npos);
    EXPECT_TRUE(user.ends_with("Section 2:\n\n\n"));

    using Titles = std::optional<std::vector<std::string>>;
    const struct {
        const char* answer;
        // No value means that the whole answer is refused, as when title 2 is missing. Otherwise
        // the later of two lines with the same number wins, numbers outside 1 to 3 are ignored,
        // even one too long for an integer, and list marks, asterisks, quotes and backticks are
        // stripped.
        Titles titles;
    } cases[] = {
        {"1. A\n2. B\n2. C\n3. D", Titles({"A", "C", "D"})},
        {"1. A\n3. C", std::nullopt},
        {"0. Z\n1. A\n2. B\n3. C", Titles({"A", "B", "C"})},
        {"1. A\n2. B\n3. C\n4. D", Titles({"A", "B", "C"})},
        {"Section 1\n1. A\r\n**2) Setting up**\n- 3: \"Quoted\"", Titles({"A", "Setting up", "Quoted"})},
        {"1. A\n2. B\n99999999999999999999. C\n3. `C`", Titles({"A", "B", "C"})},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_titles_answer(c.answer, 3), c.titles) << c.answer;
    const std::string hundred(100, 'x');
    // A title is cut to 80 characters.
    EXPECT_EQ(parse_titles_answer("1. " + hundred, 1), Titles({std::string(80, 'x')}));
}

TEST(ChapterMarkers, ReplacedAsASetAndSortedWithTheOthers) {
    Project p = empty_project();
    Marker plain;
    plain.id = "m";
    plain.time = 50;
    plain.label = "note";
    p.markers.push_back(plain);
    const std::vector<ChapterMark> marks{{"Intro", 0}, {"Middle", 40.25}, {"End", 90}};
    set_chapter_markers(p, marks);
    // The copy is taken before the second call because that call replaces the chapter markers, and
    // their old ids are needed at the end.
    const std::vector<Marker> first = p.markers;
    set_chapter_markers(p, marks);
    // Three chapters and the plain note make 4; a second call that only added would give 7. In
    // order of time the note at 50 stands between 40.25 and 90, at index 2.
    ASSERT_EQ(p.markers.size(), 4u);
    EXPECT_EQ(p.markers[2], plain);
    EXPECT_DOUBLE_EQ(p.markers[1].time, 40.25);
    EXPECT_EQ(p.markers[1].color, "#4da3ff");
    // This flag is what sets a chapter marker apart from a plain one.
    EXPECT_TRUE(p.markers[1].extra.find("chapter")->as_bool());
    // Each call makes new markers, so an id kept from an earlier call no longer names one.
    EXPECT_NE(p.markers[0].id, first[0].id);
}

TEST(ChapterMarkers, WordsFromCaptionsOrTheTimeline) {
    Project p = empty_project();
    p.tracks = {track("v")};
    p.assets["v"] = asset("v", AssetKind::Video, 10);
    words_to_json(p, "v", std::vector<TranscriptWord>{{"spoken", 1, 1.5}}, std::nullopt);
    put(p, media("c", "v", 2, 5));
    // The clip starts at 2 s, so the word spoken at 1 s in the source is heard at 3 s.
    EXPECT_EQ(chapter_words(p), (std::vector<ChapterWord>{{"spoken", 3, 3.5}}));
    CaptionClip caption;
    caption.id = "cap";
    caption.track_id = "v";
    caption.start = 4;
    caption.origin = "lyrics";
    // Out of order and with a blank word on purpose: the result is sorted by time and leaves the
    // blank out.
    caption.words = {CaptionWord{"late", 1, 2, {}}, CaptionWord{" ", 0, 1, {}}, CaptionWord{"early", 0.5, 0.8, {}}};
    put(p, caption);
    // Once there is a caption the words come from it alone, even if it holds lyrics, and "spoken"
    // is no longer among them. Its start of 4 s is added to each word, so 0.5 becomes 4.5.
    EXPECT_EQ(chapter_words(p), (std::vector<ChapterWord>{{"early", 4.5, 4.8}, {"late", 5, 6}}));
}

}  // namespace chapters_test
