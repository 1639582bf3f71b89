// The edit-sequence test's appearance steps in the sanitizer build, which has no media library for the
// clip appearance commands: they do nothing there. Nor are the rooms' hooks of the stage installed:
// they reach the whole editor, and no edit of the test asks the stage's busy box or canvas anything.
// Edits are made in the call, as the timeline makes them on a view without executors: working them
// out beside the window needs the timeline's drags and its clip index.
#include <any>
#include <functional>

#include "app/tests/edit/undo_sequence_steps.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/undo.hpp"

namespace undo_sequence_steps {

void apply_guarded_appearance(app::Vexel&, std::uint32_t, double, double) {}
void apply_unguarded_appearance(app::Vexel&, std::uint32_t, double, double) {}

}  // namespace undo_sequence_steps

namespace app {

void install_room_hooks(Vexel&) {}

void edit_beside_found(Vexel& v, std::function<std::any(core::Project&)> edit,
                       std::function<void(Vexel&, std::any&)> then) {
    std::any found;
    edit_with_undo(v, [&](core::Project& p) { found = edit(p); });
    if (then) then(v, found);
}

void edit_beside(Vexel& v, std::function<void(core::Project&)> edit, std::function<void(Vexel&)> then) {
    edit_with_undo(v, edit);
    if (then) then(v);
}

// No drag and nothing beside the window here: the edit acts at once.
void edit_after_drag(Vexel& v, const std::function<void(Vexel&)>& edit) { edit(v); }

}  // namespace app
