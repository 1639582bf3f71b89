#pragma once
// The project store: one folder holding each project as "<id>.json", and its "Recently deleted"
// subfolder. Every operation goes to the disk; the value holds nothing but the folder.
//
// A document is only ever replaced by renaming a complete, flushed ".<id>.json.<pid>.tmp" over it, so a
// reader sees the old or the new document whole. Writes into one folder (saves, deletes, bring-backs,
// and the project-file copy of a save, see project_files.hpp) take that folder's write lock, whatever
// thread they run on. Any thread.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/file_guard.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/graphics/project_summary.hpp"
#include "core/project.hpp"

namespace app {

enum class StoreErrorKind {
    InvalidInput,  // an id that is no plain file name
    InvalidData,   // the file is no project document; the message is the reader's
    NotFound,
    AlreadyExists,  // a bring-back whose id is in the store again
    TooLarge,       // a document over core::max_read_file_bytes; the message says so in a sentence
    Io,
    Changed,  // a file the save goes over is no longer what the editor last read or wrote there
};

struct StoreError {
    StoreErrorKind kind = StoreErrorKind::Io;
    std::string message;
    std::vector<std::filesystem::path> changed;  // Changed: those files, the project file first
    // A save whose store copy failed but whose project file was written: that file.
    std::optional<std::filesystem::path> written_file;
};

template <class T>
using StoreResult = std::expected<T, StoreError>;

struct ProjectStore {
    std::filesystem::path dir;
};

// The name of the subfolder of deleted projects.
inline constexpr std::string_view recently_deleted_folder = "Recently deleted";

// The store whose folder is this store's "Recently deleted".
[[nodiscard]] ProjectStore recently_deleted(const ProjectStore& store);

// False for an id that cannot be one file name in the folder: empty, "." or "..", or holding a
// slash, backslash, colon or any control character (NUL included).
[[nodiscard]] bool is_plain_project_id(std::string_view id);

// Summaries of every readable project document in the folder, newest `updated` first, equal times by
// name bytes, the folder's order after that. Unreadable entries are left out; never fails.
[[nodiscard]] std::vector<core::ProjectSummary> project_store_list(const ProjectStore& store);
// `notes`, when given, gets what the read set aside (see core::project_from_json); `read`, the file as
// it was read (a later save goes over it only while it is still that file).
[[nodiscard]] StoreResult<core::Project> project_store_load(const ProjectStore& store, std::string_view id,
                                                            core::ProjectReadNotes* notes = nullptr,
                                                            SeenFile* read = nullptr);
// Whether the stored document of `id` is a plain file holding exactly `text`: read in pieces and
// compared as it is read, so a caller holding a document learns it is the stored one without a parse.
[[nodiscard]] bool project_store_holds_text(const ProjectStore& store, std::string_view id, std::string_view text);
// Creates the folder, writes the document as it is (no time stamp is set) and renames it into place.
[[nodiscard]] StoreResult<void> project_store_save(const ProjectStore& store, const core::Project& project);
// Moves "<id>.json" into "Recently deleted", replacing a file of that name there.
[[nodiscard]] StoreResult<void> project_store_trash(const ProjectStore& store, std::string_view id);
// Moves "Recently deleted/<id>.json" back. Refused (AlreadyExists) when the store holds that id again,
// so a newer project is never overwritten by its deleted namesake.
[[nodiscard]] StoreResult<void> project_store_restore(const ProjectStore& store, std::string_view id);
// Sets the stored document's name (times unchanged).
[[nodiscard]] StoreResult<void> project_store_rename(const ProjectStore& store, std::string_view id,
                                                     std::string_view name);
// Stores a copy under a new id, named "<name> copy", updated now; returns it.
[[nodiscard]] StoreResult<core::Project> project_store_duplicate(const ProjectStore& store, std::string_view id);
// Whether "<id>.json" is there; no for a refused id.
[[nodiscard]] bool project_store_exists(const ProjectStore& store, std::string_view id);

// ----- ordering of saves -----

// Taken when a save's copy of the project is made: later copies get larger numbers, across threads.
[[nodiscard]] std::uint64_t next_save_ticket();

// Holds the folder's write lock while it lives.
class StoreWriteLock {
public:
    explicit StoreWriteLock(const std::filesystem::path& dir);
    ~StoreWriteLock();
    StoreWriteLock(const StoreWriteLock&) = delete;
    StoreWriteLock& operator=(const StoreWriteLock&) = delete;

    // Under the lock: false when a save with a later ticket of this id was written already.
    [[nodiscard]] bool is_current(std::string_view id, std::uint64_t ticket) const;
    // Under the lock: records the ticket of a save that was written.
    void written(std::string_view id, std::uint64_t ticket);

private:
    struct Gate;
    Gate* gate_;
};

// An advisory lock on one project of the store (flock on ".<id>.lock" in its folder), held while an
// editor has the project open, so two editors never both save it. The system lets go of it when the
// holder's process ends: a stale lock is simply taken over.
class ProjectLock {
public:
    // The lock, or the errno value: EWOULDBLOCK while another holder has it.
    [[nodiscard]] static std::expected<std::shared_ptr<ProjectLock>, int> take(const ProjectStore& store,
                                                                               std::string_view id);
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;
    [[nodiscard]] const std::string& id() const { return id_; }

private:
    ProjectLock(int fd, std::string id) : fd_(fd), id_(std::move(id)) {}
    int fd_;
    std::string id_;
};

// Where this process writes a document before renaming it into place.
[[nodiscard]] std::filesystem::path store_temp_path(const ProjectStore& store, std::string_view id);

// project_store_save of an already made document text, for a caller that holds the folder's lock.
// `before` is asked just before the document replaces the stored one (see core::BeforeReplace).
[[nodiscard]] StoreResult<void> project_store_save_locked(const ProjectStore& store, std::string_view id,
                                                          std::string_view document,
                                                          const core::BeforeReplace& before = {});
// Where the store keeps the document of `id`: "<id>.json" in its folder.
[[nodiscard]] std::filesystem::path project_store_file(const ProjectStore& store, std::string_view id);

struct Vexel;  // app/vexel/vexel.hpp
// The view's store (its member's accessor, defined with the view).
[[nodiscard]] ProjectStore& store_of(Vexel& v);
[[nodiscard]] const ProjectStore& store_of(const Vexel& v);

}  // namespace app
