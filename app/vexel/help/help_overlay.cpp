/*
 * Opens and closes the help overlay through the help_open flag in the shortcuts state, while the
 * chosen tab and the search field live in the help state, so both outlast a close.
 */
#include "app/vexel/help/help_overlay.hpp"

#include "app/vexel/help/help_state.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/interactive.hpp"

namespace app {

void open_help(Vexel& v) { shortcuts_of(v).help_open = true; }

void close_help(Vexel& v) {
    shortcuts_of(v).help_open = false;
    shortcuts_of(v).capture.cancel();
}

void choose_help_tab(Vexel& v, std::uint8_t tab) {
    // Tabs run from 0 to 2; a larger number, such as 3, is ignored and the current tab stays.
    if (tab <= help_tabs::support) help_of(v).help_tab = tab;
}

std::uint64_t first_reveal_limit(const Vexel& v) {
    return interactive_of(v) ? help_first_cards : std::numeric_limits<std::uint64_t>::max();
}

std::string help_search_text(const Vexel& v) {
    if (!help_of(v).search_input || services_of(v).app == nullptr) return {};
    return help_of(v).search_input->read(*services_of(v).app).str();
}

void on_help_search_event(Vexel& v, kit::TextInputEvent event) {
    if (event == kit::TextInputEvent::Cancelled) close_help(v);
}

}  // namespace app
