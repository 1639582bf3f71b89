#include "media/export/progress.hpp"

#include "media/export/part_notes.hpp"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace media {

std::filesystem::path part_file_path(const std::filesystem::path& path) {
    // Stem and extension as text: the extension stays last so the container guessed from the
    // name is the same for the temporary and the final file.
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    std::string out;
    if (dot == std::string::npos || dot == 0) {
        out = name + ".part";
    } else {
        out = name.substr(0, dot) + ".part" + name.substr(dot);
    }
    return path.parent_path() / out;
}

namespace {

// The n-th candidate name: "<stem>.part<.ext>", then "<stem>.part-<n><.ext>".
std::filesystem::path numbered_part_path(const std::filesystem::path& target, unsigned n) {
    const std::filesystem::path first = part_file_path(target);
    if (n <= 1) return first;
    const std::string name = first.filename().string();
    const size_t at = name.rfind(".part") + 5;
    return target.parent_path() / (name.substr(0, at) + "-" + std::to_string(n) + name.substr(at));
}

std::error_code last_error() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

// A new, already locked file published under `name` in one step: nobody ever sees it unlocked.
// ENOTSUP-like answers mean the file system has no unnamed files.
int create_locked(const std::filesystem::path& name, std::error_code& ec) {
    const std::filesystem::path folder = name.parent_path().empty() ? "." : name.parent_path();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ec = last_error();
            ::close(fd);
            return -1;
        }
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return fd;
        const int link_error = errno;
        ::close(fd);
        if (link_error == EEXIST) {
            ec = std::make_error_code(std::errc::file_exists);
            return -1;
        }
        // No /proc to name the unnamed file by: the plain way below.
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        ec = last_error();
        return -1;
    }
    // No unnamed files here: create exclusively, then lock.
    fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
        ec = last_error();
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ec = last_error();
        ::close(fd);
        return -1;
    }
    return fd;
}

// Takes over a file at `name` that no running export holds: locked by us, and still the file
// under that name.
int take_over(const std::filesystem::path& name) {
    const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat held {
    }, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) ||
        ::lstat(name.c_str(), &named) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino ||
        ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::expected<PartFile, std::error_code> PartFile::claim(const std::filesystem::path& target) {
    // What killed exports left behind goes first, so it never piles up beside the person's videos.
    remove_stale_part_files();
    for (unsigned n = 1; n <= 1000; ++n) {
        const std::filesystem::path name = numbered_part_path(target, n);
        std::error_code ec;
        int fd = create_locked(name, ec);
        if (fd < 0 && ec == std::errc::file_exists) fd = take_over(name);
        if (fd >= 0) {
            note_part_file(name, fd);
            return PartFile(name, fd);
        }
        if (ec && ec != std::errc::file_exists) return std::unexpected(ec);
    }
    return std::unexpected(std::make_error_code(std::errc::file_exists));
}

bool part_file_held(const std::filesystem::path& target) {
    for (unsigned n = 1; n <= 1000; ++n) {
        const std::filesystem::path name = numbered_part_path(target, n);
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) return false;  // the names are taken in order: none after a free one
        const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        if (held) return true;
    }
    return false;
}

PartFile::PartFile(PartFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), moved_(other.moved_) {}

PartFile& PartFile::operator=(PartFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        moved_ = other.moved_;
    }
    return *this;
}

PartFile::~PartFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::error_code PartFile::move_to(
    const std::filesystem::path& target,
    const std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)>& place) {
    if (fd_ >= 0) (void)::fsync(fd_);
    std::error_code ec;
    if (place) ec = place(path_, target);
    else std::filesystem::rename(path_, target, ec);
    if (!ec) {
        moved_ = true;
        if (fd_ >= 0) forget_part_file(fd_);
    }
    return ec;
}

void PartFile::remove() {
    if (moved_ || path_.empty()) return;
    std::error_code ignore;
    std::filesystem::remove(path_, ignore);
    if (fd_ >= 0) forget_part_file(fd_);
}

void lower_thread_priority() {
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, tid);
    if (now == -1 && errno != 0) return;
    if (now < 10) (void)::setpriority(PRIO_PROCESS, tid, 10);
}

namespace {
thread_local int t_saved_nice = 0;
thread_local bool t_nice_saved = false;
// Pools entered inside one another on one thread (an export run from another export's progress, a
// pool's work running a pool of its own): only the outermost entry saves and lowers, so its leave
// puts back the thread's own priority and not the lowered one an inner entry found.
thread_local unsigned t_pool_depth = 0;
}  // namespace

// The kernel's rule (can_nice): CAP_SYS_NICE, or RLIMIT_NICE reaching that far. A person's own process
// usually has neither.
bool may_lower_nice_to(int nice) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NICE, &limit) == 0 &&
        (limit.rlim_cur == RLIM_INFINITY || static_cast<long long>(limit.rlim_cur) >= 20LL - nice))
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (::syscall(SYS_capget, &header, caps) != 0) return false;
    return (caps[CAP_SYS_NICE / 32].effective & (1u << (CAP_SYS_NICE % 32))) != 0;
}

void lower_pool_thread_priority() {
    if (t_pool_depth++ > 0) return;
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, tid);
    if (now == -1 && errno != 0) return;
    // A shared thread outlives the job: lowered only where it can be put back, or it would serve
    // the program's other work lowered from then on.
    if (!may_lower_nice_to(now)) return;
    t_saved_nice = now;
    t_nice_saved = true;
    if (now < 10) (void)::setpriority(PRIO_PROCESS, tid, 10);
}

void restore_thread_priority() {
    if (t_pool_depth > 0 && --t_pool_depth > 0) return;
    if (!t_nice_saved) return;
    t_nice_saved = false;
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), t_saved_nice);
}

}  // namespace media
