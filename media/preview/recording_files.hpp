#pragma once
// Small helpers of screen recording: the cursor-track file beside a recording, the recording bar's
// window operations, the elapsed-time text and whether the desktop can be captured. (Paths are
// compared with path_eq in copy_map.hpp; the export's worker count is worker_thread_count in
// media/export/run.hpp.)
#include "core/cursor.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace media {

// "<recording with its extension replaced>.cursor.json"; a name without extension gets
// ".cursor.json" appended.
[[nodiscard]] std::filesystem::path cursor_file_path(const std::filesystem::path& recording);
// The cursor track read from its file; none when it cannot be read or parsed.
[[nodiscard]] std::optional<core::CursorTrack> read_cursor_file(const std::filesystem::path& cursor_file);
// Writes the track beside the recording, replacing the file whole. False, writing nothing, when
// the track has no samples; false when writing fails.
bool write_cursor_file(const std::filesystem::path& recording, const core::CursorTrack& track);

// A window as the UI framework reports it. Only native Windows window handles are acted on.
struct WindowHandle {
    enum class Kind : uint8_t { win32, other };
    Kind kind = Kind::other;
    uintptr_t value = 0;
};

// The recording bar's window operations. This build has no Windows windows: every call does
// nothing and answers false (the bar is not kept on top and shows in screen recordings).
bool keep_window_on_top(WindowHandle window);
bool restore_and_focus_window(WindowHandle window);
bool minimize_window(WindowHandle window);
bool exclude_window_from_capture(WindowHandle window);

// "m:ss" below an hour ("0:05", "12:34"), "h:mm:ss" from an hour on ("1:02:03").
[[nodiscard]] std::string format_elapsed(uint64_t seconds);

// The rectangle of all monitors together, as the platform layer reports it.
struct ScreenRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
// True when the virtual desktop has a width and a height above 0. The caller passes the platform
// layer's rectangle, as media does not talk to the platform itself.
[[nodiscard]] bool screen_capture_available(const ScreenRect& virtual_screen);

}  // namespace media
