#pragma once
// The bar under the top bar while a settings file another program changed holds a change made here.
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] std::optional<gui::AnyElement> render_settings_file_bar(const Vexel& v);

}  // namespace app
