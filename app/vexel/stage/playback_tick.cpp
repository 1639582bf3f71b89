/*
 * Passes the marked range and the playhead to one undoable edit and returns its result.
 */
#include "app/vexel/stage/playback_tick.hpp"

#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/view/playhead.hpp"

namespace app {

std::optional<std::string> bleep_here(Vexel& v) { return edit_with_undo_add_bleep(v, marked_range(v), playhead_of(v)); }

}  // namespace app
