#include "app/shell/store.hpp"
#include "app/shell/store_files.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/forms/settings_docs.hpp"

namespace app {

namespace store_detail {

StoreError io_error(int err, std::string_view what) {
    const StoreErrorKind kind = err == ENOENT ? StoreErrorKind::NotFound : StoreErrorKind::Io;
    return {kind, fmt::format("{}: {}", what, std::strerror(err))};
}

StoreError invalid_id(std::string_view id) {
    return {StoreErrorKind::InvalidInput, fmt::format("\"{}\" is not a project id", id)};
}

// Whole megabytes: a size rounded up, a cap rounded down, so one over it never reads as equal.
std::uint64_t megabytes_up(std::uint64_t bytes) { return (bytes + 999'999) / 1'000'000; }

std::filesystem::path document_path(const ProjectStore& store, std::string_view id) {
    return store.dir / (std::string(id) + ".json");
}

// Only a plain file counts: a folder named like a document is not one.
std::expected<std::string, int> read_plain_file(const std::filesystem::path& file, std::uint64_t max_bytes) {
    // Without blocking: a FIFO named like a document must not hang the list or an open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::unexpected(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return std::unexpected(err);
    }
    // A larger file is refused unread.
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return std::unexpected(EFBIG);
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return std::unexpected(err);
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > max_bytes) {  // grew while read
            ::close(fd);
            return std::unexpected(EFBIG);
        }
    }
    ::close(fd);
    return out;
}

StoreResult<void> make_folder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return std::unexpected(io_error(ec.value(), fmt::format("Couldn't make the folder {}", dir.string())));
    return {};
}

// Gates live for the whole run, one per folder, keyed by its absolute path.
std::string folder_key(const std::filesystem::path& dir) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(dir, ec);
    return (ec ? dir : abs).lexically_normal().string();
}

// Moves `from` to `to`; with `replace` false an existing `to` is left alone and AlreadyExists returned.
StoreResult<void> move_file(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) {
    if (replace) {
        if (std::rename(from.c_str(), to.c_str()) != 0)
            return std::unexpected(io_error(errno, fmt::format("Couldn't move {}", from.string())));
        return {};
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A file system without the no-replace rename: a hard link fails on an existing name too.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return {};
        }
        err = errno;
    }
    if (err == EEXIST) return std::unexpected(StoreError{StoreErrorKind::AlreadyExists, "the project is in the store"});
    return std::unexpected(io_error(err, fmt::format("Couldn't move {}", from.string())));
}

}  // namespace store_detail

struct StoreWriteLock::Gate {
    std::mutex mutex;
    std::map<std::string, std::uint64_t, std::less<>> last_written;
};

StoreWriteLock::StoreWriteLock(const std::filesystem::path& dir) {
    static std::mutex registry_mutex;
    static std::map<std::string, std::unique_ptr<Gate>, std::less<>> gates;
    {
        std::lock_guard lock(registry_mutex);
        auto& g = gates[store_detail::folder_key(dir)];
        if (!g) g = std::make_unique<Gate>();
        gate_ = g.get();
    }
    gate_->mutex.lock();
}

StoreWriteLock::~StoreWriteLock() { gate_->mutex.unlock(); }

bool StoreWriteLock::is_current(std::string_view id, std::uint64_t ticket) const {
    auto it = gate_->last_written.find(id);
    return it == gate_->last_written.end() || it->second <= ticket;
}

void StoreWriteLock::written(std::string_view id, std::uint64_t ticket) {
    auto it = gate_->last_written.find(id);
    if (it == gate_->last_written.end()) gate_->last_written.emplace(std::string(id), ticket);
    else it->second = std::max(it->second, ticket);
}

std::uint64_t next_save_ticket() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

ProjectStore recently_deleted(const ProjectStore& store) {
    return ProjectStore{store.dir / std::string(recently_deleted_folder)};
}

bool is_plain_project_id(std::string_view id) {
    if (id.empty() || id == "." || id == "..") return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const auto c = static_cast<unsigned char>(id[i]);
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f) return false;
        // U+0080..U+009F, the second block of control characters.
        if (c == 0xc2 && i + 1 < id.size()) {
            const auto d = static_cast<unsigned char>(id[i + 1]);
            if (d >= 0x80 && d <= 0x9f) return false;
        }
    }
    return true;
}

std::vector<core::ProjectSummary> project_store_list(const ProjectStore& store) {
    const core::ProjectCaps caps = core::project_caps();
    std::vector<core::ProjectSummary> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(store.dir, ec);
    if (ec) return out;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::filesystem::path& path = it->path();
        if (path.extension().string() != ".json") continue;
        auto text = store_detail::read_plain_file(path, caps.file);
        if (!text || core::project_text_fit(*text, caps) != core::ProjectFit::Fits) continue;
        auto project = core::project_from_json(*text);
        if (!project) continue;
        out.push_back(core::project_summary(*project));
    }
    std::stable_sort(out.begin(), out.end(), [](const core::ProjectSummary& a, const core::ProjectSummary& b) {
        if (a.updated != b.updated) return a.updated > b.updated;
        return a.name < b.name;  // std::string compares bytes as unsigned
    });
    return out;
}

StoreResult<core::Project> project_store_load(const ProjectStore& store, std::string_view id,
                                              core::ProjectReadNotes* notes, SeenFile* read) {
    if (!is_plain_project_id(id)) return std::unexpected(store_detail::invalid_id(id));
    const auto path = store_detail::document_path(store, id);
    const core::ProjectCaps caps = core::project_caps();
    auto text = store_detail::read_plain_file(path, caps.file);
    if (!text && text.error() == EFBIG) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        return std::unexpected(StoreError{
            StoreErrorKind::TooLarge,
            fmt::format("This project wasn't opened: its file is {} MB, and a project file can be at most {} MB.",
                        ec ? std::uintmax_t{0} : store_detail::megabytes_up(size), caps.file / 1'000'000)});
    }
    if (!text)
        return std::unexpected(store_detail::io_error(text.error(), fmt::format("Couldn't read {}", path.string())));
    if (core::project_text_fit(*text, caps) != core::ProjectFit::Fits)
        return std::unexpected(StoreError{
            StoreErrorKind::TooLarge,
            fmt::format("This project wasn't opened: it is {} MB, and a project can be at most {} MB.",
                        store_detail::megabytes_up(core::json_content_bytes(*text)), caps.content / 1'000'000)});
    auto project = core::project_from_json(*text, notes);
    if (!project) return std::unexpected(StoreError{StoreErrorKind::InvalidData, std::move(project.error())});
    if (read) *read = content_as_seen(path, *text);
    return std::move(*project);
}

bool project_store_holds_text(const ProjectStore& store, std::string_view id, std::string_view text) {
    if (!is_plain_project_id(id)) return false;
    const auto path = store_detail::document_path(store, id);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == text.size();
    std::size_t at = 0;
    char buf[65536];
    while (same) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            same = n == 0 && at == text.size();
            break;
        }
        const auto got = static_cast<std::size_t>(n);
        same = got <= text.size() - at && text.compare(at, got, std::string_view(buf, got)) == 0;
        at += got;
    }
    ::close(fd);
    return same;
}

std::optional<StoreError> refuse_oversized_save(const core::ProjectCaps& caps, std::string_view document) {
    switch (core::project_text_fit(document, caps)) {
    case core::ProjectFit::Fits: return std::nullopt;
    case core::ProjectFit::FileTooLarge:
        return StoreError{StoreErrorKind::TooLarge,
                          fmt::format("This project wasn't saved: its file would be {} MB, and a project file can be "
                                      "at most {} MB. The last saved copy is kept.",
                                      store_detail::megabytes_up(document.size()), caps.file / 1'000'000)};
    case core::ProjectFit::ContentTooLarge: break;
    }
    return StoreError{
        StoreErrorKind::TooLarge,
        fmt::format("This project wasn't saved: it is {} MB, and a project can be at most {} MB. The "
                    "last saved copy is kept.",
                    store_detail::megabytes_up(core::json_content_bytes(document)), caps.content / 1'000'000)};
}

StoreResult<void> project_store_save_locked(const ProjectStore& store, std::string_view id, std::string_view document,
                                            const core::BeforeReplace& before) {
    if (!is_plain_project_id(id)) return std::unexpected(store_detail::invalid_id(id));
    // Nothing is written that the store would refuse to read back.
    if (auto refused = refuse_oversized_save(core::project_caps(), document))
        return std::unexpected(std::move(*refused));
    if (auto made = store_detail::make_folder(store.dir); !made) return made;
    // Each process writes its own temp file (its writers take turns under the folder lock), made new
    // for every save: two editors on one folder never write into one file.
    const auto target = store_detail::document_path(store, id);
    const auto temp = store_temp_path(store, id);
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT)
        return std::unexpected(store_detail::io_error(errno, fmt::format("Couldn't save {}", target.string())));
    if (const auto ec = core::replace_file_through(target, temp, document, before)) {
        if (ec == changed_elsewhere())
            return std::unexpected(StoreError{StoreErrorKind::Changed, ec.message(), {target}});
        return std::unexpected(store_detail::io_error(ec.value(), fmt::format("Couldn't save {}", target.string())));
    }
    return {};
}

std::filesystem::path project_store_file(const ProjectStore& store, std::string_view id) {
    return store_detail::document_path(store, id);
}

std::filesystem::path store_temp_path(const ProjectStore& store, std::string_view id) {
    return store.dir / fmt::format(".{}.json.{}.tmp", id, ::getpid());
}

void remove_stale_store_temps(const ProjectStore& store) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(store.dir, ec), end; !ec && it != end; it.increment(ec)) {
        // ".<id>.json.<pid>.tmp", exactly as store_temp_path names it.
        const std::string name = it->path().filename().string();
        if (!name.starts_with('.') || !name.ends_with(".tmp")) continue;
        const std::string_view stem = std::string_view(name).substr(1, name.size() - 5);
        const std::size_t dot = stem.rfind('.');
        if (dot == std::string_view::npos || !stem.substr(0, dot).ends_with(".json")) continue;
        const std::string_view pid_text = stem.substr(dot + 1);
        pid_t pid = 0;
        const auto [end_of_pid, bad] = std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid);
        if (bad != std::errc() || end_of_pid != pid_text.data() + pid_text.size() || pid <= 0) continue;
        const std::string_view id = stem.substr(0, dot - 5);
        if (!is_plain_project_id(id)) continue;
        // Another process that is still running may be at work on it.
        if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
        // A save runs under the project's lock: one that can be taken has no save behind its temp.
        auto lock = ProjectLock::take(store, id);
        if (!lock) continue;
        std::filesystem::remove(it->path(), ec);
        ec.clear();
    }
}

std::expected<std::shared_ptr<ProjectLock>, int> ProjectLock::take(const ProjectStore& store, std::string_view id) {
    if (!is_plain_project_id(id)) return std::unexpected(EINVAL);
    if (auto made = store_detail::make_folder(store.dir); !made) return std::unexpected(EACCES);
    const auto path = store.dir / ("." + std::string(id) + ".lock");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return std::unexpected(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::unexpected(EINVAL);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return std::unexpected(err);
    }
    return std::shared_ptr<ProjectLock>(new ProjectLock(fd, std::string(id)));
}

ProjectLock::~ProjectLock() { ::close(fd_); }

StoreResult<void> project_store_save(const ProjectStore& store, const core::Project& project) {
    if (!is_plain_project_id(project.id)) return std::unexpected(store_detail::invalid_id(project.id));
    const std::string document = core::project_to_json(project);
    StoreWriteLock lock(store.dir);
    return project_store_save_locked(store, project.id, document);
}

StoreResult<void> project_store_trash(const ProjectStore& store, std::string_view id) {
    if (!is_plain_project_id(id)) return std::unexpected(store_detail::invalid_id(id));
    StoreWriteLock lock(store.dir);
    const ProjectStore deleted = recently_deleted(store);
    if (auto made = store_detail::make_folder(deleted.dir); !made) return made;
    return store_detail::move_file(store_detail::document_path(store, id), store_detail::document_path(deleted, id),
                                   true);
}

StoreResult<void> project_store_restore(const ProjectStore& store, std::string_view id) {
    if (!is_plain_project_id(id)) return std::unexpected(store_detail::invalid_id(id));
    StoreWriteLock lock(store.dir);
    if (auto made = store_detail::make_folder(store.dir); !made) return made;
    return store_detail::move_file(store_detail::document_path(recently_deleted(store), id),
                                   store_detail::document_path(store, id), false);
}

StoreResult<void> project_store_rename(const ProjectStore& store, std::string_view id, std::string_view name) {
    auto project = project_store_load(store, id);
    if (!project) return std::unexpected(std::move(project.error()));
    project->name = std::string(name);
    return project_store_save(store, *project);
}

StoreResult<core::Project> project_store_duplicate(const ProjectStore& store, std::string_view id) {
    auto project = project_store_load(store, id);
    if (!project) return std::unexpected(std::move(project.error()));
    project->id = core::new_id();
    project->name += " copy";
    project->updated_at = core::now_iso8601();
    if (auto saved = project_store_save(store, *project); !saved) return std::unexpected(std::move(saved.error()));
    return std::move(*project);
}

bool project_store_exists(const ProjectStore& store, std::string_view id) {
    if (!is_plain_project_id(id)) return false;
    struct stat st {};
    return ::stat(store_detail::document_path(store, id).c_str(), &st) == 0;
}

}  // namespace app
