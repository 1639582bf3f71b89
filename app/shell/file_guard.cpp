/*
 * Guards files against being overwritten after another program has changed them. Each known file
 * has a stamp of its place (device, inode, size, times) and, where possible, a SHA-256 digest of
 * its content; KnownFiles keeps the stamps by path under a mutex. Before a write or move the file
 * on disk is compared with its stamp, and a mismatch comes back as changed_elsewhere. A successful
 * write notes a new stamp, so the program's own work does not later count as a change. Settings
 * text can also be held in memory until the person decides to replace the file.
 */
#include "app/shell/file_guard.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "core/forms/settings_docs.hpp"

namespace app {

namespace file_guard_detail {

using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

Context new_context() {
    Context ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (ctx) EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
    return ctx;
}

// Writes the 32 bytes of a SHA-256 into the result, so ContentDigest must have room for them. The
// context takes no more data afterwards.
ContentDigest finish(EVP_MD_CTX* ctx) {
    ContentDigest out{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx, out.data(), &length);
    return out;
}

// The digest of what the file holds now; none when it cannot be read whole (then it counts as changed).
std::optional<ContentDigest> digest_of_file(const std::filesystem::path& file) {
    // Non-blocking and plain files only: a FIFO put in the file's place never holds a save.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    Context ctx = new_context();
    // Each failure only clears `ok`, so every way out still passes the close below; the 1 MiB
    // buffer is made only when there is something to read.
    bool ok = ctx && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::vector<unsigned char> buf(ok ? 1u << 20 : 0);
    while (ok) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero means the end was reached and the digest covers the whole file; a negative
            // result is a read error and gives none.
            ok = n == 0;
            break;
        }
        EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return finish(ctx.get());
}

std::int64_t nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Inode 0 marks a stamp known by its content alone, which never matches by place. The change time
// is compared as well because setting a file's modified time back does not set that one back.
bool same_place(const SeenFile& a, const SeenFile& b) {
    return a.inode != 0 && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified_ns == b.modified_ns && a.changed_ns == b.changed_ns;
}

// "a/./b" and "a/b" share one key. The disk is not consulted, so a symbolic link and its target
// have separate keys.
std::string key_of(const std::filesystem::path& file) { return file.lexically_normal().string(); }

class ChangedCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "file guard"; }
    std::string message(int) const override { return "the file was changed by another program"; }
};

// Error categories are compared by address, so there must be just this one object for two such
// errors to be equal.
const ChangedCategory& changed_category() {
    static const ChangedCategory category;
    return category;
}

// Holds every guarded move of this program into one folder, across its threads and its processes:
// an advisory lock on the folder itself, so nothing is made beside the person's files.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder) {
        // A bare file name has an empty parent, which stands for the current folder.
        const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
        fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~FolderLock() {
        // Closing the descriptor also gives up the lock, so there is no separate unlock.
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// One mutex serves every folder, so guarded moves within this process run one at a time.
std::mutex& moves_mutex() {
    static std::mutex m;
    return m;
}

// A rename that never replaces: EEXIST when `to` is there. Where the file system has no such rename,
// a second name made and the first removed, which also fails when `to` is there; where it has no
// second names either, a look first (the folder's lock keeps this program's writers apart).
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two mean that the kernel or file system lacks such a rename. Any other error, EEXIST
    // included, is the final answer.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from.c_str(), to.c_str()) == 0) {
        (void)::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return errno;
    struct stat st {};
    // Looks at the name itself, so a symbolic link that points nowhere also counts as being there.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace file_guard_detail

using namespace file_guard_detail;

ContentDigest content_digest(std::string_view content) {
    Context ctx = new_context();
    EVP_DigestUpdate(ctx.get(), content.data(), content.size());
    return finish(ctx.get());
}

// Follows symbolic links. A missing file, or anything but a regular one, gives the default stamp,
// which still_as_known reads as nothing there. The digest is left empty for the caller.
SeenFile file_as_seen(const std::filesystem::path& file) {
    SeenFile stamp;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modified_ns = nanoseconds(st.st_mtim);
    stamp.changed_ns = nanoseconds(st.st_ctim);
    return stamp;
}

SeenFile content_place_as_seen(const std::filesystem::path& file, std::uint64_t size) {
    SeenFile stamp = file_as_seen(file);
    // What lies there now is not what the caller had in hand: it is known by the content alone.
    if (!stamp.exists || stamp.size != size) stamp = SeenFile{true, 0, 0, size, 0, 0, {}};
    return stamp;
}

SeenFile content_as_seen(const std::filesystem::path& file, std::string_view content,
                         const std::optional<ContentDigest>& digest) {
    SeenFile stamp = content_place_as_seen(file, content.size());
    // A caller that already has the digest passes it in and saves hashing the content again.
    stamp.digest = digest ? *digest : content_digest(content);
    return stamp;
}

// Takes the place, then the digest, then the place again: only when both places agree does the
// digest surely belong to this stamp.
SeenFile file_as_read(const std::filesystem::path& file) {
    SeenFile seen = file_as_seen(file);
    if (seen.exists) seen.digest = digest_of_file(file);
    // Changed while it was read: known by its place only, so any later change counts.
    if (seen.digest && file_as_seen(file) != SeenFile{seen.exists, seen.device, seen.inode, seen.size, seen.modified_ns,
                                                      seen.changed_ns, std::nullopt})
        seen.digest.reset();
    return seen;
}

// Goes from cheap to costly: a missing file has nothing to lose, a file that appeared since is a
// change, and the same place needs no reading. Only with equal sizes is the content hashed, so a
// file that was merely touched still counts as known. One that cannot be read gives no digest and
// counts as changed.
bool still_as_known(const std::filesystem::path& file, const SeenFile& known) {
    const SeenFile now = file_as_seen(file);
    if (!now.exists) return true;
    if (!known.exists) return false;
    if (same_place(known, now)) return true;
    if (!known.digest || known.size != now.size) return false;
    return digest_of_file(file) == known.digest;
}

void KnownFiles::note(const std::filesystem::path& file, SeenFile stamp) { note(file, std::move(stamp), {}); }

void KnownFiles::note(const std::filesystem::path& file, SeenFile stamp, LaterDigest later) {
    // A digest in hand wins; otherwise find would replace it with the later one.
    if (stamp.digest) later = {};
    std::lock_guard lock(m_);
    files_.insert_or_assign(key_of(file), Known{std::move(stamp), std::move(later)});
}

void KnownFiles::forget(const std::filesystem::path& file) {
    std::lock_guard lock(m_);
    files_.erase(key_of(file));
}

// May wait for a digest still being worked out. The result goes into the returned copy, not back
// into the map.
std::optional<SeenFile> KnownFiles::find(const std::filesystem::path& file) const {
    Known known;
    {
        std::lock_guard lock(m_);
        const auto it = files_.find(key_of(file));
        if (it == files_.end()) return std::nullopt;
        known = it->second;
    }
    // Outside the lock: the other files stay readable while this digest is worked out.
    if (known.later.valid()) known.seen.digest = known.later.get();
    return known.seen;
}

void KnownFiles::settle() const {
    std::vector<LaterDigest> later;
    {
        // Only copies are taken under the lock, since waiting here would block every other use of
        // the map.
        std::lock_guard lock(m_);
        for (const auto& [key, known] : files_)
            if (known.later.valid()) later.push_back(known.later);
    }
    for (const LaterDigest& digest : later) (void)digest.get();
}

// A file that was never noted may be written. The answer holds only for the moment of the check.
bool KnownFiles::may_write(const std::filesystem::path& file) const {
    const std::optional<SeenFile> known = find(file);
    return !known || still_as_known(file, *known);
}

std::vector<std::filesystem::path> changed_files(const KnownFiles& known,
                                                 const std::vector<std::filesystem::path>& files) {
    std::vector<std::filesystem::path> changed;
    for (const std::filesystem::path& file : files)
        if (!known.may_write(file)) changed.push_back(file);
    return changed;
}

// The value must not be 0, as an error code of 0 reads as success.
std::error_code changed_elsewhere() { return {1, changed_category()}; }

std::error_code refuse_if_changed(const KnownFiles& known, const std::filesystem::path& file) {
    return known.may_write(file) ? std::error_code() : changed_elsewhere();
}

std::error_code write_if_unchanged(KnownFiles& known, const std::filesystem::path& file, std::string_view bytes,
                                   std::string* failure) {
    // Kept apart from `written`, so a refusal comes back as changed_elsewhere and not as a general
    // write error; `failure` is then left untouched.
    bool refused = false;
    auto written = core::write_file_safely(file, bytes, 0644, [&](const std::filesystem::path&) {
        const std::error_code ec = refuse_if_changed(known, file);
        refused = bool(ec);
        return ec;
    });
    if (refused) return changed_elsewhere();
    if (!written) {
        if (failure != nullptr) *failure = std::move(written.error());
        return std::make_error_code(std::errc::io_error);
    }
    known.note(file, content_as_seen(file, bytes));
    return {};
}

std::error_code move_if_unchanged(const std::filesystem::path& from, const std::filesystem::path& target,
                                  const SeenFile& known) {
    // Both locks are held from the check to the rename, so no other guarded move of this program
    // can come in between.
    std::lock_guard in_process(moves_mutex());
    const FolderLock folder(target.parent_path());
    if (!known.exists) {
        // The file was not there when last seen, so the rename itself must fail if one has
        // appeared since.
        const int err = rename_no_replace(from, target);
        if (err == EEXIST) return changed_elsewhere();
        return err == 0 ? std::error_code() : std::error_code(err, std::generic_category());
    }
    if (!still_as_known(target, known)) return changed_elsewhere();
    // `from` must lie on the same file system as the target, as rename does not copy. The new
    // stamp is not noted here; that is left to the caller.
    if (std::rename(from.c_str(), target.c_str()) != 0) return {errno, std::generic_category()};
    return {};
}

// The move itself is the test for a free name, numbers 1 to 1000 in turn. Only a taken name leads
// to the next number; any other error ends the search at once.
std::expected<std::filesystem::path, std::error_code> move_to_free_name(
    const std::filesystem::path& from, const std::function<std::filesystem::path(unsigned)>& copy_names) {
    for (unsigned n = 1; n <= 1000; ++n) {
        const std::filesystem::path name = copy_names(n);
        const int err = rename_no_replace(from, name);
        if (err == 0) return name;
        if (err != EEXIST) return std::unexpected(std::error_code(err, std::generic_category()));
    }
    return std::unexpected(std::make_error_code(std::errc::file_exists));
}

// "clip.mov" gives "clip copy.mov" for 1 and "clip copy 2.mov" for 2. Only the last extension is
// kept at the end, so "a.tar.gz" becomes "a.tar copy.gz".
std::filesystem::path copy_name(const std::filesystem::path& file, unsigned n) {
    std::string name = file.stem().string() + " copy";
    if (n > 1) name += " " + std::to_string(n);
    name += file.extension().string();
    return file.parent_path() / name;
}

// ----- settings files -----

namespace {

struct HeldSettings {
    std::mutex m;
    std::vector<HeldSettingsFile> files;
};

HeldSettings& held_settings() {
    // Never deleted, so it can still be used while other static objects are being destroyed at
    // exit.
    static HeldSettings* held = new HeldSettings();
    return *held;
}

}  // namespace

KnownFiles& settings_files() {
    static KnownFiles* known = new KnownFiles();
    return *known;
}

std::optional<std::string> read_settings_text(const std::filesystem::path& file, std::uint64_t limit) {
    auto bytes = core::read_file_bytes(file, limit);
    if (!bytes) {
        // An unreadable file is noted by its place without a digest, and a missing one as missing,
        // so a file that appears or changes later is not overwritten unseen.
        settings_files().note(file, file_as_seen(file));
        return std::nullopt;
    }
    settings_files().note(file, content_as_seen(file, *bytes));
    return std::move(*bytes);
}

void hold_settings_file(const std::filesystem::path& file, std::string mine) {
    HeldSettings& h = held_settings();
    std::lock_guard lock(h.m);
    // Paths are compared as given, not by the normalised key KnownFiles uses, so callers must
    // spell a file the same way each time. Holding it again replaces the earlier text.
    const auto it = std::ranges::find(h.files, file, &HeldSettingsFile::file);
    if (it != h.files.end()) it->mine = std::move(mine);
    else h.files.push_back(HeldSettingsFile{file, std::move(mine)});
}

// Returns copies, which stay valid after the lock is gone, and only for files directly in
// `folder`.
std::vector<HeldSettingsFile> held_settings_files(const std::filesystem::path& folder) {
    HeldSettings& h = held_settings();
    std::lock_guard lock(h.m);
    std::vector<HeldSettingsFile> in_folder;
    for (const HeldSettingsFile& f : h.files)
        if (f.file.parent_path() == folder) in_folder.push_back(f);
    return in_folder;
}

void drop_held_settings_file(const std::filesystem::path& file) {
    HeldSettings& h = held_settings();
    std::lock_guard lock(h.m);
    std::erase_if(h.files, [&](const HeldSettingsFile& f) { return f.file == file; });
}

std::expected<void, std::string> replace_held_settings_file(const std::filesystem::path& file) {
    // The text is copied out so the lock is free during the write; drop_held_settings_file takes
    // the same mutex afterwards.
    std::optional<std::string> mine;
    {
        HeldSettings& h = held_settings();
        std::lock_guard lock(h.m);
        const auto it = std::ranges::find(h.files, file, &HeldSettingsFile::file);
        if (it != h.files.end()) mine = it->mine;
    }
    // Nothing held for this file counts as success, and the disk is left alone.
    if (!mine) return {};
    // The person chose to go over the file as it is now.
    settings_files().forget(file);
    std::string failure;
    // After a failed write the held text stays, so the person can try again.
    if (write_if_unchanged(settings_files(), file, *mine, &failure)) return std::unexpected(std::move(failure));
    drop_held_settings_file(file);
    return {};
}

}  // namespace app
