#pragma once
// The editor's side of project files: the saved view inside the document, Save and Save As, opening
// a path (project file, project JSON or media), the Open window, the queue of paths handed to the
// running editor, and showing the projects folder. UI thread.
#include <atomic>
#include <expected>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/shell/store.hpp"
#include "core/ops/clip_index.hpp"
#include "app/vexel/project/projects.hpp"
#include "core/project.hpp"
#include "gui/app.hpp"
#include "app/shell/file_guard.hpp"
#include "base/channel.hpp"
#include "gui/task.hpp"

namespace app {

struct Vexel;

namespace project_file_texts {
inline constexpr const char* saved_to = "Saved to {}";
inline constexpr const char* couldnt_save_to = "Couldn't save to {}.";
inline constexpr const char* saved_only_to =
    "Saved to {}. The projects folder couldn't be written, so Home still shows the older copy.";
inline constexpr const char* saved_as =
    "Saved as {}. It keeps itself up to date as you edit; double-click it to carry on later.";
inline constexpr const char* opened_as_copy =
    "This file has the same project id as \"{}\" on this computer, so it was opened as a copy.";
inline constexpr const char* opened_as_copy_unreadable =
    "This file has the same project id as a project on this computer that couldn't be read, so it was opened as a "
    "copy.";
inline constexpr const char* fresh_id =
    "This project's inner name couldn't be used for saving, so it got a new one. Your work is unchanged.";
inline constexpr const char* not_a_project = "{} isn't a Korvane project, or it's damaged.";
inline constexpr const char* too_large = "{} wasn't opened: it is {} MB, and a project file can be at most {} MB.";
inline constexpr const char* window_failed = "The file window couldn't open ({}).";
}  // namespace project_file_texts

// How an opened document goes into the store.
enum class OpenedAs {
    Itself,   // new to the store, or the stored project has the same contents (and is what opens)
    Copy,     // the store holds other (or unreadable) work under its id: a new id, nothing replaced
    FreshId,  // its id is no plain name and could never be saved: a new id
};
// Gives `project` a new id unless its own is new to the store, the stored project has the same
// contents (its times, view and file aside), whatever the dates, or the stored project is this file's
// own copy, older than the file both on disk and by save time (a save the projects folder refused):
// opening a file never
// replaces stored work. With the same contents `project` becomes the stored one (keeping the file it came
// from). `stored_name`, when given, gets the stored project's name for a copy ("" when unreadable).
// What the store holds is known without reading it as a project when `document_stored` (the store's
// copy is the very text `project` was read from, unchanged but for its project file) or when `stored`
// is given (this editor's own project, which the store holds as it last saved it). `store_read`, when
// given, gets the store copy as it was read when the project opens as itself from a read of it.
[[nodiscard]] OpenedAs place_in_store(const ProjectStore& store, core::Project& project,
                                      std::string* stored_name = nullptr, bool document_stored = false,
                                      const core::Project* stored = nullptr,
                                      std::optional<SeenFile>* store_read = nullptr);

namespace project_file_detail {
// A project document read, parsed and placed in the store off the UI thread.
struct ReadDocument {
    core::Project project;
    OpenedAs placed = OpenedAs::Itself;
    std::string own_id;       // the id the document came with
    std::string stored_name;  // for a copy: the name of the stored project with that id
    // What the open did off the UI thread besides, so the window does not do it with the whole project
    // (see prepare_document): the overlap pass and the clip index.
    PreparedClips prepared;
    OpenedOtherwise otherwise;  // what the open read otherwise than the file holds
    // The files as the open read them: the project file, and the store copy when it opens as itself.
    std::optional<SeenFile> file_read, store_read;
    // The digest of the text read, for those of the two that have none: it guards the first save, not
    // the first picture, so it is worked out after that picture (or when a save asks sooner).
    LaterDigest read_digest;
};
// Reads `path` as a project; the sentence to show when it cannot be read (too large) or is no
// project (empty: the usual sentence). Any thread.
[[nodiscard]] std::expected<ReadDocument, std::string> read_document(const ProjectStore& store,
                                                                     const std::filesystem::path& path,
                                                                     bool project_file);
// Off the UI thread, what putting the document into the editor would do with every clip: resolves its
// overlaps and makes its clip index.
void prepare_document(ReadDocument& read);
// Puts what `read_document` gave into the editor, or says why the file was not opened. UI thread.
void finish_open_path(Vexel& v, const std::filesystem::path& path, std::expected<ReadDocument, std::string> read);
}  // namespace project_file_detail

// Writes the view (playhead, zoom, scroll, mode, panel) into the document's "view" key. Not an edit.
void store_view_state(Vexel& v);
// Takes the view back from the document's "view" key, each value only when it reads.
void restore_view_state(Vexel& v);

// Save: to the project file when there is one, else Save As.
void save_project(Vexel& v);
// Save As: asks for a path in a file window (only with a window that can show one).
void save_project_as(Vexel& v);
// Where the Save As window opens for a project without a file: the person's documents folder, else
// the folder the editor runs in.
[[nodiscard]] std::filesystem::path files_start_folder(const Vexel& v);
// The chosen path of Save As, given the extension "korvane"; records it as the project file and saves.
void finish_save_as(Vexel& v, std::filesystem::path chosen);
// A ".korvane", ".quenby" or ".json" file opens as a project, read beside the window (or taken from
// read_project_ahead when it read this file); anything else starts a new project with the file
// imported. The answer arrives when the open has ended.
gui::OneShot<bool> open_path(Vexel& v, const std::filesystem::path& path);
// Whether open_path opens `path` as a project document, by its extension.
[[nodiscard]] bool opens_as_project(const std::filesystem::path& path);
// Before the window: starts reading, on a thread of its own, the first file of `args` that names an
// existing file, when it is a project document, for the open of it once the window is up: the start's
// own work (the window, the libraries) goes on meanwhile. `store` is the store the window will have.
void read_project_ahead(std::span<const std::string> args, const ProjectStore& store);
// Whether the start is still reading ahead a project the window has not opened yet.
[[nodiscard]] bool reading_project_ahead();
void show_projects_folder(Vexel& v);
// The Open command: a file window for one existing file, whose answer is opened.
void open_project_window(Vexel& v);
// The Save command of the window: only while a project is shown.
void save_project_action(Vexel& v);

// Opens each path from the queue in turn until the queue closes or the view is gone; the view's
// `handed_over` count falls as each open ends. `first`, an open already under way, ends before the
// queue is read.
[[nodiscard]] gui::Task<void> open_files_task(base::Receiver<std::filesystem::path> queue, gui::WeakEntity<Vexel> view,
                                              gui::App& app, std::optional<gui::OneShot<bool>> first = std::nullopt);
// The launch's opens for the view of a window being made: `handed_over` paths the launch queued, then
// whatever the system hands over later, opened in turn by a task the view keeps.
void start_launch_opens(Vexel& v, gui::Context<Vexel>& cx, gui::App& app, base::Receiver<std::filesystem::path> queue,
                        std::size_t handed_over);

}  // namespace app
