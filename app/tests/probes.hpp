#pragma once
// What the tests read of the app's inner state: whether a child slot holds a process, whether two
// handles share a slot, and the whole projects the undo lists stand for. Nothing in the editor asks
// for these, so they live here (as the slot's one friend) rather than in the interfaces.
#include <deque>
#include <mutex>
#include <vector>

#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/kit/child_slot.hpp"
#include "core/project.hpp"

namespace app {

struct TestProbe {
    static bool holds_process(const ChildSlot& slot) {
        std::lock_guard lock(slot.cell_->mutex);
        return slot.cell_->child.has_value();
    }
    // Copies share the slot; this tells whether two handles are the same slot.
    static bool same_slot(const ChildSlot& a, const ChildSlot& b) { return a.cell_ == b.cell_; }
    // The whole projects a list stands for, oldest first, each a full copy: undo lists the states
    // Undo goes back through (the next one last), redo those Redo goes through (the next one last).
    static std::vector<core::Project> undo_states(const UndoStack& h, const core::Project& live) {
        return states(h.undo, live);
    }
    static std::vector<core::Project> redo_states(const UndoStack& h, const core::Project& live) {
        return states(h.redo, live);
    }

private:
    static std::vector<core::Project> states(const std::deque<UndoEntry>& list, const core::Project& live) {
        std::vector<core::Project> out;
        core::Project state = live;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            UndoEntry e = *it;
            e.swap_with(state);
            out.push_back(state);
        }
        return {out.rbegin(), out.rend()};
    }
};

}  // namespace app
