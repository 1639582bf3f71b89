/*
 * Replaces a file's content by filling a temporary file beside it and renaming that over the
 * target, so a reader finds the old bytes or all the new ones, and the owner-only mode arrives
 * with them.
 */
#include "app/vexel/assistant/private_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

namespace app {

std::expected<void, std::string> write_private_file(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) return std::unexpected(fmt::format("Couldn't make the folder {}: {}.", folder.string(), made.message()));
    unsigned tag = 0;
    if (::getrandom(&tag, sizeof tag, 0) != static_cast<ssize_t>(sizeof tag)) tag = static_cast<unsigned>(::getpid());
    // Same folder as the target, since a rename can't cross file systems; "a.json" with tag 0x1f
    // gives ".a.json.0000001f.tmp".
    const std::filesystem::path temp = folder / fmt::format(".{}.{:08x}.tmp", file.filename().string(), tag);
    auto failed = [&](int err) -> std::expected<void, std::string> {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return std::unexpected(fmt::format("Couldn't write {}: {}.", file.string(), std::strerror(err)));
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Doesn't go through `failed`: when O_EXCL finds the name taken, that file belongs to someone
    // else and must not be removed.
    if (fd < 0) return std::unexpected(fmt::format("Couldn't write {}: {}.", file.string(), std::strerror(errno)));
    // The mode given to open() is narrowed by the umask only, never widened; make it exact.
    (void)::fchmod(fd, 0600);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept before close(), which may overwrite errno.
            const int err = errno;
            ::close(fd);
            return failed(err);
        }
        // A write may take fewer bytes than offered; the loop goes on from there.
        done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so the target's name isn't given to data still unwritten.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return failed(err);
    }
    if (::close(fd) != 0) return failed(errno);
    if (std::rename(temp.c_str(), file.c_str()) != 0) return failed(errno);
    return {};
}

}  // namespace app
