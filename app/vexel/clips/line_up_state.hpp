#pragma once
// The line-up job of the view: whether one runs (its waiting task runs on by itself and frees the slot
// when the reply comes or the thread ends without one), the thread and the two clips as they were when
// listening began.
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/channel.hpp"
#include "base/thread.hpp"

namespace app {

struct Vexel;

// Where a clip's sound comes from, as it was when listening began.
struct SyncClipRef {
    std::string id;
    std::string src;  // the asset's own file, never its preview copy
    std::string track_id;
    double source_in = 0.0;
    double start = 0.0;
    friend bool operator==(const SyncClipRef&, const SyncClipRef&) = default;
};

struct SoundOffset {
    double offset = 0.0;  // seconds into the reference (from its in-point) where the recording's sound begins
    float score = 0.0f;   // the correlation peak over the mean absolute correlation
};

// The one message of a line-up: a match or none, or why a sound could not be read.
using SyncReply = std::expected<std::optional<SoundOffset>, std::string>;

struct LineUpRequest {
    std::string path_a;  // the reference
    std::string path_b;  // the recording
    double start_a = 0.0;
    double start_b = 0.0;
    double length = 90.0;
};

// The body of the listening thread; it sends at most one reply.
using LineUpWorker = std::function<void(LineUpRequest, base::Sender<SyncReply>)>;

struct LineUpState {
    bool listening = false;  // the slot: taken while a line-up runs; at most one at a time
    base::Thread thread;
    std::optional<std::pair<SyncClipRef, SyncClipRef>> clips;  // (reference, recording)
    LineUpWorker worker;                                       // empty: the real listener (tests put a stand-in here)
};

// Reached through the view, which need not be whole here.
[[nodiscard]] LineUpState& line_up_of(Vexel& v);
[[nodiscard]] const LineUpState& line_up_of(const Vexel& v);

}  // namespace app
