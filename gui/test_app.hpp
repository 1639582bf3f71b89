#pragma once
// The headless back end and the test driver. Windows are plain surfaces of the asked size, the
// clock is virtual (it moves only when a test advances it), and input is injected.
//
//   TestApp t;
//   auto w = t.open_window({.size = {400, 300}}, [&](Window&, App& app) { return any_view(root); });
//   t.click({20, 20});            // injects press and release, then runs until nothing is left to do
//   t.advance_clock(600ms);        // fires the timers due on the way
//   auto pixels = t.snapshot(w);

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/app.hpp"
#include "gui/events.hpp"
#include "gui/window.hpp"

namespace gui {

class HeadlessPlatform final : public Platform {
public:
    HeadlessPlatform();
    std::string_view name() const override { return "headless"; }
    std::expected<std::unique_ptr<PlatformWindow>, std::string> open_window(const WindowOptions& options,
                                                                            InputSink sink) override;
    Instant now() const override { return now_; }
    // Under App::run: nothing but a wake() can arrive, so the wait ends at a wake() or, with a
    // deadline, at once with the virtual clock moved on to it. Tests drive the loop through TestApp
    // and never wait here.
    void wait_for_events(std::optional<Instant> deadline) override;
    void wake() override;
    std::vector<DisplayInfo> displays() const override;

    void set_now(Instant t) { now_ = t; }

private:
    Instant now_;  // UI thread only
    std::mutex mutex_;
    std::condition_variable woken_cv_;
    bool woken_ = false;
};

class TestApp {
public:
    // Kept parts are checked against a fresh build (AppOptions::check_kept) unless told otherwise.
    explicit TestApp(AppOptions options = {.check_kept = true});
    ~TestApp();

    App& app() { return *app_; }
    HeadlessPlatform& platform() { return *platform_; }

    // Opens a window and draws its first frame.
    WindowHandle open_window(WindowOptions options, std::function<AnyView(Window&, App&)> root);
    Window& window(WindowHandle h);
    // The window input goes to: the last one opened that is still open.
    Window& main_window();

    // Runs posted work, due timers, effects and redraws until nothing is left, waiting (at most a
    // generous safety time-out) for background jobs that are still running.
    void run_until_parked();
    // The same without waiting for background jobs: for tests whose job waits on the test itself.
    void run_ui_until_idle();
    // Moves the virtual clock forward, firing the timers due on the way in order.
    void advance_clock(Duration d);
    Instant now() const { return platform_->now(); }

    // Injected input, each followed by run_until_parked(). Positions are window coordinates.
    void inject(const PlatformInput& input, std::optional<WindowHandle> window = std::nullopt);
    void mouse_move(Point p, std::optional<MouseButton> held = std::nullopt, Modifiers mods = {});
    void mouse_down(Point p, MouseButton b = MouseButton::Left, Modifiers mods = {}, int clicks = 0);
    void mouse_up(Point p, MouseButton b = MouseButton::Left, Modifiers mods = {});
    // Move there, press and release.
    void click(Point p, Modifiers mods = {});
    void scroll(Point p, ScrollDelta delta, Modifiers mods = {});
    // Press at `from`, move in steps to `to` with the button held, release there.
    void drag(Point from, Point to, int steps = 4, Modifiers mods = {});
    void drop_files(Point p, std::vector<std::filesystem::path> paths);

    BgraImage snapshot(std::optional<WindowHandle> window = std::nullopt);

private:
    HeadlessPlatform* platform_;
    std::unique_ptr<App> app_;
    std::vector<WindowHandle> opened_;
};

}  // namespace gui
