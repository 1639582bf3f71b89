#pragma once
// Edits of a large project worked out beside the window, with the keys' edits that wait for them and the
// Undo keys: the window goes on answering and shows the old project until the result lands whole. What
// waits behind the clip drag reaches it through EditState's `release_drag`.
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/project.hpp"

namespace app {

struct Vexel;
enum class BesidePhase : std::uint8_t;  // edit_state.hpp

// What happens to the service: an edit, an Undo or Redo step, or work sent beside the window; what was
// sent came back; it is made now on the UI thread (finish_edit_beside); the waiting edits begin to act,
// and they end.
enum class BesideEvent : std::uint8_t { send_edit, send_step, send_work, land, finish, act, acted };
// The phase `event` takes the service in `phase` to; none where the phase refuses it, which leaves the
// service, its waiting edits and the project as they were (a send refused waits behind what is out).
[[nodiscard]] std::optional<BesidePhase> next_beside_phase(BesidePhase phase, BesideEvent event);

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

// Frees `gone` beside the window: what a landed result replaced costs as much to free as the clips it
// holds. Without an app it is freed where the last holder lets go.
void free_beside(Vexel& v, std::shared_ptr<void> gone);

}  // namespace app
