#pragma once
// The steps a typed request reads as, one line for a test to compare: "action(value text) " for each
// step, a clip's length set as the trim of its edge, "(no steps)" for anything else.
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "core/chat.hpp"
#include "core/chat/length_change.hpp"
#include "core/chat/typed_request.hpp"

namespace core::chat_steps_support {

inline std::string steps_read(std::string_view request) {
    const TypedReading r = read_typed_request(request);
    // A clip's length set is the trim of its edge.
    if (const auto* change = std::get_if<LengthChange>(&r))
        return change->edge == TrimEdge::Start ? "trim_start() " : "trim_end() ";
    const auto* steps = std::get_if<StepsReading>(&r);
    if (steps == nullptr) return "(no steps)";
    std::string out;
    for (const ChatStep& s : steps->steps)
        out += fmt::format("{}({}{}) ", chat_action_name(s.a), s.v ? format_step_number(*s.v) : "", s.s);
    return out.empty() ? "(no steps)" : out;
}

}  // namespace core::chat_steps_support
