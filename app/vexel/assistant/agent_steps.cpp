/*
 * Runs the steps of an outside call through the chat and reports what came of them. Steps that
 * need approval become a plan through carry_out_steps; the rest run at once, and edits sent beside
 * the window are finished before the call returns. The hooks set at the editor's start are how the
 * control API reaches this code.
 */
#include "app/vexel/assistant/agent_steps.hpp"

#include <string>

#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"

namespace app {

AgentStepsOutcome run_agent_steps(Vexel& v, std::string_view note, const std::vector<core::ChatStep>& steps,
                                  bool needs_approval) {
    AgentStepsOutcome out;
    set_status(v, std::string(note));
    add_assistant_text(v, std::string(note));
    // Counted after the note is added, so the search below looks only at what the steps themselves
    // put in the chat.
    const std::size_t first_new = assistant_of(v).chat.entries.size();
    if (needs_approval) carry_out_steps(v, {}, steps, std::nullopt, true);
    else run_assistant_app_step(v, steps);
    // The caller reads the outcomes now: what went beside the window is made here, in the call.
    while (edit_of(v).edit_beside) {
        finish_edit_beside(v);
        run_edits_after_drag(v);
    }
    out.waits_for_person = needs_approval && chat_waits_for_person(v);
    // The lines of the newest results entry this call added.
    const auto& entries = assistant_of(v).chat.entries;
    // `i` stays one past the entry, so the unsigned count can't drop below zero; when no results
    // entry was added, `results` stays empty.
    for (std::size_t i = entries.size(); i > first_new; --i) {
        const ChatEntry& e = entries[i - 1];
        if (e.kind != ChatEntryKind::Results) continue;
        for (const ResultLine& line : e.outcomes) out.results.emplace_back(line.ok, line.text);
        break;
    }
    return out;
}

void attach_agent_step_runner(Vexel& v) {
    AgentHooks& hooks = assistant_of(v).hooks;
    hooks.run_steps = [](Vexel& x, std::string_view note, const std::vector<core::ChatStep>& steps,
                         bool needs_approval) { return run_agent_steps(x, note, steps, needs_approval); };
    hooks.chat_waits_for_person = [](const Vexel& x) { return chat_waits_for_person(x); };
    hooks.chat_is_asking = [](const Vexel& x) {
        return assistant_of(x).chat.busy || assistant_of(x).chat.pending_words.has_value();
    };
    hooks.undo_assistant_edit = [](Vexel& x) { (void)undo_assistant_edit(x); };
}

}  // namespace app
