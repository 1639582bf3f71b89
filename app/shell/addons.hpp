#pragma once
// The add-ons folder ("Add-ons" beside the content root) and the listings read from it. Listings
// are kept in one process-wide cache and read again only when the modification time of one of the
// folders they came from changes (a file rewritten in place keeps the old listing until then).
#include <any>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace app {

// None while the content root is unset or has no parent.
[[nodiscard]] std::optional<std::filesystem::path> addons_dir();

// One examined folder: its path and modification time (none when it cannot be examined).
struct FileStamp {
    std::filesystem::path path;
    std::optional<std::filesystem::file_time_type> time;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
[[nodiscard]] std::vector<FileStamp> stamp_paths_with_mtime(const std::vector<std::filesystem::path>& paths);

// The listing under `key`: the cached one while the folders' stamps are unchanged, else `make()`'s,
// which is then kept. One listing is made at a time in the whole process. Any thread.
[[nodiscard]] std::any cached_listing(std::string_view key, const std::vector<std::filesystem::path>& folders,
                                      const std::function<std::any()>& make);

// The files of (add-ons folder)/`sub_folder` with `extension` (ASCII case ignored), sorted by path.
[[nodiscard]] std::vector<std::filesystem::path> list_addon_folder(std::string_view sub_folder,
                                                                   std::string_view extension);

// A saved look: its "name" (or the file's stem) and the object read from its file.
struct AddonLook {
    std::string name;
    core::JsonValue value;
};
// The looks of the "looks" folder in file order; unreadable files are left out.
[[nodiscard]] std::vector<AddonLook> list_addon_looks();

// A LUT of the "luts" folder: the file's stem and its path.
struct AddonLut {
    std::string name;
    std::filesystem::path path;
};
// The .cube files of the "luts" folder, sorted by path.
[[nodiscard]] std::vector<AddonLut> list_addon_luts();

}  // namespace app
