#pragma once
// Presses on clip bars and their grips, and the drags they start. A drag step is a pure function of
// the press-time snapshot, the drag record and the pointer: every move rebuilds the project from the
// snapshot, so nothing accumulates, and Escape puts the snapshot back. The release first takes a step
// still out, so the drag ends where the pointer was, and records the snapshot as one undo entry when
// the project changed.
#include <any>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/timeline/timeline_state.hpp"
#include "app/vexel/vexel.hpp"
#include "gui/events.hpp"

namespace app {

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

// The first clip start or end (clip id order, start before end, the dragged clip left out) strictly
// within `tolerance` of t, or a later one strictly closer.
[[nodiscard]] std::optional<double> nearest_clip_edge(const core::Project& p, double t, double tolerance,
                                                      std::string_view dragged);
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

// A key's edit (Delete, Undo, a clip command) with whatever drag is under way ended first. A moved drag
// ends as a release does, and the edit acts once it has; the window goes on answering meanwhile.
void edit_after_drag(Vexel& v, const std::function<void(Vexel&)>& edit);
// Work that goes on from what an edit just left (from its `then`, as it lands): it comes before the keys'
// edits pressed meanwhile, which would act before it if it started an edit of its own there, and runs now
// unless something is out beside the window.
void edit_next(Vexel& v, std::function<void(Vexel&)> edit);
// Runs the edits that waited for a drag, once none is under way; the hook that ends drags before an
// edit runs them too, so they come before it.
void run_edits_after_drag(Vexel& v);

// Projects of at least this many clips have an edit_beside worked out beside the window: below, the
// edit costs less than the wait for its result would. The steps of an assistant request, worked out on a
// view of their own (work_beside), make their edits there in the call.
inline constexpr std::size_t edit_beside_from = 10000;
// As edit_with_undo, then `then(v)`. On a large project with executors, the edit, the passes and the
// comparison are worked out beside the window on a copy: the window goes on answering and shows the
// old project until the result lands, whole; keys' edits pressed meanwhile wait (edit_after_drag) and
// act after it in order. When the project changed meanwhile (or the work failed) the edit is made again
// on the UI thread on the project as it is then.
void edit_beside(Vexel& v, std::function<void(core::Project&)> edit, std::function<void(Vexel&)> then = {});
// As edit_beside, with what the edit found out as it was made (the ids of the clips it made) handed to
// `then` from the run that landed. The edit's new ids are drawn where it is asked for, so it makes the
// same ones beside the window as on the UI thread.
void edit_beside_found(Vexel& v, std::function<std::any(core::Project&)> edit,
                       std::function<void(Vexel&, std::any&)> then);
template <class R, class E, class T>
void edit_beside_with(Vexel& v, E edit, T then) {
    edit_beside_found(
        v, [edit = std::move(edit)](core::Project& p) { return std::any(R(edit(p))); },
        [then = std::move(then)](Vexel& x, std::any& found) { then(x, std::any_cast<R&>(found)); });
}
// Work that reads and changes more of the view than its project: an assistant request's steps, the
// finish of a Short. As edit_beside, on a large project with executors it is made beside the window, on a
// view of its own holding what such work reads of the window's (the project, the selection, the
// playhead, the drawn index, the sound's peaks, the panel and the caption choice, an empty undo list)
// and what `prepare` copies in besides. What it leaves lands whole: the project with the undo entries it
// recorded, and the selection, the playhead, the status line and the panel where it changed them; then
// `then` gets what `work` returned, on the window. When the project changed meanwhile (or the work
// failed), and wherever edit_beside makes edits in the call, `work` is made on the window's own view in the
// call.
void work_beside(Vexel& v, std::function<void(const Vexel&, Vexel&)> prepare, std::function<std::any(Vexel&)> work,
                 std::function<void(Vexel&, std::any&)> then);
// A copy of a project kept while work went on, freed beside the window: what it no longer shares with the
// window's costs as much to free as the clips it holds.
void let_go_of_project_beside(Vexel& v, core::Project project);
// As edit_targets_with_undo, made as edit_beside makes an edit: `change(project, clip_id)` on each edit
// target on an unlocked track, the targets as they are now; the locked-track notice once it has landed.
// `change` is kept until then, so it holds what it reads by value.
void edit_targets_beside(Vexel& v, std::function<void(core::Project&, const std::string&)> change);
// The same with `change(project, ids)` once, on all those targets in target order: for a change that looks
// them up together.
void edit_unlocked_targets_beside(Vexel& v,
                                  std::function<void(core::Project&, const std::vector<std::string>&)> change);
// Makes an edit out beside the window now, on the UI thread: what ends drags before an edit ends it too,
// so that nothing acts on the project it would replace. What it sent beside is let go of when it lands.
void finish_edit_beside(Vexel& v);
// The Undo (Redo) of the keys, the menu and the toolbar: as undo (redo), but on a large project with
// executors the step is made beside the window, as edit_beside makes an edit. The entry goes out with
// it; when the project changed meanwhile, or the step must be made at once (finish_edit_beside), it
// comes back and the step is made on the UI thread. Calls that read the project right after (the
// assistant, tests) use undo and redo.
void undo_key_pressed(Vexel& v);
void redo_key_pressed(Vexel& v);

// Selection changes of presses that are not edits.
void toggle_timeline_selection(Vexel& v, const std::string& clip_id);

}  // namespace app
