#pragma once
// The project's files read as the import reads them (media::probe_media, and a video's first picture
// decoded), beside the window, for each version of each file: a file that is there but can't be read
// (damaged, or no media at all under a media name) is marked Unreadable as a gone one is marked
// Missing, in the Media list, on the stage and in the export's check, and the open says so.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/view/import_state.hpp"

namespace app {

struct Vexel;

// One file's reading: none for `reading` when the file is not there (or is no plain file), which is
// Missing's business.
struct FileReadResult {
    std::string src;
    std::optional<FileReading> reading;
};

// The readings of the files not read in their present version (`known`: what was found before, by
// `src`); any thread.
[[nodiscard]] std::vector<FileReadResult> read_media_files(
    const std::vector<std::pair<std::string, std::optional<FileReading>>>& files);

// Starts a reading of the project's files beside the window (one at a time; a project changed
// meanwhile is read again after). `opened`: the project was just opened, and every file found
// unreadable is told on the status line; otherwise they are only marked.
void read_project_media(Vexel& v, bool opened);
// A reading asked while an open held its pictures for the stage's first one, started now.
void release_media_reading(Vexel& v);
// A reading when the project is another than the last one read, or has changed since.
void refresh_media_reading(Vexel& v);
// A reading's results: kept, and the unreadable files told on the status line. Whether a mark or the
// status line changed.
bool on_media_read(Vexel& v, const std::string& project_id, std::vector<FileReadResult> results, bool opened);

// Whether the reading found this asset's file unreadable (it is there, but the import would refuse it).
[[nodiscard]] bool file_unreadable(const Vexel& v, const core::Asset& a);
// The asset's mark in the Media list and on the stage (stage_file_marks): "Missing", "Unreadable", or
// none.
[[nodiscard]] std::optional<std::string_view> file_mark(const Vexel& v, const core::Asset& a);

// The status line's sentence for files found unreadable, by name.
[[nodiscard]] std::string unreadable_media_text(const std::vector<std::string>& names);

}  // namespace app
