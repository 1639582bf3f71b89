#pragma once
// The main window's pointer, handed to the drags under way in every room: the timeline's height, the
// inspector's sliders, the stage's canvas, the grading wheels and curves, the keyframe and ramp graphs.

namespace app {

struct Vexel;

// Every pointer move over the main window: with the left button held the drags under way go on,
// without it they end. True when something was under way (the window redraws).
bool route_pointer_move(Vexel& v, float x, float y, bool left_held);
// The left button's release anywhere over the main window: the timeline's drop preview goes, the
// timeline-height drag ends and saves the layout, and the drags under way are committed in this
// order: slider, canvas, curves, keyframe graph, grading wheel, speed ramp. True when anything
// was under way (the window redraws).
bool finish_drags(Vexel& v);

}  // namespace app
