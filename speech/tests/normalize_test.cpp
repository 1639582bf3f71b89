/*
 * Checks how a script is turned into tokens: spoken words, punctuation marks and paragraph breaks.
 * Most cases go through a helper that flattens the token list into one line, so that a table row
 * can show words, pauses and breaks together. The other tests look at what that line hides or
 * cannot show: the source text kept with each word token, the splitting of joined names, and equal
 * results from several threads at once.
 */
#include <gtest/gtest.h>

#include <thread>

#include "speech/normalize.hpp"

namespace {

using speech::Dialect;
using speech::TextToken;

// Words joined by blanks; punctuation as [x], paragraph breaks as |.
std::string spoken(std::string_view script, Dialect d = Dialect::us) {
    std::string s;
    for (const auto& t : speech::normalize_text(script, d)) {
        std::string piece;
        if (t.kind == TextToken::Kind::paragraph) {
            piece = "|";
        } else if (t.kind == TextToken::Kind::punctuation) {
            piece = "[";
            // The ellipsis lies outside ASCII and would be cut to a wrong single byte by the cast
            // below, so it is added as a string. The cast is right only for ASCII marks.
            if (t.mark == U'…') piece += "…";
            else piece += static_cast<char>(t.mark);
            piece += "]";
        } else {
            for (const auto& w : t.words) piece += (piece.empty() ? "" : " ") + w;
            // A word token with nothing to say is shown as {}, which keeps it apart from a script
            // that gave no token at all.
            if (t.words.empty()) piece = "{}";
        }
        s += (s.empty() ? "" : " ") + piece;
    }
    return s;
}

// The dialect matters for dates: 3/4 is March fourth in us and third April in gb. Where the
// numbers cannot be a date in that order, they are read as plain numbers, as with 13/13.
TEST(NormalizeTest, ExampleTable) {
    struct Case {
        const char* script;
        Dialect dialect;
        const char* words;
    };
    // Many rows come in pairs, where the same characters are read differently by context. 1984 is
    // a year after "in" but a count before "people", and #2024 is a count as well. "St." is saint
    // before a name and street at the end. "etc." keeps its full stop at the end or before a
    // capital, and loses it before a small letter. A hyphen means "to" between numbers, separates
    // the halves of "well-known", and becomes a comma when it has blanks around it.
    const Case cases[] = {
        {"https://www.Example.com/shop?id=4", Dialect::us, "example dot com"},
        {"Sales.Team+eu@Mail.Sample.org", Dialect::us, "sales team eu at mail dot sample dot org"},
        {"@GreenTeaFan_99", Dialect::us, "at green tea fan 99"},
        {"#1", Dialect::us, "number one"},
        {"#ThrowbackThursday", Dialect::us, "hashtag throwback thursday"},
        {"$1", Dialect::us, "one dollar"},
        {"$1.50", Dialect::us, "one point five zero dollars"},
        {"£2.5m", Dialect::us, "two point five million pounds"},
        {"€ 1,000", Dialect::us, "one thousand euros"},
        {"10:30pm", Dialect::us, "ten thirty P M"},
        {"7:05", Dialect::us, "seven oh five"},
        {"9:00", Dialect::us, "nine o'clock"},
        {"9:00 a.m.", Dialect::us, "nine A M"},
        {"5 PM", Dialect::us, "five P M"},
        {"25:70", Dialect::us, "twenty five seventy"},
        {"30pm", Dialect::us, "thirty zero"},
        {"12/25/2024", Dialect::us, "December twenty fifth twenty twenty four"},
        {"12/25/2024", Dialect::gb, "twelve twenty five"},
        {"25/12/2024", Dialect::gb, "twenty fifth December twenty twenty four"},
        {"3/4", Dialect::us, "March fourth"},
        {"3/4", Dialect::gb, "third April"},
        {"1/2/99", Dialect::us, "January second twenty ninety nine"},
        {"13/13", Dialect::us, "thirteen thirteen"},
        {"3-5", Dialect::us, "three to five"},
        {"22nd", Dialect::us, "twenty second"},
        {"3th", Dialect::us, "third"},
        {"1990s", Dialect::us, "nineteen nineties"},
        {"1900s", Dialect::us, "nineteen hundreds"},
        {"2010s", Dialect::us, "twenty tens"},
        {"2000s", Dialect::us, "two thousands"},
        {"1,234", Dialect::us, "one thousand two hundred thirty four"},
        {"2.5%", Dialect::us, "two point five percent"},
        {"10k", Dialect::us, "ten thousand"},
        {"3x", Dialect::us, "three x"},
        {"v2.1", Dialect::us, "version two point one"},
        {"007", Dialect::us, "zero zero seven"},
        {"in 1984 we", Dialect::us, "in nineteen eighty four we"},
        {"1984 people", Dialect::us, "one thousand nine hundred eighty four people"},
        {"It was 1984.", Dialect::us, "It was nineteen eighty four [.]"},
        {"24:00", Dialect::us, "twenty four o'clock"},
        {"12:00 PM", Dialect::us, "twelve P M"},
        {"5 p.m.", Dialect::us, "five p [.] m [.]"},
        {"$1.00", Dialect::us, "one point zero zero dollars"},
        {"$01", Dialect::us, "one dollars"},
        {"No. 5", Dialect::us, "number five"},
        {"No. way", Dialect::us, "no way"},
        {"No way", Dialect::us, "No way"},
        {"St. John", Dialect::us, "saint John"},
        {"221 Baker St.", Dialect::us, "two hundred twenty one Baker street"},
        {"Apples etc. Then", Dialect::us, "Apples et cetera [.] Then"},
        {"apples etc.", Dialect::us, "apples et cetera [.]"},
        {"apples etc. and pears", Dialect::us, "apples et cetera and pears"},
        {"#2024", Dialect::us, "number two thousand twenty four"},
        {"#", Dialect::us, "number"},
        {"@", Dialect::us, "at"},
        {"a / b * c & d = e + f", Dialect::us, "a b c and d equals e plus f"},
        {"1990's", Dialect::us, "nineteen ninety s"},
        {"5MB", Dialect::us, "five MB"},
        {"-5", Dialect::us, "five"},
        {"well-known", Dialect::us, "well known"},
        {"wait - what — no–yes -- ok", Dialect::us, "wait [,] what [,] no [,] yes [,] ok"},
        {"Hm... ok…", Dialect::us, "Hm […] ok […]"},
        {"e.g. this, i.e. that", Dialect::us, "for example this [,] that is that"},
        {"Dr. Mr. Mrs. Ms. Prof. vs. Inc. Ltd. Jr. Sr. approx. Fig.", Dialect::us,
         "doctor mister missus miss professor versus incorporated limited junior senior approximately figure"},
        {"don’t", Dialect::us, "don't"},
        {"1000000000000000000000th", Dialect::us, "zeroth"},
        {"\u0663\u0664", Dialect::us, "{}"},
        {"HTTPS://x.com/a", Dialect::us, "https:"},
        {"https:///path", Dialect::us, "{}"},
    };
    // Among the last rows, an ordinal with 22 digits is far beyond 64 bits and comes out as
    // "zeroth", not as an error. Digits of another script give a token without words.
    for (const auto& c : cases) EXPECT_EQ(spoken(c.script, c.dialect), c.words) << c.script;
}

TEST(NormalizeTest, SourceTextsKeepTheScript) {
    // The source text is the piece of the script that a token came from, not what is spoken: "$5"
    // stays "$5", and "Dr" is kept without its full stop.
    auto tokens = speech::normalize_text("See www.example.com. Then $5, Dr. Who", Dialect::us);
    std::vector<std::string> sources;
    for (const auto& t : tokens)
        if (t.kind == TextToken::Kind::word) sources.push_back(t.source_text);
    // The address swallows its full stop: no "." token follows it.
    EXPECT_EQ(sources, (std::vector<std::string>{"See", "www.example.com", "Then", "$5", "Dr", "Who"}));
    // Index 2 is "Then", directly after the address, so no punctuation token stands between them.
    EXPECT_EQ(tokens[2].kind, TextToken::Kind::word);
}

TEST(NormalizeTest, ParagraphsAndLineEnds) {
    EXPECT_TRUE(speech::normalize_text("", Dialect::us).empty());
    // Breaks are made only between text: blank lines alone, or at either end of the script, leave
    // no token.
    EXPECT_TRUE(speech::normalize_text("\n\n  \n\n", Dialect::us).empty());
    EXPECT_EQ(spoken("One\n\n\n\nTwo"), "One | Two");
    EXPECT_EQ(spoken("One\r\n\r\nTwo"), "One | Two");
    // A lone "\r" counts as a line end, so two of them make a paragraph break, while "\r\n" in the
    // row above counts as one line end, not two.
    EXPECT_EQ(spoken("One\r\rTwo"), "One | Two");
    EXPECT_EQ(spoken("One\nTwo"), "One Two");
    EXPECT_EQ(spoken("\n\nOne\n\n"), "One");
    // The line end counts as the blank before the hyphen, so a list item starts with a pause.
    EXPECT_EQ(spoken("One\n- two"), "One [,] two");
}

TEST(NormalizeTest, SplitIdentifier) {
    // A cut is made where a small letter or digit meets a capital, and before the last capital of
    // a run when a small letter follows: HTMLParser gives HTML and Parser. Digits stay with the
    // letters before them, an underscore separates and is dropped, and accented capitals count as
    // capitals.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"ThrowbackThursday", {"Throwback", "Thursday"}},
        {"HTMLParser", {"HTML", "Parser"}},
        {"iPhone15Pro", {"i", "Phone15", "Pro"}},
        {"hello_world", {"hello", "world"}},
        {"abc123def", {"abc123def"}},
        {"ÉcoleÉté", {"École", "Été"}},
    };
    for (const auto& [name, pieces] : cases) EXPECT_EQ(speech::split_identifier(name), pieces) << name;
}

TEST(NormalizeTest, ManyThreadsShareThePatterns) {
    // Made on one thread before the others start, as the answer they must all reach.
    const auto expected = speech::normalize_text("On 3/4 at 10:30pm we paid $1,000.", Dialect::gb);
    std::vector<std::thread> threads;
    // Atomic because four threads add to it.
    std::atomic<int> same{0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 50; ++k)
                if (speech::normalize_text("On 3/4 at 10:30pm we paid $1,000.", Dialect::gb) == expected) ++same;
        });
    // The threads use local variables by reference, so all must be joined before the count is read
    // and before the test returns.
    for (auto& t : threads) t.join();
    // Four threads with 50 rounds each: a single differing token list would leave the count below
    // 200.
    EXPECT_EQ(same.load(), 200);
}

}  // namespace
