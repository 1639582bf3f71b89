#include "app/vexel/workspace/real_time.hpp"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "app/vexel/export/export_state.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/project/project_state.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "base/group_raise.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

namespace real_time_detail {

// The UI thread comes before the program's other threads too (its decoders included) while the
// person waits: a turn of the window stretched by them is a playhead, a pointer or a stage that lags.
// Raised as far as the system lets this user (nice −5 at most); threads it starts meanwhile start at
// the normal priority, not at its own. Put back only while it still has the priority given it.
class ThreadRaise {
public:
    ThreadRaise() = default;
    ThreadRaise(const ThreadRaise&) = delete;
    ThreadRaise& operator=(const ThreadRaise&) = delete;
    ~ThreadRaise() { set(false); }
    void set(bool on) {
        if (on == bool(before_)) return;
        if (!on) {
            errno = 0;
            const int now = ::getpriority(PRIO_PROCESS, thread_);
            if (errno == 0 && now == given_) (void)::setpriority(PRIO_PROCESS, thread_, *before_);
            before_.reset();
            return;
        }
        thread_ = static_cast<id_t>(::gettid());
        errno = 0;
        const int now = ::getpriority(PRIO_PROCESS, thread_);
        if (errno != 0) return;
        sched_param normal{};
        for (int nice = -5; nice < 0 && nice < now; ++nice) {
            if (::setpriority(PRIO_PROCESS, thread_, nice) != 0) continue;
            (void)::sched_setscheduler(static_cast<pid_t>(thread_), SCHED_OTHER | SCHED_RESET_ON_FORK, &normal);
            before_ = now;
            given_ = nice;
            return;
        }
    }

private:
    id_t thread_ = 0;
    std::optional<int> before_;
    int given_ = 0;
};

// Once a play, a take, a scrub or a drag ends, the person still waits for the stage's picture of
// where the playhead rests: the hold lasts until it is shown, this long at most.
constexpr std::chrono::milliseconds rest_picture_most{500};

// Whether the stage shows the answer to the last list it asked for (the pictures of where the
// playhead stands), or asks for none.
bool stage_at_rest(const Vexel& v) {
    if (!stage_of(v).engine) return true;
    const std::vector<media::PreviewLayer>& asked = stage_of(v).engine->last_layers();
    const media::PreviewShownState& shown = stage_of(v).shown;
    return asked.empty() || (!shown.images.empty() && shown.layers.size() == asked.size() &&
                             media::clips_render_equal(shown.layers, asked, asked.size()));
}

struct GroupFollow {
    base::GroupRaiseHold hold;
    ThreadRaise ui_thread;
    bool active = false;                                           // the last look found a wait under way
    std::optional<std::chrono::steady_clock::time_point> rest_by;  // the resting picture is waited for until then
    std::optional<std::chrono::steady_clock::time_point> recheck_at;
    std::optional<gui::Task<void>> recheck;
};

void follow(Vexel& v, const std::shared_ptr<GroupFollow>& state);

gui::Task<void> recheck_task(gui::WeakEntity<Vexel> view, gui::App& app, std::weak_ptr<GroupFollow> weak,
                             std::chrono::steady_clock::duration after) {
    co_await app.foreground().timer(std::chrono::duration_cast<gui::Duration>(after));
    const std::shared_ptr<GroupFollow> state = weak.lock();
    if (!state) co_return;
    (void)view.update(app, [&](Vexel& v, gui::Context<Vexel>&) {
        state->recheck_at.reset();
        // This task ends here: its handle is let go rather than cancelled under it.
        if (state->recheck) {
            state->recheck->detach();
            state->recheck.reset();
        }
        follow(v, state);
    });
}

void follow(Vexel& v, const std::shared_ptr<GroupFollow>& state) {
    const auto now = std::chrono::steady_clock::now();
    RealTimeWait wait = real_time_wait(v, now);
    if (wait.waits) {
        state->active = !wait.until;
        state->rest_by.reset();
    } else {
        if (std::exchange(state->active, false)) state->rest_by = now + rest_picture_most;
        if (state->rest_by && now < *state->rest_by && !stage_at_rest(v)) wait = {true, state->rest_by};
        else state->rest_by.reset();
    }
    state->hold.set(wait.waits);
    state->ui_thread.set(wait.waits);
    if (!wait.until || !services_of(v).app || (state->recheck_at && *state->recheck_at <= *wait.until)) return;
    state->recheck_at = wait.until;
    state->recheck = services_of(v).app->foreground().spawn(
        recheck_task(services_of(v).self, *services_of(v).app, state, *wait.until - now));
}

}  // namespace real_time_detail

RealTimeWait real_time_wait(const Vexel& v, std::chrono::steady_clock::time_point now) {
    const TimelineState& tl = timeline_of(v);
    const bool dragging = tl.clip_drag && tl.clip_drag->moved() && tl.clip_drag->phase != DragPhase::over;
    if (playback_of(v).playing || voiceover_of(v).recorder || tl.scrubbing || dragging || opening_of(v).name)
        return {true, {}};
    // The export dialog's size figure: the person reads it before choosing, so it is waited on too
    // (its threads stay below the window's; only the program's share against other programs rises).
    if (exporting_of(v).panel && exporting_of(v).panel->size.running_key) return {true, {}};
    // An opened project's first picture: the timeline's own pictures wait for it as long at most.
    if (tl.pictures_held_since) {
        const auto until = *tl.pictures_held_since + timeline_pictures_most_held;
        if (now < until) return {true, until};
    }
    return {};
}

void raise_group_while_waited_on(Vexel& v, gui::Context<Vexel>& cx) {
    auto state = std::make_shared<real_time_detail::GroupFollow>();
    real_time_detail::follow(v, state);
    links_of(v).subscriptions.push_back(
        cx.observe(cx.entity(), [state](Vexel& x, gui::Context<Vexel>&) { real_time_detail::follow(x, state); }));
}

}  // namespace app
