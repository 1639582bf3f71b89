#include "app/vexel/edit/undo_list.hpp"

#include <utility>

namespace app {

void UndoStack::record(core::Project before) {
    undo.push_back(std::move(before));
    trim();
    redo.clear();  // clear keeps the storage for the next redo steps
}

void UndoStack::push_untrimmed(core::Project before) {
    undo.push_back(std::move(before));
    redo.clear();
}

bool UndoStack::step_undo(core::Project& live) {
    if (undo.empty()) return false;
    redo.push_back(std::move(live));
    live = std::move(undo.back());
    undo.pop_back();
    return true;
}

bool UndoStack::step_redo(core::Project& live) {
    if (redo.empty()) return false;
    undo.push_back(std::move(live));
    live = std::move(redo.back());
    redo.pop_back();
    return true;
}

void UndoStack::trim() {
    if (undo.size() <= undo_limit) return;
    undo.erase(undo.begin(), undo.begin() + static_cast<std::ptrdiff_t>(undo.size() - undo_limit));
}

void UndoStack::clear() {
    undo.clear();
    redo.clear();
}

UndoStack::Checkpoint UndoStack::take_checkpoint(const core::Project& live) {
    Checkpoint c{std::move(undo), redo, live};
    undo.clear();
    return c;
}

void UndoStack::restore_checkpoint(Checkpoint checkpoint, const core::Project& live) {
    undo = std::move(checkpoint.undo);
    if (live == checkpoint.before) {
        redo = std::move(checkpoint.redo);
        return;
    }
    undo.push_back(std::move(checkpoint.before));
    trim();
}

UndoStack UndoStack::set_aside() {
    UndoStack out{std::move(undo), std::move(redo)};
    undo.clear();
    redo.clear();
    return out;
}

void UndoStack::merge_pop(UndoStack parent, core::Project parent_before, const core::Project& live) {
    *this = std::move(parent);
    if (!(live == parent_before)) push_untrimmed(std::move(parent_before));
}

void UndoStack::rename_all(const std::string& name) {
    for (core::Project& p : undo) p.name = name;
    for (core::Project& p : redo) p.name = name;
}

}  // namespace app
