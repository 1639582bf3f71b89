/*
 * Runs a gui App without a real display, so tests can drive it step by step. The platform keeps a
 * virtual clock and a wake flag, and its windows only hold their settings. TestApp hands that
 * platform to the App, sends input straight to a Window, then loops over App::turn until the work
 * has drained. Time moves only when the test asks, so timers fire in a repeatable order. Anything
 * a test cannot recover from prints a message and aborts.
 */
#include "gui/test_app.hpp"
#include "gui/tests/probes.hpp"

#include <cstdio>
#include <cstdlib>

namespace gui {

namespace test_app_detail {

class HeadlessWindow final : public PlatformWindow {
public:
    explicit HeadlessWindow(const WindowOptions& o) : size_(o.size), scale_(o.scale_factor), title_(o.title) {}
    Size content_size() const override { return size_; }
    float scale_factor() const override { return scale_; }
    void present(const WindowSurface&) override {}  // the surface itself is the picture
    void set_cursor(Cursor c) override { cursor_ = c; }
    void set_title(std::string_view t) override { title_ = std::string(t); }

private:
    Size size_;
    float scale_;
    std::string title_;
    Cursor cursor_ = Cursor::Arrow;
};

// Being noreturn lets window() and main_window() end in this call without returning a reference.
// The flush comes first because abort() need not flush streams.
[[noreturn]] void stuck(const char* what) {
    std::fprintf(stderr, "gui test app: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace test_app_detail

// The clock starts an hour past its epoch, so a default Instant lies in the past instead of
// equalling now.
HeadlessPlatform::HeadlessPlatform() : now_(Instant(std::chrono::hours(1))) {}

std::expected<std::unique_ptr<PlatformWindow>, std::string> HeadlessPlatform::open_window(const WindowOptions& options,
                                                                                          InputSink) {
    // A size such as 400 x 0 comes back as an error, which TestApp::open_window turns into an
    // abort. The input sink is left unused, as tests call Window::handle_input through inject().
    if (options.size.width <= 0 || options.size.height <= 0)
        return std::unexpected(std::string("A window needs a width and a height above zero."));
    return std::make_unique<test_app_detail::HeadlessWindow>(options);
}

void HeadlessPlatform::wait_for_events(std::optional<Instant> deadline) {
    std::unique_lock lock(mutex_);
    if (!deadline) woken_cv_.wait(lock, [&] { return woken_; });
    // A pending wake wins over the deadline and leaves the clock alone. Otherwise the clock jumps
    // forward, never back: at 10 s with a deadline of 12 s it becomes 12 s, while a deadline of 9
    // s changes nothing.
    if (!woken_ && deadline && *deadline > now_) now_ = *deadline;
    woken_ = false;
}

void HeadlessPlatform::wake() {
    {
        std::lock_guard lock(mutex_);
        // The flag remembers a wake that comes before the wait starts, and several wakes before
        // one wait count as one.
        woken_ = true;
    }
    woken_cv_.notify_all();
}

std::vector<DisplayInfo> HeadlessPlatform::displays() const {
    return {DisplayInfo{1, {{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1040}}, 96}};
}

TestApp::TestApp(AppOptions options) {
    auto p = std::make_unique<HeadlessPlatform>();
    // The raw pointer is taken before ownership moves into the App, so it is valid only while app_
    // lives.
    platform_ = p.get();
    app_ = std::make_unique<App>(std::move(p), options);
}

TestApp::~TestApp() = default;

WindowHandle TestApp::open_window(WindowOptions options, std::function<AnyView(Window&, App&)> root) {
    auto h = app_->open_window(options, std::move(root));
    if (!h) test_app_detail::stuck(h.error().c_str());
    // Recorded before the first run, so code that runs during it can already find this window
    // through main_window().
    opened_.push_back(*h);
    run_until_parked();
    return *h;
}

Window& TestApp::window(WindowHandle h) {
    Window* w = app_->window(h);
    if (!w) test_app_detail::stuck("no such window");
    return *w;
}

Window& TestApp::main_window() {
    // Handles of closed windows stay in the list and are skipped when the lookup gives null. After
    // opening A then B and closing B, this returns A.
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it)
        if (Window* w = app_->window(*it)) return *w;
    test_app_detail::stuck("no window is open");
}

void TestApp::run_until_parked() {
    auto& fg = *app_->foreground().state();
    for (int turns = 0;; ++turns) {
        if (turns > 100000) test_app_detail::stuck("the application never settles (a view that redraws itself?)");
        if (gui::TestProbe::quit_requested(*app_)) app_->finish_quit();
        if (app_->turn()) continue;
        // The running jobs are counted before the queue is looked at: a job posts its result before it
        // stops counting, so a job that ends between the two looks has its result seen in the queue.
        const size_t running = app_->background().pending();
        if (fg.has_posted()) continue;
        if (running == 0) return;
        // A background job is still running: wait for its result (or its end) to be posted.
        std::unique_lock lock(fg.mutex);
        // The condition is tested under the lock before sleeping, so a result posted since the
        // check above is not missed. The 30 s are real time, not the virtual clock.
        const bool woke = fg.changed.wait_for(lock, std::chrono::seconds(30),
                                              [&] { return !fg.queue.empty() || app_->background().pending() == 0; });
        if (!woke) test_app_detail::stuck("a background job did not finish within 30 s");
    }
}

void TestApp::run_ui_until_idle() {
    for (int turns = 0;; ++turns) {
        if (turns > 100000) test_app_detail::stuck("the application never settles (a view that redraws itself?)");
        if (gui::TestProbe::quit_requested(*app_)) app_->finish_quit();
        // Posted work is looked at only after a turn that did nothing, and running background jobs
        // are not counted.
        if (!app_->turn() && !app_->foreground().state()->has_posted()) return;
    }
}

void TestApp::advance_clock(Duration d) {
    const Instant target = now() + d;
    // Pending work runs first, as it may set timers that belong in this span.
    run_until_parked();
    for (;;) {
        auto next = app_->foreground().state()->next_deadline();
        // With timers at 200 ms and 600 ms, advancing by 600 ms stops at both, since a deadline
        // equal to the target still fires. The deadline is read afresh each pass to catch timers
        // set by earlier ones.
        if (!next || *next > target) break;
        if (*next > now()) platform_->set_now(*next);
        run_until_parked();
    }
    platform_->set_now(target);
    run_until_parked();
}

void TestApp::inject(const PlatformInput& input, std::optional<WindowHandle> h) {
    Window& w = h ? window(*h) : main_window();
    w.handle_input(input);
    run_until_parked();
}

void TestApp::mouse_move(Point p, std::optional<MouseButton> held, Modifiers mods) {
    inject(MouseMoveEvent{p, held, mods});
}

void TestApp::mouse_down(Point p, MouseButton b, Modifiers mods, int clicks) {
    inject(MouseDownEvent{b, p, mods, clicks});
}

void TestApp::mouse_up(Point p, MouseButton b, Modifiers mods) { inject(MouseUpEvent{b, p, mods, 0}); }

void TestApp::click(Point p, Modifiers mods) {
    mouse_move(p, std::nullopt, mods);
    mouse_down(p, MouseButton::Left, mods);
    mouse_up(p, MouseButton::Left, mods);
}

void TestApp::scroll(Point p, ScrollDelta delta, Modifiers mods) { inject(ScrollWheelEvent{p, delta, mods}); }

void TestApp::drag(Point from, Point to, int steps, Modifiers mods) {
    mouse_move(from, std::nullopt, mods);
    mouse_down(from, MouseButton::Left, mods);
    // Zero or negative steps become one, so there is at least one move with the button held. From
    // (0, 0) to (100, 40) in 4 steps, the moves go to (25, 10), (50, 20), (75, 30) and (100, 40).
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        mouse_move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, MouseButton::Left, mods);
    }
    mouse_up(to, MouseButton::Left, mods);
}

void TestApp::drop_files(Point p, std::vector<std::filesystem::path> paths) {
    inject(FileDropEvent{p, std::move(paths)});
}

BgraImage TestApp::snapshot(std::optional<WindowHandle> h) {
    run_until_parked();
    return (h ? window(*h) : main_window()).snapshot();
}

}  // namespace gui
