#pragma once
// One row of Home's "Recently deleted" section: the project's name and a "Bring back" button.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "gui/element.hpp"

namespace app::kit {

// The row for the deleted project at `position` of the list. The button's id is
// "restore-<position>"; a click hands the project's id, captured now, to `restore`, so a row acts on
// its own project even after the list has changed.
gui::AnyElement recently_deleted_row(size_t position, std::string_view project_id, std::string_view project_name,
                                     std::function<void(const std::string& id, gui::Window&, gui::App&)> restore);

}  // namespace app::kit
