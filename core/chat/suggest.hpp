#pragma once
// What the assistant offers when a step or a request is not complete: the follow-up question for a
// step that lacks its value, the single step of an action built from a request's own words, the
// ranking of actions by likeness to an example phrase corpus, and the "Did you mean:" guesses for a
// request that gave no steps.
//
// Pure functions of their arguments and the constant tables; the phrase index is built once, on
// first use, and then shared read-only by every thread.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/chat.hpp"
#include "core/passes/suggestions.hpp"

namespace core {

struct ChatChoiceQuestion {
    std::string question;
    std::vector<ChatChoice> choices;
    friend bool operator==(const ChatChoiceQuestion&, const ChatChoiceQuestion&) = default;
};
struct ChatFreeTextQuestion {
    std::string question;
    ChatAction action = ChatAction::Text;
    friend bool operator==(const ChatFreeTextQuestion&, const ChatFreeTextQuestion&) = default;
};
using ChatQuestion = std::variant<ChatChoiceQuestion, ChatFreeTextQuestion>;
[[nodiscard]] std::string_view question_text(const ChatQuestion& question);

// The question to ask before carrying out a step that lacks what it needs; none when it is complete.
[[nodiscard]] std::optional<ChatQuestion> follow_up_question(const ChatStep& step, std::string_view request);
// The first step of the list that needs a question, with its position.
[[nodiscard]] std::optional<std::pair<std::size_t, ChatQuestion>> first_follow_up_question(
    std::span<const ChatStep> steps, std::string_view request);
// The step of the action read from the request's words, or the question it still needs.
[[nodiscard]] std::variant<ChatStep, ChatQuestion> step_from_request(ChatAction action, std::string_view request);
// The words a text or narration step should carry, as the person wrote them.
[[nodiscard]] std::optional<std::string> spoken_text_from_request(std::string_view request,
                                                                  std::span<const std::string_view> markers);
// step_from_request, with the bare action where a question would be asked.
[[nodiscard]] ChatStep step_for_suggestion(ChatAction action, std::string_view request);

// The example phrases, "action TAB phrase" per line.
[[nodiscard]] std::string_view chat_phrase_corpus() noexcept;
// Character 2- to 4-grams of the key padded by two blanks, and "W:" word features counted twice.
[[nodiscard]] PhraseCounts phrase_features(std::string_view key);
// Every action of the corpus with the likeness of its closest phrase, best first, ties by name.
[[nodiscard]] std::vector<ScoredAction> rank_actions(std::string_view text);

// At most three guesses for a request without steps (one, of up to four steps, for a sequence).
[[nodiscard]] std::vector<ChatSuggestion> chat_suggest(std::string_view request);

}  // namespace core
