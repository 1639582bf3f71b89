#include "media/preview/folder_move.hpp"

#include <vector>

namespace media {

namespace folder_move_detail {

namespace fs = std::filesystem;

// A folder of our own below: a directory that is not a link. Links, also to folders, are files.
bool is_real_folder(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::directory;
}

bool entry_exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// The entries of a folder; the first listing error is returned.
std::expected<std::vector<fs::path>, std::error_code> list_entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::unexpected(ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::unexpected(ec);
        entries.push_back(it->path());
    }
    if (ec) return std::unexpected(ec);
    return entries;
}

// Copies one file or link without following a link.
bool copy_entry(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(from, ec))) {
        fs::copy_symlink(from, to, ec);
    } else {
        fs::copy_file(from, to, fs::copy_options::none, ec);
    }
    return !ec;
}

// The original may go only when its copy is whole: a link copied as a link, a file of the same size.
bool copy_is_whole(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(from, ec))) return fs::is_symlink(fs::symlink_status(to, ec));
    const auto a = fs::file_size(from, ec);
    if (ec) return false;
    const auto b = fs::file_size(to, ec);
    return !ec && a == b;
}

}  // namespace folder_move_detail

namespace fs = std::filesystem;

std::expected<void, std::error_code> move_folder_tree(const fs::path& source, const fs::path& target) {
    using namespace folder_move_detail;
    if (!entry_exists(source)) return {};
    std::error_code ec;
    if (!entry_exists(target)) {
        if (target.has_parent_path()) {
            fs::create_directories(target.parent_path(), ec);
            if (ec) return std::unexpected(ec);
        }
        fs::rename(source, target, ec);
        if (!ec) return {};
    }
    fs::create_directories(target, ec);
    if (ec) return std::unexpected(ec);
    auto entries = list_entries(source);
    if (!entries) return std::unexpected(entries.error());
    for (const fs::path& entry : *entries) {
        const fs::path to = target / entry.filename();
        const bool folder = is_real_folder(entry);
        if (folder && entry_exists(to)) {
            auto merged = move_folder_tree(entry, to);
            if (!merged) return merged;
        } else if (!entry_exists(to)) {
            fs::rename(entry, to, ec);
            if (!ec) continue;
            if (folder) {
                (void)copy_folder_tree(entry, to);
            } else if (copy_entry(entry, to) && copy_is_whole(entry, to)) {
                fs::remove(entry, ec);
            }
        }
        // Otherwise a file of that name is in the target already: the target's file wins.
    }
    if (fs::is_empty(source, ec) && !ec) fs::remove(source, ec);
    return {};
}

std::expected<void, std::error_code> copy_folder_tree(const fs::path& source, const fs::path& target) {
    using namespace folder_move_detail;
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) return std::unexpected(ec);
    auto entries = list_entries(source);
    if (!entries) return std::unexpected(entries.error());
    for (const fs::path& entry : *entries) {
        const fs::path to = target / entry.filename();
        if (is_real_folder(entry)) {
            auto copied = copy_folder_tree(entry, to);
            if (!copied) return copied;
        } else if (!entry_exists(to)) {
            if (fs::is_symlink(fs::symlink_status(entry, ec))) {
                fs::copy_symlink(entry, to, ec);
            } else {
                fs::copy_file(entry, to, fs::copy_options::none, ec);
            }
            if (ec) return std::unexpected(ec);
        }
    }
    (void)remove_moved_files(source, target);
    return {};
}

std::expected<void, std::error_code> remove_moved_files(const fs::path& source, const fs::path& target) {
    using namespace folder_move_detail;
    auto entries = list_entries(source);
    if (!entries) return std::unexpected(entries.error());
    std::error_code ec;
    for (const fs::path& entry : *entries) {
        const fs::path to = target / entry.filename();
        if (is_real_folder(entry)) {
            // A sub-folder that keeps a file stays; that is no failure of the whole.
            (void)remove_moved_files(entry, to);
            continue;
        }
        const auto from_status = fs::symlink_status(entry, ec);
        const auto to_status = fs::symlink_status(to, ec);
        if (!fs::exists(to_status)) continue;
        // Links are compared and removed as links: following one would judge, and keep or lose,
        // a file outside the data folder.
        if (fs::is_symlink(from_status)) {
            if (fs::is_symlink(to_status) && fs::read_symlink(entry, ec) == fs::read_symlink(to, ec))
                fs::remove(entry, ec);
            continue;
        }
        if (!fs::is_regular_file(to_status)) continue;
        const auto a = fs::file_size(entry, ec);
        if (ec) continue;
        const auto b = fs::file_size(to, ec);
        if (!ec && a == b) fs::remove(entry, ec);
    }
    // Only an empty folder goes; one that keeps files reports why it stayed.
    if (!fs::remove(source, ec) && !ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (ec) return std::unexpected(ec);
    return {};
}

}  // namespace media
