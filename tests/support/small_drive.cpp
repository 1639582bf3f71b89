/*
 * Forks a holder process that mounts a tmpfs in namespaces of its own, and reaches that drive
 * through the holder's root in /proc. Two pipes join them: the holder reports one int on the
 * first, then waits on the second until this process closes its end. The destructor closes that
 * end, waits for the holder and removes the folder.
 */
#include "tests/support/small_drive.hpp"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace testsupport {

namespace {

// Only system calls after the fork: the test process may run other threads.
bool write_all(const char* file, const char* text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const auto length = ::ssize_t(std::strlen(text));
    // The kernel takes an id map in a single write, so a short write counts as failure.
    const bool ok = ::write(fd, text, std::size_t(length)) == length;
    ::close(fd);
    return ok;
}

}  // namespace

SmallDrive::SmallDrive(std::uint64_t bytes) {
    char folder[] = "/tmp/korvane-drive-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        failure_ = std::string("no folder for the drive: ") + std::strerror(errno);
        return;
    }
    mount_point_ = folder;
    char uid_map[64], gid_map[64], options[64];
    // For user 1000 this is "0 1000 1": one id, 0 inside standing for 1000 outside. The texts are
    // built before the fork to keep formatting out of the child.
    std::snprintf(uid_map, sizeof uid_map, "0 %u 1", unsigned(::getuid()));
    std::snprintf(gid_map, sizeof gid_map, "0 %u 1", unsigned(::getgid()));
    std::snprintf(options, sizeof options, "size=%llu,mode=0777", static_cast<unsigned long long>(bytes));
    // O_CLOEXEC keeps programs the test starts from holding the pipes open, which would keep the
    // holder alive.
    int told[2], kept[2];
    if (::pipe2(told, O_CLOEXEC) != 0 || ::pipe2(kept, O_CLOEXEC) != 0) {
        failure_ = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    const pid_t parent = ::getpid();
    holder_ = ::fork();
    if (holder_ == 0) {
        ::close(told[0]);
        ::close(kept[1]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl, its death signal would never come.
        if (::getppid() != parent) ::_exit(1);
        // Each step's failure is told by its errno, the step's number above it.
        const auto fail = [&](int step) {
            // Step 2 with errno 1 is sent as 2001; the parent splits it by 1000 again.
            const int code = step * 1000 + errno;
            (void)::write(told[1], &code, sizeof code);
            ::_exit(1);
        };
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) fail(1);
        // An ordinary user may write gid_map only after setgroups is denied.
        if (!write_all("/proc/self/setgroups", "deny") || !write_all("/proc/self/uid_map", uid_map) ||
            !write_all("/proc/self/gid_map", gid_map))
            fail(2);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) fail(3);
        if (::mount("korvane-drive", folder, "tmpfs", MS_NOSUID | MS_NODEV, options) != 0) fail(4);
        const int code = 0;
        (void)::write(told[1], &code, sizeof code);
        char byte = 0;
        // Nothing is sent on this pipe; read gives 0 once the parent's end is closed.
        while (::read(kept[0], &byte, 1) != 0 && errno == EINTR) {}
        ::_exit(0);
    }
    ::close(told[1]);
    ::close(kept[0]);
    keep_ = kept[1];
    if (holder_ < 0) {
        failure_ = std::string("no holder process: ") + std::strerror(errno);
        ::close(told[0]);
        return;
    }
    int code = -1;
    ::ssize_t got = 0;
    do {
        got = ::read(told[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    ::close(told[0]);
    if (got != ::ssize_t(sizeof code) || code != 0) {
        const int step = code / 1000, error = code % 1000;
        // Only a refusal to make or map namespaces counts as missing; other failures should fail
        // the test.
        missing_ = got == ::ssize_t(sizeof code) && step <= 2 && (error == EPERM || error == EINVAL || error == ENOSPC);
        static const char* steps[] = {"", "making its namespaces", "mapping the user", "keeping its mounts apart",
                                      "mounting it"};
        failure_ = got == ::ssize_t(sizeof code) && step >= 1 && step <= 4
                       ? std::string("no small drive: ") + steps[step] + " failed (" + std::strerror(error) + ")"
                       : std::string("no small drive: its holder ended at once");
        return;
    }
    // relative_path drops the leading slash, as joining an absolute path would replace what stands
    // before it.
    path_ = std::filesystem::path("/proc") / std::to_string(holder_) / "root" / mount_point_.relative_path();
    ready_ = true;
}

SmallDrive::~SmallDrive() {
    // This has to come before waitpid, which would otherwise wait forever.
    if (keep_ >= 0) ::close(keep_);
    if (holder_ > 0) {
        int status = 0;
        while (::waitpid(holder_, &status, 0) < 0 && errno == EINTR) {}
    }
    std::error_code ec;
    if (!mount_point_.empty()) std::filesystem::remove(mount_point_, ec);
}

}  // namespace testsupport
