#pragma once
// The names the look and LUT pickers show for looks and LUTs that come as files (add-on packs).
#include <filesystem>
#include <optional>
#include <string>

#include "core/json.hpp"

namespace media {

struct LookFileEntry {
    std::string name;
    core::JsonValue document;
};

// A listed file of a `luts` folder, as the folder listing gives it.
struct ListedFile {
    std::filesystem::path path;
    std::uintmax_t bytes = 0;
    std::filesystem::file_time_type modified{};
};

struct LutFileEntry {
    std::string name;
    ListedFile file;
};

// The file's `name` text, else the file's stem; none when the file cannot be read or is not JSON.
[[nodiscard]] std::optional<LookFileEntry> look_file_entry(std::filesystem::path path);
// Named after the file's stem; the file itself is not read.
[[nodiscard]] std::optional<LutFileEntry> lut_file_entry(ListedFile file);

}  // namespace media
