#pragma once
// How the clip tools run their analysis: the body runs on the UI framework's background executor with
// copies of what it needs, and a UI task awaits it and hands the result to a completion on the root view.
// The UI task goes into a job slot; dropping it (a stop, a replacing run) means the result is never
// applied. The busy line names the slots and its stop empties them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/stage/busy_source.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "gui/task.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

struct Vexel;

namespace clip_jobs_detail {

// The body and completion travel as std::function: a coroutine frame holding a lambda's own type
// would be a header type with a member of no linkage once several files share a unity unit.
template <class R>
gui::Task<void> background_then(gui::WeakEntity<Vexel> view, gui::App& app, std::function<R()> body,
                                std::function<void(Vexel&, R)> done) {
    auto job = app.background().spawn(std::move(body));
    R result = co_await job;
    (void)with_vexel(app, view, [&](Vexel& v) { done(v, std::move(result)); });
}

}  // namespace clip_jobs_detail

// Starts `body()` in the background and `done(view, result)` on the UI thread after it; the UI task is
// returned for a slot to hold. None when the view has no application to run tasks on.
template <class Body, class Done>
[[nodiscard]] std::optional<gui::Task<void>> start_clip_job(Vexel& v, Body body, Done done) {
    using R = std::invoke_result_t<Body&>;
    if (services_of(v).app == nullptr) return std::nullopt;
    gui::App& app = *services_of(v).app;
    return app.foreground().spawn(
        clip_jobs_detail::background_then<R>(services_of(v).self, app, std::function<R()>(std::move(body)),
                                             std::function<void(Vexel&, R)>(std::move(done))));
}

// A job without a slot: nothing holds it and it cannot be stopped.
template <class Body, class Done>
void start_detached_clip_job(Vexel& v, Body body, Done done) {
    if (auto task = start_clip_job(v, std::move(body), std::move(done))) task->detach();
}

// Empties a slot from inside the completion its own task runs: the task is let finish by itself.
inline void release_job_slot(std::optional<gui::Task<void>>& slot) {
    if (slot) slot->detach();
    slot.reset();
}

// Busy-job kinds of the clip tools' slots.
inline constexpr std::uint8_t reframe_busy_kind = 0;
inline constexpr std::uint8_t tracking_busy_kind = 1;
inline constexpr std::uint8_t face_busy_kind = 2;
inline constexpr std::uint8_t colour_busy_kind = 3;

inline constexpr std::string_view following_busy_text = "Following what's in the picture\u2026";
inline constexpr std::string_view face_busy_text = "Finding the face to blur\u2026";
inline constexpr std::string_view colour_busy_text = "Working out the colour\u2026";

// The clip tools' running job the busy line names, in this order: reframing (with its percentage),
// following, face blur, colour fix.
[[nodiscard]] std::optional<BusyJob> clip_tools_busy_job(const Vexel& v);
// Empties the slot of that kind, so its result is never applied; false when that slot was empty.
bool stop_clip_tools_job(Vexel& v, std::uint8_t kind);
// The busy box's sources of the clip tools: reframing's (it reports a percentage, so it comes first),
// then the others'. Their Cancel is stop_clip_tools_job, not the box's own.
[[nodiscard]] BusySource reframe_busy_source();
[[nodiscard]] BusySource clip_tools_busy_source();

}  // namespace app
