#pragma once
// The question the listening asks when it heard an Indian language it cannot be sure of: one chip per
// likely language, and "Not now".
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] std::optional<gui::AnyElement> render_language_question(const Vexel& v);

}  // namespace app
