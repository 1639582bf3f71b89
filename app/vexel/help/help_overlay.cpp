#include "app/vexel/help/help_overlay.hpp"

#include "app/vexel/help/help_state.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/workspace.hpp"

namespace app {

void open_help(Vexel& v) { v.shortcuts->help_open = true; }

void close_help(Vexel& v) {
    v.shortcuts->help_open = false;
    v.shortcuts->capture.cancel();
}

void choose_help_tab(Vexel& v, std::uint8_t tab) {
    if (tab <= help_tabs::support) v.help->help_tab = tab;
}

std::uint64_t first_reveal_limit(const Vexel& v) {
    return v.interactive ? help_first_cards : std::numeric_limits<std::uint64_t>::max();
}

std::string help_search_text(const Vexel& v) {
    if (!v.help->search_input || v.services.app == nullptr) return {};
    return v.help->search_input->read(*v.services.app).str();
}

void on_help_search_event(Vexel& v, kit::TextInputEvent event) {
    if (event == kit::TextInputEvent::Cancelled) close_help(v);
}

}  // namespace app
