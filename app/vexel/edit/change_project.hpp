#pragma once
// Changes to the project that are no edit of the person's and so make no undo entry.
#include <utility>

#include "app/vexel/edit/undo.hpp"

namespace app {

struct Vexel;

// Changes the project outside the history (the file it saves to, its id or name, a mark of its own):
// the drag in progress ends first, as before every edit, so no step of it that lands later brings
// back the press-time project, and the new revision is what a late step or end is checked against.
template <class F>
void change_project(Vexel& v, F&& change) {
    undo_detail::change_outside_history(v, [&change](core::Project& p) { std::forward<F>(change)(p); });
}

}  // namespace app
