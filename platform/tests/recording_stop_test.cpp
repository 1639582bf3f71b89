/*
 * Exercises the Ctrl+Shift+2 shortcut, the tray icon with its text and image, and the screen
 * rectangle. The pure functions are checked by value; the rest runs against a private X server,
 * where the tests play the other side over a connection of their own: keyboard, tray host and
 * mouse. Both ways of stopping end in the shared flag recording_stop_requested, which the fixture
 * clears before a test and the tests then poll. The last test points DISPLAY at a server that
 * isn't there and expects the calls to report failure.
 */
#include "platform/recording_stop.hpp"
#include "platform/screen.hpp"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "tests/support/xvfb.hpp"
#include "tests/support/poll.hpp"

namespace {

// Minutes are padded to two digits only once hours are shown: 245 is 4 * 60 + 5, so 4:05, while
// 3723 is 3600 + 2 * 60 + 3, so 1:02:03. 3599 and 3600 pin the switch between the two forms.
TEST(RecordingTrayText, TooltipShowsMinutesOrHours) {
    const struct {
        std::uint64_t seconds;
        const char* text;
    } cases[] = {
        {0, "Recording 0:00. Click to stop."},       {59, "Recording 0:59. Click to stop."},
        {60, "Recording 1:00. Click to stop."},      {245, "Recording 4:05. Click to stop."},
        {3599, "Recording 59:59. Click to stop."},   {3600, "Recording 1:00:00. Click to stop."},
        {3723, "Recording 1:02:03. Click to stop."},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::recording_tray_tooltip(c.seconds), c.text) << c.seconds;
}

// The disc is centred on (8, 8) and takes in pixels whose squared distance from there is below 50.
// Seven columns away gives 49 and is red; (3, 3) gives 25 + 25 = 50 and stays clear.
TEST(RecordingTrayText, DotIconIsARedDiscOnTransparent) {
    const auto icon = platform::draw_recording_dot_icon();
    const auto at = [&](int row, int col) { return icon[static_cast<std::size_t>(row * 16 + col)]; };
    EXPECT_EQ(at(8, 8), 0xFFE03030u);
    EXPECT_EQ(at(8, 15), 0xFFE03030u);  // 49 < 50
    EXPECT_EQ(at(8, 1), 0xFFE03030u);
    EXPECT_EQ(at(8, 0), 0u);  // 64
    EXPECT_EQ(at(15, 15), 0u);
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(3, 3), 0u);  // 50 is not inside
}

// X numbers the buttons 1 left, 2 middle, 3 right. A left press alone must not stop.
TEST(RecordingTrayText, OnlyALeftReleaseStops) {
    EXPECT_TRUE(platform::tray_click_stops(1, true));
    EXPECT_FALSE(platform::tray_click_stops(1, false));
    EXPECT_FALSE(platform::tray_click_stops(3, true));
    EXPECT_FALSE(platform::tray_click_stops(2, true));
}

// The flag and the icon's title change some time after the request that causes it, so the tests
// poll with a limit instead of checking once.
bool wait_until(const std::function<bool()>& done) { return testsupport::wait_until(done, std::chrono::seconds(10)); }

class WithDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display_.available()) GTEST_SKIP() << display_.failure();
        // The flag outlives a single test; left set, it would let the next test's wait succeed
        // before anything was pressed.
        platform::recording_stop_requested = false;
    }
    testsupport::PrivateDisplay display_{640, 360};
};

TEST_F(WithDisplay, ScreenRectIsTheWholeScreen) {
    const auto rect = platform::virtual_screen_rect();
    ASSERT_TRUE(rect);
    // Each axis is a start and end pair: 0 to 640 across, then 0 to 360 down.
    EXPECT_EQ(*rect, (platform::ScreenRect{0, 640, 0, 360}));
}

TEST_F(WithDisplay, ShortcutStopsTheRecordingAndCanBeHeldOnlyOnce) {
    auto hotkey = platform::start_stop_hotkey();
    ASSERT_TRUE(hotkey) << hotkey.error();
    // The first shortcut is still held here, so a second is refused even within the same process.
    auto second = platform::start_stop_hotkey();
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "Another program already uses Ctrl+Shift+2.");

    // Press Ctrl+Shift+2 through the X test extension, as a person at the keyboard would.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    const xcb_setup_t* setup = xcb_get_setup(c);
    auto mapping = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr);
    ASSERT_NE(mapping, nullptr);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    // The reply is one flat table with keysyms_per_keycode entries for each keycode. With 7 per
    // keycode and a lowest keycode of 8, entry 16 is i = 2, j = 2, which is keycode 10. X keycodes
    // start at 8, so 0 can mean not found.
    const auto keycode_of = [&](xcb_keysym_t sym) -> xcb_keycode_t {
        const int count = setup->max_keycode - setup->min_keycode + 1;
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < mapping->keysyms_per_keycode; ++j)
                if (syms[i * mapping->keysyms_per_keycode + j] == sym)
                    return static_cast<xcb_keycode_t>(setup->min_keycode + i);
        return 0;
    };
    const xcb_keycode_t ctrl = keycode_of(0xffe3), shift = keycode_of(0xffe1), two = keycode_of(0x32);
    // syms points into this reply, so the lookups have to come before the free.
    std::free(mapping);
    ASSERT_NE(ctrl, 0);
    ASSERT_NE(two, 0);
    // The modifiers go down first, so that the server sees the 2 pressed with both already held.
    for (xcb_keycode_t k : {ctrl, shift, two}) xcb_test_fake_input(c, XCB_KEY_PRESS, k, 0, XCB_NONE, 0, 0, 0);
    for (xcb_keycode_t k : {two, shift, ctrl}) xcb_test_fake_input(c, XCB_KEY_RELEASE, k, 0, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    EXPECT_TRUE(wait_until([] { return platform::recording_stop_requested.load(); }));
    xcb_disconnect(c);

    hotkey->stop();
    // Once let go, the shortcut can be taken again.
    auto again = platform::start_stop_hotkey();
    EXPECT_TRUE(again) << (again ? "" : again.error());
}

// Nobody owns the tray selection on the private server unless a test takes it.
TEST_F(WithDisplay, NoTrayHostMeansNoIcon) { EXPECT_FALSE(platform::start_recording_tray_icon()); }

TEST_F(WithDisplay, TrayIconDocksShowsTheTimeAndStopsOnALeftClick) {
    // Play the tray host: own the tray selection and take the dock request.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto atom = [&](const char* name) {
        auto r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                       nullptr);
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    };
    const xcb_window_t host = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, host, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // Ownership must be in place before the icon starts, or it finds no host, as in the test
    // above.
    xcb_set_selection_owner(c, host, atom("_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
    xcb_flush(c);

    auto icon = platform::start_recording_tray_icon();
    ASSERT_TRUE(icon);
    ASSERT_NE(icon->window(), 0u);

    const xcb_atom_t opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
    bool docked = false;
    while (!docked) {
        xcb_generic_event_t* ev = xcb_wait_for_event(c);
        ASSERT_NE(ev, nullptr);
        // Events sent by a client arrive with the top bit set in response_type: a client message,
        // 33, comes as 161, and the mask brings it back to 33. In the tray protocol, data32[1] ==
        // 0 asks to dock and data32[2] is the window to dock.
        if ((ev->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* m = reinterpret_cast<xcb_client_message_event_t*>(ev);
            docked = m->type == opcode && m->data.data32[1] == 0 && m->data.data32[2] == icon->window();
        }
        std::free(ev);
    }

    const auto name = [&] {
        // The length of 64 counts 4-byte units, so up to 256 bytes are read. The value has no
        // terminating zero, hence the explicit length.
        auto r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, icon->window(), XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64), nullptr);
        std::string text(static_cast<const char*>(xcb_get_property_value(r)),
                         static_cast<std::size_t>(xcb_get_property_value_length(r)));
        std::free(r);
        return text;
    };
    EXPECT_EQ(name(), "Recording 0:00. Click to stop.");
    icon->set_elapsed(61);
    EXPECT_TRUE(wait_until([&] { return name() == "Recording 1:01. Click to stop."; }));

    xcb_button_release_event_t click{};
    click.response_type = XCB_BUTTON_RELEASE;
    click.detail = 1;
    click.event = icon->window();
    click.root = screen->root;
    // The event goes straight to the icon's window and reaches clients that selected button
    // releases there. No press comes first, so the release alone has to be enough.
    xcb_send_event(c, 0, icon->window(), XCB_EVENT_MASK_BUTTON_RELEASE, reinterpret_cast<const char*>(&click));
    xcb_flush(c);
    EXPECT_TRUE(wait_until([] { return platform::recording_stop_requested.load(); }));

    const xcb_window_t window = icon->window();
    icon->close();
    // The icon's window is gone once closed.
    auto geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    EXPECT_EQ(geometry, nullptr);
    std::free(geometry);
    xcb_disconnect(c);
}

TEST(RecordingStopWithoutDisplay, ShortcutReportsItCouldNotBeSetUp) {
    const char* old = std::getenv("DISPLAY");
    // Copied because setenv may invalidate the string that getenv returned; old then only tells
    // whether DISPLAY was set.
    const std::string saved = old ? old : "";
    setenv("DISPLAY", ":4095", 1);
    auto hotkey = platform::start_stop_hotkey();
    ASSERT_FALSE(hotkey);
    EXPECT_EQ(hotkey.error(), "The shortcut couldn't be set up.");
    EXPECT_FALSE(platform::start_recording_tray_icon());
    EXPECT_FALSE(platform::virtual_screen_rect());
    if (old) setenv("DISPLAY", saved.c_str(), 1);
    else unsetenv("DISPLAY");
}

}  // namespace
