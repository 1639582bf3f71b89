#pragma once
// Pieces of the assistant's suggestion matcher and clarifying questions: folding a request to its matching
// form, word weights and the similarity of two weighted word sets (single precision, as the corpus index
// computes them), suggestions from ranked actions, plan texts of a step sequence, blank pieces of a split
// request, the answer choices of the clarifying questions, and the sure fillers of the footage summary.
// The order of scored actions and of footage clip entries live in core/passes/suggestions.hpp.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/passes/suggestions.hpp"
#include "core/ops/transcript.hpp"
#include "core/phrase.hpp"

namespace core {

// One step of an assistant plan: the action, its number (none for null) and its text.
struct ChatStep {
    ChatAction a = ChatAction::Unknown;
    std::optional<double> v;
    std::string s;
    friend bool operator==(const ChatStep&, const ChatStep&) = default;
};

struct ChatSuggestion {
    std::string label;
    std::vector<ChatStep> steps;
    friend bool operator==(const ChatSuggestion&, const ChatSuggestion&) = default;
};

struct ChatChoice {
    std::string label;
    ChatStep step;
    friend bool operator==(const ChatChoice&, const ChatChoice&) = default;
};

// The rule parser's step for an action and a request, and the one-line plan text of a step; both belong to
// the assistant command language, which hands them in.
using StepForAction = std::function<ChatStep(ChatAction, std::string_view)>;
using StepPlanText = std::function<std::string(const ChatStep&)>;

using DocumentFrequencies = std::unordered_map<std::string, std::uint32_t>;

// Appends the canonical decomposition of `input` with Devanagari candrabindu, anusvara and nukta and the
// zero-width (non-)joiners dropped and Devanagari digits made ASCII.
void fold_decomposed_chars(std::string_view input, std::string& output);
// weight(w) = ln((N + 1) / (df + 1)) in single precision, for every word of the frequencies.
void phrase_idf_weights(const DocumentFrequencies& frequencies, float phrase_count, PhraseWeights& weights);
// Sum over the words of `a` of a(w) x b(w), in single precision from -0.0.
[[nodiscard]] float sparse_dot(const PhraseWeights& a, const PhraseWeights& b);

// The plan text of each step, every text after the first with a lower-case first character.
[[nodiscard]] std::vector<std::string> plan_texts_for_sequence(std::span<const ChatStep> steps,
                                                               const StepPlanText& plan_text);
// The pieces that are not blank, as they are.
[[nodiscard]] std::vector<std::string> keep_non_blank_pieces(std::span<const std::string> pieces);
// The pieces trimmed of white space, empty ones dropped.
[[nodiscard]] std::vector<std::string> trim_non_blank_pieces(std::span<const std::string> pieces);

// Answer choices of the clarifying questions ("Which effect?", "What speed?", ...), appended to `out`; a
// question that the builder does not serve appends nothing.
void choices_from_names(std::string_view question, std::vector<ChatChoice>& out);
void choices_from_labelled_values(std::string_view question, std::vector<ChatChoice>& out);
void choices_from_numbers(std::string_view question, std::vector<ChatChoice>& out);

// (timeline start of the first word, text) of each hit that is not optional, in hit order.
[[nodiscard]] std::vector<std::pair<double, std::string>> footage_sure_fillers(std::span<const FillerHit> hits,
                                                                               std::span<const TimelineWord> words);

}  // namespace core
