#pragma once
// The executor's handlers, one family per file; reached only through run_chat_step.
#include <optional>
#include <string>
#include <vector>

#include "app/vexel/assistant/step_executor.hpp"

namespace app {
struct Vexel;
}  // namespace app

namespace app::step_handlers {

// The refusal of the first selected clip that sits on a locked track.
[[nodiscard]] std::optional<std::string> check_locks(const Vexel& v);

// Timing and clip actions; the look, effect and motion actions.
[[nodiscard]] std::optional<StepResult> clip_action(Vexel& v, const core::ChatStep& step, const std::string& plan);
// Text, caption and graphics actions.
[[nodiscard]] std::optional<StepResult> text_action(Vexel& v, const core::ChatStep& step, const std::string& plan);
// Timeline-wide actions.
[[nodiscard]] std::optional<StepResult> timeline_action(Vexel& v, const core::ChatStep& step, const std::string& plan);

}  // namespace app::step_handlers
