// The SDL back end's wait on a real X server: a wake-up from another thread ends it without any
// help from the server (stopped or busy), and input that comes while it waits ends it too. A
// wake-up that ends the wait does not read the window system unless it has something, and what it
// has is still handled in that same turn.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>

#include "gui/sdl_platform.hpp"
#include "tests/support/poll.hpp"
#include "tests/support/xvfb.hpp"
#include "gui/tests/probes.hpp"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_syswm.h>

namespace {

using namespace gui;

// The thread sleeps in poll or ppoll with no zero timeout: the event loop's wait, not a look.
bool waiting_in_poll(pid_t tid) {
    std::ifstream f("/proc/self/task/" + std::to_string(tid) + "/syscall");
    std::string nr, fds, count, timeout;
    if (!(f >> nr >> fds >> count >> timeout)) return false;
    if (nr == std::to_string(SYS_ppoll)) return true;
    return nr == std::to_string(SYS_poll) && timeout != "0x0";
}

class SdlEventLoop : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = std::make_unique<testsupport::PrivateDisplay>();
        if (!display_->available()) GTEST_SKIP() << display_->failure();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        auto p = SdlPlatform::create();
        ASSERT_TRUE(p.has_value()) << p.error();
        platform_ = std::move(*p);
        auto w = platform_->open_window({.size = {160, 100}}, [this](const PlatformInput& in) {
            if (const auto* r = std::get_if<WindowResized>(&in)) resized_to_ = r->size;
            if (std::holds_alternative<WindowCloseRequested>(in)) close_asked_ = true;
        });
        ASSERT_TRUE(w.has_value()) << w.error();
        window_ = std::move(*w);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(gui::TestProbe::sdl_window(sdl()), &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        x_display_ = info.info.x11.display;
        x_window_ = info.info.x11.window;
        // What the window's opening sent (map, expose, focus) is read and handled first.
        XSync(x_display_, False);
        while (platform_->pump()) {}
    }
    void TearDown() override {
        window_.reset();
        platform_.reset();
        SDL_Quit();
        display_.reset();
    }
    SdlWindow& sdl() { return dynamic_cast<SdlWindow&>(*window_); }

    std::unique_ptr<testsupport::PrivateDisplay> display_;
    std::unique_ptr<SdlPlatform> platform_;
    std::unique_ptr<PlatformWindow> window_;
    ::Display* x_display_ = nullptr;
    ::Window x_window_ = 0;
    std::optional<Size> resized_to_;
    bool close_asked_ = false;
};

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

TEST_F(SdlEventLoop, AWakeUpFromAnotherThreadEndsTheWaitEvenWhileTheServerIsStopped) {
    // A wake-up that went as a message through the X server would wait for the server: under load
    // every cross-thread post would take the server's time to reach the loop.
    const pid_t ui = static_cast<pid_t>(::syscall(SYS_gettid));
    for (const bool stop : {false, true, true}) {
        std::atomic<bool> returned{false};
        bool ended_while_stopped = true;
        std::thread waker([&] {
            if (stop) ::kill(display_->pid(), SIGSTOP);
            EXPECT_TRUE(testsupport::wait_until([&] { return waiting_in_poll(ui); }));
            platform_->wake();
            if (!stop) return;
            ended_while_stopped = testsupport::wait_until([&] { return returned.load(); });
            ::kill(display_->pid(), SIGCONT);  // so that a wait that did not end, ends
        });
        // Nothing else comes to the window; the deadline is only a net.
        platform_->wait_for_events(platform_->now() + std::chrono::seconds(60));
        returned = true;
        waker.join();
        EXPECT_TRUE(ended_while_stopped) << "the wake-up waited for the X server";
    }
    // Wake-ups before the wait end the next one at once, however many came.
    for (int i = 0; i < 5; ++i) platform_->wake();
    platform_->wait_for_events(std::nullopt);
}

TEST_F(SdlEventLoop, InputThatComesDuringTheWaitEndsIt) {
    const pid_t ui = static_cast<pid_t>(::syscall(SYS_gettid));
    const std::string name = display_->name();
    std::thread other([&] {
        // Another client resizes the window while the loop waits: the server's event must end the wait.
        EXPECT_TRUE(testsupport::wait_until([&] { return waiting_in_poll(ui); }));
        ::Display* d = XOpenDisplay(name.c_str());
        ASSERT_NE(d, nullptr);
        XResizeWindow(d, x_window_, 220, 140);
        XSync(d, False);
        XCloseDisplay(d);
    });
    while (!resized_to_ || *resized_to_ != Size{220, 140})
        platform_->wait_for_events(platform_->now() + std::chrono::seconds(60));
    other.join();
    EXPECT_EQ(*resized_to_, (Size{220, 140}));
}

TEST_F(SdlEventLoop, WhatTheWindowSystemHasIsHandledInTheTurnAWakeUpEnds) {
    // A playing editor is woken by its own threads several times a picture; such a wake-up may skip
    // reading the window system only when nothing is there, whichever way the input waits.
    struct sigaction term {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &term), 0);
    const bool sdl_takes_sigterm = term.sa_handler != SIG_DFL && term.sa_handler != SIG_IGN;
    const pid_t ui = static_cast<pid_t>(::syscall(SYS_gettid));
    ::Display* other = XOpenDisplay(display_->name().c_str());
    ASSERT_NE(other, nullptr);
    const int fd = ConnectionNumber(x_display_);
    enum class Waits { OnTheSocket, InXlibsQueue, AsASignal };
    int width = 160;
    for (const Waits how : {Waits::OnTheSocket, Waits::InXlibsQueue, Waits::AsASignal, Waits::OnTheSocket}) {
        if (how == Waits::AsASignal && !sdl_takes_sigterm) continue;
        SCOPED_TRACE(static_cast<int>(how));
        // A wake-up with nothing from the window system first, so the next turn has no timed read due.
        platform_->wake();
        platform_->wait_for_events(platform_->now() + std::chrono::seconds(60));
        ASSERT_FALSE(readable(fd));
        std::optional<std::thread> signaller;
        if (how == Waits::AsASignal) {
            // Into the wait itself, as SIGTERM comes to an idle editor.
            signaller.emplace([&] {
                EXPECT_TRUE(testsupport::wait_until([&] { return waiting_in_poll(ui); }));
                ::syscall(SYS_tgkill, ::getpid(), ui, SIGTERM);
            });
        } else {
            width += 20;
            XResizeWindow(other, x_window_, static_cast<unsigned>(width), 140);
            XSync(other, False);
            ASSERT_TRUE(testsupport::wait_until([&] { return readable(fd); }));
            // Xlib reads the socket into its own queue, as any call of SDL's that waits for an answer does.
            if (how == Waits::InXlibsQueue) {
                ASSERT_GT(XEventsQueued(x_display_, QueuedAfterReading), 0);
                ASSERT_FALSE(readable(fd));
            }
            platform_->wake();
        }
        platform_->wait_for_events(platform_->now() + std::chrono::seconds(60));
        if (signaller) signaller->join();
        if (how == Waits::AsASignal) EXPECT_TRUE(close_asked_);
        else EXPECT_EQ(resized_to_, (Size{static_cast<float>(width), 140}));
    }
    XCloseDisplay(other);
}

}  // namespace
