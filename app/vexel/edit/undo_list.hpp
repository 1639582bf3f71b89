#pragma once
// The undo and redo lists of the open project. An entry holds only what its change touched: the
// clips, assets and transcripts that differ, and the rest of the project (name, settings, tracks,
// markers, ...) only when that differs. Stepping swaps an entry's values with the live project's, so
// the same entry, now holding the values from the other side, moves to the other list. An entry's
// memory follows the size of its change, not the size of the project.
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/project.hpp"

namespace app {

struct Vexel;

// Recorded changes keep the newest this many entries.
inline constexpr std::size_t undo_limit = 200;

// One recorded change, as the values on its far side. A value of none: the key is absent there.
struct UndoEntry {
    std::vector<std::pair<std::string, std::optional<core::Clip>>> clips;  // key order
    std::vector<std::pair<std::string, std::optional<core::Asset>>> assets;
    std::vector<std::pair<std::string, std::optional<core::SharedValue<core::JsonValue>>>> transcripts;
    std::optional<core::Project> rest;  // its clips, assets and transcripts are always empty

    [[nodiscard]] bool empty() const noexcept {
        return clips.empty() && assets.empty() && transcripts.empty() && !rest;
    }
    // Puts the entry's values into `live` and keeps live's in their place.
    void swap_with(core::Project& live);
};

// Holds a project's clips, assets and transcripts aside for its lifetime, so that comparing, copying
// or swapping the project touches only the rest (name, settings, tracks, markers, ...).
class ProjectMapsAside {
public:
    explicit ProjectMapsAside(core::Project& p) : p_(p) { swap(); }
    ~ProjectMapsAside() { swap(); }
    ProjectMapsAside(const ProjectMapsAside&) = delete;
    ProjectMapsAside& operator=(const ProjectMapsAside&) = delete;

private:
    void swap() noexcept {
        clips_.swap(p_.clips);
        assets_.swap(p_.assets);
        transcripts_.swap(p_.transcripts);
    }
    core::Project& p_;
    core::ClipMap clips_;
    std::map<std::string, core::Asset> assets_;
    std::map<std::string, core::SharedValue<core::JsonValue>> transcripts_;
};

// Whether `live` still equals `before`. When it does, `live` has also ended its edits as core::end_edits
// does: only a clip whose record it no longer shares with `before` can have handed out a reference, so
// an edit that changed nothing costs one walk of the clips. Stops at the first difference.
[[nodiscard]] bool unchanged_ending_edits(core::Project& before, core::Project& live);

// The change that takes `live` back to `before`; empty when they are equal. `live` is left as it was.
[[nodiscard]] UndoEntry undo_entry_between(core::Project before, core::Project& live);

// The lists as they were before an assistant request's first step, and the project then. Declared
// apart from UndoStack so that the edit room's state can hold one by its name alone.
struct UndoCheckpoint {
    std::deque<UndoEntry> undo;  // the lists as they were before the first step
    std::deque<UndoEntry> redo;
    core::Project before;
};

struct UndoStack {
    // Double-ended: the oldest entry leaves at the front on every change once the list is full.
    std::deque<UndoEntry> undo;  // the last entry takes the live project back one change
    std::deque<UndoEntry> redo;  // the last entry is the next change to redo

    // What an assistant request sets aside while its steps run, so the whole request is one entry.
    using Checkpoint = UndoCheckpoint;

    // A recorded change: appends the entry, keeps the newest `undo_limit`, empties redo. An empty
    // entry records nothing.
    void record(UndoEntry entry);
    // The change from `before` to `live`, recorded; nothing when they are equal.
    void record(core::Project before, core::Project& live);
    // What recording one entry now would drop (the redo list and, at the limit, the oldest undo
    // entry), taken out so that it can be freed away from the window; the record drops nothing more.
    [[nodiscard]] std::deque<UndoEntry> take_what_a_record_drops();
    // As record, without trimming (closing a compound clip, a drag's end); the next render trims.
    void push_untrimmed(UndoEntry entry);
    void push_untrimmed(core::Project before, core::Project& live);
    // One Undo (Redo) step: the newest entry is applied to the live project and moves to the other
    // list. False, nothing moved, when the list is empty.
    bool step_undo(core::Project& live);
    bool step_redo(core::Project& live);
    // The two newest undo entries become one, so that one Undo takes back both changes. Nothing with
    // fewer than two.
    void join_newest_two();
    // Drops the oldest undo entries until at most `undo_limit` remain.
    void trim();
    void clear();

    // Starts a group: the undo list is set aside (the live one starts empty), the redo list is copied.
    [[nodiscard]] Checkpoint take_checkpoint(const core::Project& live);
    // Ends a group: the set-aside undo list comes back. Unchanged overall: the redo list is put back as
    // it was; changed: one entry for the whole group, trimmed, and the redo list the steps left.
    void restore_checkpoint(Checkpoint checkpoint, core::Project& live);

    // Opening a nested timeline: hands these lists over and leaves both empty.
    [[nodiscard]] UndoStack set_aside();
    // Closing it: the parent's lists come back, with one untrimmed entry (the parent as it was) when the
    // parent project changed, so one Undo takes back everything done inside.
    void merge_pop(UndoStack parent, core::Project parent_before, core::Project& live);

    // Gives every stored state the name, so that no Undo or Redo brings an old name back.
    void rename_all(const std::string& name);
};

// One open level of compound clips: what was shown before it, to come back to on closing.
struct OpenCompound {
    core::Project parent;  // unchanged while the level is open
    std::string compound_id;
    UndoStack history;  // the parent's lists, waiting
    double playhead = 0.0;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] UndoStack& history_of(Vexel& v);
[[nodiscard]] const UndoStack& history_of(const Vexel& v);

}  // namespace app
