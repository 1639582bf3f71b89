// A text field in a real SDL2 window on a private X server, typed into through the X server with
// xdotool: text, undo, the system clipboard and the pointer's shape.

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "app/tests/kit_fixture.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "gui/sdl_platform.hpp"
#include "gui/view.hpp"
#include "platform/child_process.hpp"
#include "tests/support/xvfb.hpp"
#include "app/ui/kit/theme.hpp"

namespace kit_text_input_x11_test {

using app::kit::TextInput;

class RealWindowField : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
        display_ = std::make_unique<testsupport::PrivateDisplay>();
        if (!display_->available()) GTEST_SKIP() << display_->failure();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        auto p = gui::SdlPlatform::create();
        ASSERT_TRUE(p.has_value()) << p.error();
        platform_ = p->get();
        app_ = std::make_unique<gui::App>(std::move(*p));
        kittest::set_up_kit(*app_);
        field_ = TextInput::create(*app_, "Project name", "");
        auto h = app_->open_window({.title = "kit-field", .size = {400, 120}}, [this](gui::Window&, gui::App&) {
            return guitest::fn_view([this] {
                return gui::div()
                    .size_full()
                    .bg(app::kit::DEEP)
                    .p(gui::px(20))
                    .child(gui::div().id("field").w(gui::px(300)).child(gui::view(field_)));
            });
        });
        ASSERT_TRUE(h.has_value()) << (h ? "" : h.error());
        window_ = *h;
        settle();
    }
    void TearDown() override {
        field_ = {};
        app_.reset();
        SDL_Quit();
        display_.reset();
    }

    void settle() {
        for (int i = 0; i < 100; ++i) {
            const bool events = platform_->pump();
            const bool work = app_->turn();
            if (!events && !work) return;
        }
    }
    // Runs xdotool with `args` and keeps the window's events flowing until it has ended and `done`
    // holds (or 20 s have passed: a loaded CI machine can be slow to deliver X events).
    bool xdotool(std::vector<std::string> args, const std::function<bool()>& done) {
        args.insert(args.begin(), "xdotool");
        auto child = platform::ChildProcess::spawn("/usr/bin/xdotool", args);
        EXPECT_TRUE(child.has_value()) << (child ? "" : child.error());
        if (!child) return false;
        const pid_t pid = child->release_process();
        bool ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            settle();
            if (!ended) {
                int status = 0;
                ended = waitpid(pid, &status, WNOHANG) == pid;
            }
            if (ended && done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!ended) waitpid(pid, nullptr, 0);
        return false;
    }
    const std::string& text() { return field_.read(*app_).str(); }

    std::unique_ptr<testsupport::PrivateDisplay> display_;
    gui::SdlPlatform* platform_ = nullptr;
    std::unique_ptr<gui::App> app_;
    gui::Entity<TextInput> field_;
    gui::WindowHandle window_;
};

TEST_F(RealWindowField, TypingUndoClipboardAndTheIBeamGoThroughTheXServer) {
    const gui::Bounds field = *app_->window(window_)->bounds_of("field");
    const std::string fx = std::to_string(static_cast<int>(field.left() + 40));
    const std::string fy = std::to_string(static_cast<int>(field.top() + 17));
    // The pointer over the field shows the I-beam; a click there gives the field the focus.
    ASSERT_TRUE(
        xdotool({"search", "--sync", "--name", "^kit-field$", "windowfocus", "--sync", "mousemove", "--window", "%1",
                 fx, fy, "click", "1"},
                [&] { return gui::focus_state(*app_->window(window_)).is_focused(field_.read(*app_).focus_handle); }));
    EXPECT_EQ(app_->window(window_)->cursor(), gui::Cursor::IBeam);
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());

    // é stays on a key of its own, so the typing does not race a keymap change (see bind_keysym).
    ASSERT_TRUE(display_->bind_keysym(0xe9 /* eacute */, 0xc9 /* Eacute */));
    settle();
    EXPECT_TRUE(xdotool({"type", "--delay", "40", "h\u00E9llo"}, [&] { return text() == "h\u00E9llo"; }))
        << "typed: " << text();
    EXPECT_TRUE(xdotool({"key", "ctrl+z"}, [&] { return text().empty(); })) << "after undo: " << text();
    EXPECT_TRUE(xdotool({"key", "ctrl+shift+z"}, [&] { return text() == "h\u00E9llo"; })) << text();

    // Copy everything, go to the end and paste: the text went out to the system clipboard and back.
    EXPECT_TRUE(xdotool({"key", "ctrl+a", "ctrl+c", "End", "ctrl+v"}, [&] { return text() == "h\u00E9lloh\u00E9llo"; }))
        << "after paste: " << text();
    char* clip = SDL_GetClipboardText();
    EXPECT_STREQ(clip, "h\u00E9llo");
    SDL_free(clip);
}

// A dead key and then a letter type the one letter they make together: the window's input method
// has the keyboard's compose table from the window system's start.
TEST_F(RealWindowField, ADeadKeyAndALetterTypeTheLetterTheyCompose) {
    const gui::Bounds field = *app_->window(window_)->bounds_of("field");
    ASSERT_TRUE(
        xdotool({"search", "--sync", "--name", "^kit-field$", "windowfocus", "--sync", "mousemove", "--window", "%1",
                 std::to_string(static_cast<int>(field.left() + 40)),
                 std::to_string(static_cast<int>(field.top() + 17)), "click", "1"},
                [&] { return gui::focus_state(*app_->window(window_)).is_focused(field_.read(*app_).focus_handle); }));
    // On a key of its own, as on a keyboard with dead keys: no keymap change races the typing.
    ASSERT_TRUE(display_->bind_keysym(0xfe51 /* dead_acute */, 0xfe51));
    settle();
    EXPECT_TRUE(xdotool({"key", "--delay", "40", "dead_acute", "e", "a"}, [&] { return text() == "\u00E9a"; }))
        << "typed: " << text();
}

}  // namespace kit_text_input_x11_test
