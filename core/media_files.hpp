#pragma once
// Pure rules of bringing files into a project that need no decoder: the standard frame format
// nearest a picture's shape, finding music among chosen files and folders, and checking the names
// of free-library items before anything is copied.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset.hpp"
#include "core/frame_format.hpp"
#include "core/project.hpp"

namespace core {

// Of Landscape, Portrait, Square and Feed (tried in that order), the one whose aspect is nearest
// width / max(height, 1) on a log scale; a later one wins only when strictly nearer.
[[nodiscard]] FrameFormat nearest_standard_format(std::uint32_t width, std::uint32_t height);

// The marks of a project whose frame format waits for its first video: "formatUndecided" and, for
// one that takes the video's own shape, "formatSameAsVideo". The import's frame step reads them
// among the settings' extras; new projects and the format button keep them among the project's
// extras. A mark counts when either place holds JSON true, and clearing removes it from both.
[[nodiscard]] bool format_undecided(const Project& project);
[[nodiscard]] bool format_same_as_video(const Project& project);
void clear_format_marks(Project& project);

// The media list's order of an asset: its "importOrder" extra when that is a non-negative whole
// number, else the largest value, so assets without one come after all others.
[[nodiscard]] std::uint64_t import_order(const Asset& asset);

// ----- sources -----

// Whether an asset's source names a file the editor may read as media: a regular local file, links
// followed, that is not an address or a protocol ("http://…", "pipe:0", "file:…"), nothing under the
// system's folders (devices, processes, settings: /dev, /proc, /sys, /run, /etc, /boot) and no list of
// other files or streams (m3u, m3u8, pls, sdp, ffconcat…). Anything else is shown as Missing. Built-in
// sources ("local:…") are the caller's to leave out. Looks at the file system, reads no file.
[[nodiscard]] bool source_file_usable(std::string_view src);

// ----- music -----

inline constexpr std::size_t music_import_limit = 500;
inline constexpr std::size_t music_scan_keep_limit = 5000;
inline constexpr std::size_t music_scan_depth = 8;  // levels of sub-folders below a chosen folder

// mp3, wav, m4a, aac, ogg, aif, flac, opus, aiff, compared in lower case.
[[nodiscard]] bool is_music_file(const std::filesystem::path& path);

struct MusicScanResult {
    std::vector<std::filesystem::path> files;  // path order, no repeats, at most music_import_limit
    std::size_t beyond_limit = 0;              // files found after the first music_import_limit
    std::size_t not_music = 0;                 // chosen paths that are not music (file picks only)
};

// Searches chosen folders (hidden entries skipped, music_scan_depth levels deep, at most
// music_scan_keep_limit files) and keeps chosen music files; sorts by path component by component
// and drops repeats. Unreadable folders are skipped silently. Touches only the file system.
[[nodiscard]] MusicScanResult scan_music_paths(const std::vector<std::filesystem::path>& paths, bool from_folders);

// The status line after music was found: "Added 3 songs to your project. …" with the limit and
// left-out parts when they apply.
[[nodiscard]] std::string music_added_text(const MusicScanResult& scan);
inline constexpr std::string_view no_music_found_text =
    "No music files were found there (mp3, wav, m4a, aac, flac, ogg, opus, aiff).";

// ----- free library -----

// A library item's `file` may name sub-folders, but never an absolute path, a root name or a
// parent-folder step: then neither the source nor the copy could lie outside its folder.
[[nodiscard]] bool library_file_name_ok(std::string_view file);
// `inside` joined with `file` when that stays inside `inside` after resolving any symbolic links
// that exist along the way; empty otherwise (the name is refused).
[[nodiscard]] std::filesystem::path library_path_inside(const std::filesystem::path& inside, std::string_view file);

}  // namespace core
