#pragma once
// Text helpers of the assistant's request reader: the numbers among the words of a text, the words
// after a verb, cutting request parts at sequence words, short comma lists, the clauses of a
// request, the choices of a step text and the fixed speed and volume choices. Pure functions of the
// caller's texts; any thread.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/function_ref.hpp"
#include "core/phrase.hpp"

namespace core {

// A ready-made choice a keyword reader offers.
struct ChoiceEntry {
    std::string label;
    std::optional<double> value;
    std::string text;
    ChatAction action = ChatAction::Unknown;
    friend bool operator==(const ChoiceEntry&, const ChoiceEntry&) = default;
};

struct ChoiceRow {
    std::string_view label;
    double value = 0.0;
};

// Normalising steps owned by the request reader, handed in by the caller.
using TextNormaliser = base::FunctionRef<std::string(std::string_view)>;

// Trailing "k", "p", "s", "x", "%" removed; then digits and "." only, read as a decimal number.
[[nodiscard]] std::optional<double> number_token_value(std::string_view token);
// The values of the pieces between single blanks that read as numbers, in order.
[[nodiscard]] std::vector<double> numbers_in_text(std::string_view text);
// The words after the first "apply", "start", "use" or "put", less leading "a", "my", "on", "it",
// "the", "from", "this"; empty without a verb.
[[nodiscard]] std::vector<std::string_view> words_after_verb(std::string_view text);
// Each part cut at every occurrence of the separator; each piece trimmed and padded with one blank.
[[nodiscard]] std::vector<std::string> split_parts_on(std::span<const std::string> parts, std::string_view separator);
// The sequence words, in the order they are cut at.
[[nodiscard]] std::span<const std::string_view> sequence_words();
// A clause cut into its parts at the sequence words (see the implementation for the rewrites first).
[[nodiscard]] std::vector<std::string> split_request_parts(std::string_view clause);
// At most 6 comma-separated items, trimmed of white space and of non-alphanumeric ends, 24 characters each.
[[nodiscard]] std::vector<std::string> short_list_items(std::string_view text);
[[nodiscard]] std::string replace_byte(std::string_view text, char from, char to);
// The request cut at ";" and ",", each piece normalised and split into parts.
[[nodiscard]] std::vector<std::string> request_clauses(std::string_view request, TextNormaliser normalise_clause);
// The pieces between ";" trimmed, empty ones dropped.
[[nodiscard]] std::vector<std::string> choice_items(std::string_view text);
// (the trimmed text before the first "|", the choice items after it).
[[nodiscard]] std::pair<std::string, std::vector<std::string>> read_choice_text(std::string_view text);
[[nodiscard]] std::vector<std::string> normalised_phrases(std::span<const std::string_view> phrases,
                                                          TextNormaliser normalise_request_text);
[[nodiscard]] std::vector<ChoiceEntry> choice_entries(std::span<const ChoiceRow> rows, ChatAction action);
// "0.5× (half)", "1.5×", "2×", "3×" for speed; "50%", "100%", "150%" for volume.
[[nodiscard]] std::vector<ChoiceEntry> speed_chips();
[[nodiscard]] std::vector<ChoiceEntry> volume_chips();

}  // namespace core
