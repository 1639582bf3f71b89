#pragma once
// The assistant's step language: the fixed tables every reader and writer of steps shares (action
// names, name lists, text colours, the `set` settings table), the one reader of steps written as JSON
// with its per-action checks, the value forms steps carry in their text (times, ranges, animate
// texts), the control API's verdict on a step list, the one-sentence plan text of a step, the
// language-model prompt with its grammar, the request to the person's own assistant server, and the
// text preparation and word tests of the phrase recognisers.
//
// Everything here is a pure function of its arguments and the constant tables; any thread.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json.hpp"
#include "core/ops/phrase_match.hpp"
#include "core/phrase.hpp"

namespace core {

// ---------------------------------------------------------------------------------------------
// Tables.

// The fixed name lists, each in the order the grammar, the server request and the control API use.
enum class ChatList : std::uint8_t {
    Ramps,
    Transitions,
    Effects,
    Movements,
    Removable,
    Selectors,
    ZoomAreas,
    Shapes,
    TrackActions,
    TrackKinds,
    TextStyles,
    TextAnimations,
    Fits,
    TextColours
};
[[nodiscard]] std::span<const std::string_view> chat_list(ChatList list) noexcept;
// Whether the text is one of the list's names, byte for byte.
[[nodiscard]] bool is_one_of(ChatList list, std::string_view text) noexcept;

struct TextColour {
    std::string_view name;
    std::string_view hex;
};
[[nodiscard]] std::span<const TextColour> text_colours() noexcept;
// "#ef4444" for "red"; none for anything but an exact colour name.
[[nodiscard]] std::optional<std::string_view> text_colour_hex(std::string_view name) noexcept;

struct SetSettingSpec {
    std::string_view name;
    double min = 0.0;
    double max = 0.0;
    std::string_view meaning;  // what the number measures; also the unit the server is told
};
[[nodiscard]] std::span<const SetSettingSpec> set_settings() noexcept;
[[nodiscard]] const SetSettingSpec* find_set_setting(std::string_view name) noexcept;
struct SettingRange {
    double min = 0.0;
    double max = 0.0;
    friend bool operator==(const SettingRange&, const SettingRange&) = default;
};
[[nodiscard]] std::optional<SettingRange> set_setting_range(std::string_view name) noexcept;

// The 71 action names in number order.
[[nodiscard]] std::vector<std::string> chat_action_names();

// ---------------------------------------------------------------------------------------------
// Steps written as JSON, and the value forms of a step's text.

// The steps of a model's, server's or caller's answer: the piece from its first "{" to its last "}"
// as one JSON object whose "steps" array holds at least one step; none when any step is not valid,
// so that no request is carried out in part.
[[nodiscard]] std::optional<std::vector<ChatStep>> chat_parse_steps(std::string_view text);

// Seconds from "90", "90s", "1:30" or "1:30s" (the chapter list reads its own times with
// parse_time_text, which takes hours too).
[[nodiscard]] std::optional<double> parse_step_time_text(std::string_view text);

struct RangeSpan {
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const RangeSpan&, const RangeSpan&) = default;
};
struct RangeLast {
    double seconds = 0.0;
    friend bool operator==(const RangeLast&, const RangeLast&) = default;
};
struct RangeInvalid {
    friend bool operator==(const RangeInvalid&, const RangeInvalid&) = default;
};
// "5-10", "0:20-0:45" or "last 5".
using ChatRange = std::variant<RangeInvalid, RangeSpan, RangeLast>;
[[nodiscard]] ChatRange parse_range_text(std::string_view text);

struct AnimateSpec {
    std::string_view property;  // size, opacity or rotation (a view into the checked text)
    double from = 0.0;
    double to = 0.0;
    friend bool operator==(const AnimateSpec&, const AnimateSpec&) = default;
};
// "size|100|150": the property, then two different values inside its `set` range.
[[nodiscard]] std::optional<AnimateSpec> check_animate_spec(std::string_view text);

// The text of a volume, speed or fade step whose number is a change of the clip's value as it is when
// the step runs (percent of it, or times it), not a value of its own: what a direction said in a request
// ("louder", "a bit slower") means. A `set` step says it after the setting's name ("exposure relative"),
// its number then added to the setting's value.
inline constexpr std::string_view relative_step_text = "relative";
[[nodiscard]] inline bool is_relative_step(const ChatStep& step) noexcept {
    if (step.a == ChatAction::Set) return step.s.ends_with(std::string(" ") + std::string(relative_step_text));
    return (step.a == ChatAction::Volume || step.a == ChatAction::Speed || step.a == ChatAction::FadeIn ||
            step.a == ChatAction::FadeOut) &&
           step.s == relative_step_text;
}
// The setting a `set` step names, without the word that makes it a change.
[[nodiscard]] inline std::string_view set_step_setting(const ChatStep& step) noexcept {
    const std::string_view s = step.s;
    return is_relative_step(step) ? s.substr(0, s.size() - relative_step_text.size() - 1) : s;
}

// Whether one step passes its action's check.
[[nodiscard]] bool chat_step_valid(const ChatStep& step);

struct AgentNoApproval {
    friend bool operator==(const AgentNoApproval&, const AgentNoApproval&) = default;
};
struct AgentNeedsApproval {
    friend bool operator==(const AgentNeedsApproval&, const AgentNeedsApproval&) = default;
};
struct AgentRefused {
    std::string message;
    friend bool operator==(const AgentRefused&, const AgentRefused&) = default;
};
using AgentStepsCheck = std::variant<AgentNoApproval, AgentNeedsApproval, AgentRefused>;
// The control API's verdict: refused, may run at once, or waits for the person's approval.
[[nodiscard]] AgentStepsCheck check_agent_steps(std::span<const ChatStep> steps);

// A number word such as "2x", "1080p", "50%" or "2.5x" (number_token_value); the first such piece of
// a text cut at single blanks.
[[nodiscard]] std::optional<double> number_word_value(std::string_view piece);
[[nodiscard]] std::optional<double> first_number(std::string_view text);
// The words after the trigger phrase found first (a later phrase starting inside it may stretch
// it), trimmed of blanks and quotes, without leading "that ", at most 80 characters.
[[nodiscard]] std::string text_after_phrase(std::string_view text, std::span<const std::string_view> phrases);

// ---------------------------------------------------------------------------------------------
// Plan texts.

// One short English sentence saying what the step will do; never empty.
[[nodiscard]] std::string chat_step_plan_text(const ChatStep& step);
// Whole numbers without a decimal point, others as the shortest text that reads back the same.
[[nodiscard]] std::string format_step_number(double x);
[[nodiscard]] std::string dashes_to_spaces(std::string_view text);
// "the last 5 seconds", "the first 10 seconds", "5 to 12.5 seconds"; none for a range that does not read.
[[nodiscard]] std::optional<std::string> describe_range(std::string_view text);
struct InfographicSpec {
    std::string layout;
    std::vector<std::string> items;
    friend bool operator==(const InfographicSpec&, const InfographicSpec&) = default;
};
// "layout|a;b;c".
[[nodiscard]] InfographicSpec parse_infographic_text(std::string_view text);

// ---------------------------------------------------------------------------------------------
// The language-model request and the server request.

// "action: description" for each action, in the order the prompt lists them.
[[nodiscard]] std::vector<std::string> chat_prompt_action_lines();
// The instruction text of the writer request (88 lines).
[[nodiscard]] const std::string& chat_model_instructions();
// The GBNF grammar that lets the model write nothing but a steps object of one to six steps.
[[nodiscard]] const std::string& chat_steps_grammar();
// The writer request: system, user (trimmed, first 400 characters), max_tokens 200, greedy, grammar.
[[nodiscard]] JsonObject chat_model_prompt(std::string_view request);
// The same with the VIDEO MAP after the request (request cut to 300 characters, the map to 1400, or to
// 450 when more than a fifth of it lies outside ASCII).
[[nodiscard]] JsonObject chat_model_prompt_with_map(std::string_view request, std::string_view video_map);
// The model's steps held against the typed request with the project's length in seconds as the range
// limit: the check for an answer to a request that carried the VIDEO MAP, since the model could then
// name times the person never typed.
[[nodiscard]] std::vector<ChatStep> ground_model_steps(std::string_view request, std::vector<ChatStep> steps,
                                                       double limit);

// The settings rows as {s, from, to, unit} objects.
[[nodiscard]] JsonArray set_rows_json(std::span<const SetSettingSpec> rows);
// The request to the person's own server: the request with every name list and the settings table.
[[nodiscard]] JsonObject chat_server_request(std::string_view request);
// The same followed by video_map (first 4000 characters) and video_map_note.
[[nodiscard]] JsonObject chat_server_request_with_map(std::string_view request, std::string_view video_map);

// The text cut to its first `n` Unicode scalar values.
[[nodiscard]] std::string first_characters(std::string_view text, std::size_t n);

// ---------------------------------------------------------------------------------------------
// Text preparation and word tests.

// Lower-cased (full mapping) and canonically decomposed.
[[nodiscard]] std::string fold_text(std::string_view text);
// The folded text cut into words at anything but letters, digits and a few kept signs, the words
// joined by single blanks with one blank before the first and after the last ("" gives " ").
[[nodiscard]] std::string prepare_text(std::string_view text);
// Whole-word (or whole-phrase) test on prepared text.
[[nodiscard]] bool has_word(std::string_view prepared, std::string_view word);
// Whether some word of the prepared text begins with one of the stems.
[[nodiscard]] bool has_stem(std::string_view prepared, std::span<const std::string_view> stems);
// "says", "saying", "reads", "say", "read" or "that says".
[[nodiscard]] bool has_says_word(std::string_view prepared);
// Whether a quoted text is real content rather than "it", "this" or a joined-up request.
[[nodiscard]] bool is_usable_text(std::string_view text);
// Whether the request names a clip or the selection rather than the whole video.
[[nodiscard]] bool targets_clip(std::string_view prepared);

}  // namespace core
