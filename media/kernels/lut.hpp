#pragma once
// 3D LUTs from `.cube` files: the parser with its messages, a process-wide cache of parsed LUTs
// (least recently used out first, bounded in bytes) and trilinear mapping of a frame.
#include "media/frame.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace media {

struct Lut3d {
    // N³ output colours (red, green, blue), red input index fastest: index = r + N × (g + N × b).
    std::vector<std::array<float, 3>> entries;
    uint32_t size = 0;  // N, 2 … 256
    std::array<float, 3> domain_min{0.0f, 0.0f, 0.0f};
    std::array<float, 3> domain_max{1.0f, 1.0f, 1.0f};
};

// Files larger than this are refused unread.
inline constexpr uint64_t kMaxLutFileBytes = uint64_t{1} << 30;
// Parsed LUTs kept by the cache by default, in bytes of entries; the least recently used go first.
inline constexpr uint64_t kLutCacheBytes = uint64_t{512} << 20;
// Changes the cache's byte limit (the newest LUT always stays); evicts at once when lower.
void set_lut_cache_limit(uint64_t bytes);

// Reads the text of a `.cube` file; the first bad line ends it with a sentence.
[[nodiscard]] std::expected<Lut3d, std::string> parse_cube_lut(std::string_view text);

// The LUT of a file, from the cache when it was parsed before (paths compared by component). A
// failure is remembered with the file's version (size and modification time; missing counts as one):
// the file is read again only when that changed. Safe from any thread.
[[nodiscard]] std::expected<std::shared_ptr<const Lut3d>, std::string> load_look(std::string_view path);
// The remembered failure of the file, without looking at the file; none when its last load worked
// or it was never loaded.
[[nodiscard]] std::optional<std::string> lut_known_failure(std::string_view path);
// How many times a LUT file was read, for the process's life; the tests read it.
extern std::atomic<uint64_t> lut_file_reads;

// Maps every pixel through the LUT (output component 0 to the red byte); alpha untouched.
void apply_lut(const Lut3d& lut, BgraFrame& frame);

// The cache key of a path: its components joined by "/", with repeated separators, "." parts
// (other than a leading one) and a trailing separator dropped.
[[nodiscard]] std::string lut_cache_key(std::string_view path);

}  // namespace media
