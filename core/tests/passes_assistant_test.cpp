// Request text helpers of the assistant, its suggestion lists and the time lines of its video map.

#include <gtest/gtest.h>

#include <cmath>

#include "base/unicode.hpp"
#include "core/passes/assistant_text.hpp"
#include "core/passes/suggestions.hpp"
#include "core/tests/passes_support.hpp"

namespace passtest {

namespace {

// request_clauses and normalised_phrases take their lower-casing as an argument; this is the one
// handed to them.
const auto as_lower = [](std::string_view s) { return base::to_lower(s); };

}  // namespace

TEST(PassesAssistantText, NumbersAmongTheWords) {
    // Only spaces separate tokens, so "a\t5" is one token and no number. Digits must come first,
    // and after them any run of the unit characters is allowed, as in "5xs%kp". A capital X or a
    // comma spoils the token, as does a second dot: ".5" is 0.5, while "1.2.3" and "." are
    // nothing.
    const struct {
        const char* text;
        std::vector<double> numbers;
    } cases[] = {
        {"cut at 30s and 2x", {30, 2}},
        {"1080p 4k 50%", {1080, 4, 50}},
        {"at 5, then", {}},
        {"x2 2X", {}},
        {"100%% loud", {100}},
        {"a\t5", {}},
        {"1.5 .5 1.2.3 .", {1.5, 0.5}},
        {"  7  ", {7}},
        {"5xs%kp 3", {5, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(numbers_in_text(c.text), c.numbers) << c.text;
    EXPECT_EQ(number_token_value("12.50s"), 12.5);
    // Unit letters without digits give no value at all, not zero.
    EXPECT_EQ(number_token_value("kx"), std::nullopt);
}

TEST(PassesAssistantText, WordsAfterTheFirstVerb) {
    // The search stops at the first verb: after "use" the later "apply" is an ordinary word. Small
    // words are skipped only directly after the verb, so in "put a the big a red" the second "a"
    // stays. The text must already be in lower case, since "Apply" is not recognised.
    const struct {
        const char* text;
        std::vector<std::string_view> words;
    } cases[] = {
        {"please apply the warm look", {"warm", "look"}},
        {"make it pop and apply", {}},
        {"use it on this apply my filter", {"apply", "my", "filter"}},
        {"put a the big a red", {"big", "a", "red"}},
        {"Apply warm", {}},
        {"nothing here", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(words_after_verb(c.text), c.words) << c.text;
}

TEST(PassesAssistantText, PartsAndClauses) {
    const std::vector<std::string> one = {" a then b then c ", "solo  "};
    // Every piece is trimmed and then given one space on each side, so that a search for a word
    // between spaces also works at the ends.
    EXPECT_EQ(split_parts_on(one, " then "), (std::vector<std::string>{" a ", " b ", " c ", " solo "}));
    const std::vector<std::string> edge = {" then x"};
    // An empty piece is kept here and shows as its two padding spaces.
    EXPECT_EQ(split_parts_on(edge, " then "), (std::vector<std::string>{"  ", " x "}));

    // "and" splits only where it joins two requests. "black and white" is fused first, "between 5
    // and 10s" becomes "5 to 10s" because a number follows, and "ums and uhs" just loses the word.
    // In "between here and there" no number follows, so it splits. Empty pieces are dropped at
    // this level, which is why a blank clause gives no parts.
    const struct {
        const char* clause;
        std::vector<std::string> parts;
    } cases[] = {
        {"cut here and then fade out", {" cut here ", " fade out "}},
        {"make it black and white and add music", {" make it blackandwhite ", " add music "}},
        {"cut between 5 and 10s", {" cut between 5 to 10s "}},
        {"cut between here and there", {" cut between here ", " there "}},
        {"remove ums and uhs then um and uh", {" remove ums uhs ", " um uh "}},
        {"कट करो और संगीत", {" कट करो ", " संगीत "}},
        {"trim afterwards   zoom", {" trim ", " zoom "}},
        {"   ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_request_parts(c.clause), c.parts) << c.clause;

    // The text is cut at semicolons and commas and then at "then". The comma directly before
    // "then" leaves no empty clause behind.
    EXPECT_EQ(request_clauses("Cut here; FADE out, then add music", as_lower),
              (std::vector<std::string>{" cut here ", " fade out ", " add music "}));
    const std::vector<std::string_view> phrases = {"Fade IN", "Speed"};
    EXPECT_EQ(normalised_phrases(phrases, as_lower), (std::vector<std::string>{"fade in", "speed"}));
}

TEST(PassesAssistantText, ShortListsChoicesAndChips) {
    // Eight items go in and six come out: the list stops at six.
    EXPECT_EQ(short_list_items("a, b, c, d, e, f, g, h"), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    // Punctuation is stripped from both ends of an item, and one with nothing left, such as "...",
    // is dropped. A long item is cut to 24 characters, here at the letter x.
    EXPECT_EQ(short_list_items(" «Rock!» ,..., abcdefghijklmnopqrstuvwxyz1234, é"),
              (std::vector<std::string>{"Rock", "abcdefghijklmnopqrstuvwx", "é"}));
    // Items that strip to nothing do not use up one of the six places.
    EXPECT_EQ(short_list_items("!!, ?, 1, 2, 3, 4, 5, 6, 7"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    // The limit counts code points, not bytes: these 24 letters take 48 bytes, and a cut by bytes
    // could split one in half.
    EXPECT_EQ(base::code_point_count(short_list_items("ééééééééééééééééééééééééé")[0]), 24u);
    EXPECT_EQ(replace_byte("position-x;y>z", '-', ' '), "position x;y>z");

    EXPECT_EQ(choice_items(" a; b ;; c ; "), (std::vector<std::string>{"a", "b", "c"}));
    // The bar parts the question from its choices. Without one the list of choices is empty.
    const auto [question, choices] = read_choice_text(" Which look? | warm; cool ;");
    EXPECT_EQ(question, "Which look?");
    EXPECT_EQ(choices, (std::vector<std::string>{"warm", "cool"}));
    EXPECT_TRUE(read_choice_text("no bar").second.empty());

    const auto speed = speed_chips();
    ASSERT_EQ(speed.size(), 4u);
    // Speed chips carry a factor, 0.5 for half, while the volume chips below carry a percentage,
    // 150.0 for "150%".
    EXPECT_EQ(speed[0], (ChoiceEntry{"0.5× (half)", 0.5, "", ChatAction::Speed}));
    EXPECT_EQ(speed[3].label, "3×");
    const auto volume = volume_chips();
    ASSERT_EQ(volume.size(), 3u);
    EXPECT_EQ(volume[2], (ChoiceEntry{"150%", 150.0, "", ChatAction::Volume}));
}

TEST(PassesSuggestions, CorpusGramsAndLowerCase) {
    // A usable line is an action name, a tab and a phrase. The unknown action, the line without a
    // tab and the blank line are skipped without an error. The carriage return leaves no trace in
    // the phrase, and the last line needs no line end.
    const auto entries = corpus_entries("speed\tMake it FASTER\r\nbogus\tline\nno tab here\n\nvolume\tLouder please");
    EXPECT_EQ(entries, (std::vector<CorpusEntry>{{ChatAction::Speed, normalise_phrase("Make it FASTER")},
                                                 {ChatAction::Volume, normalise_phrase("Louder please")}}));
    // Grams are two, three and four characters long: "abcd" gives 3 + 2 + 1 = 6. They are counted
    // in code points, so "é" is never cut in two, and a single character gives none.
    EXPECT_EQ(phrase_grams("abcd"), (PhraseGrams{"ab", "bc", "cd", "abc", "bcd", "abcd"}));
    EXPECT_EQ(phrase_grams("aéb"), (PhraseGrams{"aé", "éb", "aéb"}));
    EXPECT_TRUE(phrase_grams("a").empty());
    const auto sets = phrase_gram_sets(entries);
    ASSERT_EQ(sets.size(), 2u);
    // Two entries but only one gram set go in, and one result comes out: pairing ends with the
    // shorter of the two.
    const auto sizes = corpus_vectors<std::size_t>(entries, std::span(sets).first(1),
                                                   [](const CorpusEntry&, const PhraseGrams& g) { return g.size(); });
    EXPECT_EQ(sizes, (std::vector<std::size_t>{sets[0].size()}));
    // The full lower case of U+0130 is an i and a combining dot. Only the first code point is
    // kept, so five characters stay five.
    EXPECT_EQ(lower_first_chars(U"AÉ\u0130ß!"), U"aéiß!");
}

TEST(PassesSuggestions, ScoreOrderAndFirstSuggestions) {
    std::vector<ScoredAction> list = scored_action_list(
        {{ChatAction::Volume, 0.5f}, {ChatAction::Speed, 0.5f}, {ChatAction::Split, 0.9f}, {ChatAction::Mute, 0.1f}});
    sort_actions_by_score(list);
    // Speed and Volume tie at 0.5, and Speed comes first although Volume was given first.
    EXPECT_EQ(list, (std::vector<ScoredAction>{{ChatAction::Split, 0.9f},
                                               {ChatAction::Speed, 0.5f},
                                               {ChatAction::Volume, 0.5f},
                                               {ChatAction::Mute, 0.1f}}));
    // NaN compares false with everything, so a plain comparison of scores would break the ordering
    // rules std::sort relies on. The test asks only that the sort ends with all three entries, not
    // where they land.
    std::vector<ScoredAction> with_nan = {
        {ChatAction::Volume, std::nanf("")}, {ChatAction::Split, 0.9f}, {ChatAction::Fillers, std::nanf("")}};
    sort_actions_by_score(with_nan);
    EXPECT_EQ(with_nan.size(), 3u);
    const auto two = std::span(list).first(2);
    // Three suggestions are asked for but two scores are given, so two are made, in score order.
    const auto made = first_suggestions<std::string>(two, 3, "go", [](ChatAction a, std::string_view request) {
        return std::string(chat_action_name(a)) + ":" + std::string(request);
    });
    EXPECT_EQ(made, (std::vector<std::string>{"split:go", "speed:go"}));
}

TEST(PassesSuggestions, VideoMapClipsAndTimeLines) {
    Project p = project();
    p.tracks = {track("text", TrackKind::Text), track("top"), track("main"), track("a", TrackKind::Audio)};
    p.assets["cam"] = asset("cam", AssetKind::Video, "cam.mp4");
    p.assets["pic"] = asset("pic", AssetKind::Image, "pic.png", false);
    put(p, media("b", "top", 2.0, 1.0, std::nullopt, "cam"));
    put(p, media("a", "top", 2.0, 2.0, std::nullopt, "pic"));
    // The asset "gone" is not in the project, so this clip is summed up under the plain name and
    // kind "clip" instead of being left out.
    put(p, media("c", "top", 0.5, 1.0, std::nullopt, "gone"));
    put(p, media("d", "main", 0.0, 9.0, std::nullopt, "cam"));
    put(p, caption("e", "text", 0.0, 1.0, "auto"));
    std::vector<ClipSummary> clips = clip_summaries(p);
    sort_summaries_by_start(clips);
    // Each summary ends at start plus length: 2.0 + 2.0 = 4.0 for the photo. It comes before the
    // video that shares its start, although it was put second. The clip on "main" and the caption
    // are not in the list.
    EXPECT_EQ(clips, (std::vector<ClipSummary>{
                         {"clip", "clip", 0.5, 1.5}, {"pic.png", "photo", 2.0, 4.0}, {"cam.mp4", "video", 2.0, 3.0}}));
    EXPECT_EQ(clip_summary(p, p.clips.at("d")), std::nullopt);

    p.markers = {marker(20.0, "end"), marker(3725.0, "late"), marker(9.99, "before"), marker(10.4, "start")};
    std::vector<TimedLabel> labels = marker_labels(p.markers);
    sort_labels_by_time(labels);
    EXPECT_EQ(labels.front().text, "before");
    // Both ends of the window count, and it is the real time that is compared: 20.0 is in, while
    // 9.99 is out even though it would be shown as 00:10.
    EXPECT_EQ(timed_label_lines(labels, 10.0, 20.0), (std::vector<std::string>{"00:10 start", "00:20 end"}));
    // Times are rounded to the nearest second before they are split, so 59.6 becomes 01:00 and not
    // 00:60. Minutes run on past 59, since there is no hours field. Negative times and NaN show as
    // zero. A huge time stops at the largest 64-bit unsigned number, 18446744073709551615, which
    // is 307445734561825860 minutes and 15 seconds.
    const struct {
        double t;
        const char* text;
    } times[] = {{59.6, "01:00"}, {3725, "62:05"}, {-3, "00:00"},
                 {qnan, "00:00"}, {0.5, "00:01"},  {1e30, "307445734561825860:15"}};
    for (const auto& c : times) EXPECT_EQ(minutes_seconds_text(c.t), c.text) << c.t;
    const std::vector<TimeSpan> pauses = {{20, 25}, {5, 10.5}, {2, 10}, {19.5, 30}};
    // A pause has to overlap the window, not just touch it: the one ending at 10 and the one
    // starting at 20 are out. Those listed keep their full range, so 5 to 10.5 is shown from 00:05
    // although the window starts at 10.
    EXPECT_EQ(pause_range_lines(pauses, 10, 20), (std::vector<std::string>{"00:05-00:11", "00:20-00:30"}));
}

}  // namespace passtest
