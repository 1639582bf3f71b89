/*
 * Turns a typed time into a seek, or into a help line when the text cannot be read as one.
 */
#include "app/vexel/go_to_time.hpp"

#include "app/vexel/clip_labels.hpp"
#include "app/vexel/status.hpp"
#include "core/graphics/search_and_times.hpp"

namespace app {

bool submit_go_to_time(Vexel& v, std::string_view text) {
    // Closed before parsing, so unreadable text closes the box too.
    v.timeline.time_entry_open = false;
    const auto t = core::parse_typed_time(text, static_cast<double>(v.project.settings.fps));
    if (!t) {
        set_status_str(v, go_to_time_help_text);
        return false;
    }
    seek_to(v, *t);
    return true;
}

}  // namespace app
