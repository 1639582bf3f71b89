#pragma once
// A save that found the open project's files changed by another program since this editor last read
// or wrote them writes nothing and asks the person (the question in the window): open theirs, save
// this version as a copy, or replace theirs. A save that cannot ask (the project is leaving the
// editor, the editor is quitting) keeps this version as a copy. UI thread.
#include <filesystem>
#include <vector>

namespace app {

struct Vexel;

namespace changed_files_texts {
inline constexpr const char* file_title = "“{}” was changed by another program";
inline constexpr const char* store_title = "This project was changed by another program";
inline constexpr const char* file_body =
    "Another program changed {} after Korvane last opened or saved it, so your latest changes aren't saved "
    "yet. Choose which version to keep.";
inline constexpr const char* store_body =
    "Another program changed this project's file in Korvane's projects folder after it was opened here, so "
    "your latest changes aren't saved yet. Choose which version to keep.";
inline constexpr const char* open_theirs_note = "Opening theirs lets go of your changes since the last save.";
inline constexpr const char* open_theirs = "Open theirs";
inline constexpr const char* save_copy = "Save mine as a copy";
inline constexpr const char* replace = "Replace theirs with mine";
inline constexpr const char* copied_to_file = "Saved your version as “{}”. {} keeps the other program's changes.";
inline constexpr const char* copied_to_store =
    "Saved your version as a new project: “{}”. The other program's version is still on Home.";
inline constexpr const char* replaced = "Saved your version over the other program's changes.";
inline constexpr const char* copied_unasked =
    "Another program changed this project's files after Korvane last saved them, so your changes were saved "
    "as a new project: “{}”.";
inline constexpr const char* save_label = "⚠ Not saved · Choose";
}  // namespace changed_files_texts

// A save's writer found `files` changed: the question opens (again, once put aside).
void raise_file_conflict(Vexel& v, std::vector<std::filesystem::path> files);
// The question's title and sentence for the open conflict.
[[nodiscard]] std::string file_conflict_title(const Vexel& v);
[[nodiscard]] std::string file_conflict_text(const Vexel& v);

// "Open theirs": the changes since the last save are let go and the changed file opens (the project
// file when it changed, else the store's copy).
void open_theirs(Vexel& v);
// "Save mine as a copy": this version becomes a project of its own ("<name> copy"), written beside
// theirs ("<file> copy.korvane" where the project file changed); nothing of theirs is touched.
void save_mine_as_copy(Vexel& v);
// "Replace theirs with mine": the files as they are now may be written over; then the save runs.
void replace_theirs(Vexel& v);
// Escape: the question goes; the next Save asks again, and the autosave still waits.
void put_file_conflict_aside(Vexel& v);
// The same as save_mine_as_copy, written here and now, for a save that cannot ask.
void keep_mine_as_copy_now(Vexel& v);

}  // namespace app
