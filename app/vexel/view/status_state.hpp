#pragma once
// The status line's message and the wait that clears it.
#include <optional>
#include <string>

#include "gui/task.hpp"

namespace app {

struct Vexel;

struct StatusState {
    std::string text;
    std::optional<gui::Instant> shown_at;
    std::optional<gui::Task<void>> task;  // clears the message; dropping it cancels the wait
    bool offers_format = false;           // the message comes with a "Change format" button
};

[[nodiscard]] StatusState& status_of(Vexel& v);
[[nodiscard]] const StatusState& status_of(const Vexel& v);

}  // namespace app
