// The LUT cache and trilinear mapping (the `.cube` parser is in cube_parse.cpp).
#include "media/kernels/lut.hpp"

#include "base/float.hpp"
#include "base/pool.hpp"
#include "base/unicode.hpp"
#include "core/forms/settings_docs.hpp"
#include "media/color_tables.hpp"
#include "media/kernels/simd_pixels.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace media {

namespace lut_detail {

constexpr std::string_view kLutUnreadable = "That LUT file can't be read.";

uint64_t lut_bytes(const Lut3d& lut) { return lut.entries.size() * sizeof(lut.entries[0]) + sizeof(Lut3d); }

// Least-recently-used map from path key to LUT, bounded by the bytes of its entries.
class LutCacheStore {
public:
    std::shared_ptr<const Lut3d> find(const std::string& key) {
        std::lock_guard lock(mutex_);
        const auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return it->second->second;
    }

    void insert(const std::string& key, std::shared_ptr<const Lut3d> lut) {
        std::lock_guard lock(mutex_);
        if (const auto it = index_.find(key); it != index_.end()) {
            bytes_ -= lut_bytes(*it->second->second);
            order_.erase(it->second);
            index_.erase(it);
        }
        bytes_ += lut_bytes(*lut);
        order_.emplace_front(key, std::move(lut));
        index_[key] = order_.begin();
        // The newest entry always stays, so a LUT just loaded is found again on the next frame.
        evict();
    }

    void set_limit(uint64_t bytes) {
        std::lock_guard lock(mutex_);
        limit_ = bytes;
        evict();
    }

private:
    void evict() {
        while (bytes_ > limit_ && order_.size() > 1) {
            bytes_ -= lut_bytes(*order_.back().second);
            index_.erase(order_.back().first);
            order_.pop_back();
        }
    }

    using Entry = std::pair<std::string, std::shared_ptr<const Lut3d>>;
    std::mutex mutex_;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    uint64_t bytes_ = 0;
    uint64_t limit_ = kLutCacheBytes;
};

LutCacheStore& lut_cache() {
    static LutCacheStore cache;
    return cache;
}

std::expected<std::string, std::string> lut_read_lut_file(const std::string& path) {
    // A FIFO or a device given as the LUT is refused before it is read (it would hang or never end).
    auto text = core::read_file_bytes(path, kMaxLutFileBytes);
    if (!text || text->size() > kMaxLutFileBytes || !base::is_valid_utf8(*text))
        return std::unexpected(std::string(kLutUnreadable));
    return std::move(*text);
}

}  // namespace lut_detail

using namespace lut_detail;

void set_lut_cache_limit(uint64_t bytes) { lut_cache().set_limit(bytes); }

std::string lut_cache_key(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        const size_t slash = path.find('/', pos);
        const std::string_view part =
            path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        const bool leading = pos == 0;
        pos = slash == std::string_view::npos ? path.size() + 1 : slash + 1;
        if (part.empty() || (part == "." && !leading)) continue;
        parts.push_back(part);
    }
    std::string key;
    key.reserve(path.size() + 1);
    if (path.starts_with("/")) key.push_back('/');
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) key.push_back('/');
        key.append(parts[i].data(), parts[i].size());
    }
    return key;
}

std::expected<std::shared_ptr<const Lut3d>, std::string> load_look(std::string_view path) {
    const std::string key = lut_cache_key(path);
    if (auto hit = lut_cache().find(key)) return hit;
    auto text = lut_read_lut_file(std::string(path));
    if (!text) return std::unexpected(std::move(text.error()));
    auto parsed = parse_cube_lut(*text);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    auto lut = std::make_shared<const Lut3d>(std::move(*parsed));
    lut_cache().insert(key, lut);
    return lut;
}

void apply_lut(const Lut3d& lut, BgraFrame& frame) {
    const uint64_t n = lut.size;
    if (n < 2 || lut.entries.size() != n * n * n || frame.width == 0 || frame.data.size() < frame.expected_size())
        return;
    const std::array<LutAxisTable, 3> axes = lut_axis_tables(lut.size, lut.domain_min, lut.domain_max);
    static_assert(sizeof(std::array<float, 3>) == 3 * sizeof(float), "entries are read as one array");
    kpx::LutParams l;
    l.e = lut.entries.data()->data();
    l.n = int32_t(n);
    for (size_t v = 0; v < 256; ++v) {
        l.ir[v] = int32_t(axes[0][v].index);
        l.ig[v] = int32_t(axes[1][v].index);
        l.ib[v] = int32_t(axes[2][v].index);
        l.fr[v] = axes[0][v].fraction;
        l.fg[v] = axes[1][v].fraction;
        l.fb[v] = axes[2][v].fraction;
    }
    const SimdPath path = simd_path();
    const size_t width = frame.width;
    uint8_t* data = frame.data.data();
    base::parallel_rows(frame.height, 1, [&](size_t begin, size_t end) {
        for (size_t y = begin; y < end; ++y) {
            uint8_t* p = data + y * width * 4;
            for (size_t x = kpx::lut_run(path, p, width, l); x < width; ++x) kpx::lut_pixel(p + x * 4, l);
        }
    });
}

}  // namespace media
