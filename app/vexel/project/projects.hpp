#pragma once
// Opening and saving projects: putting a project into the editor, saving it now or when changed,
// the draft button, going Home, opening from the Home list, the Home lists themselves, and the Home
// project menu's delete, bring back and copy. UI thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "gui/task.hpp"
#include "app/shell/store.hpp"
#include "app/shell/file_guard.hpp"
#include "core/frame_format.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/overlaps.hpp"

namespace app {

struct Vexel;

// Status texts of these operations, used by code and tests alike.
namespace project_texts {
inline constexpr const char* preview_only = "This is only a preview. Choose “Use this template” to make it yours.";
inline constexpr const char* nothing_to_save = "Nothing to save yet: add a video, photo or song first.";
inline constexpr const char* draft_failed = "Couldn't save the draft. Check there is space on the disk.";
inline constexpr const char* draft_saved =
    "Draft saved. Find it on Home → Recent projects and carry on any time; nothing is exported until you "
    "choose Export.";
inline constexpr const char* open_failed = "That project couldn't be opened. The file may be damaged.";
inline constexpr const char* delete_failed = "Couldn't delete that project.";
inline constexpr const char* restore_failed = "Couldn't bring that project back.";
inline constexpr const char* restored = "Brought back.";
inline constexpr const char* copy_failed = "Couldn't make a copy of that project.";
inline constexpr const char* saved_as_new =
    "This project was open in another Korvane window when it was opened here, so these changes were saved as a "
    "new project: “{}”.";
inline constexpr const char* open_elsewhere =
    "This project is open in another Korvane window, so changes made here aren't saved. Close it there, or use "
    "File → Save as… to keep this version.";
}  // namespace project_texts

// The message for `count` missing media files ("1 file …", "2 files …").
[[nodiscard]] std::string missing_media_text(std::size_t count);
// What an open read otherwise than the file holds: what the reading took otherwise (records given twice,
// values given twice inside a record, older forms, values this version doesn't keep), the clips the
// open's pass left out for their lengths or moved, and a project id it had to change. Until a save the
// file stays as it was, and the first save keeps it as it was (KeepOriginals).
struct OpenedOtherwise {
    core::ProjectReadNotes read;
    std::size_t unusable = 0;  // clips whose lengths can't be used
    std::size_t moved = 0;     // clips moved off others they lay over, or from before the start
    bool new_id = false;       // the project got another id than the file gives
    [[nodiscard]] bool any() const { return read.any() || unusable > 0 || moved > 0 || new_id; }
};
// What an open read otherwise, each cause in a sentence of its own, and that the files stay as they
// were until a save. Empty when it read the file as it is.
[[nodiscard]] std::string opened_otherwise_text(const OpenedOtherwise& otherwise);
// After an open: says `first` (the open's own sentence, when it has one), what it read otherwise and
// how many media files are missing. With something read otherwise, the open's files are kept as they
// were by the first save (KeepOriginals).
void tell_what_the_open_lacks(Vexel& v, const OpenedOtherwise& otherwise, std::string_view first = {});

// Held from an open that read something otherwise until a save has landed: the first save to write
// keeps the files it replaces as they were (keep_files_as_they_were), then writes; the later ones just
// write.
struct KeepOriginals {
    OpenedOtherwise otherwise;
    std::mutex m;  // held over keeping and writing, so no save's write comes before the keeping
    bool done = false;
    std::vector<std::filesystem::path> kept;  // the project file's first
};
// A save's write, through `write`, after keeping the files as they were when `keep` is given and has
// not kept them yet; a failure to keep them is the save's failure, and nothing is written. Any thread.
[[nodiscard]] StoreResult<void> write_keeping_originals(KeepOriginals* keep, const ProjectStore& store,
                                                        const core::Project& project,
                                                        const std::function<StoreResult<void>()>& write);
// After a save landed: when it kept the files as they were, says so and where they are, and ends the
// keeping.
void tell_kept_originals(Vexel& v);

// Whether this editor holds the open project's lock in the store, taking it when it is free. False
// only while another editor (another process, or another view) has the project open.
[[nodiscard]] bool hold_project_lock(Vexel& v);
// A save refused because another editor has the project open: marked failed, said once.
void refuse_save_while_open_elsewhere(Vexel& v);
// The project a save writes: inside a compound clip, the outermost one.
[[nodiscard]] const core::Project& saved_project(const Vexel& v);
// The files the next save of the open project writes over (its project file, its store copy) that
// another program changed since this editor last read or wrote them.
[[nodiscard]] std::vector<std::filesystem::path> files_changed_elsewhere(const Vexel& v);
// After an open put the project in: its store copy and project file as the open read them (each
// with its content's digest, so a link added or the same bytes written again is no change). A
// project file opened from the store is known by what the store copy held: every save writes both.
// `later` gives the digest of a stamp that came without one.
void note_files_as_read(Vexel& v, const std::optional<SeenFile>& store_copy, const std::optional<SeenFile>& file,
                        const LaterDigest& later = {});
// Beside the window, works out the digests of the files an open read, which wait for its first picture.
void settle_read_digests(Vexel& v);
// A save's write: keeps the files as they were first when `keep` says so, then writes through
// `writer` (none: save_project_files). With `known`, nothing is kept or written over a file another
// program changed: Changed names those files. Any thread.
[[nodiscard]] StoreResult<void> write_save_copy(
    const std::function<StoreResult<void>(const ProjectStore&, const core::Project&, std::uint64_t)>& writer,
    const ProjectStore& store, const core::Project& p, std::uint64_t ticket, KeepOriginals* keep, KnownFiles* known);
// Makes the open project one of its own: a new id, " copy" after its name, and `file` as its project
// file (none: no project file). Nothing is written yet; the files it will write are its own.
void make_project_a_copy(Vexel& v, const std::optional<std::filesystem::path>& file);
// After a save that wrote the project file but not the store copy: says so.
void tell_store_behind(Vexel& v);
// A save's outcome into the bookkeeping: a failure leaves the project unsaved, so the autosave tries
// again and quitting asks first; a changed file asks the person (raise_file_conflict); a project file
// written beside a store copy that was not counts as saved, with store_behind set. True when saved.
bool take_save_result(Vexel& v, const StoreResult<void>& saved, std::uint64_t revision, bool as_new);

// What an open works out with every clip off the UI thread, so that the window does not: the overlap
// pass, which removes the clips whose times can't be used (`removed` counts them) and moves those that
// lie over others or before the start (`moved`); the settled project it leaves, against which the
// first edit, as every later one, passes over the clips it left alone; and the clip index.
struct PreparedClips {
    std::shared_ptr<const core::ClipIndex> index;
    std::optional<core::SettledOverlaps> settled;
    std::size_t removed = 0;
    std::size_t moved = 0;
};
// Any thread.
[[nodiscard]] PreparedClips prepare_clips(core::Project& project);

// Puts `project` into the editor: the old one is saved first when it changed, playback stops, the
// history, selection and save bookkeeping start afresh, and the project's saved view comes back.
// `prepared`: what prepare_clips made of it, so nothing here walks every clip; without an index the
// overlap pass runs here.
void adopt_project(Vexel& v, core::Project project, bool as_preview = false, PreparedClips prepared = {});
// Writes the project (store copy and project file) now; false when a write failed, which leaves
// `save_failed` set and the project unsaved, so the autosave tries again.
// First waits for a save beside the window and makes the one asked after it, so saves keep their order.
bool save_project_now(Vexel& v);
// Told on the UI thread whether a save worked; save_failed and the bookkeeping are set already.
using SaveDone = std::function<void(Vexel&, bool saved)>;
// Saves as save_project_now does, but writes beside the window from a copy made now, when the view
// has an app to run it: on a huge project the write takes seconds. One write at a time, in the order
// asked: a save asked while one is out is copied and written once that one has landed, so an older
// copy never replaces a newer one. Without an app it saves here and tells `done` at once.
void save_project_beside(Vexel& v, SaveDone done = {});
// Whether a save is out beside the window (the autosave waits for it).
[[nodiscard]] bool save_beside_out(const Vexel& v);
// Waits here for the save out beside the window, lands it, and makes the one asked after it here:
// quitting or putting another project in loses none of them.
void finish_saves_beside(Vexel& v);
// Saves when the project changed, or when unchanged but already stored; never a template preview, an
// empty project or one not shown in the editor.
void save_if_changed(Vexel& v);
void go_home(Vexel& v);
void save_draft(Vexel& v);
// Opens a stored project: read, parsed and checked on the background executor (a large one would stall
// the window), then put into the editor unless a newer choice came first (opening.hpp).
// The answer comes once the open has ended, whether the project was put in or not.
gui::OneShot<bool> open_stored_project(Vexel& v, std::string_view id);
// Lists the store again on a background thread; only the newest reload's result is shown. Without
// an app to run it (headless operations), it lists at once.
void reload_home_lists(Vexel& v);
void reload_project_lists(Vexel& v);
// Media files of the project that cannot be found; demo media and the adjustment layer do not count.
[[nodiscard]] std::size_t count_missing_media(const Vexel& v);

void delete_project(Vexel& v, std::string_view id);
void restore_project(Vexel& v, std::string_view id);
void duplicate_project(Vexel& v, std::string_view id);

// Home's start kinds; 4 and 5 carry a frame format in the bits from 16 up (the tag in bits 16 to
// 31, a custom width and height in bits 32 to 47 and 48 to 63).
namespace start_kind {
inline constexpr std::uint64_t make_short = 0;
inline constexpr std::uint64_t best_moments = 1;
inline constexpr std::uint64_t undecided = 2;
inline constexpr std::uint64_t demo = 3;
inline constexpr std::uint64_t format_then_add = 4;
inline constexpr std::uint64_t format = 5;
inline constexpr std::uint64_t same_as_video = 6;
}  // namespace start_kind

[[nodiscard]] std::uint64_t start_kind_with_format(std::uint64_t kind, core::FrameFormat format);
// The format a start kind carries; Portrait when its bits name no format.
[[nodiscard]] core::FrameFormat start_kind_format(std::uint64_t kind);

// A new project from Home, by kind (start_kind): 2 an empty one whose frame format is
// still to be chosen, 3 the demo project, 4 and 5 one in the format the kind carries, 6 one that
// takes the shape of its first video; 4 and 6 then ask for files to add. 0 (a Short) and 1 (the best
// moments of a long video) are the short maker's: start_short_from_home (make_short.hpp).
void start_new_project(Vexel& v, std::uint64_t kind);

// The system's file window for several files to add to the open project; nothing without one.
void ask_files_to_add(Vexel& v);

}  // namespace app
