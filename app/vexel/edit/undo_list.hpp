#pragma once
// The undo and redo lists of the open project: whole project snapshots, oldest first. There is no
// command object and no diff: undoing swaps a snapshot with the live project.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/project.hpp"

namespace app {

// Recorded changes keep the newest this many snapshots.
inline constexpr std::size_t undo_limit = 200;

struct UndoStack {
    std::vector<core::Project> undo;  // the last entry is the state before the latest recorded change
    std::vector<core::Project> redo;  // the last entry is the next state to redo

    // What an assistant request sets aside while its steps run, so the whole request is one entry.
    struct Checkpoint {
        std::vector<core::Project> undo;  // the lists as they were before the first step
        std::vector<core::Project> redo;
        core::Project before;
    };

    // A recorded change: appends the state before it, keeps the newest `undo_limit`, empties redo.
    void record(core::Project before);
    // As record, without trimming (closing a compound clip); the next render trims.
    void push_untrimmed(core::Project before);
    // One Undo (Redo) step: the live project goes to the other list, the newest entry becomes live.
    // False, nothing moved, when the list is empty.
    bool step_undo(core::Project& live);
    bool step_redo(core::Project& live);
    // Drops the oldest undo entries until at most `undo_limit` remain.
    void trim();
    void clear();

    // Starts a group: the undo list is set aside (the live one starts empty), the redo list is copied.
    [[nodiscard]] Checkpoint take_checkpoint(const core::Project& live);
    // Ends a group: the set-aside undo list comes back. Unchanged overall: the redo list is put back as
    // it was; changed: one entry for the whole group, trimmed, and the redo list the steps left.
    void restore_checkpoint(Checkpoint checkpoint, const core::Project& live);

    // Opening a nested timeline: hands these lists over and leaves both empty.
    [[nodiscard]] UndoStack set_aside();
    // Closing it: the parent's lists come back, with one untrimmed entry (the parent as it was) when the
    // parent project changed, so one Undo takes back everything done inside.
    void merge_pop(UndoStack parent, core::Project parent_before, const core::Project& live);

    // Gives every snapshot the name, so that no Undo or Redo brings an old name back.
    void rename_all(const std::string& name);
};

}  // namespace app
