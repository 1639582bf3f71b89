// Words, the worker's exchange encodings, clean-up, caption lines and subtitle text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "captions/words.hpp"

namespace captions {
namespace {

std::vector<core::JsonValue> elements(std::string_view json) {
    auto v = core::json_from_str(json);
    // EXPECT, because a function that returns a value can't use ASSERT; text that isn't JSON then
    // fails the test and gives an empty list.
    EXPECT_TRUE(v && v->is_array()) << json;
    return v ? v->as_array() : core::JsonArray{};
}

std::vector<std::string> texts(const std::vector<SpeechWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
}

std::vector<SpeechWord> words_of(std::initializer_list<const char*> list) {
    std::vector<SpeechWord> out;
    double t = 0;
    for (const char* s : list) {
        out.push_back({s, t, t + 0.2});
        t += 0.25;
    }
    return out;
}

TEST(CaptionsWords, SortIsStableUnderTheTotalOrder) {
    // -0.0 and 0.0 are equal to the < operator, yet the total order puts -0.0 first. b and a tie
    // at 1.0 and keep their given order.
    std::vector<SpeechWord> w{{"b", 1.0, 2}, {"plus", 0.0, 1}, {"a", 1.0, 2}, {"minus", -0.0, 1}};
    sort_speech_words(w);
    EXPECT_EQ(texts(w), (std::vector<std::string>{"minus", "plus", "b", "a"}));
}

TEST(CaptionsWords, WordsRoundTripAndBadElementsAreSkipped) {
    // JSON has no infinity, so that start is written as null, and on reading a word with a null
    // time is skipped. Such a word does not survive the round trip.
    const std::vector<SpeechWord> words{{"hé", 1.25, 2.5}, {"x", std::numeric_limits<double>::infinity(), 3}};
    EXPECT_EQ(core::json_to_string(speech_words_to_json(words), core::JsonStyle::compact),
              R"([["hé",1.25,2.5],["x",null,3.0]])");
    const auto read =
        words_from_json(elements(R"([["a",1,2],["b",1.0],[3,1,2],{"t":1},["c",0.5,0.75,"extra"],["d",null,1]])"));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], (SpeechWord{"a", 1.0, 2.0}));
    EXPECT_EQ(read[1], (SpeechWord{"c", 0.5, 0.75}));
}

TEST(CaptionsWords, SkipListReadsOnlyNonNegativeWholePairs) {
    EXPECT_EQ(core::json_to_string(skip_to_json({}), core::JsonStyle::compact), "[]");
    const std::vector<SoundRange> pairs{{0, 480000}, {480000, 960000}};
    EXPECT_EQ(skip_from_json(skip_to_json(pairs).as_array()), pairs);
    // Anything past the first two numbers is ignored, but 16000.0 and 1e3 are refused because they
    // are not written as whole numbers. One bad pair does not spoil the others.
    const auto read = skip_from_json(
        elements(R"([[16000,32000,5],[16000.0,32000],[-1,5],["1","2"],[7],[0,480000],[480000,"x"],5,null,[1e3,2]])"));
    EXPECT_EQ(read, (std::vector<SoundRange>{{16000, 32000}, {0, 480000}}));
}

TEST(CaptionsWords, SamplesAreLittleEndianFloatsAndAShortTailIsIgnored) {
    const std::vector<float> s{1.0f, -2.5f};
    const auto bytes = samples_to_bytes(s);
    // 1.0f is 0x3f800000 and -2.5f is 0xc0200000, each with its lowest byte first.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x20, 0xc0}));
    auto ten = bytes;
    ten.push_back(1);
    ten.push_back(2);
    EXPECT_EQ(samples_from_bytes(ten), s);
    EXPECT_TRUE(samples_from_bytes(std::vector<std::uint8_t>{1, 2, 3}).empty());
}

TEST(CaptionsWords, StderrTailKeepsWholeCharactersAndDropsInvalidText) {
    const auto through_pipe = [](const std::string& text) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fds[1]);
        // The write end is closed by now; while it was open, a reader would wait for more instead
        // of seeing the end.
        return read_stderr_tail(fds[0]);
    };
    std::string ascii(5000, 'a');
    ascii.replace(999, 1, "b");  // the last byte before the kept 4000
    EXPECT_TRUE(through_pipe(ascii) == std::string(4000, 'a'));
    // Byte 1000 of 5000 is the second byte of "é": the tail starts at the next character.
    std::string split(999, 'a');
    split += "\xc3\xa9";
    split += std::string(5000 - split.size(), 'z');
    EXPECT_EQ(through_pipe(split).size(), 3999u);
    // One byte that isn't UTF-8 empties the whole tail; it is not replaced by U+FFFD.
    EXPECT_EQ(through_pipe("fine\xff then"), "");
    EXPECT_EQ(read_stderr_tail(-1), "");
}

TEST(CaptionsWords, RealWordsAndTrimming) {
    // Latin and Devanagari letters and digits make a real word, but not when the whole text stands
    // in brackets or asterisks. Symbols such as a note or © do not count.
    struct Case {
        const char* text;
        bool real;
    } cases[] = {{"hello", true},         {"  [music]", false},   {"(laughs)", false}, {"*sigh*", false},
                 {"\u266a", false},       {"{x}", false},         {"...", false},      {"", false},
                 {"\u00e9t\u00e9", true}, {"\u0939\u093f", true}, {"\u00a9", false},   {"42", true}};
    for (const Case& c : cases) EXPECT_EQ(has_real_word(c.text), c.real) << c.text;
    EXPECT_EQ(trim_non_alphanumeric("\"Hello,\u201d"), "Hello");
    EXPECT_EQ(trim_non_alphanumeric("..."), "");
}

TEST(CaptionsWords, CleanWordsCutsRepetitionLoops) {
    // Five single words in a row are cut to two while four stay; a repeated pair is cut to two at
    // four rounds. Words compare without case or punctuation, and the two that stay keep their own
    // spelling.
    struct Case {
        std::vector<SpeechWord> in;
        std::vector<std::string> out;
    } cases[] = {
        {words_of({"go", "go", "go", "go", "go"}), {"go", "go"}},
        {words_of({"go", "go", "go", "go"}), {"go", "go", "go", "go"}},
        {words_of({"a", "b", "a", "b", "a", "b", "a", "b", "c"}), {"a", "b", "a", "b", "c"}},
        {words_of({"Yes.", "yes", "YES!", "yes", "yes", "next"}), {"Yes.", "yes", "next"}},
        {words_of({"[music]", "\u266a", "...", "word"}), {"word"}},
        {words_of({"x", "x", "x", "x", "x", "x", "x", "y", "y", "y", "y", "y"}), {"x", "x", "y", "y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(texts(clean_words(c.in)), c.out);
}

TEST(CaptionsWords, WordWeightsCountCharacters) {
    // The six bytes of the last word count as 3 characters. An empty word weighs 1 and not 0, so
    // it still has a share.
    const std::vector<SpeechWord> w{{"a", 0, 1}, {"", 0, 1}, {"\u00e9\u00e9\u00e9", 0, 1}};
    EXPECT_EQ(word_weights(w), (std::vector<double>{1, 1, 3}));
}

TEST(CaptionsSubtitles, SrtTextByteForByte) {
    EXPECT_EQ(srt_text({}), "");
    const std::vector<SubtitleCue> one{{0, 1.5, "Hello"}};
    EXPECT_EQ(srt_text(one), "1\n00:00:00,000 --> 00:00:01,500\nHello\n");
    // A negative time is held at 0, and hours past 99 take a third digit: 360000 s is 100 hours. A
    // blank line stands between cues but not after the last.
    const std::vector<SubtitleCue> two{{3661.5, 3662.0004, "a\nb"}, {-2, 360000, "x"}};
    EXPECT_EQ(srt_text(two), "1\n01:01:01,500 --> 01:01:02,000\na\nb\n\n2\n00:00:00,000 --> 100:00:00,000\nx\n");
    struct Case {
        double t;
        const char* text;
    } times[] = {{3661.25, "01:01:01,250"}, {1.2344, "00:00:01,234"},       {1.2346, "00:00:01,235"},
                 {0.0005, "00:00:00,001"},  {std::nan(""), "00:00:00,000"}, {-0.0, "00:00:00,000"}};
    // Times are rounded to the nearest millisecond, not cut: 1.2346 gives 235. 0.0005 goes up to
    // 1, and a time that is not a number becomes 0.
    for (const Case& c : times) EXPECT_EQ(srt_time(c.t), c.text) << c.t;
}

}  // namespace
}  // namespace captions
