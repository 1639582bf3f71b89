#pragma once
// What ties the view to its window: focus, the QA port's handle, the UI tasks and subscriptions.
#include <memory>
#include <vector>

#include "gui/app.hpp"
#include "gui/focus.hpp"
#include "gui/task.hpp"

namespace app {

struct Vexel;

// What ties the view to its window: the keyboard focus it gives back after a menu entry, the QA
// port and the UI tasks it owns (dropping the view ends them). The QA port reads the view, so the
// view holds it only as an opaque handle.
struct WindowLinks {
    gui::FocusHandle focus_handle;
    std::shared_ptr<void> qa;
    std::vector<gui::Task<void>> tasks;
    std::vector<gui::Subscription> subscriptions;
};

[[nodiscard]] WindowLinks& links_of(Vexel& v);
[[nodiscard]] const WindowLinks& links_of(const Vexel& v);

}  // namespace app
