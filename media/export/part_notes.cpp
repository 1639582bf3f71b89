#include "media/export/part_notes.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "core/forms/settings_docs.hpp"

namespace media {

namespace fs = std::filesystem;

namespace part_notes_detail {

std::mutex& folder_lock() {
    static std::mutex m;
    return m;
}

fs::path& folder_cell() {
    static fs::path folder;
    return folder;
}

fs::path notes_folder() {
    std::lock_guard hold(folder_lock());
    return folder_cell();
}

// A note is named by the file's device and inode ("<dev>-<ino>.note", in hex) and holds its path:
// the name says which file was ours, the path where to look for it.
std::string note_name(const struct stat& st) {
    return fmt::format("{:x}-{:x}.note", static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
}

bool read_note_name(std::string_view name, std::uint64_t& dev, std::uint64_t& ino) {
    if (!name.ends_with(".note")) return false;
    name.remove_suffix(5);
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos) return false;
    const auto hex = [](std::string_view text, std::uint64_t& out) {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
        return ec == std::errc() && end == text.data() + text.size() && !text.empty();
    };
    return hex(name.substr(0, dash), dev) && hex(name.substr(dash + 1), ino);
}

bool same_file(const struct stat& st, std::uint64_t dev, std::uint64_t ino) {
    return S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_dev) == dev &&
           static_cast<std::uint64_t>(st.st_ino) == ino;
}

}  // namespace part_notes_detail

using namespace part_notes_detail;

void set_part_file_notes(fs::path folder) {
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
    }
    std::lock_guard hold(folder_lock());
    folder_cell() = std::move(folder);
}

void note_part_file(const fs::path& part, int fd) {
    const fs::path folder = notes_folder();
    struct stat st {};
    if (folder.empty() || ::fstat(fd, &st) != 0) return;
    std::error_code ec;
    const fs::path whole = fs::absolute(part, ec);
    (void)core::write_file_safely(folder / note_name(st), (ec ? part : whole).native());
}

void forget_part_file(int fd) {
    const fs::path folder = notes_folder();
    struct stat st {};
    if (folder.empty() || ::fstat(fd, &st) != 0) return;
    std::error_code ec;
    fs::remove(folder / note_name(st), ec);
}

void remove_stale_part_files() {
    const fs::path folder = notes_folder();
    if (folder.empty()) return;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::uint64_t dev = 0, ino = 0;
        if (!read_note_name(it->path().filename().native(), dev, ino)) continue;  // not a note (a temp file)
        const auto text = core::read_file_bytes(it->path(), 1 << 16);
        std::error_code gone;
        if (!text || text->empty()) {
            fs::remove(it->path(), gone);
            continue;
        }
        const fs::path part(*text);
        struct stat named {};
        const bool looked = ::lstat(part.c_str(), &named) == 0;
        if (!looked || !same_file(named, dev, ino)) {
            // Moved into place, removed, or replaced by another file since: nothing of ours is there. A
            // folder that cannot be looked into now (a disk not mounted) keeps its note for a later start.
            if (looked || errno == ENOENT) fs::remove(it->path(), gone);
            continue;
        }
        const int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        // A running export holds its file locked (in this process or another): that one stays. Once
        // locked here, no export can take the name over until the file is gone.
        struct stat held {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && same_file(held, dev, ino) &&
            ::lstat(part.c_str(), &named) == 0 && same_file(named, dev, ino) &&
            (::unlink(part.c_str()) == 0 || errno == ENOENT))
            fs::remove(it->path(), gone);
        ::close(fd);
    }
}

}  // namespace media
