#pragma once
// The ready map of preview copies: which sources have a finished lighter copy, shared by the
// copy manager (which fills it) and the preview decoders (which read a source from its copy).
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace media {

struct PreviewCopyMap {
    mutable std::shared_mutex lock;
    // Source path -> finished copy path; at most one entry per source (compared with path_eq).
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> ready;
};

using SharedCopyMap = std::shared_ptr<PreviewCopyMap>;

// True when the two paths are equal component by component ("/" and "\" both separate,
// repeated separators and non-leading "." dropped, names compared as bytes).
[[nodiscard]] bool path_eq(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether the file name is a finished ("<16 hex>.mp4") or partial ("<16 hex>.<pid>-<n>.part.mp4")
// preview copy name.
[[nodiscard]] bool is_preview_copy_file(const std::filesystem::path& file);

// The copy listed for a source, read under the map's read lock; none when the map has no entry.
[[nodiscard]] std::optional<std::filesystem::path> copy_for_source(const PreviewCopyMap& map,
                                                                   const std::filesystem::path& source);

}  // namespace media
