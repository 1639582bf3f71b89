/*
 * Runs two X clients, each on its own thread: one holds a key grab, the other a small window
 * docked in the tray, and both raise recording_stop_requested when the user acts. A start function
 * makes a wake descriptor, spawns the thread and blocks on a channel until the thread answers or
 * drops its sender. Later wakes end the shortcut's thread outright, while the icon's thread looks
 * in its TrayMailbox to learn whether to change the tooltip or quit. The handles own thread and
 * descriptor, and join the first before closing the second.
 */
#include "platform/recording_stop.hpp"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <xcb/xcb.h>

#include "base/channel.hpp"
#include "platform/x11.hpp"

namespace platform {

namespace {

constexpr std::uint32_t kKeysym2 = 0x32;  // the "2" key
constexpr std::string_view kShortcutTaken = "Another program already uses Ctrl+Shift+2.";
constexpr std::string_view kShortcutFailed = "The shortcut couldn't be set up.";

// Looks through every column of the keyboard map, so the key is also found on layouts where the
// digit needs Shift. Gives the lowest matching keycode, or 0 when the request fails or no key has
// the keysym; X keycodes start at 8, so 0 is free to mean none.
xcb_keycode_t keycode_for(const x11::Connection& c, std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c.get());
    // Both ends count: keycodes 8 to 255 make 248, which still fits the request's 8-bit field.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto cookie = xcb_get_keyboard_mapping(c.get(), setup->min_keycode, static_cast<std::uint8_t>(count));
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(c.get(), cookie, nullptr);
    if (reply == nullptr) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int per = reply->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    for (int i = 0; i < count && found == 0; ++i) {
        for (int j = 0; j < per; ++j) {
            // The table is flat, with `per` keysyms for each keycode. With 7 a key and a lowest
            // keycode of 8, i = 3 and j = 1 read entry 22, which belongs to keycode 11.
            if (syms[i * per + j] == keysym) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + i);
                break;
            }
        }
    }
    std::free(reply);
    return found;
}

// Ctrl+Shift with and without Caps Lock and Num Lock, so the shortcut works whatever their state.
constexpr std::uint16_t kModifierSets[] = {
    XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
    XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK,
    XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_2,
    XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2,
};

using HotkeyAnswer = std::expected<void, std::string>;

// Answers the starter at most once, then turns key presses into stop requests until it is woken or
// the connection breaks. Returning without a send drops the sender, which start_stop_hotkey
// reports as kShortcutFailed.
void stop_hotkey_listener(base::Sender<HotkeyAnswer> reply, int wake_fd) {
    x11::Connection c;
    if (!c.ok()) return;  // the reply closes unanswered
    const xcb_window_t root = c.screen()->root;
    const xcb_keycode_t key = keycode_for(c, kKeysym2);
    if (key == 0) return;
    std::vector<std::uint16_t> taken;
    for (std::uint16_t mods : kModifierSets) {
        // A grab matches its modifiers exactly, hence one for each set. The checked form waits for
        // the server's verdict, so a combination held by another client shows up here and not
        // later as a stray event.
        auto cookie = xcb_grab_key_checked(c.get(), 1, root, mods, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* err = xcb_request_check(c.get(), cookie)) {
            std::free(err);
            // All sets or none: if the third grab fails, the first two are given back before the
            // answer goes out.
            for (std::uint16_t m : taken) xcb_ungrab_key(c.get(), key, root, m);
            xcb_flush(c.get());
            (void)reply.send(std::unexpected(std::string(kShortcutTaken)));
            return;
        }
        taken.push_back(mods);
    }
    (void)reply.send(HotkeyAnswer{});
    bool running = true;
    while (running) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c.get())) {
            // The top bit only marks events sent by another client, so it is masked off before the
            // type is compared.
            if ((ev->response_type & 0x7f) == XCB_KEY_PRESS) recording_stop_requested.exchange(true);
            std::free(ev);
        }
        // A wake carries no message here; whatever isn't X events ends the loop and releases the
        // grabs.
        running = x11::wait_for(c, wake_fd) == x11::Wait::XEvents;
    }
    for (std::uint16_t m : taken) xcb_ungrab_key(c.get(), key, root, m);
    xcb_flush(c.get());
}

}  // namespace

// The source is left with -1, so just one handle ever closes the descriptor.
StopHotkey::StopHotkey(StopHotkey&& other) noexcept
    : thread_(std::move(other.thread_)), wake_fd_(std::exchange(other.wake_fd_, -1)) {}

StopHotkey& StopHotkey::operator=(StopHotkey&& other) noexcept {
    // Without this test, assigning a handle to itself would stop its own thread.
    if (this != &other) {
        stop();
        thread_ = std::move(other.thread_);
        wake_fd_ = std::exchange(other.wake_fd_, -1);
    }
    return *this;
}

StopHotkey::~StopHotkey() { stop(); }

// The order matters: the wake gets the thread out of its wait, the join lets it finish, and only
// then is the descriptor closed, since the thread waits on it until its end. A second call finds
// no thread to join and no descriptor to close.
void StopHotkey::stop() {
    x11::wake(wake_fd_);
    if (thread_.joinable()) thread_.join();
    if (wake_fd_ >= 0) close(std::exchange(wake_fd_, -1));
}

std::expected<StopHotkey, std::string> start_stop_hotkey() {
    const int wake_fd = x11::make_wake_fd();
    if (wake_fd < 0) return std::unexpected(std::string(kShortcutFailed));
    auto [tx, rx] = base::Channel<HotkeyAnswer>::bounded(1);
    auto thread = base::spawn_named("stop-shortcut", [tx = std::move(tx), wake_fd]() mutable {
        auto reply = std::move(tx);  // dropped when the body ends, so an unanswered start is seen
        stop_hotkey_listener(std::move(reply), wake_fd);
    });
    // No thread means no handle to own the descriptor yet, so it is closed here.
    if (!thread) {
        close(wake_fd);
        return std::unexpected(thread.error());
    }
    // Built before the wait for the answer, so that each return below joins the thread and closes
    // the descriptor through the destructor.
    StopHotkey handle(std::move(*thread), wake_fd);
    auto answer = rx.recv();
    if (!answer) return std::unexpected(std::string(kShortcutFailed));  // handle joins on the way out
    if (!*answer) return std::unexpected(answer->error());
    return handle;
}

// ---- tray icon ----

struct TrayMailbox {
    // Guards the fields below, which the handle writes and the icon's thread reads after a wake.
    std::mutex mutex;
    std::string tooltip;
    // Only the latest text is kept: two calls of set_elapsed before the thread wakes lead to one
    // change, to the second text.
    bool tooltip_changed = false;
    bool close = false;
};

namespace {

// Sets the name twice, as the older Latin-1 property and as the UTF-8 one, since readers differ in
// which they look at. Nothing is flushed here; the caller's loop does that.
void set_tray_name(const x11::Connection& c, xcb_window_t window, const std::string& text) {
    xcb_change_property(c.get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
    xcb_change_property(c.get(), XCB_PROP_MODE_REPLACE, window, c.atom("_NET_WM_NAME"), c.atom("UTF8_STRING"), 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
}

void draw_tray_icon(const x11::Connection& c, xcb_window_t window, xcb_gcontext_t gc) {
    // The 4-byte pixels go out as they are, 16 × 16 × 4 = 1024 bytes, which suits these depths
    // only. At another depth the window just shows its background.
    if (c.screen()->root_depth != 24 && c.screen()->root_depth != 32) return;
    const auto icon = draw_recording_dot_icon();
    std::vector<std::uint8_t> bytes(icon.size() * 4);
    std::memcpy(bytes.data(), icon.data(), bytes.size());  // 32-bit pixels, host order as the server expects
    xcb_put_image(c.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, 16, 16, 0, 0, 0, c.screen()->root_depth,
                  static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

// Finds the tray host, creates the window, asks the host to dock it, and then serves events and
// mailbox until closed. Each return before the send drops the sender, and
// start_recording_tray_icon then gives none.
void recording_tray_icon(base::Sender<std::uint32_t> reply, int wake_fd, std::shared_ptr<TrayMailbox> mailbox) {
    x11::Connection c;
    if (!c.ok()) return;
    // Each X screen has its own tray selection, "_NET_SYSTEM_TRAY_S0" for screen 0, and the window
    // that owns it is the tray host.
    const xcb_atom_t tray_selection = c.atom(fmt::format("_NET_SYSTEM_TRAY_S{}", c.screen_number()));
    auto owner_cookie = xcb_get_selection_owner(c.get(), tray_selection);
    xcb_get_selection_owner_reply_t* owner_reply = xcb_get_selection_owner_reply(c.get(), owner_cookie, nullptr);
    const xcb_window_t host = owner_reply != nullptr ? owner_reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(owner_reply);
    if (host == XCB_WINDOW_NONE) return;  // no tray on this desktop: no icon

    const xcb_window_t window = xcb_generate_id(c.get());
    // The values must stand in the order of their mask bits, background before events. The
    // structure mask is what brings the destroy notice that ends the loop.
    const std::uint32_t values[] = {c.screen()->black_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                                                 XCB_EVENT_MASK_BUTTON_RELEASE |
                                                                 XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, window, c.screen()->root, 0, 0, 16, 16, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, c.screen()->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    // WM_CLASS is two strings, each ended by a null, so the property's length is the whole array
    // with the last null.
    const char wm_class[] = "korvane\0KorvaneRecordingIcon";
    xcb_change_property(c.get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wm_class,
                        wm_class);
    const std::uint32_t xembed_info[] = {0, 1};  // protocol version 0, mapped
    const xcb_atom_t xembed_atom = c.atom("_XEMBED_INFO");
    xcb_change_property(c.get(), XCB_PROP_MODE_REPLACE, window, xembed_atom, xembed_atom, 32, 2, xembed_info);
    set_tray_name(c, window, recording_tray_tooltip(0));
    const xcb_gcontext_t gc = xcb_generate_id(c.get());
    xcb_create_gc(c.get(), gc, window, 0, nullptr);

    xcb_client_message_event_t dock{};
    dock.response_type = XCB_CLIENT_MESSAGE;
    dock.format = 32;
    dock.window = host;
    dock.type = c.atom("_NET_SYSTEM_TRAY_OPCODE");
    dock.data.data32[0] = XCB_CURRENT_TIME;
    dock.data.data32[1] = 0;  // dock request
    dock.data.data32[2] = window;
    xcb_send_event(c.get(), 0, host, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&dock));
    // The docking request must leave before the starter is told. The window's id therefore means
    // that docking was asked for, not that the host has done it.
    xcb_flush(c.get());
    (void)reply.send(window);

    bool running = true;
    // Handles one event and frees it, so nothing may keep a pointer into it afterwards.
    const auto take = [&](xcb_generic_event_t* ev) {
        switch (ev->response_type & 0x7f) {
        // The server doesn't promise to keep the window's pixels, so the dot is drawn anew at each
        // expose.
        case XCB_EXPOSE: draw_tray_icon(c, window, gc); break;
        case XCB_BUTTON_RELEASE: {
            const auto* b = reinterpret_cast<const xcb_button_release_event_t*>(ev);
            if (tray_click_stops(b->detail, true)) recording_stop_requested.exchange(true);
            break;
        }
        case XCB_DESTROY_NOTIFY:
            running = false;  // the host took the window down
            break;
        default: break;
        }
        std::free(ev);
    };
    while (running) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c.get())) take(ev);
        // Sends the drawing and name changes queued so far; without it they could sit in the
        // buffer while the thread waits.
        xcb_flush(c.get());
        // A flush reads in what has come meanwhile, and the socket then no longer shows it: a click
        // that came during it would wait in the queue until the next wake.
        if (xcb_generic_event_t* ev = xcb_poll_for_queued_event(c.get())) {
            take(ev);
            continue;
        }
        // A destroy notice handled above may have cleared the flag, and waiting now would block
        // until somebody wakes the thread.
        if (!running) break;
        const auto w = x11::wait_for(c, wake_fd);
        if (w == x11::Wait::Broken) break;
        if (w == x11::Wait::Woken) {
            std::string tooltip;
            bool changed = false;
            {
                std::lock_guard lock(mailbox->mutex);
                running = !mailbox->close;
                // Cleared under the same lock that copies the text, so a tooltip set just
                // afterwards raises the flag again and isn't lost.
                changed = std::exchange(mailbox->tooltip_changed, false);
                tooltip = mailbox->tooltip;
            }
            // Done outside the lock, so set_elapsed doesn't wait on X calls. The next turn of the
            // loop flushes it.
            if (changed && running) set_tray_name(c, window, tooltip);
        }
    }
    xcb_free_gc(c.get(), gc);
    xcb_destroy_window(c.get(), window);
    // A round trip, so that the icon is gone from the screen once close() returns, not some time after.
    std::free(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));
}

}  // namespace

RecordingTrayIcon::RecordingTrayIcon(base::Thread thread, int wake_fd, std::uint32_t window,
                                     std::shared_ptr<TrayMailbox> mailbox)
    : thread_(std::move(thread)), wake_fd_(wake_fd), window_(window), mailbox_(std::move(mailbox)) {}

RecordingTrayIcon::RecordingTrayIcon(RecordingTrayIcon&& other) noexcept
    : thread_(std::move(other.thread_)),
      wake_fd_(std::exchange(other.wake_fd_, -1)),
      window_(std::exchange(other.window_, 0)),
      mailbox_(std::move(other.mailbox_)) {}

RecordingTrayIcon& RecordingTrayIcon::operator=(RecordingTrayIcon&& other) noexcept {
    if (this != &other) {
        // Ends the icon this handle already had, and joins its thread, before taking over the
        // other's.
        close();
        thread_ = std::move(other.thread_);
        wake_fd_ = std::exchange(other.wake_fd_, -1);
        window_ = std::exchange(other.window_, 0);
        mailbox_ = std::move(other.mailbox_);
    }
    return *this;
}

RecordingTrayIcon::~RecordingTrayIcon() { close(); }

void RecordingTrayIcon::set_elapsed(std::uint64_t seconds) {
    // A moved-from handle has no mailbox, and the call does nothing.
    if (!mailbox_) return;
    {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->tooltip = recording_tray_tooltip(seconds);
        mailbox_->tooltip_changed = true;
    }
    x11::wake(wake_fd_);
}

void RecordingTrayIcon::close() {
    if (mailbox_) {
        std::lock_guard lock(mailbox_->mutex);
        // Set before the wake: a thread woken first could find the flag still false and go back to
        // waiting, while the join below blocks.
        mailbox_->close = true;
    }
    x11::wake(wake_fd_);
    if (thread_.joinable()) thread_.join();
    if (wake_fd_ >= 0) ::close(std::exchange(wake_fd_, -1));
}

std::optional<RecordingTrayIcon> start_recording_tray_icon() {
    const int wake_fd = x11::make_wake_fd();
    if (wake_fd < 0) return std::nullopt;
    // Shared by the handle and the thread, so it lives as long as either needs it.
    auto mailbox = std::make_shared<TrayMailbox>();
    auto [tx, rx] = base::Channel<std::uint32_t>::bounded(1);
    auto thread = base::spawn_named("recording-icon", [tx = std::move(tx), wake_fd, mailbox]() mutable {
        auto reply = std::move(tx);
        recording_tray_icon(std::move(reply), wake_fd, mailbox);
    });
    if (!thread) {
        ::close(wake_fd);
        return std::nullopt;
    }
    // The window's id is 0 until the thread answers. From here on the handle owns the thread and
    // the descriptor, whichever way the function returns.
    RecordingTrayIcon icon(std::move(*thread), wake_fd, 0, std::move(mailbox));
    auto window = rx.recv();
    if (!window) return std::nullopt;  // the icon joins its thread on the way out
    icon.window_ = *window;
    return icon;
}

std::string recording_tray_tooltip(std::uint64_t seconds) {
    const std::uint64_t h = seconds / 3600;
    const std::uint64_t m = (seconds % 3600) / 60;
    const std::uint64_t s = seconds % 60;
    // Minutes are padded only behind an hour: 3599 s reads "59:59" and 3600 s reads "1:00:00".
    std::string text = h > 0 ? fmt::format("Recording {}:{:02}:{:02}. Click to stop.", h, m, s)
                             : fmt::format("Recording {}:{:02}. Click to stop.", m, s);
    // The tray's tip holds 127 UTF-16 units; the text is ASCII, so one unit a byte.
    if (text.size() > 127) text.resize(127);
    return text;
}

std::array<std::uint32_t, 256> draw_recording_dot_icon() {
    std::array<std::uint32_t, 256> pixels{};
    for (int r = 0; r < 16; ++r) {
        for (int col = 0; col < 16; ++col) {
            const int dx = col - 8;
            const int dy = r - 8;
            // The dot is centred on pixel (8, 8) with a radius of about 7: an offset of (7, 0)
            // gives 49 and is red, (5, 5) gives 50 and is clear. Row 0 and column 0 stay empty, as
            // 8 × 8 = 64 is already too far.
            pixels[static_cast<std::size_t>(r * 16 + col)] = dx * dx + dy * dy < 50 ? 0xFFE03030u : 0u;
        }
    }
    return pixels;
}

}  // namespace platform
