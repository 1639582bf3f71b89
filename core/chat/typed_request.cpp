#include "core/chat/typed_request.hpp"

#include <algorithm>

#include "base/unicode.hpp"
#include "core/chat/beyond_steps.hpp"
#include "core/chat_rules.hpp"
#include "core/panel_lists.hpp"

namespace core {

TypedReading read_typed_request(std::string_view request) {
    // Read before the other rules, which take "2 seconds shorter" for the whole video's length and
    // "chhota" for a title's size.
    if (std::optional<LengthChange> change = read_length_change(request)) return std::move(*change);
    if (std::optional<RangedEdit> edit = read_ranged_edit(request)) return std::move(*edit);
    if (std::optional<std::vector<ChatStep>> steps = chat_rule_parse(request))
        return StepsReading{ground_rule_steps(request, std::move(*steps))};
    if (std::optional<std::string> reply = beyond_steps_reply(request)) return ReplyReading{std::move(*reply)};
    if (asks_what_video_holds(request)) return ContentsReading{};
    const std::string first = base::to_lower(request.substr(0, request.find_first_of(" \t\n")));
    static constexpr std::string_view question_words[] = {"how", "why", "what", "where", "kaise"};
    if (std::ranges::find(question_words, first) != std::end(question_words)) return HelpReading{};
    return ModelReading{};
}

}  // namespace core
