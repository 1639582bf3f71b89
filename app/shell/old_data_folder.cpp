/*
 * Moves the folder under the old name to the new one in each given base folder, and turns failures
 * into text. The start-up call gathers the bases the system reports, move_old_data_folders_in runs
 * move_one on them in order, and the lines it returns go to standard error. A base that fails adds
 * its line and the loop goes on to the next.
 */
#include "app/shell/old_data_folder.hpp"

#include <cstdio>
#include <expected>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "app/shell/data_dir.hpp"
#include "media/preview/folder_move.hpp"

namespace app {

namespace fs = std::filesystem;

namespace old_data_folder_detail {

constexpr const char* kOldName = "Quenby";
constexpr const char* kNewName = "Korvane";

std::expected<void, std::string> move_one(const fs::path& base) {
    const fs::path old_dir = base / kOldName;
    const fs::path new_dir = base / kNewName;
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as
    // there.
    const fs::file_status old_status = fs::symlink_status(old_dir, ec);
    // Nothing under the old name is a success, as on a run after a complete move.
    if (!fs::exists(old_status)) return {};
    const fs::file_status new_status = fs::symlink_status(new_dir, ec);
    if (fs::exists(new_status)) {
        // Merging reads the inside of both folders: through a link that would be someone else's folder.
        if (fs::is_symlink(old_status)) return std::unexpected(fmt::format("{} is a symbolic link", old_dir.string()));
        if (fs::is_symlink(new_status)) return std::unexpected(fmt::format("{} is a symbolic link", new_dir.string()));
    }
    auto moved = media::move_folder_tree(old_dir, new_dir);
    if (!moved) return std::unexpected(moved.error().message());
    return {};
}

}  // namespace old_data_folder_detail

std::vector<std::string> move_old_data_folders_in(const std::vector<fs::path>& bases) {
    std::vector<std::string> lines;
    for (const fs::path& base : bases) {
        auto moved = old_data_folder_detail::move_one(base);
        if (!moved) {
            lines.push_back(fmt::format("Korvane: could not move the old {} folder: {}\n",
                                        old_data_folder_detail::kOldName, moved.error()));
        }
    }
    return lines;
}

void move_old_data_folders() {
    std::vector<fs::path> bases;
    if (auto roaming = roaming_app_data_dir()) bases.push_back(*roaming);
    if (auto local = local_app_data_dir()) bases.push_back(*local);
    // The lines already end in a newline, and fputs adds none.
    for (const std::string& line : move_old_data_folders_in(bases)) std::fputs(line.c_str(), stderr);
}

}  // namespace app
