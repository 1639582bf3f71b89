// Before the first frame each request that waits for the server's answer is a wait for the server to
// be scheduled, and on a busy machine a wait for a core again after it. What opening a window waits
// for on the UI thread is seen from Xlib's reply waits there, and each window is compared with
// another opened the same way, so the counts do not depend on what this SDL asks itself.

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <dlfcn.h>

#include <atomic>
#include <optional>
#include <thread>

#include "gui/sdl_platform.hpp"
#include "tests/support/xvfb.hpp"

// Last: its X11 headers define plain words (None, Bool, Status) as macros.
#include <SDL_syswm.h>
#include <X11/Xlibint.h>

namespace window_system_waits_tests {

std::atomic<bool> watching{false};
std::atomic<std::thread::id> watched;
std::atomic<int> waits{0};

}  // namespace window_system_waits_tests

// Stands before Xlib's for every caller in this test program: every request that waits for the
// server's answer (a reply, a sync) waits here.
extern "C" Status _XReply(Display* display, xReply* reply, int extra, Bool discard) {
    using Reply = Status (*)(Display*, xReply*, int, Bool);
    static const auto xlib_reply = reinterpret_cast<Reply>(dlsym(RTLD_NEXT, "_XReply"));
    namespace t = window_system_waits_tests;
    if (t::watching.load() && std::this_thread::get_id() == t::watched.load()) ++t::waits;
    return xlib_reply(display, reply, extra, discard);
}

namespace window_system_waits_tests {
namespace {

struct Opened {
    std::unique_ptr<gui::PlatformWindow> window;
    int waits = 0;
};

Opened open_counted(gui::SdlPlatform& platform, std::optional<gui::Size> min_size) {
    gui::WindowOptions options;
    options.title = "Korvane";
    options.size = {480, 320};
    options.min_size = min_size;
    waits.store(0);
    watched.store(std::this_thread::get_id());
    watching.store(true);
    auto window = platform.open_window(options, [](const gui::PlatformInput&) {});
    watching.store(false);
    EXPECT_TRUE(window.has_value()) << window.error();
    return {window ? std::move(*window) : nullptr, waits.load()};
}

// Runs `check` on a platform of its own under a private display; skipped when there is none.
template <class Check>
void with_platform(Check check) {
    testsupport::PrivateDisplay display;
    if (!display.available()) GTEST_SKIP() << display.failure();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    {
        auto platform = gui::SdlPlatform::create();
        ASSERT_TRUE(platform.has_value()) << platform.error();
        check(**platform);
    }
    SDL_Quit();
}

TEST(WindowSystemWaits, TheFirstWindowWaitsNoMoreThanTheNext) {
    with_platform([](gui::SdlPlatform& platform) {
        // The first window takes the connection frames are presented on, opened while SDL started.
        const Opened first = open_counted(platform, std::nullopt);
        const Opened next = open_counted(platform, std::nullopt);
        ASSERT_TRUE(first.window && next.window);
        // Without any wait seen, the watch would prove nothing.
        EXPECT_GT(next.waits, 0);
        EXPECT_LE(first.waits, next.waits);
    });
}

TEST(WindowSystemWaits, AMinimumSizeIsOneWaitAtMost) {
    with_platform([](gui::SdlPlatform& platform) {
        const Opened first = open_counted(platform, std::nullopt);
        const Opened plain = open_counted(platform, std::nullopt);
        // One question of the window manager's hints, not the size the window has set again.
        const Opened least = open_counted(platform, gui::Size{320, 240});
        ASSERT_TRUE(first.window && plain.window && least.window);
        EXPECT_GT(plain.waits, 0);
        EXPECT_LE(least.waits, plain.waits + 1);
    });
}

}  // namespace
}  // namespace window_system_waits_tests
