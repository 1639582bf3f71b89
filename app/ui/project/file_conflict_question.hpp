#pragma once
// The question a save asks when another program changed the open project's files: open theirs,
// save mine as a copy, or replace theirs.
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// None while no such question is open.
[[nodiscard]] std::optional<gui::AnyElement> render_file_conflict_question(const Vexel& v);

}  // namespace app
