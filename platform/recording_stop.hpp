#pragma once
// Two ways to stop a screen recording from outside the editor window: the global shortcut
// Ctrl+Shift+2 and an icon in the desktop's tray that stops the recording when clicked. Each runs on
// a thread of its own with an X connection; both only set `recording_stop_requested`, which the
// recording polls.
#include <array>
#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "base/thread.hpp"

namespace platform {

// Set by the shortcut and by a left click on the tray icon; the recording reads and clears it.
inline std::atomic<bool> recording_stop_requested{false};

// The shortcut's thread ("stop-shortcut"). Stopping (or dropping) wakes its loop and joins it.
class StopHotkey {
public:
    StopHotkey(StopHotkey&& other) noexcept;
    StopHotkey& operator=(StopHotkey&& other) noexcept;
    ~StopHotkey();
    void stop();

private:
    friend std::expected<StopHotkey, std::string> start_stop_hotkey();
    StopHotkey(base::Thread thread, int wake_fd) : thread_(std::move(thread)), wake_fd_(wake_fd) {}
    base::Thread thread_;
    int wake_fd_ = -1;
};

// Takes Ctrl+Shift+2 for the whole desktop. Errors: "Another program already uses Ctrl+Shift+2."
// when another client holds it; "The shortcut couldn't be set up." when the thread ends without an
// answer (no display); the start failure's text when the thread cannot start.
[[nodiscard]] std::expected<StopHotkey, std::string> start_stop_hotkey();

struct TrayMailbox;

// The tray icon's thread ("recording-icon") and its window.
class RecordingTrayIcon {
public:
    RecordingTrayIcon(RecordingTrayIcon&& other) noexcept;
    RecordingTrayIcon& operator=(RecordingTrayIcon&& other) noexcept;
    ~RecordingTrayIcon();

    // Tooltip "Recording <time>. Click to stop." for the elapsed whole seconds.
    void set_elapsed(std::uint64_t seconds);
    void close();
    [[nodiscard]] std::uint32_t window() const { return window_; }

private:
    friend std::optional<RecordingTrayIcon> start_recording_tray_icon();
    RecordingTrayIcon(base::Thread thread, int wake_fd, std::uint32_t window, std::shared_ptr<TrayMailbox> mailbox);
    base::Thread thread_;
    int wake_fd_ = -1;
    std::uint32_t window_ = 0;
    std::shared_ptr<TrayMailbox> mailbox_;  // what the icon's thread is asked to do next
};

// None when there is no display or no tray host (the recording goes on without an icon).
[[nodiscard]] std::optional<RecordingTrayIcon> start_recording_tray_icon();

// "Recording 4:05. Click to stop." below an hour, "Recording 1:02:03. Click to stop." from 3600 s,
// cut to at most 127 UTF-16 units.
[[nodiscard]] std::string recording_tray_tooltip(std::uint64_t seconds);

// Whether a mouse button event on the icon stops the recording: only a left-button release does.
[[nodiscard]] constexpr bool tray_click_stops(std::uint8_t button, bool released) { return released && button == 1; }

// The 16 × 16 icon, row by row, 0xAARRGGBB: opaque red (224, 48, 48) inside the dot, 0 outside.
[[nodiscard]] std::array<std::uint32_t, 256> draw_recording_dot_icon();

}  // namespace platform
