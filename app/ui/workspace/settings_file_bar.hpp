#pragma once
// The bar under the top bar while a settings file another program changed holds a change made here.
#include <optional>

#include "app/vexel/vexel_fwd.hpp"
#include "gui/element.hpp"

namespace app {

[[nodiscard]] std::optional<gui::AnyElement> render_settings_file_bar(const Vexel& v);

}  // namespace app
