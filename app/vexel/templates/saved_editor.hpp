#pragma once
// What a template preview sets aside, in a header of its own: it holds the undo lists, which most
// users of the templates' state never touch.
#include <cstdint>

#include "app/vexel/edit/undo_list.hpp"
#include "core/project.hpp"

namespace app {

// The editor a preview set aside: it comes back exactly when the preview ends.
struct SavedEditor {
    core::Project project;
    UndoStack history;
    std::uint64_t revision = 0;
    std::uint64_t saved_revision = 0;
    double playhead = 0.0;
};

}  // namespace app
