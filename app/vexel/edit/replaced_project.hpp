#pragma once
// What a landed edit, an Undo step or a drag's step took the place of: let go of beside the window, since
// freeing the clips a change touched takes as long as making the change.
#include <deque>
#include <memory>

#include "app/vexel/edit/undo_list.hpp"
#include "core/ops/clip_index.hpp"
#include "core/project.hpp"

namespace app {

struct Vexel;

struct ReplacedProject {
    core::Project project;
    std::shared_ptr<const core::ClipIndex> index;  // the stage's index of `project`
    std::deque<UndoEntry> redo;                    // the entries the change's record drops
};

// Puts `next` in the view's place and gives back the project it replaced, with the stage's index of it.
[[nodiscard]] ReplacedProject replace_project(Vexel& v, core::Project next);

}  // namespace app
