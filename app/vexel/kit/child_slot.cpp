/*
 * Each access to the held process takes the shared cell's mutex, so threads using copies of one
 * slot agree on whether a process is there.
 */
#include "app/vexel/kit/child_slot.hpp"

#include <utility>

namespace app {

ChildSlot::ChildSlot() : cell_(std::make_shared<Cell>()) {}

void ChildSlot::put(platform::ChildProcess child) const {
    std::lock_guard lock(cell_->mutex);
    if (cell_->child) cell_->child->close_handles();
    cell_->child = std::move(child);
}

std::optional<platform::ChildProcess> ChildSlot::take() const {
    std::lock_guard lock(cell_->mutex);
    // A moved-from optional stays engaged, so the exchange is what empties the slot.
    return std::exchange(cell_->child, std::nullopt);
}

void stop_child_process(const ChildSlot& slot) {
    std::lock_guard lock(slot.cell_->mutex);
    std::optional<platform::ChildProcess> child = std::exchange(slot.cell_->child, std::nullopt);
    if (!child) return;
    // Killing comes before the wait, which could otherwise last as long as the process.
    child->terminate();
    (void)child->wait();
    child->close_handles();
}

}  // namespace app
