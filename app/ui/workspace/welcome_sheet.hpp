#pragma once
// The welcome sheet of the first start: three pages on what the editor does, that work stays on the
// computer, and where to start. Every way out marks it seen, so it never comes back.
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// Hides the sheet and, only when it was showing, writes the "welcome-seen" marker.
void dismiss_welcome(Vexel& v);

// None while the sheet is closed.
[[nodiscard]] std::optional<gui::AnyElement> render_welcome_sheet(const Vexel& v);

}  // namespace app
