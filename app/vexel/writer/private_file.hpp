#pragma once
// Files that hold a secret (the control API's key, the AI account keys): created with mode 0600,
// never through a link, written whole under a temporary name, flushed and renamed into place.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// Creates the folder with its missing parents first. The error sentence on failure; the old file is
// then untouched and the temporary file removed.
[[nodiscard]] std::expected<void, std::string> write_private_file(const std::filesystem::path& file,
                                                                  std::string_view bytes);

}  // namespace app
