#include "app/vexel/assistant/agent_steps.hpp"

#include <string>

#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/edit/status.hpp"

namespace app {

AgentStepsOutcome run_agent_steps(Vexel& v, std::string_view note, const std::vector<core::ChatStep>& steps,
                                  bool needs_approval) {
    AgentStepsOutcome out;
    if (needs_approval) {
        out.results.emplace_back(false, std::string(agent_plan_not_here_text));
        return out;
    }
    set_status(v, std::string(note));
    for (const StepOutcome& o : run_chat_steps(v, steps)) {
        switch (o.kind) {
        case StepOutcomeKind::Done: out.results.emplace_back(true, o.text); break;
        case StepOutcomeKind::Failed: out.results.emplace_back(false, o.text); break;
        // The application's own features are started from the chat, which this version lacks.
        case StepOutcomeKind::HandedBack: out.results.emplace_back(false, std::string(step_not_here_reply)); break;
        }
    }
    return out;
}

void attach_agent_step_runner(Vexel& v) {
    v.assistant.hooks.run_steps = [](Vexel& x, std::string_view note, const std::vector<core::ChatStep>& steps,
                                     bool needs_approval) { return run_agent_steps(x, note, steps, needs_approval); };
}

}  // namespace app
