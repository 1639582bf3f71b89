#pragma once
// The settings dialog: the storage section (preview copies and cleaned voices, their size limit and
// folder). It shows the storage page's state and calls its operations; it keeps nothing of its own.
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// None while the page is closed.
[[nodiscard]] std::optional<gui::AnyElement> render_settings_dialog(const Vexel& v);

}  // namespace app
