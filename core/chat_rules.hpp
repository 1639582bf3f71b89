#pragma once
// The rule parser of typed requests: fixed English words and phrases turned into one to six steps
// without any language model, the clause splitting and the per-clause dispatcher, the readers of
// numbers, times and speeds in a clause, the synonym tables of effect, movement, transition and ramp
// names, and the grounding filter that keeps only the steps the typed words support.
//
// Everything here is a pure function of its arguments and the constant tables; any thread.
// "Not understood" is an absent result, never an error.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/chat.hpp"

namespace core {

// ---------------------------------------------------------------------------------------------
// Rule parser.

// One to six steps for the whole request, or none: never a partial list.
[[nodiscard]] std::optional<std::vector<ChatStep>> chat_rule_parse(std::string_view request);
// The clauses of a request as the rule parser reads them, one step each: the prepared pieces between
// commas and semicolons cut at the joiners, or the whole request when it quotes a text.
[[nodiscard]] std::vector<std::string> request_clauses(std::string_view request);
// The clauses of one prepared piece of a request, each framed by one blank at each end.
[[nodiscard]] std::vector<std::string> split_clauses(std::string_view piece);
// The request without a first piece that only takes back the last answer or begins this one ("no, mute the
// music", "no wait, the second clip", "ok, mute it"): what follows it is the request.
[[nodiscard]] std::string_view without_correction_first(std::string_view request);
// At most one step for one prepared clause; the raw request supplies quoted texts.
[[nodiscard]] std::optional<ChatStep> dispatch_clause(std::string_view clause, std::string_view request);
// The text with each count said in words before a unit of time ("forty five seconds") in digits.
[[nodiscard]] std::string with_counts_as_numbers(const std::string& text);
// Whether a share's name is said in the clause with a count before it ("three quarter speed", "3 quarter"): then the
// share alone is not what was said.
[[nodiscard]] bool share_said_with_a_count(std::string_view clause);
// The text with each time written with its unit joined on ("12s", "2min", "0:20") as its number and unit.
[[nodiscard]] std::string with_units_apart(const std::string& text);
// The prepared clause in the words the readers know: other words for a thing or an action ("subs",
// "nuke this clip") put as those words, so the grounding reads a step's words as the reading does.
[[nodiscard]] std::string in_plain_words(std::string_view clause);
// The chain of phrase recognisers the dispatcher tries between its own rules.
[[nodiscard]] std::optional<ChatStep> recognise_clause(std::string_view clause, bool removing);

// ---------------------------------------------------------------------------------------------
// Numbers, times and speed in a clause.

// The value of every number word of the text (cut at single blanks), in text order.
[[nodiscard]] std::vector<double> numbers_in(std::string_view text);
// A share said in words after "by" ("by half", "by a quarter"), in percent.
[[nodiscard]] std::optional<double> share_said(std::string_view clause);
// A number of seconds said in words: halves and pairs ("half a second", "one and a half", "a couple of"), then
// one to ten, fifteen and twenty.
[[nodiscard]] std::optional<double> spelled_number_value(std::string_view clause);
// A fade_in or fade_out step, with its length in seconds when the clause gives one.
[[nodiscard]] ChatStep fade_step(ChatAction action, std::string_view clause);
// A speed factor above 0 and at most 16 ("2x", "twice as fast", "slow motion").
[[nodiscard]] std::optional<double> speed_factor(std::string_view clause);
// Whether the clause speaks of a stretch of time ("at 5 seconds", "the last 3 seconds").
[[nodiscard]] bool mentions_time_span(std::string_view clause);
// A cut_range or keep_range step in seconds ("cut the first 10 seconds", "keep 10-20 seconds").
[[nodiscard]] std::optional<ChatStep> read_range_clause(std::string_view clause);

// ---------------------------------------------------------------------------------------------
// Names and synonyms.

struct PhraseSynonym {
    std::string_view phrase;
    std::string_view name;
};
[[nodiscard]] std::span<const PhraseSynonym> effect_synonyms() noexcept;
// The effect whose name a word of the clause says as its adjective ("glitchy", "sparkly", "ghostly"); none else.
[[nodiscard]] std::optional<std::string> effect_said_as_adjective(std::string_view clause);
[[nodiscard]] std::span<const PhraseSynonym> movement_synonyms() noexcept;
[[nodiscard]] std::span<const PhraseSynonym> transition_synonyms() noexcept;
[[nodiscard]] std::span<const PhraseSynonym> ramp_synonyms() noexcept;

// The name whose phrase (a name with "-" read as a blank, or a synonym's phrase) the prepared text
// holds, the longest phrase winning and the earlier candidate on equal length; names come first.
[[nodiscard]] std::optional<std::string> best_phrase_match(std::string_view prepared,
                                                           std::span<const std::string_view> names,
                                                           std::span<const PhraseSynonym> synonyms);
// Whether the text (raw or prepared) speaks of every cut or clip ("between the clips", "everywhere").
[[nodiscard]] bool mentions_every_cut(std::string_view text);

[[nodiscard]] std::span<const PhraseSynonym> shape_synonyms() noexcept;

// Whether a prepared clause speaks of a `set` setting, a text animation label or a text style, by
// its name or by the everyday words people use for it ("brighter", "all caps").
[[nodiscard]] bool mentions_setting(std::string_view clause, std::string_view setting);
[[nodiscard]] bool mentions_animation(std::string_view clause, std::string_view label);
[[nodiscard]] bool mentions_text_style(std::string_view clause, std::string_view style);
// The colour's name or its second word ("gray", "golden", "turquoise").
[[nodiscard]] bool has_colour_word(std::string_view clause, std::string_view colour);

// ---------------------------------------------------------------------------------------------
// Grounding.

// The steps the typed request supports, in their order and unchanged; `limit` (the project's length
// in seconds) switches the range check of cut and keep steps on.
[[nodiscard]] std::vector<ChatStep> ground_steps(std::string_view request, std::vector<ChatStep> steps,
                                                 std::optional<double> limit);
// ground_steps without a limit: the rule parser's steps, and a model's steps sent without the map.
[[nodiscard]] std::vector<ChatStep> ground_rule_steps(std::string_view request, std::vector<ChatStep> steps);

}  // namespace core
