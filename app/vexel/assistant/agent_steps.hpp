#pragma once
// The control API's step runner: the outside assistant's note goes to the status line and into the
// chat, and its checked steps go through the chat's own request flow: at once as one undo entry with
// one results entry, or, when they need the person's approval, as a plan that waits for Apply in the
// Ask tab. UI thread.
#include <string_view>
#include <vector>

#include "app/vexel/assistant/assistant_state.hpp"
#include "core/chat.hpp"

namespace app {

struct Vexel;

[[nodiscard]] AgentStepsOutcome run_agent_steps(Vexel& v, std::string_view note,
                                                const std::vector<core::ChatStep>& steps, bool needs_approval);

// Gives the control API this runner and the chat's state (the editor's window does at start).
void attach_agent_step_runner(Vexel& v);

}  // namespace app
