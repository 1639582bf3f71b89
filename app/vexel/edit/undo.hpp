#pragma once
// The one road by which the editor changes the open project: snapshot, edit, the project-wide passes,
// comparison, and an undo entry only when something really changed. Also the locked-track guard, Undo,
// Redo and assistant requests recorded as one entry; the selection the edits act on is selected_clips.hpp.
#include <cassert>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/project.hpp"
#include "core/ops/overlaps.hpp"
#include "core/ops/queries.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view locked_track_notice =
    "Some of those clips are on a locked track, so they weren't changed. Unlock the track to edit them.";
inline constexpr std::string_view nothing_to_undo_reply = "There is nothing to undo.";
inline constexpr std::string_view nothing_to_redo_reply = "There is nothing to redo.";
inline constexpr std::string_view nothing_changed_reply = "Nothing changed: it is that way already.";

// ----- the wrapper -----

// Commits a drag gesture in progress (the timeline's hook), once; no hook or nothing pending: nothing.
void commit_pending_drags(Vexel& v);

// Makes the automatic captions again, with the captions panel's words-at-a-time choice, when the edit
// from `before` moved or changed the spoken words on the timeline.
void refresh_auto_captions(Vexel& v, const core::Project& before);

// Whether the person changed the project since `before`. Autosave writes the save time and the view
// (playhead, timeline zoom) into the live project while a drag is under way; that is no change of
// the person's, so a drag that ends with only those changed makes no undo entry.
[[nodiscard]] bool changed_since(const core::Project& now, const core::Project& before);

namespace undo_detail {
// The passes, the comparison and the record; `before` is the snapshot taken ahead of the edit.
void finish_edit(Vexel& v, core::Project before);

void restart_sound(Vexel& v);
// after_undo_redo with the stepped project's end already known, as a step worked out beside the window
// brings it.
void after_step(Vexel& v, double end);
void drop_selected_gap(Vexel& v);
void tell_locked_targets(Vexel& v);  // the locked-track notice
// The locked-track notice when any of `targets` lies on a locked track of the live project.
void tell_if_locked(Vexel& v, const std::vector<std::string>& targets);
// edit_with_undo's body, out of line so that its callers need only the view's name.
void edit_project(Vexel& v, const std::function<void(core::Project&)>& edit);
// change_project's body (change_project.hpp), out of line for the same reason.
void change_outside_history(Vexel& v, const std::function<void(core::Project&)>& change);

struct EditScope {
    Vexel& v;
    explicit EditScope(Vexel& view);
    ~EditScope();
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;
};
}  // namespace undo_detail

// Runs `edit(project)` on the live project as one undoable change. Never fails, never redraws.
template <class F>
void edit_with_undo(Vexel& v, F&& edit) {
    undo_detail::edit_project(v, [&edit](core::Project& p) { std::forward<F>(edit)(p); });
}

// The clips the selection commands act on: selected_clip_ids (selected_clips.hpp).
[[nodiscard]] std::vector<std::string> edit_targets(const Vexel& v);

// One edit over the edit targets that lie on unlocked tracks: `change(project, clip_id)` for each, in
// target order. Nothing at all without targets; the locked-track notice when any target is locked.
template <class F>
void edit_targets_with_undo(Vexel& v, F&& change) {
    const std::vector<std::string> targets = edit_targets(v);
    if (targets.empty()) return;
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : targets) {
            if (!core::clip_is_locked(p, id)) change(p, id);
        }
    });
    undo_detail::tell_if_locked(v, targets);
}

// ----- Undo and Redo -----

void undo(Vexel& v);
void redo(Vexel& v);
// The clean-up after every Undo or Redo step.
void after_undo_redo(Vexel& v);

// ----- assistant requests -----

// Before the first step of a request: its steps' edits collect on a list of their own.
void begin_assistant_group(Vexel& v);
// After the last step: the request becomes one undo entry (none when nothing changed overall).
void end_assistant_group(Vexel& v);
// As begin_assistant_group, for a feature the assistant runs as its button runs it (captions, the cut to
// beats, a template): on a large project its edits go beside the window as the button sends them, and
// each lands in the group.
void begin_assistant_group_beside(Vexel& v);
// Ends such a group once what it sent beside the window has landed (at once when nothing went), before
// any key pressed meanwhile acts; `closed` then runs, which can say what the feature changed.
void end_assistant_group_then(Vexel& v, std::function<void(Vexel&)> closed);
// A step asking for Undo or Redo: closes the group, steps, and opens a new group for the steps after.
// The reply when there was nothing to step.
std::optional<std::string> assistant_undo_step(Vexel& v);
std::optional<std::string> assistant_redo_step(Vexel& v);

}  // namespace app
