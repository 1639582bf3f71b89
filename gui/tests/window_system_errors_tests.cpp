// An error the X server reports about one of the program's requests, on SDL's connection or on
// another connection of the program's own, is said in a sentence and the windows go on: Xlib's own
// handler would print it and end the program with status 1.

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gui/app.hpp"
#include "gui/sdl_platform.hpp"
#include "gui/sdl_round_trip.hpp"
#include "gui/tests/app_fixture.hpp"
#include "gui/window_system_errors.hpp"
#include "tests/support/xvfb.hpp"
#include "gui/tests/probes.hpp"

// Last: its X11 headers define plain words (None, Bool, Status) as macros.
#include <SDL_syswm.h>

namespace {

// A window made on `x` and destroyed again: the server knows its id no more.
Window a_window_that_is_gone(Display* x) {
    const Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(x, gone);
    return gone;
}

// Maps a window that is gone: the server answers BadWindow to X_MapWindow (8).
void map_a_window_that_is_gone(Display* x) {
    XMapWindow(x, a_window_that_is_gone(x));
    XSync(x, False);
}

// What SDL's wake-up from another thread does when the window it targets has just closed: a client
// message to it, answered BadWindow to X_SendEvent (25).
void send_to_a_window_that_is_gone(Display* x) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = a_window_that_is_gone(x);
    e.xclient.message_type = XInternAtom(x, "_SDL_WAKEUP", False);
    e.xclient.format = 8;
    XSendEvent(x, e.xclient.window, False, NoEventMask, &e);
    XSync(x, False);
}

TEST(WindowSystemErrors, ARefusedRequestIsSaidAndTheWindowsGoOn) {
    testsupport::PrivateDisplay display;
    if (!display.available()) GTEST_SKIP() << display.failure();
    std::mutex mutex;
    std::vector<std::string> said;
    gui::set_window_system_error_log([&](std::string_view s) {
        const std::lock_guard lock(mutex);
        said.emplace_back(s);
    });
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    auto platform = gui::SdlPlatform::create();
    ASSERT_TRUE(platform.has_value()) << platform.error();
    gui::SdlPlatform* sdl = platform->get();
    auto app = std::make_unique<gui::App>(std::move(*platform));
    gui::WindowOptions options;
    options.title = "errors";
    options.size = {120, 80};
    const auto handle = app->open_window(options, [](gui::Window&, gui::App&) {
        return guitest::fn_view([] { return gui::AnyElement(gui::div().size_full()); });
    });
    ASSERT_TRUE(handle.has_value()) << handle.error();
    (void)app->turn();
    SDL_Window* window = gui::TestProbe::sdl_window(*gui::sdl_window_of(*app->window(*handle)));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);

    // On SDL's own connection, on the UI thread.
    map_a_window_that_is_gone(info.info.x11.display);
    // On a connection another thread opened and uses (SDL's wake-ups, the pointer's press watch).
    std::thread([] {
        Display* own = XOpenDisplay(nullptr);
        ASSERT_NE(own, nullptr);
        send_to_a_window_that_is_gone(own);
        XCloseDisplay(own);
    }).join();

    {
        const std::lock_guard lock(mutex);
        ASSERT_EQ(said.size(), 2u);
        for (std::size_t i = 0; i < said.size(); ++i) {
            SCOPED_TRACE(said[i]);
            EXPECT_NE(said[i].find("BadWindow"), std::string::npos);
            EXPECT_NE(said[i].find(i == 0 ? "request 8.0" : "request 25.0"), std::string::npos);
        }
    }
    // The program and its window are still there: a round trip on SDL's connection is answered and
    // the window still takes input.
    EXPECT_TRUE(gui::sdl_detail::window_system_round_trip(window));
    sdl->take_sent_input();
    EXPECT_NE(app->window(*handle), nullptr);

    gui::set_window_system_error_log(nullptr);
    app.reset();
    SDL_Quit();
}

}  // namespace
