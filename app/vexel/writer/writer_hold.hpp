#pragma once
// The serving writer as the jobs that use it share it: the slot it is kept in between requests, and
// the child of the running request.
#include <memory>
#include <mutex>
#include <optional>

#include "app/vexel/kit/child_slot.hpp"

namespace app {

class AssistantWriter;

// The serving writer, shared with the request and warm-up jobs. `broken` is set when a job failed
// while holding the lock, and stays set: nothing in the slot is trusted after that.
struct WriterHold {
    std::mutex mutex;
    std::unique_ptr<AssistantWriter> writer;
    bool broken = false;
    WriterHold();
    WriterHold(const WriterHold&) = delete;
    WriterHold& operator=(const WriterHold&) = delete;
    ~WriterHold();
};

// The child of the running request, so Stop can end it while the request still holds the writer.
struct RunningChild {
    std::mutex mutex;
    std::optional<ChildSlot> slot;
};

}  // namespace app
