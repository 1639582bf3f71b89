#pragma once
// The search field of a drawer or a browser and what it held the last time it changed. UI thread.
#include <optional>
#include <string>

#include "app/vexel/kit/text_input.hpp"
#include "gui/app.hpp"

namespace app {

struct DrawerSearch {
    std::optional<gui::Entity<kit::TextInput>> input;  // made on the first render with an app
    std::optional<gui::Subscription> changes;
    std::string text;
};

}  // namespace app
