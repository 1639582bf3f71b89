#pragma once
// The timeline body's pointer events: ruler scrubs (Shift for a fine scrub), grabbing the playhead,
// box selection, the clip drags started by clip presses, the scroll thumb, and the edge auto-scroll
// task that keeps them following the pointer past the lanes' edges. UI thread.
#include <chrono>

#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "gui/events.hpp"

namespace app {

struct Vexel;

inline constexpr std::chrono::milliseconds auto_scroll_period{16};
inline constexpr float auto_scroll_zone = 56.0f;
inline constexpr float auto_scroll_max_px = 35.0f;  // per tick

// A left press on the body that no bar, handle or marker took.
void timeline_press(Vexel& v, const gui::MouseDownEvent& e);
// Whether it changed anything shown: a move that only passes over the body changes nothing.
bool timeline_move(Vexel& v, const gui::MouseMoveEvent& e);
// A left release over the body (`over`) or anywhere else.
void timeline_release(Vexel& v, bool over);
// A press and release of the grabbed playhead that did not move: selects the clip under the press,
// else a gap between two clips of that track.
void click_under_playhead(Vexel& v, float press_x, float press_y, float release_x);
// What one tick of the edge auto-scroll did: ended (nothing needs it any more), rested (the pointer
// rests away from the edges) or scrolled.
enum class AutoScrollTick { ended, rested, scrolled };
AutoScrollTick auto_scroll_step(Vexel& v);
// Starts the auto-scroll task when none runs (needs the view's app and handle).
void start_auto_scroll(Vexel& v);
// Escape on the timeline: a drag is cancelled first, then a box selection. True when it did something.
bool dismiss_timeline_pointer(Vexel& v);

}  // namespace app
