#pragma once
// What playback changes of the main window by itself: the stage's picture, the timeline's playhead
// and the sound meter. A new picture or a moved playhead draws these three again alone
// (gui::redrawn_alone) while the rest of the window stands, instead of building, laying out and
// painting the whole window for each picture.
#include <string_view>

#include "gui/window.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view stage_picture_part = "stage-picture";
inline constexpr std::string_view timeline_playhead_part = "timeline-playhead";
inline constexpr std::string_view level_meter_part = "level-meter";

// The timeline's playhead over its whole body, for the frame that draws it alone too.
[[nodiscard]] gui::AnyElement render_timeline_playhead(const Vexel& v);

// Called by each whole render of the main window: what it shows of playback outside the three parts,
// and the window that shows them.
void note_playback_drawn_whole(Vexel& v, gui::Window& window);

// Asks the main window to draw the three parts alone at its next turn; false when it must be drawn
// whole: what it shows outside them changed since its last whole frame (the transport's seconds, the
// timeline following the playhead, a window size), something else there follows the picture (the
// cameras' strip, the scopes) or the playhead (note_playhead_shown_outside), or the window has no
// such parts.
[[nodiscard]] bool redraw_playback_parts(Vexel& v);

}  // namespace app
