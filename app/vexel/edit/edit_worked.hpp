#pragma once
// An edit worked out from the project alone, apart from the view (edit_beside), and its landing in the
// view; its own header, so the files that only edit through undo.hpp do not hold the undo list's.
#include <cstddef>
#include <optional>

#include "app/vexel/edit/undo_list.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/overlaps.hpp"
#include "core/project.hpp"

namespace app {

struct Vexel;

namespace undo_detail {
// What finish_edit works out from the project alone, so that it can be worked out apart from the view:
// the edited project after the passes, with its edits ended, and the change that takes it back.
struct EditWorked {
    core::Project project;
    std::optional<core::SettledOverlaps> settled;
    UndoEntry entry;
    bool unchanged = false;  // neither the edit nor the passes changed anything
};
// The passes and the comparison, with the settled overlaps, the drawn project's index and the captions'
// words at a time as the view has them.
[[nodiscard]] EditWorked work_edit(core::Project before, core::Project edited,
                                   std::optional<core::SettledOverlaps> settled, const core::ClipIndex* drawn,
                                   std::size_t words_per_caption);
// Puts what was worked out into the view: the project, the record, the selection pruned.
void take_worked(Vexel& v, EditWorked worked);
}  // namespace undo_detail

}  // namespace app
