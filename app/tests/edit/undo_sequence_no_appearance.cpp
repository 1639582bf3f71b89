// The edit-sequence test's appearance steps in the sanitizer build, which has no media library for the
// clip appearance commands: they do nothing there. Nor are the rooms' hooks of the stage installed:
// they reach the whole editor, and no edit of the test asks the stage's busy box or canvas anything.
#include "app/tests/edit/undo_sequence_steps.hpp"
#include "app/vexel/vexel.hpp"

namespace undo_sequence_steps {

void apply_guarded_appearance(app::Vexel&, std::uint32_t, double, double) {}
void apply_unguarded_appearance(app::Vexel&, std::uint32_t, double, double) {}

}  // namespace undo_sequence_steps

namespace app {

void install_room_hooks(Vexel&) {}

}  // namespace app
