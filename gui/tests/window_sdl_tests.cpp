// Real windows on a private X server: the SDL2 back end opens them, presents the painted surface
// and turns SDL's events into the framework's input.

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>
#include <memory>
#include <string>
#include <string_view>

#include "gui/icon_assets.hpp"
#include "gui/keys_layer.hpp"
#include "gui/test_images.hpp"
#include "gui/sdl_platform.hpp"
#include "gui/svg.hpp"
#include "gui/tests/app_fixture.hpp"
#include "gui/tests/input_field.hpp"
#include "gui/tests/text_fixture.hpp"
#include "gui/tests/window_sample_trees.hpp"
#include "tests/support/poll.hpp"
#include "tests/support/xvfb.hpp"
#include "gui/tests/probes.hpp"

// Declares the action types that the key test binds and listens for; being separate types, they
// show which binding fired.
GUI_ACTIONS(sdl_test, Save, ShowShortcuts)

namespace {

using namespace gui;

// Gives a test its own X server, an SDL platform on it and an App that owns the platform. Tests
// push SDL events or change a captured variable, call settle(), then look at pixels, counters or
// what their listeners recorded.
class SdlWindows : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = std::make_unique<testsupport::PrivateDisplay>();
        // A skip returns from here with platform_ null and app_ empty. GoogleTest still calls
        // TearDown(), which therefore has to cope with both.
        if (!display_->available()) GTEST_SKIP() << display_->failure();
        // SDL chooses its video driver when its video part starts, so the hint has to be set
        // before the platform is created.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        auto p = SdlPlatform::create();
        ASSERT_TRUE(p.has_value()) << p.error();
        // Taken before the move, since p holds nothing afterwards. The platform object itself
        // stays where it is when its owner moves into the App.
        platform_ = p->get();
        app_ = std::make_unique<App>(std::move(*p));
    }
    void TearDown() override {
        // The reverse of SetUp(): the App closes its windows while SDL still runs, and SDL lets go
        // of the display while the server still lives. Xlib ends the process when its server
        // disappears under it.
        app_.reset();
        SDL_Quit();
        display_.reset();
    }

    // The view keeps `build` for later redraws, so a test can change a variable the closure
    // captured by reference, call refresh() and get a new tree. If opening fails, the handle
    // returned is empty, which callers test with ASSERT_TRUE(h).
    WindowHandle open(WindowOptions o, std::function<AnyElement()> build) {
        auto h = app_->open_window(o, [b = std::move(build)](Window&, App&) { return guitest::fn_view(b); });
        EXPECT_TRUE(h.has_value()) << (h ? "" : h.error());
        settle();
        return h.value_or(WindowHandle{});
    }
    // Runs the loop until nothing is left: SDL's queued events, posted work, redraws.
    void settle() {
        // Ends after a round in which neither the queue nor the App had anything to do; work done
        // by one may create work for the other. The limit of 100 rounds keeps a window that
        // redraws without end from holding the test.
        for (int i = 0; i < 100; ++i) {
            const bool events = platform_->pump();
            const bool work = app_->turn();
            if (!events && !work) return;
        }
    }
    // Needs the handle of an open window: app_->window() gives null for a closed one. The cast
    // throws if the window belongs to another back end.
    SdlWindow& sdl(WindowHandle h) { return dynamic_cast<SdlWindow&>(app_->window(h)->platform_window()); }

    std::unique_ptr<testsupport::PrivateDisplay> display_;
    // Not owned: the platform lives in app_, so this pointer is dead once app_ is reset.
    SdlPlatform* platform_ = nullptr;
    std::unique_ptr<App> app_;
};

TEST_F(SdlWindows, OpensAtTheAskedSizeAndShowsTheHeadlessPixels) {
    auto icons = std::make_shared<SvgIcons>(std::make_shared<BuiltinIcons>());
    // The engine belongs to embedded_text(), so the shared pointer gets a deleter that does
    // nothing.
    app_->set_text_engine(std::shared_ptr<const TextEngine>(&guitest::embedded_text(), [](const TextEngine*) {}));
    app_->set_icon_engine(icons);

    // The last two values are the limits handed to images_match; the tree with text gets the
    // looser ones.
    struct Sample {
        Size size;
        std::function<AnyElement()> tree;
        const char* reference;
        int tolerance;
        double fraction;
    } samples[] = {
        {{480, 320}, [] { return guitest::window_sample_box_tree(); }, "sample_render.png", 4, 0.0002},
        {{440, 290}, [] { return text_render_tests::text_and_icon_tree(); }, "text_render.png", 8, 0.001},
    };
    for (const Sample& s : samples) {
        const WindowHandle h = open({.title = "Korvane", .size = s.size}, s.tree);
        ASSERT_TRUE(h);
        SdlWindow& w = sdl(h);
        EXPECT_EQ(w.content_size(), s.size);
        int sw = 0, sh = 0;
        // Asks SDL directly, so that the size the framework reports is checked against the real
        // window.
        SDL_GetWindowSize(gui::TestProbe::sdl_window(w), &sw, &sh);
        EXPECT_EQ(sw, static_cast<int>(s.size.width));
        EXPECT_EQ(sh, static_cast<int>(s.size.height));

        auto shown = w.read_pixels();
        ASSERT_TRUE(shown.has_value()) << shown.error();
        ASSERT_EQ(shown->width, static_cast<uint32_t>(s.size.width));
        // The same tree drawn headless, as the window's own frame was: the screen shows these bytes.
        const BgraImage headless = app_->window(h)->snapshot();
        // Tolerance 0: what the window shows must equal the headless drawing byte for byte. Only
        // the comparison with the stored image below allows small differences.
        const ImageDiff d = compare_images(*shown, headless, 0);
        EXPECT_TRUE(d.same_size);
        EXPECT_EQ(d.pixels_over, 0u) << s.reference << ": off by up to " << d.max_channel_delta;
        const auto verdict =
            images_match(*shown, std::filesystem::path(GUI_TEST_DATA_DIR) / s.reference, s.tolerance, s.fraction);
        EXPECT_TRUE(verdict.has_value()) << s.reference << ": " << (verdict ? "" : verdict.error());
        // The window goes before the next sample opens its own, and settle() lets SDL's events
        // about the closing drain.
        EXPECT_TRUE(app_->close_window(h));
        settle();
    }
}

// Builds a left-button event without sending it. A type other than SDL_MOUSEBUTTONDOWN gets the
// released state, and x and y count from the window's corner.
SDL_Event button_event(uint32_t type, uint32_t window_id, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = window_id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST_F(SdlWindows, OnlyWhatChangedIsUploadedAndTheScreenStillShowsTheFrame) {
    // Captured by reference: the next redraw after a change lights another box.
    int lit = 0;
    const WindowHandle h = open({.size = {400, 300}}, [&] {
        auto row = div().flex_row().gap(px(4));
        for (int i = 0; i < 8; ++i)
            row = std::move(row).child(div().w(px(20)).h(px(12)).bg(rgb(i == lit ? 0xFFD400 : 0x3A3A3A)));
        return AnyElement(div().size_full().bg(rgb(0x181818)).p(px(10)).child(std::move(row)));
    });
    ASSERT_TRUE(h);
    SdlWindow& w = sdl(h);
    // 400 x 300 is 120000 pixels, the full surface, as the window holds no earlier frame to build
    // on.
    EXPECT_EQ(gui::TestProbe::last_upload_pixels(w), 400u * 300u) << "the first frame goes whole";
    const auto shows_frame = [&] {
        auto shown = w.read_pixels();
        EXPECT_TRUE(shown.has_value()) << (shown ? "" : shown.error());
        if (!shown) return false;
        const ImageDiff d = compare_images(*shown, app_->window(h)->snapshot(), 0);
        return d.same_size && d.pixels_over == 0;
    };
    EXPECT_TRUE(shows_frame());
    const auto held_once = [&] { return app_->window(h)->surface().painting_into_target(); };
    EXPECT_TRUE(held_once()) << "the frame is painted apart from the pixels the window shows, then copied";
    // Another lit box: two small boxes change, a sliver of the window is uploaded.
    lit = 5;
    // Nothing tells the framework that `lit` changed, so the redraw has to be asked for.
    app_->window(h)->refresh();
    settle();
    EXPECT_GT(gui::TestProbe::last_upload_pixels(w), 0u);
    // The limit is 6000 pixels. Two boxes of 20 x 12 make 480, and even one rectangle around boxes
    // 0 to 5, x 10 to 150, makes only 1680, so the test does not depend on how the changes are
    // grouped.
    EXPECT_LT(gui::TestProbe::last_upload_pixels(w), 400u * 300u / 20);
    EXPECT_TRUE(shows_frame());
    // An unchanged frame uploads nothing.
    app_->window(h)->refresh();
    settle();
    // The frame was still drawn; the zero shows that an upload follows changed pixels and not the
    // redraw itself.
    EXPECT_EQ(gui::TestProbe::last_upload_pixels(w), 0u);
    // A resized window gets its whole new frame.
    SDL_SetWindowSize(gui::TestProbe::sdl_window(w), 300, 200);
    // The new size comes back from the X server as an event at a time the test cannot know, so one
    // settle() may be too early and the test polls.
    const auto drawn_at_new_size = [&] { return app_->window(h)->size() == Size{300, 200}; };
    ASSERT_TRUE(testsupport::poll_until(drawn_at_new_size, [&] { settle(); })) << "no frame was drawn at the new size";
    EXPECT_EQ(gui::TestProbe::last_upload_pixels(w), 300u * 200u);
    EXPECT_TRUE(shows_frame());
    // held_once looks up the surface anew at each call, so this checks the one in use after the
    // resize.
    EXPECT_TRUE(held_once()) << "after the resize the frame is painted apart from the pixels the window shows";
}

// Stops the private server for as long as it lives: whatever ends the scope, the server goes on.
class ServerStopped {
public:
    // SIGSTOP cannot be caught or ignored, so the server has no say in it. A failed kill is
    // recorded, but the test goes on.
    explicit ServerStopped(pid_t pid) : pid_(pid) { EXPECT_EQ(::kill(pid_, SIGSTOP), 0); }
    ~ServerStopped() { resume(); }
    // A copy would let the server go on as soon as the copy was destroyed, while the original
    // still counts on it being stopped.
    ServerStopped(const ServerStopped&) = delete;
    ServerStopped& operator=(const ServerStopped&) = delete;
    // May be called more than once and from another thread: it reads only pid_, and SIGCONT leaves
    // a running process running. The destructor relies on this after an early resume.
    void resume() const { ::kill(pid_, SIGCONT); }

private:
    pid_t pid_;
};

// A test that stops the server says where it was if it has not ended long before its time runs out,
// rather than being ended without a word, and lets the server go on in case it was left stopped.
class StuckWatch {
public:
    StuckWatch(pid_t server, std::chrono::seconds limit)
        : watch_([this, server, limit] {
              // wait_for gives the lock back while it waits and holds it again on return, so
              // stage_ is read under the lock in the report below.
              std::unique_lock lock(m_);
              // The predicate makes a spurious wake-up harmless, and lets the thread leave at once
              // if the test ended before the wait began.
              if (cv_.wait_for(lock, limit, [&] { return done_; })) return;
              ADD_FAILURE() << "still at \"" << stage_ << "\" after " << limit.count()
                            << " s; the server's state: " << server_state(server);
              ::kill(server, SIGCONT);
          }) {}
    ~StuckWatch() {
        {
            // done_ changes under the lock; otherwise the change could fall between the thread's
            // check and its sleep, and the notification would be lost. The join that follows is
            // needed because destroying a joinable std::thread ends the program.
            const std::lock_guard lock(m_);
            done_ = true;
        }
        cv_.notify_one();
        watch_.join();
    }
    // Keeps the pointer and not a copy of the text, so pass a string literal or something else
    // that outlives the watch.
    void at(const char* stage) {
        const std::lock_guard lock(m_);
        stage_ = stage;
    }

private:
    // Returns the one-letter process state that Linux gives after the command name: "812 (Xvfb) T
    // 1" has its last ')' at index 9, so the letter is at 11, a T for stopped.
    static std::string server_state(pid_t pid) {
        std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
        // Returned whenever the file cannot be opened, as when the process has ended and been
        // reaped.
        if (f == nullptr) return "gone";
        char line[512] = {};
        const size_t n = std::fread(line, 1, sizeof line - 1, f);
        std::fclose(f);
        const std::string_view text(line, n);
        // Searches from the end because the command name may itself contain a ')'.
        const size_t close = text.rfind(')');
        return close == std::string_view::npos || close + 2 >= text.size() ? "unknown"
                                                                           : std::string(1, text[close + 2]);
    }

    // Guards done_ and stage_, which the test's thread writes and the watching thread reads.
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    const char* stage_ = "setting up";
    // Declared last on purpose: members are built in this order, and the thread uses the mutex,
    // the condition variable and both values as soon as it starts.
    std::thread watch_;
};

// Adds a StuckWatch to the fixture for tests that stop the server, where a call into X may block
// for good.
class SdlWindowsStopped : public SdlWindows {
protected:
    void SetUp() override {
        SdlWindows::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, so it has
        // to be asked about before the server's pid is used.
        if (IsSkipped() || HasFatalFailure()) return;
        watch_ = std::make_unique<StuckWatch>(display_->pid(), std::chrono::seconds(120));
    }
    void TearDown() override {
        // Goes through the base's steps itself instead of calling it, to name a stage before the
        // ones that may block. The watch goes last, so that it still covers the end of the server.
        at("closing the window and SDL");
        app_.reset();
        SDL_Quit();
        at("ending the server");
        display_.reset();
        watch_.reset();
    }
    void at(const char* stage) {
        // There is no watch when SetUp() was skipped, yet TearDown() still names its stages.
        if (watch_) watch_->at(stage);
    }
    std::unique_ptr<StuckWatch> watch_;
};

TEST_F(SdlWindowsStopped, PresentingGoesOnWhileTheWindowSystemIsBusy) {
    // Two boxes that change apart, so a frame put from one buffer must reach the other before it is
    // drawn into again.
    uint32_t left = 0x202020, right = 0x202020;
    at("opening the window");
    const WindowHandle h = open({.size = {240, 160}}, [&] {
        return AnyElement(div()
                              .size_full()
                              .flex_row()
                              .bg(rgb(0x101010))
                              .child(div().w(px(120)).h_full().bg(rgb(left)))
                              .child(div().w(px(120)).h_full().bg(rgb(right))));
    });
    ASSERT_TRUE(h);
    // Runs `frames` while the server takes no requests: a present that waited for the server to read a
    // frame would wait until it goes on. Whether presenting went on by itself.
    const auto while_server_stopped = [&](const char* stage, const std::function<void()>& frames) {
        at(stage);
        // Declared ahead of the thread that uses it by reference, and still alive when that thread
        // is joined.
        const ServerStopped stopped(display_->pid());
        std::mutex m;
        std::condition_variable cv;
        // `presented` is shared under m. `resumed_to_end` is written by the watching thread alone
        // and read only after the join, so it needs no lock.
        bool presented = false, resumed_to_end = false;
        std::thread watch([&] {
            // Waits for the frames to be done, or for ten seconds, then resumes the server in both
            // cases. Only running out of time sets resumed_to_end, which makes the helper return
            // false.
            std::unique_lock lock(m);
            // Only when presenting does wait: the server goes on, so that the test ends.
            if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return presented; })) resumed_to_end = true;
            stopped.resume();
        });
        frames();
        {
            const std::lock_guard lock(m);
            presented = true;
        }
        cv.notify_one();
        watch.join();
        at("waiting until the frames are shown");
        // Needs a running server: the join above ensures that SIGCONT has been sent before this
        // waits.
        platform_->wait_until_shown();
        return !resumed_to_end;
    };
    // Draws with a single turn() and no pump(), unlike settle(), so the number of frames put while
    // the server is stopped stays under the test's control.
    const auto frame = [&](uint32_t l, uint32_t r) {
        left = l;
        right = r;
        app_->window(h)->refresh();
        app_->turn();
    };
    // Once the server has taken the frames in, the window shows the last.
    const auto shows_frame = [&] {
        at("reading the window's pixels");
        auto shown = sdl(h).read_pixels();
        EXPECT_TRUE(shown.has_value()) << (shown ? "" : shown.error());
        if (!shown) return false;
        const ImageDiff d = compare_images(*shown, app_->window(h)->snapshot(), 0);
        return d.same_size && d.pixels_over == 0;
    };
    // One frame, then two in a row: the second goes into other pixels while the server has the first.
    EXPECT_TRUE(while_server_stopped("one frame", [&] { frame(0xFFD400, 0x202020); }))
        << "presenting waited for the window system";
    EXPECT_TRUE(shows_frame());
    // x 60 is the middle of the left box, 0 to 120, and x 180 that of the right one. The value is
    // the box's colour with a full alpha byte in front.
    EXPECT_EQ(sdl(h).read_pixels()->pixel(60, 80), 0xFFFFD400u);
    EXPECT_TRUE(while_server_stopped("two frames", [&] {
        // The first frame changes only the left box and the second only the right, so the buffer
        // used first lacks the second change.
        frame(0x7C5CFF, 0x202020);
        frame(0x7C5CFF, 0x00C060);
    }));
    // The count runs on for the life of the window: 0 here and after the next pair, then 1 once
    // the third frame of the last part has waited.
    EXPECT_EQ(sdl(h).frames_that_waited(), 0u) << "the second frame waited for the server to read the first";
    EXPECT_TRUE(shows_frame());
    // Each box changed last in the other buffer: both reach the one drawn into next.
    EXPECT_TRUE(while_server_stopped("two frames, each box changed in the other buffer", [&] {
        frame(0xE04040, 0x00C060);
        frame(0xE04040, 0x3080FF);
    }));
    EXPECT_TRUE(shows_frame());
    const auto shown = sdl(h).read_pixels();
    ASSERT_TRUE(shown.has_value()) << shown.error();
    // The left box changed in the first of the two frames, so this value is there only if the
    // second frame carried it over.
    EXPECT_EQ(shown->pixel(60, 80), 0xFFE04040u);
    EXPECT_EQ(shown->pixel(180, 80), 0xFF3080FFu);
    EXPECT_EQ(sdl(h).frames_that_waited(), 0u);
    // Three frames before the server reads any: the third waits for it (the server goes on once it
    // does), and none is lost.
    SdlWindow& shown_on = sdl(h);
    {
        at("three frames");
        const ServerStopped stopped(display_->pid());
        // Resumes the server once a frame is seen to wait, as the test's own thread is blocked by
        // then. The result is dropped because the server must go on even if no frame ever waited.
        std::thread resume([&] {
            (void)testsupport::wait_until([&] { return shown_on.frames_that_waited() > 0; });
            stopped.resume();
        });
        frame(0x101010, 0x3080FF);
        frame(0x101010, 0xFFFFFF);
        // Two frames are still unread by the stopped server, so this call blocks until the thread
        // above resumes it.
        frame(0x808080, 0xFFFFFF);
        // Joined inside the block, while `stopped`, which the thread uses, still exists.
        resume.join();
    }
    EXPECT_EQ(shown_on.frames_that_waited(), 1u) << "the third frame did not wait for the server";
    at("waiting until the frames are shown");
    platform_->wait_until_shown();
    EXPECT_TRUE(shows_frame());
}

// A server its test left stopped still ends with its display, rather than holding the test.
TEST(PrivateDisplayEnd, AServerLeftStoppedEndsWithItsDisplay) {
    auto display = std::make_unique<testsupport::PrivateDisplay>();
    if (!display->available()) GTEST_SKIP() << display->failure();
    // Kept apart, because the display is destroyed on another thread and the pid is still needed
    // if that hangs.
    const pid_t pid = display->pid();
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    // Atomic because one thread sets it while the other polls it.
    std::atomic<bool> ended = false;
    // The display ends on a thread of its own, so that the test can notice a blocked end instead
    // of being blocked with it.
    std::thread end([&] {
        display.reset();
        ended = true;
    });
    const bool in_time = testsupport::wait_until([&] { return ended.load(); });
    if (!in_time) ::kill(pid, SIGCONT);  // so that the test itself ends
    end.join();
    EXPECT_TRUE(in_time) << "the display's end waited for a stopped server";
}

TEST_F(SdlWindows, AnInjectedClickReachesItsListener) {
    int clicks = 0, behind = 0;
    const WindowHandle h = open({.size = {200, 120}}, [&] {
        return AnyElement(div()
                              .size_full()
                              .bg(rgb(0x202020))
                              .on_click([&](const ClickEvent&, Window&, App&) { ++behind; })
                              .child(div()
                                         .id("button")
                                         .w(px(80))
                                         .h(px(40))
                                         .bg(rgb(0x7C5CFF))
                                         .on_click([&](const ClickEvent& e, Window& w, App&) {
                                             // The listener on the inner box runs before the one
                                             // behind it; stop_propagation() then keeps the click
                                             // from going further, which `behind` verifies.
                                             ++clicks;
                                             EXPECT_EQ(e.click_count(), 1);
                                             w.stop_propagation();
                                         })));
    });
    // SDL's events name their window by this id, so pushed events have to carry it to reach the
    // right one.
    const uint32_t id = gui::TestProbe::sdl_id(sdl(h));
    SDL_Event down = button_event(SDL_MOUSEBUTTONDOWN, id, 30, 20);
    SDL_Event up = button_event(SDL_MOUSEBUTTONUP, id, 30, 20);
    // SDL copies the event into its queue and returns 1 when it was added, which is why the same
    // variables can be filled again below.
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behind, 0);
    // Outside the button only the box behind it hears the click.
    down = button_event(SDL_MOUSEBUTTONDOWN, id, 150, 100);
    up = button_event(SDL_MOUSEBUTTONUP, id, 150, 100);
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behind, 1);
}

TEST_F(SdlWindows, KeysAndTextFromSdlReachBindingsAndTheField) {
    FocusHandle root_handle, field_handle;
    auto field = std::make_shared<guitest::TestField>();
    std::vector<std::string> fired;
    Keyboard& keys = Keyboard::of(*app_);
    // "?" is bound twice. In the field's own context NoAction takes precedence over the editor's
    // shortcut around it, so the character is typed instead.
    keys.bind_keys({*KeyBinding::make("secondary-s", std::make_unique<sdl_test::Save>()),
                    *KeyBinding::make("?", std::make_unique<sdl_test::ShowShortcuts>(), "Editor"),
                    *KeyBinding::make("?", std::make_unique<NoAction>(), "TextInput")});
    // Takes up 100 x 20 and draws nothing. Painting it registers the field as the target for text
    // while its handle has the focus, along with the bounds where it lies.
    struct FieldPaint final : CustomElement {
        FocusHandle h;
        std::shared_ptr<guitest::TestField> f;
        LayoutRequest request_layout(const LayoutScope&) override {
            LayoutRequest r;
            r.style.width = px(100);
            r.style.height = px(20);
            return r;
        }
        void paint(const PaintInfo& info, std::any&, Painter&) override {
            handle_input(*Window::current(), h, f, info.bounds);
        }
    };
    auto paint = std::make_shared<FieldPaint>();
    paint->h = field_handle;
    paint->f = field;
    const WindowHandle h = open({.size = {200, 100}}, [&] {
        return AnyElement(
            div()
                .size_full()
                .with(key_context("Editor"))
                .with(track_focus(root_handle))
                .with(on_action<sdl_test::Save>(
                    [&](const sdl_test::Save&, KeyDispatchContext&) { fired.push_back("save"); }))
                .with(on_action<sdl_test::ShowShortcuts>(
                    [&](const sdl_test::ShowShortcuts&, KeyDispatchContext&) { fired.push_back("shortcuts"); }))
                .child(div().with(key_context("TextInput")).with(track_focus(field_handle)).child(custom(paint))));
    });
    const uint32_t id = gui::TestProbe::sdl_id(sdl(h));
    // Sends a key press and, if `typed` is given, the separate text event that SDL sends for a
    // printing key. The caller has to keep the two in agreement.
    auto push_key = [&](int32_t sym, uint16_t mod, const char* typed) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.windowID = id;
        key.key.state = SDL_PRESSED;
        key.key.keysym.sym = sym;
        key.key.keysym.mod = mod;
        SDL_PushEvent(&key);
        if (typed) {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = id;
            std::strcpy(text.text.text, typed);
            SDL_PushEvent(&text);
        }
        settle();
    };
    // Nothing focused: Ctrl+S and Shift+/ fire their bindings on the root.
    push_key(SDLK_s, KMOD_LCTRL, nullptr);
    push_key(SDLK_SLASH, KMOD_LSHIFT, "?");
    EXPECT_EQ(fired, (std::vector<std::string>{"save", "shortcuts"}));
    // The "?" also came as text, but without a focused field it goes nowhere.
    EXPECT_EQ(field->text, "");
    focus(*app_->window(h), field_handle);
    settle();
    // With the field focused the same press types "?" and fires nothing.
    push_key(SDLK_SLASH, KMOD_LSHIFT, "?");
    // Still the two entries from before the field had the focus.
    EXPECT_EQ(fired.size(), 2u);
    // An input method's composition: SDL counts its caret in characters.
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    edit.edit.windowID = id;
    // Five bytes in UTF-8 but three characters; a caret counted in bytes would fall inside the
    // first letter.
    std::strcpy(edit.edit.text, "\xC3\xA9t\xC3\xA9");  // "été"
    edit.edit.start = 1;
    edit.edit.length = 0;
    SDL_PushEvent(&edit);
    settle();
    EXPECT_EQ(field->text, "?été");
    ASSERT_TRUE(field->marked_text_range());
    // The "?" typed before takes one unit and the caret stands one character into the composition:
    // 1 + 1 = 2, an empty range.
    EXPECT_EQ(field->selected_text_range()->range, (Utf16Range{2, 2}));
    // The platform was told where the text field is, for the candidate window.
    EXPECT_TRUE(SDL_IsTextInputActive());
    focus(*app_->window(h), root_handle);
    settle();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlWindows, WakeFromAnotherThreadEndsTheWait) {
    // An earlier wake-up taken by a pump, with no wait, leaves the next one to end the wait.
    platform_->wake();
    platform_->pump();
    // May come before the wait begins or during it; both have to end the wait.
    std::thread waker([this] { platform_->wake(); });
    const auto start = std::chrono::steady_clock::now();
    // Safety net only: the wake-up arrives long before this.
    platform_->wait_for_events(platform_->now() + std::chrono::seconds(30));
    waker.join();
    // Less than the 30-second deadline, so a wait that ended only by running out of time fails
    // here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
}

TEST(SdlKeys, KeyNamesAndTypedCharacters) {
    EXPECT_EQ(sdl_key_name(SDLK_SPACE), "space");
    EXPECT_EQ(sdl_key_name(SDLK_RETURN), "enter");
    EXPECT_EQ(sdl_key_name(SDLK_ESCAPE), "escape");
    EXPECT_EQ(sdl_key_name(SDLK_F5), "f5");
    EXPECT_EQ(sdl_key_name(SDLK_F13), "f13");
    EXPECT_EQ(sdl_key_name(SDLK_a), "a");
    EXPECT_EQ(sdl_key_name(SDLK_BACKSLASH), "\\");
    EXPECT_EQ(sdl_key_name(SDLK_KP_PLUS), "+");
    EXPECT_EQ(sdl_key_name(SDLK_LSHIFT), "shift");
    // SDL's code for such a key is its Unicode code point, which becomes two bytes of UTF-8.
    EXPECT_EQ(sdl_key_name(0xE9), "\xC3\xA9");  // é on a French layout
    // The second argument is whether Shift is held; the expected characters follow the US layout.
    EXPECT_EQ(sdl_key_char(SDLK_SLASH, true), "?");
    EXPECT_EQ(sdl_key_char(SDLK_SLASH, false), "/");
    EXPECT_EQ(sdl_key_char(SDLK_a, true), "A");
    EXPECT_EQ(sdl_key_char(SDLK_EQUALS, true), "+");
    EXPECT_EQ(sdl_key_char(SDLK_SPACE, false), " ");
    // A key that types nothing gives no value, rather than an empty string.
    EXPECT_EQ(sdl_key_char(SDLK_LEFT, false), std::nullopt);
    // Every name the back end produces for a key parses as a key string.
    for (int32_t k : {SDLK_SPACE, SDLK_RETURN, SDLK_TAB, SDLK_F24, SDLK_PAGEDOWN, SDLK_MENU, SDLK_a, SDLK_9,
                      SDLK_LEFTBRACKET, SDLK_QUOTE, SDLK_BACKQUOTE, SDLK_KP_5, SDLK_LGUI})
        EXPECT_TRUE(Keystroke::parse(sdl_key_name(k)).has_value()) << sdl_key_name(k);
}

TEST_F(SdlWindows, DroppedFilesAndWheelReachTheirListeners) {
    std::vector<std::filesystem::path> dropped;
    std::vector<ScrollWheelEvent> wheels;
    const WindowHandle h = open({.size = {200, 120}}, [&] {
        return AnyElement(
            div()
                .size_full()
                .on_drop_paths([&](const std::vector<std::filesystem::path>& p, Window&, App&) { dropped = p; })
                .on_scroll_wheel([&](const ScrollWheelEvent& e, Window&, App&) { wheels.push_back(e); }));
    });
    SdlWindow& w = sdl(h);
    // Put the pointer over the window: SDL gives drops no position of their own.
    SDL_WarpMouseInWindow(gui::TestProbe::sdl_window(w), 50, 40);
    settle();
    SDL_Event e{};
    // SDL announces a drop, sends one event per file and then says it is complete; the listener is
    // expected to hear of it once, with both paths.
    e.type = SDL_DROPBEGIN;
    e.drop.windowID = gui::TestProbe::sdl_id(w);
    SDL_PushEvent(&e);
    for (const char* f : {"/videos/one clip.mp4", "/music/two.mp3"}) {
        e.type = SDL_DROPFILE;
        // In SDL2 whoever handles a file drop frees the string with SDL_free, so it has to come
        // from SDL's allocator and not be a literal.
        e.drop.file = SDL_strdup(f);
        SDL_PushEvent(&e);
    }
    e.type = SDL_DROPCOMPLETE;
    // The same event variable is reused, and its last string now belongs to the handler, so the
    // closing event must not carry it again.
    e.drop.file = nullptr;
    SDL_PushEvent(&e);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = gui::TestProbe::sdl_id(w);
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2;
    wheel.wheel.mouseX = 60;
    wheel.wheel.mouseY = 30;
    SDL_PushEvent(&wheel);
    settle();
    EXPECT_EQ(dropped, (std::vector<std::filesystem::path>{"/videos/one clip.mp4", "/music/two.mp3"}));
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_TRUE(wheels[0].delta.in_lines);
    EXPECT_EQ(wheels[0].delta.value.y, 2);
    // Two lines come to 32 pixels, 16 for a line.
    EXPECT_EQ(wheels[0].pixel_delta().y, 32);
    // Differs from the pointer's (50, 40), so the position must have come from the wheel event
    // itself.
    EXPECT_EQ(wheels[0].position, (Point{60, 30}));
}

TEST_F(SdlWindows, PopUpWindowOpensOnTopAndClosesByHandle) {
    WindowOptions o;
    o.title = "Korvane countdown";
    o.kind = WindowKind::PopUp;
    o.size = {230, 250};
    o.always_on_top = true;
    o.focus = false;
    o.resizable = false;
    o.minimizable = false;
    const WindowHandle h = open(o, [] { return AnyElement(div().size_full().bg(rgb(0x101010))); });
    ASSERT_TRUE(h);
    SdlWindow& w = sdl(h);
    // Read now because w no longer exists after the window is closed, when the id is looked up
    // again.
    const uint32_t id = gui::TestProbe::sdl_id(w);
    const uint32_t flags = SDL_GetWindowFlags(gui::TestProbe::sdl_window(w));
    EXPECT_TRUE(flags & SDL_WINDOW_ALWAYS_ON_TOP);
    // The options above name neither this nor the missing border; both are expected to follow from
    // the PopUp kind.
    EXPECT_TRUE(flags & SDL_WINDOW_SKIP_TASKBAR);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_EQ(w.content_size(), (Size{230, 250}));
    // The move goes through the X server, so settle() runs before the bounds are read.
    w.move_to({40, 30});
    settle();
    EXPECT_EQ(w.bounds(), (Bounds{{40, 30}, {230, 250}}));
    EXPECT_NE(SDL_GetWindowFromID(id), nullptr);
    EXPECT_EQ(sdl_window_of(*app_->window(h)), &w);

    EXPECT_TRUE(app_->close_window(h));
    // A handle already closed is refused with false rather than treated as an error.
    EXPECT_FALSE(app_->close_window(h));
    settle();
    EXPECT_EQ(app_->window(h), nullptr);
    // Shows that SDL's own window is gone too, not just the App's entry for it.
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

TEST_F(SdlWindows, ClipboardRoundTripsAndDisplaysAreKnown) {
    const WindowHandle h = open({.size = {100, 100}}, [] { return AnyElement(div().size_full()); });
    ASSERT_TRUE(h);
    Clipboard& c = Keyboard::of(*app_).clipboard();
    // Holds a character of three UTF-8 bytes and a line break, so text cut to ASCII or to one line
    // would not come back equal.
    c.write_text("Korvane \xE2\x9C\x93 clip\nsecond line");
    EXPECT_EQ(c.read_text(), "Korvane \xE2\x9C\x93 clip\nsecond line");
    const auto displays = platform_->displays();
    ASSERT_FALSE(displays.empty());
    // Has to match the screen size that PrivateDisplay gives its server.
    EXPECT_EQ(displays[0].bounds.size, (Size{1280, 800}));
}

}  // namespace
