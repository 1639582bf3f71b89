#pragma once
// Presses on clip bars and their grips, and the drags they start. A drag step is a pure function of
// the press-time snapshot, the drag record and the pointer: every move rebuilds the project from the
// snapshot, so nothing accumulates, and Escape puts the snapshot back. The release first takes a step
// still out, so the drag ends where the pointer was, and records the snapshot as one undo entry when
// the project changed.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "gui/events.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view trim_file_end_text =
    "That's all there is of this video or sound, so the clip can't get any longer. To fill more time, add the "
    "clip again, slow it down, or use Freeze frame.";
inline constexpr std::string_view trim_timeline_start_text =
    "That's the very start of the timeline, so the clip can't go any earlier.";
inline constexpr std::string_view trim_neighbour_text =
    "The next clip is in the way. Move it over first, or turn the magnet on.";
inline constexpr std::string_view space_made_text =
    "Space made. The magnet is off now, so spaces stay where you leave them (the magnet button turns it back on "
    "and closes them up).";

// What snapping reads of the view.
struct SnapContext {
    bool snapping = true;
    double playhead = 0.0;
    float pixels_per_second = 60.0f;
};
[[nodiscard]] SnapContext snap_context(const Vexel& v);

// The playhead, 0, the markers and the other clips' edges pull a time within 8 px; the nearest wins,
// ties to the earliest candidate in that order.
[[nodiscard]] std::optional<double> snap_time(const SnapContext& c, double t, const core::Project& p,
                                              std::string_view dragged);

// Everything a drag step reads besides the record and the pointer.
struct DragContext {
    const TimelineGeometry* geometry = nullptr;
    SnapContext snap;
    std::vector<std::string> selected;  // the selected clip ids, primary first
};
[[nodiscard]] DragContext drag_context(const Vexel& v, const TimelineGeometry& g);

struct DragStepResult {
    core::Project project;
    std::optional<double> snap_line;
    // Outer none: the status is left as it was; inner none: it is cleared.
    std::optional<std::optional<std::string>> status;
};
// One step, from the snapshot alone. None while the pointer is within the start threshold of a drag
// that has not moved yet, and when the dragged clip is not in the snapshot.
[[nodiscard]] std::optional<DragStepResult> clip_drag_step(const ClipDrag& drag, const DragContext& ctx,
                                                           gui::Point pointer);

// The common press: the selection rule, playback stopped, and a drag record unless the clip's track is
// locked.
void press_clip(Vexel& v, std::string clip_id, ClipDragKind kind, gui::Point at);
// Alt on a clip body: a move that drags copies of the selection and of the clips linked to it.
void press_clip_for_copy(Vexel& v, std::string clip_id, double grab_offset, gui::Point at);
// A left press on a clip bar, with the clip's start as drawn.
void press_clip_body(Vexel& v, const std::string& clip_id, double drawn_start, const gui::MouseDownEvent& e);
// A left press on a trim handle; with Alt and a touching neighbour it rolls the cut.
void press_trim_handle(Vexel& v, const std::string& clip_id, DragEdge edge, const gui::MouseDownEvent& e);

// What happens to a drag: the pointer moved with the button held, a step came back from where it was
// worked out, the button let go of, the drag ended now (an edit, Undo, a new press), Escape, the end's
// passes came back.
enum class DragEvent : std::uint8_t { move, step_back, release, finish, cancel, end_back };
// The phase `event` takes a drag in `phase` to (`over`: it has ended); none where the phase refuses it,
// which leaves the drag and the project as they were.
[[nodiscard]] std::optional<DragPhase> next_drag_phase(DragPhase phase, DragEvent event);

// One move with the button held. With executors the step is worked out beside the window, which goes
// on answering and shows it once it has landed; pointers that a newer one overtook are skipped.
void drag_clips(Vexel& v, gui::Point pointer);
// Ends the drag now, on the UI thread, taking a step not shown yet first; true when it switched the
// magnet off. Edits, Undo and a new press end a drag this way.
bool finish_clip_drag(Vexel& v);
// The button let go: ends the drag, saying so when it switched the magnet off. With executors its last
// step and the passes that end it run beside the window, and the drag ends when they have landed.
void release_clip_drag(Vexel& v);
// Throws the drag away and puts the press-time project back; true when there was one. A drag let go
// of and still ending beside the window is left to end, and false comes back.
bool cancel_clip_drag(Vexel& v);

// Selection changes of presses that are not edits.
void toggle_timeline_selection(Vexel& v, const std::string& clip_id);

}  // namespace app
