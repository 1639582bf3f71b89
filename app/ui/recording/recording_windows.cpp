/*
 * Supplies the two small pop-up windows of a screen recording, the countdown and the recording
 * bar, and the functions that manage them. install_recording_windows fills
 * screen_rec_of(v).windows with callbacks that open, close and measure these windows and minimise
 * or restore the main one, so the recording code can work without knowing the window library. Each
 * pop-up's view holds the root view weakly, reads it when drawn and passes plain values to
 * render_countdown or render_recording_bar. The bar also runs a timer loop that feeds its state.
 * The callbacks share one list of open pop-ups, which is closed along with the main window.
 */
#include "app/ui/recording/recording_windows.hpp"

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/qa/qa_windows.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/recording/recording_bar.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "gui/sdl_platform.hpp"
#include "media/preview/recording_files.hpp"
#include "platform/pointer.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

using gui::px;

namespace recording_windows_detail {

// Only an SDL window can tell where it is on the desktop. For another kind the result has the
// right size but an origin of 0,0, so that position must not be taken as real.
gui::Bounds window_bounds(gui::Window& w) {
    if (gui::SdlWindow* sdl = gui::sdl_window_of(w)) return sdl->bounds();
    return {{0, 0}, w.size()};
}

// Shows the root view's countdown number; a notify of the root view redraws it.
class CountdownWindowView final : public gui::View {
public:
    explicit CountdownWindowView(gui::WeakEntity<Vexel> view) : view_(std::move(view)) {}
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        if (auto strong = view_.upgrade(); strong && w) {
            w->note_rendered_entity(strong->id());
            const Vexel& v = strong->read(w->app());
            // The last number is kept when the countdown has already been cleared, so a late frame
            // repeats it instead of going blank. Before any number has been read, 3 is shown.
            if (screen_rec_of(v).countdown) number_ = screen_rec_of(v).countdown->number;
        }
        return render_countdown(view_, number_);
    }

private:
    gui::WeakEntity<Vexel> view_;
    std::uint8_t number_ = 3;
};

// Shows the root view's recording clock as it stands when drawn (a notify of the root view, as the
// clock's tick gives, redraws it with the main window) and what its own 66 ms loop last fed it: the
// camera's newest picture.
class RecordingBarView final : public gui::View {
public:
    explicit RecordingBarView(gui::WeakEntity<Vexel> view) : view_(std::move(view)) {}
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        // If the root view is gone, the elapsed time stays at its last value and the bar is still
        // drawn from `state`.
        if (auto strong = view_.upgrade(); strong && w) {
            w->note_rendered_entity(strong->id());
            state.elapsed = recording_clock(strong->read(w->app()));
        }
        return render_recording_bar(view_, state.elapsed, state.camera_picture, state.stop_shortcut);
    }
    RecordingBarState state;
    // Declared after `state` so that it is destroyed first: the loop holds a raw pointer to this
    // view and writes into `state`.
    std::optional<gui::Task<void>> refresh;

private:
    gui::WeakEntity<Vexel> view_;
};

// The bar's loop; the view owns it, so it ends with the bar, with its window or with the main view.
gui::Task<void> bar_refresh_task(gui::WeakEntity<Vexel> view, gui::App& app, gui::WindowHandle self,
                                 RecordingBarView* bar) {
    for (std::uint32_t tick = 0;; ++tick) {
        co_await app.foreground().timer(recording_bar_tick_period);
        // The window is looked up again after each wait because it may have closed meanwhile.
        // Neither `w` nor the bounds function that captures it may be carried over to the next
        // wait.
        gui::Window* w = app.window(self);
        if (!w) co_return;
        const std::function<std::optional<gui::Bounds>()> bounds = [w] { return std::optional(window_bounds(*w)); };
        // A false result ends the loop for good, with no further refresh. Otherwise the redraw
        // comes after the tick, so it shows what the tick has just stored. The first tick has
        // number 0 and runs one period after the start.
        if (!run_recording_bar_tick(app, view, bar->state, tick, bounds)) co_return;
        w->refresh();
    }
}

gui::WindowOptions pop_up(std::string title, gui::Size size, gui::Point origin) {
    gui::WindowOptions o;
    o.title = std::move(title);
    o.app_id = "korvane";
    o.kind = gui::WindowKind::PopUp;
    o.size = size;
    o.origin = origin;
    o.titlebar = false;
    o.focus = false;  // the program being recorded keeps the keyboard
    o.resizable = false;
    o.minimizable = false;
    o.always_on_top = true;
    return o;
}

// The first display in the platform's list is taken as the primary one. With no display the result
// is empty, and callers need a position of their own.
std::optional<gui::Bounds> primary_display(gui::App& app) {
    const std::vector<gui::DisplayInfo> displays = app.platform().displays();
    if (displays.empty()) return std::nullopt;
    return displays.front().bounds;
}

}  // namespace recording_windows_detail

std::string bar_time_text(double elapsed) {
    // Fractions are cut off, not rounded: 61.9 gives 61 and 0.9 gives 0. Negative values, NaN and
    // infinity become 0 before the cast, since converting a non-finite or negative value such as
    // -5.0 to an unsigned integer is undefined.
    const std::uint64_t whole = std::isfinite(elapsed) && elapsed > 0.0 ? static_cast<std::uint64_t>(elapsed) : 0;
    return media::format_elapsed(whole);
}

// The whole window is the target, and it acts on the press instead of the completed click. The
// handler keeps its own copy of the weak handle, because it outlives this call.
gui::AnyElement render_countdown(const gui::WeakEntity<Vexel>& view, std::uint8_t number) {
    constexpr std::string_view window = countdown_window_name;
    return qa_window_probe(gui::div(), window, "countdown")
        .id("countdown")
        .size_full()
        .flex_col()
        .items_center()
        .justify_center()
        .gap(gui::rems(0.5f))
        .bg(kit::DEEP)
        .border(1)
        .border_color(kit::LINE)
        .cursor(gui::Cursor::PointingHand)
        .on_mouse_down(gui::MouseButton::Left,
                       [view](const gui::MouseDownEvent&, gui::Window&, gui::App& app) {
                           (void)with_vexel(app, view, [](Vexel& v) { start_now(v); });
                       })
        .child(qa_window_probe(gui::div(), window, "countdown-number")
                   .id("countdown-number")
                   .text_size(px(96))
                   .font_weight(700)
                   .text_color(kit::TEXT)
                   .child(gui::text(std::to_string(number))))
        .child(gui::div().text_size(px(13)).text_color(kit::MUTED).child(gui::text("Recording starts\u2026")))
        .child(gui::div().text_size(px(11.5f)).text_color(kit::DIM).child(gui::text("Click to start now")))
        .child(qa_window_frame_end_element(std::string(window)));
}

namespace {

// SDL's own desktop pointer lags behind on X11 while a window moves under it; the desktop's
// pointer source answers fresh. None without a display: SDL's reading is used then.
gui::SdlWindow::GlobalPointer desktop_pointer() {
    // Without a source an empty function is returned, which the caller passes on as it is.
    // Otherwise the source moves into the closure and lives as long as the closure does.
    auto source = platform::platform_cursor_source();
    if (!source) return {};
    return [source = std::move(*source)]() -> std::optional<gui::Point> {
        const auto sample = source.sample();
        if (!sample) return std::nullopt;
        const platform::ScreenRect& r = source.rect();
        // The sample is a fraction of the source's rectangle, so it is scaled and then offset. For
        // a rectangle starting at x 1920 and 1920 wide, a sample of 0.5 gives 1920 + 960 = 2880.
        // Dropping the offset would misplace the pointer when the rectangle does not start at 0.
        return gui::Point{static_cast<float>(r.x + sample->x * r.width),
                          static_cast<float>(r.y + sample->y * r.height)};
    };
}

}  // namespace

gui::AnyElement render_recording_bar(const gui::WeakEntity<Vexel>& view, double elapsed,
                                     const std::optional<gui::Image>& camera, bool stop_shortcut) {
    constexpr std::string_view window = recording_bar_window_name;
    gui::Div time_line = gui::div()
                             .flex_row()
                             .items_center()
                             .gap(gui::rems(0.5f))
                             .child(gui::div().size(px(10)).flex_none().rounded_full().bg(kit::DANGER))
                             .child(qa_window_probe(gui::div(), window, "bar-time")
                                        .id("bar-time")
                                        .text_size(px(20))
                                        .font_weight(600)
                                        .child(gui::text(bar_time_text(elapsed))));
    gui::Div texts =
        gui::div()
            .flex_1()
            .min_w(px(0))
            .flex_col()
            .child(std::move(time_line))
            .child(qa_window_probe(gui::div(), window, "bar-shortcut")
                       .id("bar-shortcut")
                       .text_size(px(11))
                       .text_color(kit::DIM)
                       .child(gui::text(stop_shortcut ? "Stop anywhere: " + std::string(stop_shortcut_label)
                                                      : std::string("Stop here"))));
    // A left press anywhere on the bar starts a window move. Stopping the press at the button
    // keeps it from reaching that handler, so pressing Stop does not drag the bar. The stop itself
    // happens on the click.
    gui::Div stop = kit::primary_button("bar-stop", std::nullopt, "Stop")
                        .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w,
                                                                  gui::App&) { w.stop_propagation(); })
                        .on_click([view](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                            (void)with_vexel(app, view, [](Vexel& v) { stop_recording(v); });
                        });
    // The camera circle is added only when there is a picture. Without one the texts take up its
    // space, as they are the part of the row that grows.
    gui::Div row = gui::div().flex_row().items_center().gap(gui::rems(0.75f));
    if (camera)
        row.child(qa_window_probe(gui::div(), window, "bar-camera")
                      .id("bar-camera")
                      .size(px(52))
                      .flex_none()
                      .rounded_full()
                      .overflow_hidden()
                      .bg(gui::rgb(0x000000))
                      .child(gui::img(*camera).size_full().object_cover()));
    row.child(std::move(texts)).child(std::move(stop));
    return qa_window_probe(gui::div(), window, "recording-bar")
        .id("recording-bar")
        .size_full()
        .flex_col()
        .justify_center()
        .gap(gui::rems(0.25f))
        .p_x(gui::rems(0.75f))
        .bg(kit::DEEP)
        .border(1)
        .border_color(kit::LINE)
        .on_mouse_down(gui::MouseButton::Left,
                       [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) {
                           // The move gets its own pointer source, read while the bar is dragged.
                           // In a window that is not an SDL one the press does nothing.
                           if (gui::SdlWindow* sdl = gui::sdl_window_of(w)) sdl->start_window_move(desktop_pointer());
                       })
        .child(std::move(row))
        .child(qa_window_frame_end_element(std::string(window)));
}

// The callbacks outlive this call. They hold the App by plain pointer, so it must outlive them,
// and the root view weakly, so they do not keep it alive.
void install_recording_windows(Vexel& v, gui::App& app, gui::WindowHandle main_window) {
    using namespace recording_windows_detail;
    gui::App* a = &app;
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    // The pop-ups open now, so they can be closed with the main window.
    auto popups = std::make_shared<std::vector<gui::WindowHandle>>();
    // Maps a window's id to its probe name, because closing gets only a handle and has to tell the
    // probes which window went away.
    auto names = std::make_shared<std::map<std::uint64_t, std::string>>();
    RecordingWindows& w = screen_rec_of(v).windows;
    w.primary_display = [a] { return primary_display(*a); };
    w.open_countdown = [a, view, popups, names]() -> std::optional<gui::WindowHandle> {
        gui::Point origin{400, 300};
        if (const std::optional<gui::Bounds> d = primary_display(*a)) {
            const gui::Bounds b = *d;
            // Half of the space left over is added to the display's own origin. On a display
            // starting at x 1920 and 1920 wide, a window 300 wide would open at 1920 + 1620 * 0.5
            // = 2730. Without a display the fixed origin above stays.
            origin = {b.origin.x + (b.size.width - countdown_window_size.width) * 0.5f,
                      b.origin.y + (b.size.height - countdown_window_size.height) * 0.5f};
        }
        auto opened = a->open_window(
            pop_up("Korvane countdown", countdown_window_size, origin),
            [view](gui::Window&, gui::App&) { return gui::AnyView(std::make_shared<CountdownWindowView>(view)); });
        if (!opened) return std::nullopt;  // the count runs all the same
        // Only a window that did open is recorded, so neither the list nor the name map gets an
        // entry for a failed attempt.
        popups->push_back(*opened);
        (*names)[opened->id] = std::string(countdown_window_name);
        return *opened;
    };
    w.open_bar = [a, view, popups, names](gui::Point origin) -> std::optional<gui::WindowHandle> {
        auto opened = a->open_window(
            pop_up("Korvane recording bar", recording_bar_size, origin), [view](gui::Window& win, gui::App& app2) {
                auto bar = std::make_shared<RecordingBarView>(view);
                // The loop starts here because it needs the new window's handle. It gets a raw
                // pointer to the bar: the bar owns the task, so a shared pointer inside the task
                // would make the two keep each other alive.
                bar->refresh = app2.foreground().spawn(bar_refresh_task(view, app2, win.handle(), bar.get()));
                return gui::AnyView(bar);
            });
        if (!opened) return std::nullopt;
        popups->push_back(*opened);
        (*names)[opened->id] = std::string(recording_bar_window_name);
        return *opened;
    };
    w.close = [a, popups, names](gui::WindowHandle h) {
        // The handle leaves the list before the window is closed, so a later close of the main
        // window does not try it again. A handle that is not in the list or the map is simply
        // passed on to close_window.
        std::erase(*popups, h);
        // None of its elements is drawn any more: its probes go with it.
        if (const auto it = names->find(h.id); it != names->end()) {
            qa_window_closed(it->second);
            names->erase(it);
        }
        return a->close_window(h);
    };
    w.bounds = [a](gui::WindowHandle h) -> std::optional<gui::Bounds> {
        // A handle may outlast its window, so one that no longer resolves gives an empty result.
        gui::Window* win = a->window(h);
        if (!win) return std::nullopt;
        return window_bounds(*win);
    };
    w.minimize_main = [a, main_window] {
        // The main window is found by handle at each call, so this does nothing once it has closed
        // or when it is not an SDL window.
        if (gui::Window* win = a->window(main_window))
            if (gui::SdlWindow* sdl = gui::sdl_window_of(*win)) sdl->minimize();
    };
    w.restore_main = [a, main_window] {
        if (gui::Window* win = a->window(main_window))
            if (gui::SdlWindow* sdl = gui::sdl_window_of(*win)) sdl->restore_and_raise();
    };
    // The subscription is stored with the root view's others instead of being dropped at the end
    // of this function.
    links_of(v).subscriptions.push_back(
        app.on_window_closed([main_window, popups](gui::WindowHandle h, gui::App& app2) {
            if (h != main_window) return;
            // The shared list is emptied before the first close, and the loop walks the old
            // contents. Closing a pop-up may bring this callback back, which then returns early
            // because the handle is not the main window's.
            for (const gui::WindowHandle p : std::exchange(*popups, {})) (void)app2.close_window(p);
        }));
}

}  // namespace app
