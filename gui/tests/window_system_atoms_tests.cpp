// Before the first frame, each request that waits for the server's answer is a wait for the server
// to be scheduled, and on a busy machine a wait for a core again after it. SDL asks for the names of
// its window-system atoms one at a time: those asks are answered by what the program asked together.

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "gui/sdl_platform.hpp"
#include "tests/support/xvfb.hpp"

// Last: its X11 headers define plain words (None, Bool, Status) as macros.
#include <SDL_syswm.h>

namespace {

std::atomic<bool> watching{false};
std::mutex asked_mutex;
int asked = 0;                    // SDL's asks for an atom's name while watched
std::vector<std::string> waited;  // those of them that went to the server

}  // namespace

// Stands before Xlib's for every caller in this test program, SDL among them: which of SDL's own
// asks went to the server is seen from Xlib's count of the requests it sent on the connection.
extern "C" Atom XInternAtom(Display* display, const char* name, Bool only_if_exists) {
    using Intern = Atom (*)(Display*, const char*, Bool);
    static const auto xlib_intern = reinterpret_cast<Intern>(dlsym(RTLD_NEXT, "XInternAtom"));
    const unsigned long before = XNextRequest(display);
    const Atom atom = xlib_intern(display, name, only_if_exists);
    if (watching.load()) {
        const std::lock_guard lock(asked_mutex);
        ++asked;
        if (XNextRequest(display) != before) waited.emplace_back(name);
    }
    return atom;
}

namespace {

TEST(WindowSystemAtoms, NoneThatSdlAsksForAtStartOrForItsFirstWindowWaitsForTheServer) {
    testsupport::PrivateDisplay display;
    if (!display.available()) GTEST_SKIP() << display.failure();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    watching.store(true);
    {
        auto platform = gui::SdlPlatform::create();
        ASSERT_TRUE(platform.has_value()) << platform.error();
        gui::WindowOptions options;
        options.title = "Korvane";
        options.size = {480, 320};
        options.min_size = gui::Size{320, 240};
        auto window = (*platform)->open_window(options, [](const gui::PlatformInput&) {});
        ASSERT_TRUE(window.has_value()) << window.error();
        watching.store(false);
    }
    SDL_Quit();
    // Without any ask seen, the watch above would prove nothing.
    EXPECT_GT(asked, 20);
    std::string names;
    for (const std::string& n : waited) names += " " + n;
    EXPECT_TRUE(waited.empty()) << waited.size() << " of " << asked << " waited for the server:" << names;
}

}  // namespace
