// Chapter tokens, the assistant's folding, weights, suggestions, plan texts, pieces and answer choices, the
// sure fillers, and the motion helpers (out-preset names, summed curves, the first keyed property).

#include <gtest/gtest.h>

#include <cmath>

#include "core/motion/presets.hpp"
#include "core/ops/chapter_words.hpp"
#include "core/ops/motion_utils.hpp"
#include "core/ops/phrase_match.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

// Tokens are checked by index against the word list, so the two must stay in step. A word without
// a stem still gets a token: its key is filled and its stem is left empty.
TEST(OpsChapterWords, TokensKeysAndStems) {
    const std::vector<std::string> words{"It", "this", "Camera", "2024", "2024s", "का", "don’t", "don't", "Watches"};
    const std::vector<ChapterToken> tokens = chapter_tokens(words);
    // A fatal check, because the lines below index up to 8 and would read past the end of a
    // shorter result.
    ASSERT_EQ(tokens.size(), words.size());
    const std::optional<std::string> none;
    EXPECT_EQ(tokens[0].key, "it");
    EXPECT_EQ(tokens[0].stem, none);
    EXPECT_EQ(tokens[1].stem, none);  // a stop word
    EXPECT_EQ(tokens[2].display, "Camera");
    EXPECT_EQ(tokens[2].stem, std::optional<std::string>("camera"));
    EXPECT_EQ(tokens[3].stem, none);
    // The digits-only test looks at the key before the ending is cut. "2024" has no stem, while
    // "2024s" passes because of its letter and only then becomes "2024".
    EXPECT_EQ(tokens[4].stem, std::optional<std::string>("2024"));  // the plural s goes
    EXPECT_EQ(tokens[5].stem, none);                                // two characters, but a Hindi stop word
    EXPECT_EQ(tokens[6].key, "don’t");
    EXPECT_TRUE(tokens[6].stem.has_value());  // the typographic apostrophe is not the table's
    EXPECT_EQ(tokens[7].stem, none);
    EXPECT_EQ(tokens[8].stem, std::optional<std::string>("watch"));
    EXPECT_TRUE(chapter_tokens({}).empty());
}

TEST(OpsPhraseMatch, FoldingWeightsAndScores) {
    struct Case {
        std::string in, out;
    };
    // In order: the nasal dot is dropped, a nukta letter becomes its base letter, Devanagari
    // digits become ASCII ones, é is split but keeps its accent, a zero-width joiner vanishes, and
    // ASCII passes through with its capitals.
    const Case cases[] = {
        {"नहीं", "नही"},        {"\u095B", "\u091C"}, {"२०२४", "2024"},
        {"\u00E9", "e\u0301"}, {"a\u200Db", "ab"},   {"plain ASCII", "plain ASCII"},
    };
    for (const Case& c : cases) {
        // The buffer starts with text in it to show that folding appends and leaves what the
        // caller already had.
        std::string out = "pre:";
        fold_decomposed_chars(c.in, out);
        EXPECT_EQ(out, "pre:" + c.out) << c.in;
    }

    // The old weight of 9 must be overwritten, not kept or added to.
    PhraseWeights w{{"common", 9.0f}};
    // The results fit ln((10 + 1) / (count + 1)): a phrase counted 10 times gives ln(11 / 11) = 0,
    // one counted once gives ln(11 / 2) = ln 5.5.
    phrase_idf_weights({{"common", 10}, {"rare", 1}}, 10.0f, w);
    EXPECT_EQ(w.at("common"), 0.0f);
    EXPECT_EQ(w.at("rare"), std::log(5.5f));

    const float disjoint = sparse_dot({{"a", 1.0f}}, {{"b", 1.0f}});
    EXPECT_EQ(disjoint, 0.0f);
    // The sum starts at -0.0f. Since -0.0f == 0.0f, the equality check above cannot see the sign,
    // so the bit itself is tested.
    EXPECT_TRUE(std::signbit(disjoint));
    EXPECT_TRUE(std::signbit(sparse_dot({}, {})));
    // Single precision throughout: 0.1f x 0.1f summed in float, not double.
    const float dot = sparse_dot({{"a", 0.1f}, {"b", 0.3f}}, {{"a", 0.1f}, {"b", 0.7f}});
    // The expected value repeats the same start and the same order of additions, so exact equality
    // holds. Another order could round differently.
    EXPECT_EQ(dot, -0.0f + 0.1f * 0.1f + 0.3f * 0.7f);
}

TEST(OpsPhraseMatch, SuggestionsPlansAndPieces) {
    // Steps with text get a capital outside ASCII in front, so the lower-casing of later plans is
    // tried on a letter of two bytes.
    const StepPlanText plan = [](const ChatStep& s) {
        return std::string(s.s.empty() ? "" : "Ärger ") + std::string(chat_action_name(s.a));
    };
    const std::vector<ChatStep> steps{{ChatAction::Split, std::nullopt, "x"},
                                      {ChatAction::Mute, std::nullopt, "y"},
                                      {ChatAction::Mute, std::nullopt, ""}};
    // Only the first plan keeps its capital. From the second on the first letter is lowered, so
    // "Ärger mute" becomes "ärger mute".
    EXPECT_EQ(plan_texts_for_sequence(steps, plan), (std::vector<std::string>{"Ärger split", "ärger mute", "mute"}));
    EXPECT_EQ(plan_texts_for_sequence(std::span(steps).first(1), plan), (std::vector<std::string>{"Ärger split"}));

    // The second piece holds a no-break space, a space and a tab, and all of them count as blank.
    // One helper returns the surviving piece untouched, the other strips its ends.
    const std::vector<std::string> pieces{" cut here ", "\u00A0 \t", ""};
    EXPECT_EQ(keep_non_blank_pieces(pieces), (std::vector<std::string>{" cut here "}));
    EXPECT_EQ(trim_non_blank_pieces(pieces), (std::vector<std::string>{"cut here"}));
}

TEST(OpsPhraseMatch, AnswerChoices) {
    std::vector<ChatChoice> effects;
    choices_from_names("Which effect?", effects);
    ASSERT_EQ(effects.size(), 6u);
    EXPECT_EQ(effects[2].label, "camera shake");
    // The label is for reading and the step for running: the label shows a space where the step's
    // text has the hyphen.
    EXPECT_EQ(effects[2].step, (ChatStep{ChatAction::Effect, std::nullopt, "camera-shake"}));

    std::vector<ChatChoice> looks;
    choices_from_labelled_values("Which look?", looks);
    ASSERT_EQ(looks.size(), 4u);
    EXPECT_EQ(looks[3].label, "Black and white");
    EXPECT_EQ(looks[3].step, (ChatStep{ChatAction::Look, std::nullopt, "black and white"}));

    // Choices are appended. The entry already there stays at index 0, so three new ones make four,
    // and index 2 is the second new choice.
    std::vector<ChatChoice> slower{{"kept", {}}};
    choices_from_numbers("How much slower?", slower);
    ASSERT_EQ(slower.size(), 4u);
    EXPECT_EQ(slower[0].label, "kept");
    EXPECT_EQ(slower[2].label, "0.5× (half)");
    // For number questions the value sits in the numeric field and the text stays empty, the
    // reverse of the name choices above.
    EXPECT_EQ(slower[2].step, (ChatStep{ChatAction::Speed, 0.5, ""}));

    std::vector<ChatChoice> quiet;
    choices_from_numbers("How quiet?", quiet);
    EXPECT_EQ(quiet.back().step, (ChatStep{ChatAction::Volume, 25.0, ""}));
    // Each helper is given a question that belongs to the other and must add nothing, so both can
    // be called in turn on the same list.
    std::vector<ChatChoice> other;
    choices_from_numbers("Which effect?", other);
    choices_from_names("What speed?", other);
    EXPECT_TRUE(other.empty());
}

TEST(OpsPhraseMatch, SureFillers) {
    std::vector<TimelineWord> words(5);
    // The starts are 0, 1.5, 3, 4.5 and 6 s, so a hit on word 3 must be marked at 4.5.
    for (std::size_t i = 0; i < words.size(); ++i) words[i].start = static_cast<double>(i) * 1.5;
    const std::vector<FillerHit> hits{{"um", 3, 3, false}, {"you know", 1, 2, true}, {"uh", 0, 0, false}};
    const auto marks = footage_sure_fillers(hits, words);
    // The hit flagged true is left out. The others keep the order of the hits, not of time: 4.5
    // comes before 0.0.
    EXPECT_EQ(marks, (std::vector<std::pair<double, std::string>>{{4.5, "um"}, {0.0, "uh"}}));
    EXPECT_TRUE(footage_sure_fillers({}, words).empty());
}

TEST(OpsMotionUtils, OutPresetNames) {
    EXPECT_EQ(MotionOutPreset::from_name("fade-out"), 1);
    EXPECT_EQ(MotionOutPreset::from_name("grow-out"), 10);
    EXPECT_EQ(MotionOutPreset::from_name("none"), 0);
    // A name must match whole and in the same case. Every other text here falls back to custom.
    for (const char* bad : {"Fade-out", "fade-out ", "slide-out", "pop", ""}) {
        EXPECT_EQ(MotionOutPreset::from_name(bad), MotionOutPreset::custom) << bad;
    }
}

TEST(OpsMotionUtils, FirstKeyedProperty) {
    MediaClip clip = media("c", "v", 0, 2);
    clip.keyframes =
        KeyframesMap{{"x", {Keyframe{0.5, 0.2, {}}}}, {"y", {Keyframe{1.0, 0.4, {}}, Keyframe{0.2, 0.1, {}}}}};
    const std::string_view candidates[] = {"x", "y"};
    const std::string_view p[] = {"x"};
    const std::string_view r[] = {"x", "y"};
    std::size_t next = 0;
    // "x" is in the second list but not in the third, so it is passed over and "y" is returned.
    // The call also moves `next` on, which lets the following call resume after "y".
    const auto found = first_keyed_property(candidates, p, {}, r, clip, next);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, "y");
    EXPECT_EQ(found->second.front().t, 0.2);                               // sorted by time
    EXPECT_FALSE(first_keyed_property(candidates, p, {}, r, clip, next));  // lazily goes on: nothing left

    std::size_t again = 0;
    // With "x" in the third list as well, the same candidate is accepted, so the search ends at
    // the first one.
    const auto with_q = first_keyed_property(candidates, p, p, r, clip, again);
    ASSERT_TRUE(with_q);
    EXPECT_EQ(with_q->first, "x");
    clip.keyframes.reset();
    // The cursor goes back to 0 so that the empty result comes from the clip having no keyframes,
    // not from a search already used up.
    again = 0;
    EXPECT_FALSE(first_keyed_property(candidates, p, p, r, clip, again));
}
