#include "app/ui/assistant/agent_section.hpp"

#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/assistant/agent.hpp"
#include "app/vexel/assistant/mcp_server.hpp"

namespace app {

gui::AnyElement render_agent_section(const Vexel& v) {
    using gui::px;
    const AgentBridge& bridge = v.assistant.agent;
    const bool on = bridge.server.has_value();
    auto section = gui::div().flex_col().gap(px(8)).p(px(12)).w_full();
    section.child(gui::div().text_size(px(13)).font_weight(600).text_color(kit::TEXT).child(gui::text("AI assistants")));
    section.child(gui::div().text_size(px(11)).text_color(kit::MUTED).child(
        gui::text("Assistant apps on this computer can read your project and edit it with the same steps as the Ask tab.")));
    section.child(qa_probe(kit::quiet_button("agent-on", std::nullopt,
                                             on ? "Let AI assistants edit: on" : "Let AI assistants edit: off"),
                           "agent-on")
                      .on_click(vexel_click(v, [](Vexel& view) { agent_switch_clicked(view); })));
    if (on) {
        section.child(gui::div().text_size(px(11)).text_color(kit::TEXT).child(gui::text(agent_ready_text(v))));
        for (const auto& [label, text] : mcp_client_configs()) {
            section.child(gui::div().text_size(px(11)).text_color(kit::TEXT).child(gui::text("Connect " + label + ":")));
            section.child(gui::div().text_size(px(10.5f)).text_color(kit::MUTED).child(gui::text(text)));
        }
    }
    if (bridge.status_message)
        section.child(gui::div().text_size(px(11)).text_color(kit::MUTED).child(gui::text(*bridge.status_message)));
    return section;
}

}  // namespace app
