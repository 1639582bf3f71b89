// The edit-sequence test's appearance steps in the sanitizer build, which has no media library for the
// clip appearance commands: they do nothing there.
#include "app/tests/edit/undo_sequence_steps.hpp"

namespace undo_sequence_steps {

void apply_guarded_appearance(app::Vexel&, std::uint32_t, double, double) {}
void apply_unguarded_appearance(app::Vexel&, std::uint32_t, double, double) {}

}  // namespace undo_sequence_steps
