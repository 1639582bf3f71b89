/*
 * Runs the UI loop: each turn runs posted work and due timers, delivers queued effects, closes
 * windows marked for closing and draws those that need it, then the loop sleeps until the next
 * wake. Notifications and events are not delivered on the spot while an update, a draw or another
 * flush is running; they wait in a queue that is drained once all three are over. Hooks live in a
 * registry that their subscriptions reach only through weak pointers. Other threads touch only the
 * foreground queue and the wake gate, each behind its own lock.
 */
#include "gui/app.hpp"

#include <algorithm>
#include <memory>
#include <mutex>

namespace gui {

namespace app_detail {

// The event loop's wake-up as other threads hold it. A thread copies it under the queue's lock and
// calls it after letting go, so the app can end in between: the gate lets that late call find the
// platform gone instead of calling into freed memory, and the app's end waits for a call under way.
struct WakeGate {
    std::mutex mutex;
    // Guarded by the mutex; set by the App constructor and null once the destructor has cut the
    // link.
    Platform* platform = nullptr;
};

// A named type rather than a lambda, so that the App destructor can find it inside the
// std::function with target() and get the gate back.
struct WakeCall {
    std::shared_ptr<WakeGate> gate;
    void operator()() const {
        // The lock spans the call as well as the null check; otherwise the platform could be
        // destroyed between the two.
        std::lock_guard lock(gate->mutex);
        if (gate->platform != nullptr) gate->platform->wake();
    }
};

}  // namespace app_detail

namespace entity_detail {

// Does not return: abort ends the process, so no destructor or quit hook runs afterwards.
void nested_update(EntityId id) {
    std::fprintf(stderr,
                 "gui: an update of entity %llu started inside an update of the same entity; this is a "
                 "programming error\n",
                 static_cast<unsigned long long>(id));
    std::fflush(stderr);
    std::abort();
}

void read_during_update(EntityId id) {
    std::fprintf(stderr, "gui: entity %llu was read while an update of it is running; use the state the update gives\n",
                 static_cast<unsigned long long>(id));
    std::fflush(stderr);
    std::abort();
}

void fatal(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace entity_detail

// Wires the wake-up and the clock into the foreground state before the background executor exists,
// because its workers post into that same state.
App::App(std::unique_ptr<Platform> platform, AppOptions options)
    : platform_(std::move(platform)),
      check_kept_(options.check_kept),
      fg_state_(std::make_shared<task_detail::ForegroundState>()),
      foreground_(fg_state_) {
    Platform* p = platform_.get();
    {
        std::lock_guard lock(fg_state_->mutex);
        auto gate = std::make_shared<app_detail::WakeGate>();
        gate->platform = p;
        fg_state_->wake_platform = app_detail::WakeCall{std::move(gate)};
    }
    // Holds a raw platform pointer, which is why the destructor clears the clock.
    fg_state_->clock = [p] { return p->now(); };
    background_ = std::make_unique<BackgroundExecutor>(options.background_threads, fg_state_);
}

// Teardown goes from the producers of work to the work itself: workers, windows, the wake link,
// waiting tasks, then queued calls and timers. Quit hooks are not run here; that is the job of
// finish_quit.
App::~App() {
    // Workers first: a job still running finishes and posts into a queue that is dropped below.
    background_.reset();
    // Moved to a local first, so code run by a dying window finds no windows in the app.
    std::vector<std::unique_ptr<Window>> windows = std::move(windows_);
    windows.clear();
    std::shared_ptr<app_detail::WakeGate> gate;
    {
        std::lock_guard lock(fg_state_->mutex);
        fg_state_->closed = true;
        // Clearing the function below does not reach copies other threads already took. They share
        // this gate, so its pointer is cleared separately, after the queue lock is released.
        if (auto* call = fg_state_->wake_platform.target<app_detail::WakeCall>()) gate = call->gate;
        fg_state_->wake_platform = nullptr;
    }
    if (gate) {
        std::lock_guard lock(gate->mutex);
        gate->platform = nullptr;
    }
    // Tasks nobody holds end here, where they wait.
    std::vector<std::shared_ptr<task_detail::TaskToken>> detached = std::move(fg_state_->detached);
    for (auto& t : detached)
        if (t->handle) t->handle.destroy();
    std::deque<std::function<void()>> queue;
    {
        std::lock_guard lock(fg_state_->mutex);
        // Swapped out under the lock but destroyed outside it, since destroying a queued closure
        // can run code that needs the same lock.
        queue.swap(fg_state_->queue);
    }
    queue.clear();
    auto timers = std::move(fg_state_->timers);
    timers.clear();
    effects_.clear();
    deferred_.clear();
    globals_.clear();
    fg_state_->clock = nullptr;
}

// Returns 0 on a normal quit. The app lives on this stack frame, so it is destroyed after
// finish_quit has run the hooks and closed the windows.
int App::run(std::unique_ptr<Platform> platform, std::function<void(App&)> on_launch, AppOptions options) {
    App app(std::move(platform), options);
    if (on_launch) on_launch(app);
    while (!app.quit_requested_) {
        app.turn();
        // Checked again before sleeping; a quit requested during the turn would otherwise wait for
        // the next event.
        if (app.quit_requested_) break;
        app.platform_->wait_for_events(app.next_wake());
    }
    app.finish_quit();
    return 0;
}

// Windows showing the entity are refreshed at once, while observers are called through one queued
// effect. Calls are not merged: three notifies inside one update run the observers three times
// once it ends.
void App::notify(EntityId id) {
    for (auto& w : windows_)
        if (w->shows_entity(id)) w->refresh();
    auto it = registry_->observers.find(id);
    if (it == registry_->observers.end() || it->second.empty()) return;
    effects_.push_back([id, reg = std::weak_ptr<Registry>(registry_)](App& app) {
        auto r = reg.lock();
        if (!r) return;
        auto found = r->observers.find(id);
        if (found == r->observers.end()) return;
        // Copied: an observer may add or remove observers.
        auto list = found->second;
        // An observer added during this loop is not in the copy and waits for the next notify,
        // while one removed by an earlier observer is skipped by the check below.
        for (auto& [sub_id, fn] : list) {
            auto again = r->observers.find(id);
            if (again == r->observers.end()) return;
            const bool still = std::any_of(again->second.begin(), again->second.end(),
                                           [&](const auto& e) { return e.first == sub_id; });
            if (still) fn(app);
        }
    });
    if (update_depth_ == 0 && draw_depth_ == 0) flush_effects();
}

// The id comes from a counter shared by all hook lists, so it identifies one entry even after
// others are erased. The subscription holds the registry weakly and does nothing if it outlives
// the app; the other registration methods follow the same pattern. Emptied lists are erased from
// the map.
Subscription App::observe(EntityId id, std::function<void(App&)> f) {
    const uint64_t sub = ++registry_->next;
    registry_->observers[id].emplace_back(sub, std::move(f));
    return Subscription([reg = std::weak_ptr<Registry>(registry_), id, sub] {
        if (auto r = reg.lock()) {
            auto it = r->observers.find(id);
            if (it == r->observers.end()) return;
            std::erase_if(it->second, [&](const auto& e) { return e.first == sub; });
            if (it->second.empty()) r->observers.erase(it);
        }
    });
}

Subscription App::add_subscriber(EntityId emitter, std::type_index type, std::function<void(const void*, App&)> fn) {
    const uint64_t sub = ++registry_->next;
    registry_->subscribers[emitter].push_back({sub, type, std::move(fn)});
    return Subscription([reg = std::weak_ptr<Registry>(registry_), emitter, sub] {
        if (auto r = reg.lock()) {
            auto it = r->subscribers.find(emitter);
            if (it == r->subscribers.end()) return;
            std::erase_if(it->second, [&](const Subscriber& s) { return s.id == sub; });
            if (it->second.empty()) r->subscribers.erase(it);
        }
    });
}

// The event is shared so that it stays alive until delivery. Receivers are chosen when the effect
// runs, not when it is queued, so a subscriber added in between still gets the event.
void App::queue_emit(EntityId emitter, std::type_index type, std::shared_ptr<const void> event) {
    effects_.push_back([emitter, type, event = std::move(event), reg = std::weak_ptr<Registry>(registry_)](App& app) {
        auto r = reg.lock();
        if (!r) return;
        auto it = r->subscribers.find(emitter);
        if (it == r->subscribers.end()) return;
        std::vector<uint64_t> ids;
        for (const Subscriber& s : it->second)
            if (s.type == type) ids.push_back(s.id);
        for (uint64_t id : ids) {
            // Looked up again each time: a subscriber may unsubscribe itself or others.
            auto again = r->subscribers.find(emitter);
            if (again == r->subscribers.end()) return;
            auto s = std::find_if(again->second.begin(), again->second.end(),
                                  [&](const Subscriber& x) { return x.id == id; });
            if (s == again->second.end()) continue;
            // Copied before the call, because a subscriber that unsubscribes itself erases the
            // stored function while it is running.
            auto fn = s->fn;
            fn(event.get(), app);
        }
    });
    if (update_depth_ == 0 && draw_depth_ == 0) flush_effects();
}

// Only queues; the call runs in the next flush, after the effects waiting there.
void App::defer(std::function<void(App&)> f) { deferred_.push_back(std::move(f)); }

// Effects are drained until none are left, then one batch of deferred calls runs, and the cycle
// repeats. If effect A queues effect B and defers D, the order is A, B, D. A nested call returns
// at once and leaves its work to the outer loop. Work that always queues more work keeps this from
// returning.
void App::flush_effects() {
    if (flushing_ || update_depth_ > 0 || draw_depth_ > 0) return;
    flushing_ = true;
    while (!effects_.empty() || !deferred_.empty()) {
        while (!effects_.empty()) {
            auto batch = std::move(effects_);
            // A moved-from vector has no guaranteed content, so it is emptied explicitly before
            // the batch adds to it.
            effects_.clear();
            for (auto& fn : batch) fn(*this);
        }
        auto batch = std::move(deferred_);
        deferred_.clear();
        for (auto& fn : batch) fn(*this);
    }
    flushing_ = false;
}

// The window joins the list only after both the platform window and its surface exist, so a
// failure leaves the list unchanged and merely uses up a handle number.
std::expected<WindowHandle, std::string> App::open_window(const WindowOptions& options,
                                                          std::function<AnyView(Window&, App&)> root) {
    const WindowHandle handle{++next_window_};
    auto pw = platform_->open_window(options, [this, handle](const PlatformInput& input) {
        // Looked up by handle on each input, because the window may be closing or not yet listed;
        // such input is dropped.
        Window* w = window(handle);
        if (!w) return;
        const Instant from = now();
        w->handle_input(input);
        if (!registry_->busy.empty()) report_busy(now() - from);
    });
    if (!pw) return std::unexpected(pw.error());
    auto surface = WindowSurface::create((*pw)->content_size(), (*pw)->scale_factor());
    if (!surface) return std::unexpected(surface.error());
    windows_.push_back(std::make_unique<Window>(*this, handle, std::move(*pw), std::move(*surface), std::move(root)));
    return handle;
}

// A window marked for closing counts as gone here, although it stays in the list until
// close_pending_windows destroys it.
Window* App::window(WindowHandle handle) const {
    for (const auto& w : windows_)
        if (w->handle() == handle)
            return std::find(closing_.begin(), closing_.end(), handle) == closing_.end() ? w.get() : nullptr;
    return nullptr;
}

std::vector<WindowHandle> App::windows() const {
    std::vector<WindowHandle> out;
    for (const auto& w : windows_)
        if (std::find(closing_.begin(), closing_.end(), w->handle()) == closing_.end()) out.push_back(w->handle());
    return out;
}

// Only marks the window, so a window can be closed from its own input handler or draw without
// being destroyed beneath the running code. A second call for the same handle returns false.
bool App::close_window(WindowHandle handle) {
    if (!window(handle)) return false;
    closing_.push_back(handle);
    return true;
}

bool App::close_pending_windows() {
    if (closing_.empty()) return false;
    // Taken as a batch: a window closed by one of the hooks below goes into the fresh list and
    // waits for the next call.
    auto closing = std::move(closing_);
    closing_.clear();
    for (WindowHandle h : closing) {
        auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w->handle() == h; });
        if (it == windows_.end()) continue;
        std::unique_ptr<Window> gone = std::move(*it);
        windows_.erase(it);
        // Destroyed before the hooks run, so they receive a handle that no longer leads to a
        // window.
        gone.reset();
        auto hooks = registry_->window_closed;
        for (auto& [id, fn] : hooks) fn(h, *this);
    }
    flush_effects();
    return true;
}

Subscription App::on_window_closed(std::function<void(WindowHandle, App&)> f) {
    const uint64_t sub = ++registry_->next;
    registry_->window_closed.emplace_back(sub, std::move(f));
    return Subscription([reg = std::weak_ptr<Registry>(registry_), sub] {
        if (auto r = reg.lock()) std::erase_if(r->window_closed, [&](const auto& e) { return e.first == sub; });
    });
}

Subscription App::on_window_close_requested(std::function<bool(WindowHandle, const WindowCloseRequested&, App&)> f) {
    const uint64_t sub = ++registry_->next;
    registry_->close_requested.emplace_back(sub, std::move(f));
    return Subscription([reg = std::weak_ptr<Registry>(registry_), sub] {
        if (auto r = reg.lock()) std::erase_if(r->close_requested, [&](const auto& e) { return e.first == sub; });
    });
}

bool App::window_close_allowed(WindowHandle handle, const WindowCloseRequested& request) {
    auto hooks = registry_->close_requested;  // a hook may drop its own subscription
    bool allowed = true;
    // The hook stands left of the && so that each one is asked even after a refusal: answers of
    // false, then true, call both and give false. With no hooks, closing is allowed.
    for (auto& [id, fn] : hooks) allowed = fn(handle, request, *this) && allowed;
    return allowed;
}

Subscription App::on_frame_presented(std::function<void(WindowHandle)> f) {
    const uint64_t sub = ++registry_->next;
    registry_->frame_presented.emplace_back(sub, std::move(f));
    return Subscription([reg = std::weak_ptr<Registry>(registry_), sub] {
        if (auto r = reg.lock()) std::erase_if(r->frame_presented, [&](const auto& e) { return e.first == sub; });
    });
}

void App::frame_presented(WindowHandle handle) {
    for (auto& [id, fn] : registry_->frame_presented) fn(handle);
}

Subscription App::on_window_activation(std::function<void(WindowHandle, bool, App&)> f) {
    const uint64_t sub = ++registry_->next;
    registry_->window_activation.emplace_back(sub, std::move(f));
    return Subscription([reg = std::weak_ptr<Registry>(registry_), sub] {
        if (auto r = reg.lock()) std::erase_if(r->window_activation, [&](const auto& e) { return e.first == sub; });
    });
}

void App::window_activation_changed(WindowHandle handle, bool active) {
    auto hooks = registry_->window_activation;  // a hook may drop its own subscription
    for (auto& [id, fn] : hooks) fn(handle, active, *this);
}

Subscription App::on_busy(std::function<void(Duration)> f) {
    const uint64_t sub = ++registry_->next;
    registry_->busy.emplace_back(sub, std::move(f));
    return Subscription([reg = std::weak_ptr<Registry>(registry_), sub] {
        if (auto r = reg.lock()) std::erase_if(r->busy, [&](const auto& e) { return e.first == sub; });
    });
}

Subscription App::on_app_quit(std::function<void(App&)> f) {
    const uint64_t sub = ++registry_->next;
    registry_->quit_hooks.emplace_back(sub, std::move(f));
    return Subscription([reg = std::weak_ptr<Registry>(registry_), sub] {
        if (auto r = reg.lock()) std::erase_if(r->quit_hooks, [&](const auto& e) { return e.first == sub; });
    });
}

void App::open_urls(const std::vector<std::string>& urls) {
    if (open_urls_) open_urls_(urls, *this);
}

void App::finish_quit() {
    if (quit_finished_) return;
    // Set before the hooks, so a hook that leads back here does not start a second pass. Hooks and
    // the effects they queue run while the windows are still open.
    quit_finished_ = true;
    quit_requested_ = true;
    auto hooks = registry_->quit_hooks;
    for (auto& [id, fn] : hooks) fn(*this);
    flush_effects();
    for (WindowHandle h : windows()) close_window(h);
    close_pending_windows();
}

bool App::draw_windows() {
    bool drew = false;
    // By handle: drawing may open or close windows.
    for (WindowHandle h : windows()) {
        Window* w = window(h);
        if (!w || !w->needs_draw()) continue;
        // The raised depth holds back effects queued while drawing; they are flushed after the
        // draw, before the next window.
        ++draw_depth_;
        w->draw();
        --draw_depth_;
        drew = true;
        flush_effects();
    }
    return drew;
}

// The order lets a change made by posted work or a timer appear in the same turn's drawing, and
// removes closing windows before it. The |= does not short-circuit, so each step runs whatever the
// earlier ones returned. The result says whether work was done; turns without any are not reported
// as busy.
bool App::turn() {
    const Instant from = now();
    bool any = fg_state_->run_posted();
    // The time is read again, so timers that fell due while posted work ran fire in this turn.
    any |= fg_state_->fire_due(now());
    flush_effects();
    any |= close_pending_windows();
    any |= draw_windows();
    if (any && !registry_->busy.empty()) report_busy(now() - from);
    return any;
}

void App::report_busy(Duration d) {
    // Copied: a watcher may stop watching.
    auto watchers = registry_->busy;
    for (auto& [id, fn] : watchers) fn(d);
}

// Posted work or a pending close means no sleep at all. A window that still needs drawing limits
// the wait to 8 ms, about 125 turns a second; otherwise the next timer decides.
std::optional<Instant> App::next_wake() const {
    if (fg_state_->has_posted() || !closing_.empty()) return now();
    for (const auto& w : windows_)
        if (w->needs_draw()) return now() + std::chrono::milliseconds(8);  // a window that redraws every frame
    return fg_state_->next_deadline();
}

}  // namespace gui
