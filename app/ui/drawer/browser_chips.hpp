#pragma once
// The group chips under the effects and transitions browser's search box: "All" and one chip per
// group, the lit one in the accent colours. The browser owns the current group and the filtering.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gui/element.hpp"

namespace app {

// "browse-group-" and the group's name lower-cased with blanks and "&" left out ("slideswipes").
[[nodiscard]] std::string browse_group_chip_id(std::string_view group);

using ChooseGroup = std::function<void(const std::optional<std::string>& group, gui::Window&, gui::App&)>;
// A chip standing for `group` (none: "All"); its click hands the group to `choose`.
[[nodiscard]] gui::Div browse_group_chip(std::string id, std::string_view label, bool lit,
                                         std::optional<std::string> group, ChooseGroup choose);

}  // namespace app
