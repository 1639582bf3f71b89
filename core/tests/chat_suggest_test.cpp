/*
 * Pins what the chat code does with a step that lacks a detail and with a request that is only
 * loosely worded. The cases go from a single step to free wording: first the question a bare step
 * raises, then the step or question read out of a request's own words, then the phrase corpus and
 * the ranking over it, and last the guesses offered to the user. The ranking cases help explain
 * the guesses, since requests ranked as unknown or help there give no guess here. Expected steps
 * are built by one helper and compared whole, so a stray number or text fails a case too.
 */
#include "core/chat/suggest.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/unicode.hpp"

namespace core {
namespace {

using A = ChatAction;
// With only an action given, this is a step still missing its detail, the state that the follow-up
// cases start from.
ChatStep ss(A a, std::optional<double> v = std::nullopt, std::string s = {}) { return {a, v, std::move(s)}; }

std::vector<std::string> labels(const ChatQuestion& q) {
    std::vector<std::string> out;
    // A free-text question holds no choices, so it gives an empty list instead of failing on the
    // wrong alternative.
    if (const auto* c = std::get_if<ChatChoiceQuestion>(&q))
        for (const ChatChoice& choice : c->choices) out.push_back(choice.label);
    return out;
}

TEST(ChatFollowUp, QuestionsCarryTheirChoices) {
    const auto faster = follow_up_question(ss(A::Speed), "make it faster");
    ASSERT_TRUE(faster);
    EXPECT_EQ(question_text(*faster), "How much faster?");
    EXPECT_EQ(labels(*faster), (std::vector<std::string>{"1.5×", "2×", "3×", "4×"}));
    // A choice carries the finished step, not just its label: "2×" at index 1 is Speed with the
    // value 2.
    EXPECT_EQ(std::get<ChatChoiceQuestion>(*faster).choices[1].step, ss(A::Speed, 2));
    EXPECT_EQ(question_text(*follow_up_question(ss(A::Speed), "make it slower")), "How much slower?");
    EXPECT_EQ(labels(*follow_up_question(ss(A::Speed), "make it slower")).size(), 3u);
    // With both directions in the wording neither wins, so the question stays neutral.
    EXPECT_EQ(question_text(*follow_up_question(ss(A::Speed), "not faster, slower")), "What speed?");
    // A step that already has its number raises no question, whatever the wording.
    EXPECT_FALSE(follow_up_question(ss(A::Speed, 2), "make it faster"));
    // Devanagari words with a nukta match whether typed composed or decomposed.
    EXPECT_EQ(
        question_text(*follow_up_question(ss(A::Speed), "\u0907\u0938\u0947 \u0924\u0947\u095B \u0915\u0930\u094B")),
        "How much faster?");
    EXPECT_EQ(question_text(*follow_up_question(ss(A::Speed), "\u0924\u0947\u091C\u093C")), "How much faster?");
    EXPECT_EQ(question_text(*follow_up_question(ss(A::Volume), "turn it up")), "How loud?");
    EXPECT_EQ(question_text(*follow_up_question(ss(A::Volume), "turn it down a bit")), "How quiet?");
    // Text made only of spaces counts as no text, so the question is still asked.
    const auto say = follow_up_question(ss(A::Text, std::nullopt, "   "), "add text");
    ASSERT_TRUE(say);
    EXPECT_EQ(*say, ChatQuestion(ChatFreeTextQuestion{"What should it say?", A::Text}));
    EXPECT_FALSE(follow_up_question(ss(A::Effect, std::nullopt, " "), "add an effect"));
    const auto look = follow_up_question(ss(A::Look), "make it pop");
    EXPECT_EQ(std::get<ChatChoiceQuestion>(*look).choices.back().step, ss(A::Look, std::nullopt, "black and white"));

    // Split needs no detail, so the first question belongs to Speed at index 1. Look at index 2
    // would raise one as well, but only the first is returned, paired with its step's index.
    const std::vector<ChatStep> steps{ss(A::Split), ss(A::Speed), ss(A::Look)};
    const auto first = first_follow_up_question(steps, "split then faster");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, 1u);
    EXPECT_FALSE(first_follow_up_question({}, "x"));
}

TEST(ChatFollowUp, StepsFromTheRequestsWords) {
    // The result is a variant: a finished step when the words settle the detail, otherwise the
    // question to ask. Comparing with R checks both which of the two came back and its content.
    const auto step = [](A a, const char* request) { return step_from_request(a, request); };
    using R = std::variant<ChatStep, ChatQuestion>;
    EXPECT_EQ(step(A::Look, "make it black and white"), R(ss(A::Look, std::nullopt, "black and white")));
    EXPECT_EQ(question_text(std::get<ChatQuestion>(step(A::Look, "make it pop"))), "Which look?");
    // A number alone is not enough for a volume: 1.5 leads to the question, while 80% and 150 are
    // taken as they stand.
    EXPECT_EQ(question_text(std::get<ChatQuestion>(step(A::Volume, "volume 1.5"))), "What volume?");
    EXPECT_EQ(step(A::Volume, "volume 80%"), R(ss(A::Volume, 80)));
    EXPECT_EQ(step(A::Volume, "set volume to 150"), R(ss(A::Volume, 150)));
    EXPECT_EQ(step(A::Export, "export in 1080"), R(ss(A::Export, std::nullopt, "1080")));
    // 30 is not taken as an export size, yet the result is a plain export step and not a question.
    EXPECT_EQ(step(A::Export, "export at 30"), R(ss(A::Export)));
    EXPECT_EQ(step(A::Export, "export 4K"), R(ss(A::Export, std::nullopt, "4k")));
    // With no length said, a freeze gets the value 2.
    EXPECT_EQ(step(A::Freeze, "freeze the frame"), R(ss(A::Freeze, 2)));
    EXPECT_EQ(question_text(std::get<ChatQuestion>(step(A::Narrate, "read this out loud"))),
              "What should the voice say?");
    EXPECT_EQ(step(A::Text, "add a title that says Welcome home"), R(ss(A::Text, std::nullopt, "Welcome home")));
    EXPECT_EQ(step(A::Format, "make it tall"), R(ss(A::Format, std::nullopt, "9:16")));
    EXPECT_EQ(step(A::Captions, "add hindi captions"), R(ss(A::Captions, std::nullopt, "hi")));
    // The same words gave a question above; this call returns the bare step instead, so a guess
    // can be made without asking.
    EXPECT_EQ(step_for_suggestion(A::Look, "make it pop"), ss(A::Look));
}

TEST(ChatPhraseCorpus, StoredTextHasTheLineForm) {
    const std::string_view corpus = chat_phrase_corpus();
    ASSERT_FALSE(corpus.empty());
    EXPECT_TRUE(corpus.ends_with('\n'));
    EXPECT_TRUE(base::is_valid_utf8(corpus));
    std::set<std::string> actions;
    std::size_t start = 0, lines = 0;
    while (start < corpus.size()) {
        const auto end = corpus.find('\n', start);
        const std::string_view line = corpus.substr(start, end - start);
        ++lines;
        // Each line is an action name, a tab and a phrase. The assert ends the test on a missing
        // tab, because the checks below cut the line at that position.
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string_view::npos) << line;
        EXPECT_TRUE(chat_action_from_name(line.substr(0, tab))) << line;
        EXPECT_EQ(base::to_lower(line), line);
        EXPECT_FALSE(base::trim_white_space(line.substr(tab + 1)).empty()) << line;
        actions.emplace(line.substr(0, tab));
        start = end + 1;
    }
    // The same 70 is the length of a ranking below, so an action added to or removed from the
    // corpus changes both numbers.
    EXPECT_EQ(actions.size(), 70u);
    EXPECT_FALSE(actions.contains("animate"));
    EXPECT_TRUE(actions.contains("unknown"));
    EXPECT_GT(lines, 300u);
}

TEST(ChatPhraseCorpus, FeaturesAndRanking) {
    const PhraseCounts ab = phrase_features("ab");
    // The counts fit "ab" padded with two spaces on each side: the pair of spaces occurs at the
    // start and at the end, hence 2. The whole word is counted under a "W:" prefix, which keeps it
    // apart from the 2-gram "ab".
    EXPECT_EQ(ab.at("  "), 2u);
    EXPECT_EQ(ab.at(" a"), 1u);
    EXPECT_EQ(ab.at("  ab"), 1u);
    EXPECT_EQ(ab.at("W:ab"), 2u);
    EXPECT_EQ(ab.size(), 4u + 4u + 3u + 1u);  // 2-grams "  " twice, so four distinct; 3-grams; 4-grams; the word

    const auto ranked = rank_actions("add a glitch effect");
    ASSERT_EQ(ranked.size(), 70u);
    EXPECT_EQ(ranked.front().action, A::Effect);
    EXPECT_NEAR(ranked.front().score, 1.0f, 1e-4f);
    EXPECT_EQ(rank_actions("order pizza").front().action, A::Unknown);
    EXPECT_EQ(rank_actions("how do i export").front().action, A::Help);
    for (std::size_t i = 1; i < ranked.size(); ++i) {
        EXPECT_GE(ranked[i - 1].score, ranked[i].score);
        // Equal scores are ordered by action name, which keeps the ranking the same from run to
        // run.
        if (ranked[i - 1].score == ranked[i].score) {
            EXPECT_LT(chat_action_name(ranked[i - 1].action), chat_action_name(ranked[i].action));
        }
    }
    // The index is built once under a guard: racing first callers all see the same ranking.
    std::vector<std::vector<ScoredAction>> seen(4);
    std::vector<std::jthread> threads;
    // Each thread writes its own element, and seen was sized beforehand, so the captured
    // references stay valid.
    for (auto& out : seen) threads.emplace_back([&out] { out = rank_actions("mute the audio"); });
    // Destroying the jthreads joins them, so every result is written before the comparison reads
    // it.
    threads.clear();
    for (const auto& r : seen) EXPECT_EQ(r, seen.front());
}

TEST(ChatSuggest, GuessesForRequestsWithoutSteps) {
    EXPECT_TRUE(chat_suggest("").empty());
    EXPECT_TRUE(chat_suggest("   ").empty());
    // A refusal gives no guess, whether the negative word comes first, as here, or last in Hindi,
    // as in the next case.
    EXPECT_TRUE(chat_suggest("don't add a glitch effect").empty());
    EXPECT_TRUE(chat_suggest("glitch effect \u0928\u0939\u0940\u0902").empty());
    EXPECT_TRUE(chat_suggest("order pizza").empty());
    EXPECT_TRUE(chat_suggest("how do i export").empty());
    EXPECT_TRUE(chat_suggest("zzqx vvkw").empty());  // nothing close enough to any phrase

    // Several close actions: exactly three guesses, best first.
    const auto fade = chat_suggest("fade");
    ASSERT_EQ(fade.size(), 3u);
    EXPECT_EQ(fade[0].steps, std::vector<ChatStep>{ss(A::FadeIn)});
    EXPECT_EQ(fade[1].steps, std::vector<ChatStep>{ss(A::FadeOut)});

    const auto one = chat_suggest("put a glitchy effect on it");
    ASSERT_FALSE(one.empty());
    EXPECT_LE(one.size(), 3u);
    EXPECT_EQ(one.front().steps.front().a, A::Effect);
    EXPECT_EQ(one.front().label, chat_step_plan_text(one.front().steps.front()));

    // Parts joined in one request become a single suggestion with its steps in the order said, not
    // one suggestion per part.
    const auto sequence = chat_suggest("make it black and white and then add background music");
    ASSERT_EQ(sequence.size(), 1u);
    ASSERT_EQ(sequence.front().steps.size(), 2u);
    EXPECT_EQ(sequence.front().steps[0], ss(A::Look, std::nullopt, "black and white"));
    EXPECT_EQ(sequence.front().steps[1].a, A::Music);
    EXPECT_NE(sequence.front().label.find(", then "), std::string::npos);

    // Five parts are said but the suggestion holds four steps, the cap on a sequence.
    const auto five = chat_suggest("mute the audio then fade in then fade out then add captions then export the video");
    ASSERT_EQ(five.size(), 1u);
    EXPECT_EQ(five.front().steps.size(), 4u);
    // A step repeated in the sequence is kept once.
    EXPECT_EQ(chat_suggest("mute the audio and mute the audio").front().steps.size(), 1u);
    // One part that matches no action drops the whole sequence, so the user is not offered half of
    // what was asked.
    EXPECT_TRUE(chat_suggest("mute the audio and then order pizza").empty());
}

}  // namespace
}  // namespace core
