#pragma once
// The slot that holds a running child process (a writer, a worker). Several owners share one slot (the job that runs
// the process and the Stop that may end it); whoever stops the process takes it out, so an empty slot means the process
// was already stopped and a second stop does nothing.
#include <memory>
#include <mutex>
#include <optional>

#include "platform/child_process.hpp"

namespace app {

class ChildSlot {
public:
    ChildSlot();  // a new, empty slot

    // Puts a process in. An earlier one still there only has its pipes closed: it is not ended.
    void put(platform::ChildProcess child) const;
    // Takes the process out, leaving the slot empty.
    [[nodiscard]] std::optional<platform::ChildProcess> take() const;

private:
    friend void stop_child_process(const ChildSlot& slot);
    friend struct TestProbe;
    struct Cell {
        std::mutex mutex;
        std::optional<platform::ChildProcess> child;
    };
    std::shared_ptr<Cell> cell_;
};

// Ends whatever process the slot holds: takes it out, kills it, waits for it and closes its pipes,
// all under the slot's lock, so a second stopper waits until the first has finished.
void stop_child_process(const ChildSlot& slot);

}  // namespace app
