/*
 * Passes pointer moves and the button's release to whichever drags are under way, found from the
 * drag state that each part of the editor keeps. The checks are independent rather than exclusive,
 * so one event can serve several drags. A move without the left button ends a drag whose release
 * was not seen here.
 */
#include "app/vexel/workspace/pointer_routes.hpp"

#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/grading.hpp"
#include "app/vexel/look/keygraph.hpp"
#include "app/vexel/look/speed_ramp.hpp"
#include "app/vexel/stage/canvas.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/ui_layout.hpp"
#include "app/vexel/view/clip_command_state.hpp"

namespace app {

bool route_pointer_move(Vexel& v, float x, float y, bool left_held) {
    bool handled = false;
    // divider_move is given the button state and deals with the ending itself; the drags below are
    // split into going on and ending here.
    if (timeline_of(v).divider_drag) {
        divider_move(v, y, left_held);
        handled = true;
    }
    if (inspector_of(v).slider_drag) {
        if (left_held) drag_slider_to(v, x);
        else end_slider_drag(v);
        handled = true;
    }
    // The colour wheel and curve drags follow the pointer outside their boxes too.
    if (clip_tools_of(v).wheel_drag || appearance_of(v).curve_drag) {
        if (left_held) (void)grading_pointer_move(v, {x, y});
        else (void)finish_grading_drags(v);
        // One call ends both kinds, since the condition above holds for a wheel or a curve.
        handled = true;
    }
    if (inspector_of(v).graphs.key_drag) {
        if (left_held) key_graph_drag(v, x, y);
        else (void)finish_key_graph_drag(v);
        handled = true;
    }
    if (inspector_of(v).graphs.ramp_drag) {
        if (left_held) ramp_graph_drag(v, y);
        else (void)finish_ramp_drag(v);
        handled = true;
    }
    return handled;
}

bool finish_drags(Vexel& v) {
    // In this order, so that drags of several kinds ended by one release make their entries in it.
    bool handled = false;
    // The drop preview is only cleared; nothing is placed on the timeline by this step.
    if (clip_commands_of(v).drop_ghost) {
        clip_commands_of(v).drop_ghost.reset();
        handled = true;
    }
    if (timeline_of(v).divider_drag) {
        divider_release(v);
        handled = true;
    }
    if (inspector_of(v).slider_drag) {
        end_slider_drag(v);
        handled = true;
    }
    // The call stands before `|| handled` on purpose: the other way round, short-circuiting would
    // skip the canvas whenever an earlier drag had ended. The keyframe and ramp calls below are
    // written so for the same reason.
    handled = canvas_route_up(v) || handled;
    if (appearance_of(v).curve_drag) {
        commit_curves_drag(v);
        handled = true;
    }
    handled = finish_key_graph_drag(v) || handled;
    if (clip_tools_of(v).wheel_drag) {
        finish_wheel_drag(v);
        handled = true;
    }
    handled = finish_ramp_drag(v) || handled;
    return handled;
}

}  // namespace app
