#pragma once
// The application: entities (state with shared ownership, updated one at a time), events between
// them, globals, deferred work, windows, the event loop, executors and lifecycle hooks.
//
// - An entity's state lives as long as some Entity<T> handle holds it. Callbacks keep a
//   WeakEntity<T>: its update() does nothing (and says so) once the entity is gone.
// - update() gives exclusive access to the state for one call. Starting a second update of the
//   same entity inside that call is a programming error: the program stops with a message.
// - notify() marks the entity changed: every window whose last frame rendered it is redrawn, and
//   its observers run. emit() hands an event to the entity's subscribers. Both take effect after
//   the outermost update ends; deferred callbacks run after those effects.
// UI thread only, except ForegroundExecutor::post and the task senders (see gui/task.hpp).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gui/element.hpp"
#include "gui/layout.hpp"
#include "gui/task.hpp"
#include "gui/window.hpp"

namespace gui {

class App;
template <class T>
class Context;
template <class T>
class Entity;
template <class T>
class WeakEntity;

using EntityId = uint64_t;

namespace entity_detail {
struct CellBase {
    EntityId id = 0;
    App* app = nullptr;
    bool leased = false;  // an update is running
    virtual ~CellBase() = default;
};
template <class T>
struct Cell : CellBase {
    std::optional<T> value;
};
[[noreturn]] void nested_update(EntityId id);
[[noreturn]] void read_during_update(EntityId id);
[[noreturn]] void fatal(const char* message);
}  // namespace entity_detail

// A strong handle: the state lives while one of these does. Copies share the state.
template <class T>
class Entity {
public:
    Entity() = default;
    EntityId id() const { return cell_ ? cell_->id : 0; }
    explicit operator bool() const { return cell_ != nullptr; }
    WeakEntity<T> downgrade() const { return WeakEntity<T>(cell_); }
    // Reads the state (not during an update of it).
    const T& read(const App&) const {
        if (cell_->leased) entity_detail::read_during_update(cell_->id);
        return *cell_->value;
    }
    template <class F>
    decltype(auto) update(App& app, F&& f) const;
    friend bool operator==(const Entity& a, const Entity& b) { return a.cell_ == b.cell_; }

private:
    friend class App;
    friend class WeakEntity<T>;
    template <class>
    friend class Context;
    explicit Entity(std::shared_ptr<entity_detail::Cell<T>> c) : cell_(std::move(c)) {}
    std::shared_ptr<entity_detail::Cell<T>> cell_;
};

// A weak handle: does not keep the state alive. Safe to copy into any callback or task.
template <class T>
class WeakEntity {
public:
    WeakEntity() = default;
    explicit WeakEntity(const std::shared_ptr<entity_detail::Cell<T>>& c) : cell_(c), id_(c ? c->id : 0) {}
    EntityId id() const { return id_; }
    std::optional<Entity<T>> upgrade() const {
        if (auto c = cell_.lock()) return Entity<T>(std::move(c));
        return std::nullopt;
    }
    bool alive() const { return !cell_.expired(); }
    // Runs f(state, context) when the entity is still alive. For a void f gives whether it ran,
    // otherwise the result or none.
    template <class F>
    auto update(App& app, F&& f) const;

private:
    std::weak_ptr<entity_detail::Cell<T>> cell_;
    EntityId id_ = 0;
};

// Undoes a subscription or hook when destroyed, unless detached.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, {})) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            cancel_ = std::exchange(o.cancel_, {});
        }
        return *this;
    }
    ~Subscription() { reset(); }
    void reset() {
        if (cancel_) std::exchange(cancel_, {})();
    }
    // Keeps it for the life of the application.
    void detach() { cancel_ = {}; }

private:
    std::function<void()> cancel_;
};

struct AppOptions {
    size_t background_threads = 2;
    // Each kept part of a window (gui::kept) is built again as well and must match what is kept: a
    // version that misses something the part shows stops the program, naming the part (tests).
    bool check_kept = false;
};

class App {
public:
    explicit App(std::unique_ptr<Platform> platform, AppOptions options = {});
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    // Makes an application on `platform`, calls `on_launch`, and runs the event loop until quit();
    // then runs the quit hooks. Returns the exit code.
    static int run(std::unique_ptr<Platform> platform, std::function<void(App&)> on_launch, AppOptions options = {});

    Platform& platform() const { return *platform_; }
    bool check_kept() const { return check_kept_; }
    ForegroundExecutor& foreground() { return foreground_; }
    BackgroundExecutor& background() { return *background_; }
    Instant now() const { return foreground_.now(); }

    // ---- entities
    // make(Context<V>&) -> V. The entity cannot be updated while it is being made.
    template <class V, class F>
    Entity<V> new_entity(F&& make);
    template <class T, class F>
    decltype(auto) update(const Entity<T>& entity, F&& f);
    void notify(EntityId id);
    // Runs `f` after every notify() of the entity (as an effect).
    Subscription observe(EntityId id, std::function<void(App&)> f);
    template <class E>
    void emit(EntityId emitter, E event);
    // Runs `f` for every E the entity emits (as an effect).
    template <class E>
    Subscription subscribe(EntityId emitter, std::function<void(const E&, App&)> f);
    // After the current update's effects (or at the next turn of the loop when none is running).
    void defer(std::function<void(App&)> f);

    // ---- globals: one object per type for the whole application
    template <class G>
    void set_global(G value) {
        globals_[typeid(G)] = std::make_shared<G>(std::move(value));
    }
    template <class G>
    bool has_global() const {
        return globals_.contains(typeid(G));
    }
    // The global of type G; stops the program when there is none (set it at start-up).
    template <class G>
    G& global() {
        auto it = globals_.find(typeid(G));
        if (it == globals_.end()) entity_detail::fatal("gui: a global was read before it was set");
        return *static_cast<G*>(it->second.get());
    }

    // ---- windows
    [[nodiscard]] std::expected<WindowHandle, std::string> open_window(const WindowOptions& options,
                                                                       std::function<AnyView(Window&, App&)> root);
    Window* window(WindowHandle handle) const;
    std::vector<WindowHandle> windows() const;
    // Closes the window after the current event; false when the handle no longer names an open one.
    bool close_window(WindowHandle handle);
    Subscription on_window_closed(std::function<void(WindowHandle, App&)> f);
    // Asked when a window is asked to close (WindowCloseRequested): a handler that answers false keeps
    // it open, to close it itself once it is ready (a question answered, work saved). Without one, or
    // when all answer true, it closes.
    Subscription on_window_close_requested(std::function<bool(WindowHandle, const WindowCloseRequested&, App&)> f);
    [[nodiscard]] bool window_close_allowed(WindowHandle handle, const WindowCloseRequested& request);
    // After a window put a new frame on the screen (drawn and presented).
    Subscription on_frame_presented(std::function<void(WindowHandle)> f);
    // Each stretch of work on the UI thread (a turn that did something, one input event) with how long
    // it took: a watch of the UI thread that needs no timer, so nothing runs while nothing happens.
    Subscription on_busy(std::function<void(Duration)> f);
    // For the window: its frame is on the screen.
    void frame_presented(WindowHandle handle);
    // A window became active (has the keyboard focus) or stopped being it.
    Subscription on_window_activation(std::function<void(WindowHandle, bool, App&)> f);
    // For the window: its activation changed.
    void window_activation_changed(WindowHandle handle, bool active);

    // ---- what windows draw text and icons with (none: text measures 0 x 0, icons draw nothing)
    void set_text_engine(std::shared_ptr<const TextEngine> text) { text_ = std::move(text); }
    void set_icon_engine(std::shared_ptr<const IconEngine> icons) { icons_ = std::move(icons); }
    void set_base_text_style(TextStyle style) { base_text_ = std::move(style); }
    // The layout options a window of this application draws with.
    LayoutOptions layout_options(float rem_px) const { return {rem_px, text_.get(), icons_.get(), base_text_}; }

    // ---- keyboard side (focus, bindings, actions)
    void set_keyboard_layer(std::shared_ptr<KeyboardLayer> layer) { keyboard_ = std::move(layer); }
    KeyboardLayer* keyboard_layer() const { return keyboard_.get(); }

    // ---- lifecycle
    // Hooks run in the order added when the application quits.
    Subscription on_app_quit(std::function<void(App&)> f);
    // The system asks the application to open these URLs (file:// ones too).
    void on_open_urls(std::function<void(const std::vector<std::string>&, App&)> f) { open_urls_ = std::move(f); }
    // Called by the back end (or a test).
    void open_urls(const std::vector<std::string>& urls);
    void quit() { quit_requested_ = true; }
    // Runs the quit hooks (once) and closes every window. run() calls it after the loop ends.
    void finish_quit();

    // ---- the event loop, step by step (run() and the test app use these)
    // One turn: posted work, due timers, effects and deferred callbacks, closed windows, redraws.
    // True when anything happened.
    bool turn();
    // The earliest time something is due (a timer), or now when a window waits for a redraw.
    std::optional<Instant> next_wake() const;

private:
    friend struct TestProbe;
    template <class T>
    friend class Context;

    void report_busy(Duration d);

    struct Subscriber {
        uint64_t id;
        std::type_index type;
        std::function<void(const void*, App&)> fn;
    };
    struct Registry {
        std::map<EntityId, std::vector<Subscriber>> subscribers;
        std::map<EntityId, std::vector<std::pair<uint64_t, std::function<void(App&)>>>> observers;
        std::vector<std::pair<uint64_t, std::function<void(App&)>>> quit_hooks;
        std::vector<std::pair<uint64_t, std::function<void(WindowHandle)>>> frame_presented;
        std::vector<std::pair<uint64_t, std::function<void(WindowHandle, bool, App&)>>> window_activation;
        std::vector<std::pair<uint64_t, std::function<void(Duration)>>> busy;
        std::vector<std::pair<uint64_t, std::function<void(WindowHandle, App&)>>> window_closed;
        std::vector<std::pair<uint64_t, std::function<bool(WindowHandle, const WindowCloseRequested&, App&)>>>
            close_requested;
        uint64_t next = 0;
    };

    Subscription add_subscriber(EntityId emitter, std::type_index type, std::function<void(const void*, App&)> fn);
    void queue_emit(EntityId emitter, std::type_index type, std::shared_ptr<const void> event);
    void begin_update() { ++update_depth_; }
    void end_update() {
        if (--update_depth_ == 0) flush_effects();
    }
    void flush_effects();
    bool close_pending_windows();
    bool draw_windows();

    std::unique_ptr<Platform> platform_;
    bool check_kept_ = false;
    std::shared_ptr<task_detail::ForegroundState> fg_state_;
    ForegroundExecutor foreground_;
    std::unique_ptr<BackgroundExecutor> background_;
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
    std::unordered_map<std::type_index, std::shared_ptr<void>> globals_;
    std::shared_ptr<KeyboardLayer> keyboard_;
    std::shared_ptr<const TextEngine> text_;
    std::shared_ptr<const IconEngine> icons_;
    TextStyle base_text_;
    std::function<void(const std::vector<std::string>&, App&)> open_urls_;

    EntityId next_entity_ = 0;
    int update_depth_ = 0;
    int draw_depth_ = 0;
    bool flushing_ = false;
    std::vector<std::function<void(App&)>> effects_;
    std::vector<std::function<void(App&)>> deferred_;

    uint64_t next_window_ = 0;
    std::vector<std::unique_ptr<Window>> windows_;
    std::vector<WindowHandle> closing_;
    bool quit_requested_ = false;
    bool quit_finished_ = false;
};

// What an entity's code gets during an update: its own handles and the application.
template <class T>
class Context {
public:
    Context(App& app, std::shared_ptr<entity_detail::Cell<T>> cell) : app_(&app), cell_(std::move(cell)) {}
    App& app() const { return *app_; }
    EntityId entity_id() const { return cell_->id; }
    Entity<T> entity() const { return Entity<T>(cell_); }
    WeakEntity<T> weak_entity() const { return WeakEntity<T>(cell_); }

    void notify() const { app_->notify(cell_->id); }
    template <class E>
    void emit(E event) const {
        app_->emit<E>(cell_->id, std::move(event));
    }
    // f(T& self, const E& event, Context<T>&) for every E `emitter` emits, while both live.
    template <class E, class U, class F>
    Subscription subscribe(const Entity<U>& emitter, F f) const {
        return app_->subscribe<E>(emitter.id(), [weak = weak_entity(), f = std::move(f)](const E& e, App& a) mutable {
            (void)weak.update(a, [&](T& self, Context<T>& cx) { f(self, e, cx); });
        });
    }
    // f(T& self, Context<T>&) after every notify() of `other`.
    template <class U, class F>
    Subscription observe(const Entity<U>& other, F f) const {
        return app_->observe(other.id(), [weak = weak_entity(), f = std::move(f)](App& a) mutable {
            (void)weak.update(a, [&](T& self, Context<T>& cx) { f(self, cx); });
        });
    }
    // f(T& self, Context<T>&) after the current effects, when the entity still lives.
    template <class F>
    void defer(F f) const {
        app_->defer([weak = weak_entity(), f = std::move(f)](App& a) mutable {
            (void)weak.update(a, [&](T& self, Context<T>& cx) { f(self, cx); });
        });
    }
    // Spawns f(WeakEntity<T>, App&) -> Task<R> on the UI thread. Keep the task: dropping it cancels.
    template <class F>
    auto spawn(F f) const {
        return app_->foreground().spawn(std::move(f), weak_entity(), std::ref(*app_));
    }
    // An element callback that updates this entity: f(T& self, const Event&, Window&, Context<T>&),
    // then asks for a redraw. Does nothing once the entity is gone.
    template <class F>
    auto listener(F f) const {
        return [weak = weak_entity(), f = std::move(f)](const auto& event, Window& window, App& app) mutable {
            (void)weak.update(app, [&](T& self, Context<T>& cx) {
                f(self, event, window, cx);
                cx.notify();
            });
        };
    }

private:
    App* app_;
    std::shared_ptr<entity_detail::Cell<T>> cell_;
};

// ---- template bodies

template <class V, class F>
Entity<V> App::new_entity(F&& make) {
    auto cell = std::make_shared<entity_detail::Cell<V>>();
    cell->id = ++next_entity_;
    cell->app = this;
    cell->leased = true;
    begin_update();
    {
        Context<V> cx(*this, cell);
        cell->value.emplace(std::forward<F>(make)(cx));
    }
    cell->leased = false;
    end_update();
    return Entity<V>(std::move(cell));
}

template <class T, class F>
decltype(auto) App::update(const Entity<T>& entity, F&& f) {
    std::shared_ptr<entity_detail::Cell<T>> cell = entity.cell_;  // alive for the whole call
    if (!cell) entity_detail::fatal("gui: update of an empty entity handle");
    if (cell->leased) entity_detail::nested_update(cell->id);
    struct Lease {
        App* app;
        entity_detail::Cell<T>* cell;
        ~Lease() {
            cell->leased = false;
            app->end_update();
        }
    };
    cell->leased = true;
    begin_update();
    Lease lease{this, cell.get()};
    Context<T> cx(*this, cell);
    return std::forward<F>(f)(*cell->value, cx);
}

template <class E>
void App::emit(EntityId emitter, E event) {
    queue_emit(emitter, typeid(E), std::make_shared<const E>(std::move(event)));
}

template <class E>
Subscription App::subscribe(EntityId emitter, std::function<void(const E&, App&)> f) {
    return add_subscriber(emitter, typeid(E),
                          [f = std::move(f)](const void* e, App& a) { f(*static_cast<const E*>(e), a); });
}

template <class T>
template <class F>
decltype(auto) Entity<T>::update(App& app, F&& f) const {
    return app.update(*this, std::forward<F>(f));
}

template <class T>
template <class F>
auto WeakEntity<T>::update(App& app, F&& f) const {
    using R = std::invoke_result_t<F&, T&, Context<T>&>;
    auto strong = upgrade();
    if constexpr (std::is_void_v<R>) {
        if (!strong) return false;
        app.update(*strong, std::forward<F>(f));
        return true;
    } else {
        if (!strong) return std::optional<R>();
        return std::optional<R>(app.update(*strong, std::forward<F>(f)));
    }
}

}  // namespace gui
