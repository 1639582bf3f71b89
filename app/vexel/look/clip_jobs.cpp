/*
 * Names the clip tool job that is running and stops one by its kind, both by looking at the job
 * slots in ClipToolsState. The kind in a reported BusyJob is the number the stop function takes.
 */
#include "app/vexel/look/clip_jobs.hpp"

#include <fmt/format.h>

#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/reframe.hpp"

namespace app {

std::optional<BusyJob> clip_tools_busy_job(const Vexel& v) {
    const ClipToolsState& t = clip_tools_of(v);
    // The first filled slot wins, so a face job is not named while a tracking job runs. Progress
    // is a fraction: 0.42 shows as 42%.
    if (t.reframe_job)
        return BusyJob{reframe_busy_kind,
                       fmt::format("Following the face\u2026 {:.0f}%", t.reframe_job->progress * 100.0)};
    if (t.tracking_job) return BusyJob{tracking_busy_kind, std::string(following_busy_text)};
    if (t.face_job) return BusyJob{face_busy_kind, std::string(face_busy_text)};
    if (t.colour_fix) return BusyJob{colour_busy_kind, std::string(colour_busy_text)};
    return std::nullopt;
}

bool stop_clip_tools_job(Vexel& v, std::uint8_t kind) {
    if (kind == reframe_busy_kind) {
        // The thread stops at its next sample; its answer is then dropped.
        if (!clip_tools_of(v).reframe_job) return false;
        cancel_reframe(v);
        return true;
    }
    std::optional<gui::Task<void>>* slot = nullptr;
    switch (kind) {
    case tracking_busy_kind: slot = &clip_tools_of(v).tracking_job; break;
    case face_busy_kind: slot = &clip_tools_of(v).face_job; break;
    case colour_busy_kind: slot = &clip_tools_of(v).colour_fix; break;
    // Leaves before `slot`, still null for an unknown kind, is dereferenced below.
    default: return false;
    }
    if (!*slot) return false;
    slot->reset();  // drops the UI task where it waits: its result is never applied
    return true;
}

BusySource reframe_busy_source() {
    return {[](const Vexel& v) -> std::optional<BusyJob> {
                // Filtering the shared answer is enough because reframing is tested first there:
                // no other job can hide a running reframe.
                std::optional<BusyJob> job = clip_tools_busy_job(v);
                return job && job->kind == reframe_busy_kind ? job : std::nullopt;
            },
            nullptr};
}

BusySource clip_tools_busy_source() { return {clip_tools_busy_job, nullptr}; }

}  // namespace app
