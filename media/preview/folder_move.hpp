#pragma once
// Moving the contents of one folder into another without losing what the target already holds
// (used at start-up to carry data folders over from an earlier product name).
#include <expected>
#include <filesystem>
#include <system_error>

namespace media {

// Moves `source` into `target`: one rename when the target does not exist, else entry by entry
// (folders merged, the target's file kept when both hold one). Success when the source does not
// exist. Calling it again after a failure continues the move.
[[nodiscard]] std::expected<void, std::error_code> move_folder_tree(const std::filesystem::path& source,
                                                                    const std::filesystem::path& target);

// Copies `source` into `target` (existing target files stay), then removes from the source what
// was copied (remove_moved_files).
[[nodiscard]] std::expected<void, std::error_code> copy_folder_tree(const std::filesystem::path& source,
                                                                    const std::filesystem::path& target);

// Removes each source file whose target file has the same size (a link only when the target holds
// the same link), then each folder this empties, the source itself last. Links are never followed.
// The error is that of listing or removing the source folder itself: a source that keeps files
// stays and gives the removal's error.
[[nodiscard]] std::expected<void, std::error_code> remove_moved_files(const std::filesystem::path& source,
                                                                      const std::filesystem::path& target);

}  // namespace media
