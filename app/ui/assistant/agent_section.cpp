/*
 * Builds the card that lets assistant apps connect, from the AgentBridge held in the assistant
 * state. The section is rebuilt from that state on each call and keeps nothing itself. Whether
 * bridge.server holds a value decides the switch label and whether the ready line and connection
 * texts appear. Clicks go to the agent functions, which get the live Vexel rather than the const
 * one drawn here.
 */
#include "app/ui/assistant/agent_section.hpp"

#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/assistant/agent.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/mcp_server.hpp"
#include "gui/keys_layer.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

gui::AnyElement render_agent_section(const Vexel& v) {
    using gui::px;
    const AgentBridge& bridge = assistant_of(v).agent;
    // There is no separate on flag: the switch counts as on exactly while the optional server
    // holds a value.
    const bool on = bridge.server.has_value();
    auto section = qa_probe(gui::div().id("agent-card"), "agent-card").flex_col().gap(px(8)).p(px(12)).w_full();
    section.child(
        gui::div().text_size(px(13)).font_weight(600).text_color(kit::TEXT).child(gui::text("AI assistants")));
    section.child(gui::div()
                      .text_size(px(11))
                      .text_color(kit::MUTED)
                      .child(gui::text("Assistant apps on this computer can read your project and edit it with the "
                                       "same steps as the Ask tab.")));
    section.child(qa_probe(kit::quiet_button("agent-on", std::nullopt,
                                             on ? "Let AI assistants edit: on" : "Let AI assistants edit: off"),
                           "agent-on")
                      .on_click(vexel_click(v, [](Vexel& view) { agent_switch_clicked(view); })));
    // Drawn whether or not the server is on, so sharing of spoken words can be chosen before
    // assistants are let in.
    section.child(qa_probe(kit::quiet_button("agent-words", std::nullopt,
                                             bridge.words_shared ? "Share what is said in the video: on"
                                                                 : "Share what is said in the video: off"),
                           "agent-words")
                      .on_click(vexel_click(v, [](Vexel& view) { agent_words_click(view); })));
    if (on) {
        section.child(qa_probe(gui::div().id("agent-status"), "agent-status")
                          .text_size(px(11))
                          .text_color(kit::TEXT)
                          .child(gui::text(agent_ready_text(v))));
        // This list lives only until the function returns, so the click handlers below must not
        // keep references into it.
        const auto configs = mcp_client_configs();
        for (std::size_t row = 0; row < configs.size(); ++row) {
            const auto& [label, text] = configs[row];
            section.child(
                gui::div().text_size(px(11)).text_color(kit::TEXT).child(gui::text("Connect " + label + ":")));
            section.child(gui::div().text_size(px(10.5f)).text_color(kit::MUTED).child(gui::text(text)));
            // Every row after the first shares the second id.
            const std::string id = row == 0 ? "agent-copy-0" : "agent-copy-1";
            // The handler keeps a weak handle and the row number, not the text. agent_copy_click
            // gets that number, so its row order has to match the order of configs here.
            section.child(
                qa_probe(kit::button_owned(id, std::nullopt, "Copy"), id)
                    .on_click([weak = services_of(v).self, row](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                        (void)with_vexel(app, weak, [&](Vexel& view) {
                            agent_copy_click(view, gui::Keyboard::of(app).clipboard(), row);
                        });
                    }));
        }
    }
    // Kept outside the block above so that a message, such as a failure to start, still shows
    // while the server is off.
    if (bridge.status_message)
        section.child(gui::div().text_size(px(11)).text_color(kit::MUTED).child(gui::text(*bridge.status_message)));
    return section;
}

}  // namespace app
