// The pointer source on a private X server, with the pointer moved and pressed through XTest.
#include "platform/pointer.hpp"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <string>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "tests/support/xvfb.hpp"

namespace pointer_test {

class PointerOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display_.available()) GTEST_SKIP() << display_.failure();
        conn_ = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(conn_), 0);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    }
    void TearDown() override {
        if (conn_ != nullptr) xcb_disconnect(conn_);
    }

    // Sends a fake input event and waits until the server has handled it.
    void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0) {
        xcb_test_fake_input(conn_, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root_ : XCB_NONE, x, y,
                            0);
        std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    }

    // The source's first reading equal to `want`, or its last reading after a generous wait: input
    // from another client reaches the server's pointer state asynchronously.
    static std::optional<platform::PointerSample> sample_until(const platform::PointerSource& source,
                                                               const platform::PointerSample& want) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto got = source.sample();
        while (got != want && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            got = source.sample();
        }
        return got;
    }

    testsupport::PrivateDisplay display_{640, 360};
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
};

TEST_F(PointerOnDisplay, ReadsPositionAsFractionsOfTheDesktopAndTheLeftButton) {
    auto source = platform::platform_cursor_source();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->rect(), (platform::ScreenRect{0, 640, 0, 360}));

    const struct {
        std::int16_t x, y;
        double fx, fy;
    } spots[] = {{320, 90, 0.5, 0.25}, {0, 0, 0.0, 0.0}, {639, 359, 639.0 / 640.0, 359.0 / 360.0}};
    for (const auto& s : spots) {
        fake(XCB_MOTION_NOTIFY, 0, s.x, s.y);
        const platform::PointerSample want{s.fx, s.fy, false};
        EXPECT_EQ(sample_until(*source, want), want) << s.x << "," << s.y;
    }

    // The left button is seen down on every sample while it is held; other buttons don't count.
    const platform::PointerSample up{0.25, 0.75, false}, down{0.25, 0.75, true};
    fake(XCB_MOTION_NOTIFY, 0, 160, 270);
    fake(XCB_BUTTON_PRESS, 1);
    EXPECT_EQ(sample_until(*source, down), down);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(source->sample(), down);
    fake(XCB_BUTTON_RELEASE, 1);
    EXPECT_EQ(sample_until(*source, up), up);
    fake(XCB_BUTTON_PRESS, 3);
    fake(XCB_MOTION_NOTIFY, 0, 0, 0);  // seen after the press, so the press was handled too
    const platform::PointerSample right_held{0.0, 0.0, false};
    EXPECT_EQ(sample_until(*source, right_held), right_held);
    fake(XCB_BUTTON_RELEASE, 3);

    // A copy handed to another owner reads the same pointer.
    const platform::PointerSource copy = *source;
    EXPECT_EQ(copy.sample(), source->sample());
}

TEST_F(PointerOnDisplay, ATapBetweenTwoReadingsIsCountedOnce) {
    auto source = platform::platform_cursor_source();
    ASSERT_TRUE(source);
    fake(XCB_MOTION_NOTIFY, 0, 320, 180);
    (void)sample_until(*source, platform::PointerSample{0.5, 0.5, false});
    // Down and up before the next reading: the state shows nothing, the count shows the tap. Other
    // buttons don't count.
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    fake(XCB_BUTTON_PRESS, 3);
    fake(XCB_BUTTON_RELEASE, 3);
    // The presses summed over readings until `want` were seen (or a generous wait ran out), and then
    // over a few more: the events reach the source asynchronously, and none may count twice.
    const auto presses = [&](unsigned want) {
        unsigned seen = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (seen < want && std::chrono::steady_clock::now() < deadline) {
            const auto s = source->sample();
            if (s) {
                EXPECT_FALSE(s->pressed);
                seen += s->presses;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 5; ++i)
            if (const auto s = source->sample()) seen += s->presses;
        return seen;
    };
    EXPECT_EQ(presses(1), 1u);
    for (int i = 0; i < 2; ++i) {
        fake(XCB_BUTTON_PRESS, 1);
        fake(XCB_BUTTON_RELEASE, 1);
    }
    EXPECT_EQ(presses(2), 2u);
}

TEST(PointerWithoutDisplay, ThereIsNoSource) {
    const char* old = std::getenv("DISPLAY");
    const std::string saved = old ? old : "";
    setenv("DISPLAY", ":4095", 1);
    EXPECT_FALSE(platform::platform_cursor_source());
    if (old) setenv("DISPLAY", saved.c_str(), 1);
    else unsetenv("DISPLAY");
}

}  // namespace pointer_test
