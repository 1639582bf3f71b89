/*
 * Closes the box on Enter, Escape or a click elsewhere, and seeks on Enter alone. Text that does
 * not parse leaves the playhead where it is and puts the help on the status line.
 */
#include "app/vexel/timeline/go_to_time.hpp"

#include <string>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/graphics/search_and_times.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

bool submit_go_to_time(Vexel& v, std::string_view text) {
    const auto t = core::parse_typed_time(text, static_cast<double>(project_of(v).settings.fps));
    if (!t) {
        set_status_str(v, go_to_time_help_text);
        return false;
    }
    seek_to(v, *t);
    return true;
}

void open_go_to_time(Vexel& v) { timeline_of(v).go_to_time = GoToTimeBox{}; }

void on_go_to_time_event(Vexel& v, GoToTimeEvent event, std::string_view text) {
    // Once Enter or Escape has closed the box, a late Blurred finds none and ends here.
    if (!timeline_of(v).go_to_time || event == GoToTimeEvent::Changed) return;
    // The text is copied before the box (and its field) goes.
    const std::string typed(text);
    timeline_of(v).go_to_time.reset();
    timeline_of(v).go_to_time_closed = true;
    if (event == GoToTimeEvent::Submitted) (void)submit_go_to_time(v, typed);
}

}  // namespace app
