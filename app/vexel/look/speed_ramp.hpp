#pragma once
// The speed-ramp graph's operations: what it draws for a clip, the presets, and the press and drag
// that set one of its five points. The main window's pointer routing carries a drag on and ends it.
// UI thread.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_graph_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "core/ops/speed.hpp"

namespace app {

struct Vexel;

// Height on the graph of a speed: 0.2x at 0, 1x at 0.5, 5x at 1 (logarithmic).
[[nodiscard]] double ramp_level(double speed);

struct RampGraphInputs {
    std::vector<std::array<float, 2>> curve;    // 41 points, x 0..1
    std::vector<std::array<float, 2>> handles;  // one per ramp point
    float baseline = 0.5f;                      // the 1x line
    float playhead = 0.0f;                      // 0..1 of the clip's source span
};
[[nodiscard]] RampGraphInputs ramp_graph_inputs(const core::MediaClip& clip, double playhead);

// The preset's five speeds go on the selected clip as one undo entry; an unknown id does nothing.
void apply_ramp_preset(Vexel& v, std::string_view id);

void note_ramp_graph(Vexel& v, GraphBounds bounds);
// A press at window (x, y): a double click takes the ramp off; a single one starts dragging the
// nearest of the five points and sets it to the height pressed.
void ramp_graph_press(Vexel& v, float x, float y, int click_count);
// One drag step at window height y: the point's new speed, recomputed from the press-time project.
void ramp_graph_drag(Vexel& v, float y);
// Ends the drag: one undo entry when the project differs from the press. False without a drag.
bool finish_ramp_drag(Vexel& v);

// The drags that retime a clip (the speed slider, the ramp graph) make each move on the press-time
// project, so that where the drag ends is the pointer's value whatever path it took. On a large project
// with executors a move retimes the clip and its linked clips alone, in place (the clips after it stay
// where they were while the drag lasts), and the end puts the press-time project back and makes the
// whole retime beside the window, as one undo entry.
using Retime = std::function<void(core::Project&, core::RetimeScope)>;
[[nodiscard]] bool retime_drag_beside(const Vexel& v);
void retime_drag_move(Vexel& v, const core::Project& before, std::string_view clip_id, const Retime& retime);
// The end of such a drag on a large project: `whole` is the move's retime as its last move made it.
void end_retime_drag_beside(Vexel& v, core::Project before, std::function<void(core::Project&)> whole);

// The end of a speed-ramp drag: the overlap and caption passes run once, then one undo entry when
// the project differs from `before` (the list is trimmed by the next edit). `drawn`: the index of the
// project as drawn at the press, when there is one.
void finish_graph_drag(Vexel& v, core::Project before, const core::ClipIndex* drawn = nullptr);

}  // namespace app
