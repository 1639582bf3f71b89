#pragma once
// The control API's step runner until the Ask tab lands: the outside assistant's note goes to the
// status line (where the person sees what is being done to the project) and the checked steps run
// through the request runner as one undo entry. Steps that need the person's approval are not run:
// nothing on screen could show the plan. UI thread.
#include <string_view>
#include <vector>

#include "app/vexel/vexel.hpp"
#include "core/chat.hpp"

namespace app {

inline constexpr std::string_view agent_plan_not_here_text =
    "This version can't show a plan for the person to approve, so nothing was done.";

[[nodiscard]] AgentStepsOutcome run_agent_steps(Vexel& v, std::string_view note, const std::vector<core::ChatStep>& steps,
                                                bool needs_approval);

// Gives the control API this runner (the editor's window does at start).
void attach_agent_step_runner(Vexel& v);

}  // namespace app
