#pragma once
// The one way files come into a project: import_files probes them on a background job (and proves
// that each video's first frame decodes), finish_import sets the unplayable ones aside and
// add_imported_media turns the rest into assets and clips in one edit. Also the roads into it:
// music picked as files or folders, Replace, numbered picture sequences and free-library items.
// UI thread, except probe_files, which runs on the background executor.
#include <cstdint>
#include <expected>
#include <functional>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset.hpp"
#include "core/media_files.hpp"
#include "media/probe.hpp"
#include "platform/dialogs.hpp"

namespace app {

struct ImportWaiter;  // app/vexel/vexel.hpp
struct Vexel;

// Status texts of the import and its roads, used by code and tests alike.
namespace media_texts {
inline constexpr const char* unplayable =
    "Couldn't add {}{}: its video is {}, which this version can't play yet. Convert it to MP4 (H.264) and add it "
    "again.";
inline constexpr const char* unusual_format = "an unusual format";
inline constexpr const char* open_failed_one = "Couldn't open {}. It may not be a video, photo or audio file.";
inline constexpr const char* open_failed_many = "Couldn't open {} files. They may not be videos, photos or audio.";
inline constexpr const char* added_to_media = "Added {} {} to your media. Click + on {} to put it on the timeline.";
inline constexpr const char* project_closed =
    "Those files weren't added: the project they were for was closed before they were ready.";
inline constexpr const char* music_quieter = "Music added quieter so voices stay clear — change it in Volume.";
inline constexpr const char* replace_refused =
    "That file can't go there: pictures replace pictures and videos, sound replaces sound.";
inline constexpr const char* format_set = "Project set to {}{} to match your video.";
inline constexpr const char* window_failed = "The file window couldn't open ({}).";
inline constexpr const char* sequence_added_existing = "Added the video made from {} pictures.";
inline constexpr const char* sequence_making = "Making a video from {} pictures ({} frames a second)…";
inline constexpr const char* sequence_done =
    "Added a {}-picture video ({} frames a second). It's in your media: press + to put it on the timeline.";
inline constexpr const char* sequence_failed = "Couldn't make the video: {}";
inline constexpr const char* library_add_failed = "Couldn't add “{}”: {}";
inline constexpr const char* library_name_refused = "its file name points outside the library";
}  // namespace media_texts

inline constexpr std::uint32_t sequence_fps = 24;

// ----- the import -----

// What the background job found for one path.
struct ProbedFile {
    std::filesystem::path path;
    std::expected<media::MediaInfo, std::string> probe;  // a failure: FFmpeg's sentence
    std::optional<std::string> playback_problem;         // a video that would not decode: its codec name
};

// Probes each path in order; for a video, decodes its first frame at 64 × 64 and thrown away.
[[nodiscard]] std::vector<ProbedFile> probe_files(const std::vector<std::filesystem::path>& paths);

// Where the next imported library item goes (the playhead when it was chosen).
enum class LibraryItemKind : std::uint8_t { Music = 0, Sound = 1, Sticker = 2 };
struct PlacementRequest {
    std::string title;
    double at = 0.0;
    LibraryItemKind kind = LibraryItemKind::Music;
    std::uint8_t motion_in = 0;  // a sticker's entrance motion preset, 0 for none
};

// What waits for one import call: it travels with that call and is used (or dropped) by it alone.
struct ImportRequest {
    std::optional<std::string> replace_target;  // a clip id whose media the file replaces
    std::optional<PlacementRequest> placement;
};

// Imports files into the open project, in order, with no request.
void import_files(Vexel& v, const std::vector<std::filesystem::path>& paths);
// Starts an import of `paths` (kept in order) for the open project. An empty list does nothing.
// Without an app to run the job (headless operations) the files are probed at once.
void import_files(Vexel& v, std::vector<std::filesystem::path> paths, ImportRequest request);
// The background job's results for the project `project_id`: applied only when that project is
// still the one open in the editor.
void finish_import(Vexel& v, const std::string& project_id, std::vector<ProbedFile> results, ImportRequest request);
// The import handler: assets and clips from the usable files, in one edit with undo, and the messages.
void add_imported_media(Vexel& v, std::vector<ProbedFile> files, ImportRequest request);

// After an import framed its new main-track clips: those whose picture is off the frame's shape are
// offered (EditState::framing_offer; the stage's bar shows it), at the history's depth now; nothing is
// offered when every one matches.
void make_framing_offer(Vexel& v, const std::vector<std::string>& new_main_clips);

// A flow about to import files for itself leaves what follows (ImportWaiter), replacing its earlier
// waiter; every import that ends runs the waiters' continuations in the order they were left.
void wait_for_import(Vexel& v, ImportWaiter waiter);

// Whether the window of the editor that asked for a file window is still open. A file window asked
// for by one belongs to it: once it closes, the file window is closed unanswered, and an answer that
// still comes goes nowhere (it must not open that window again or act for it).
using AskingWindow = std::function<bool(const Vexel&)>;

// Opens a file window and runs `then` on the UI thread with the chosen paths; an error goes to the
// status line, a cancel does nothing. Nothing without an interactive window. With `asking`, the file
// window belongs to that window of the editor.
void ask_paths_then(Vexel& v, platform::OpenPathsOptions options,
                    std::function<void(Vexel&, std::vector<std::filesystem::path>)> then, AskingWindow asking = {});
// For a file window asked for some other way: it belongs to `asking`, and its options carry the
// returned token, which the answer is then held to with file_window_answer_lands.
[[nodiscard]] std::stop_token own_file_window(Vexel& v, AskingWindow asking);
// On the answer of such a file window: false when it goes nowhere, its window having closed. The file
// window is forgotten either way.
[[nodiscard]] bool file_window_answer_lands(Vexel& v, const std::stop_token& token);
// The answer of a file window: an error sentence on the status line, a cancel nothing, paths `then`.
void on_paths_answer(Vexel& v, const platform::PathsAnswer& answer,
                     const std::function<void(Vexel&, std::vector<std::filesystem::path>)>& then);

namespace media_detail {
// The asset record of a probed file: a new id, the file's name, `order` as its import order.
[[nodiscard]] core::Asset asset_from_probe(const std::filesystem::path& path, const media::MediaInfo& info,
                                           std::size_t order);
}  // namespace media_detail

// ----- the media list -----

// Every asset of the project by import order, ties by name in byte order.
[[nodiscard]] std::vector<const core::Asset*> sorted_assets(const Vexel& v);

// ----- music and Replace -----

// "audio-add-mine" (files) and "audio-add-folder" (folders): the window, the background scan, then
// import_music_files.
void ask_music_to_import(Vexel& v, bool folders);
void import_music_files(Vexel& v, const core::MusicScanResult& scan);
// Replace: one file for the clip, imported with the clip waiting for it.
void replace_with_file(Vexel& v, std::string clip_id);
void replace_from_paths(Vexel& v, std::string clip_id, const std::vector<std::filesystem::path>& paths);

// ----- numbered picture sequences -----

// "Sequences" beside the projects folder (inside it when it has no parent).
[[nodiscard]] std::filesystem::path sequence_folder(const Vexel& v);
// SipHash-1-3 (keys 0) over each picture's path, 0xFF, and its size and modification time.
[[nodiscard]] std::uint64_t sequence_fingerprint(const std::vector<std::filesystem::path>& pictures);
[[nodiscard]] std::filesystem::path sequence_video_path(const std::filesystem::path& folder, std::string_view name,
                                                        const std::vector<std::filesystem::path>& pictures);
void ask_sequence_pictures(Vexel& v);
// One job at a time: a request while one runs is dropped. An existing video of the same pictures is
// imported without a new encode.
void make_sequence_video(Vexel& v, const std::vector<std::filesystem::path>& paths);

// ----- free library -----

struct LibraryEntry {
    std::string title;
    std::string file;  // relative to `folder`, or to the free library's folder
    std::optional<std::filesystem::path> folder;
};
// "Free library" beside the projects folder; the temporary folder's "Korvane Free library" without one.
[[nodiscard]] std::filesystem::path library_copy_folder(const Vexel& v);
// Copies a library file through a temp file in the destination's folder (fsync, rename): a copy cut
// short leaves nothing under the final name.
[[nodiscard]] std::expected<void, std::string> copy_library_file(const std::filesystem::path& source,
                                                                 const std::filesystem::path& dest);
// Copies the item once into the copy folder (temp file, fsync, rename) and imports the copy with
// its placement at the playhead.
void add_library_item(Vexel& v, LibraryItemKind kind, const LibraryEntry& entry,
                      const std::filesystem::path& library_folder);

}  // namespace app
