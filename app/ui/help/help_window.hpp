#pragma once
// What ties the help, support and feedback side to the main window: the start-up support steps, the
// outbox retry when the window becomes active, and the Help menu's four actions.
#include "gui/app.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

// Called once while the view is made: the system text starts being worked out, the window's
// activation retries the outbox, and the start-up steps run right after the window opens.
void install_help_services(Vexel& v, gui::App& app, gui::WindowHandle window, gui::Context<Vexel>& cx);

// Rate Korvane…, Report a Problem…, Contact Support… and Check for Updates on the root element.
void attach_help_actions(gui::Div& root, const gui::WeakEntity<Vexel>& view);

}  // namespace app
