#include "media/preview/recording_files.hpp"

#include "core/forms/settings_docs.hpp"
#include "core/motion/cursor_track.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace media {

std::filesystem::path cursor_file_path(const std::filesystem::path& recording) {
    const std::string name = recording.filename().native();
    std::string stem = name;
    const size_t dot = name.rfind('.');
    // The extension is what follows the last "." unless that "." starts the name; ".." has none.
    if (dot != std::string::npos && dot != 0 && name != "..") stem = name.substr(0, dot);
    return recording.parent_path() / (stem + ".cursor.json");
}

std::optional<core::CursorTrack> read_cursor_file(const std::filesystem::path& cursor_file) {
    // A FIFO or /dev/zero beside the recording reads as no cursor track, at once.
    const auto text = core::read_file_bytes(cursor_file, 256u << 20);
    if (!text) return std::nullopt;
    return core::CursorTrack::from_text(*text);
}

bool write_cursor_file(const std::filesystem::path& recording, const core::CursorTrack& track) {
    if (track.samples.empty()) return false;
    // Written beside the target and renamed over it, so a reader never sees half a file and a link in
    // its place is replaced, not written through.
    return core::write_file_safely(cursor_file_path(recording), core::cursor_track_to_json(track)).has_value();
}

bool keep_window_on_top(WindowHandle) { return false; }
bool restore_and_focus_window(WindowHandle) { return false; }
bool minimize_window(WindowHandle) { return false; }
bool exclude_window_from_capture(WindowHandle) { return false; }

std::string format_elapsed(uint64_t s) {
    const uint64_t hours = s / 3600;
    const uint64_t minutes = (s / 60) % 60;
    const uint64_t seconds = s % 60;
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, seconds);
    return fmt::format("{}:{:02}:{:02}", hours, minutes, seconds);
}

bool screen_capture_available(const ScreenRect& virtual_screen) {
    return virtual_screen.width > 0 && virtual_screen.height > 0;
}

}  // namespace media
