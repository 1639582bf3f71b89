// The LUT cache and trilinear mapping (the `.cube` parser is in cube_parse.cpp).
#include "media/kernels/lut.hpp"

#include "base/float.hpp"
#include "base/pool.hpp"
#include "base/unicode.hpp"
#include "core/forms/settings_docs.hpp"
#include "media/color_tables.hpp"
#include "media/kernels/simd_pixels.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace media {

std::atomic<uint64_t> lut_file_reads{0};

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

// A file's version as a stat sees it: a failure read from one version is not read again until the
// file changes (or appears).
struct LutFileVersion {
    bool exists = false;
    uintmax_t size = 0;
    std::filesystem::file_time_type mtime{};
    bool operator==(const LutFileVersion&) const = default;
};

LutFileVersion lut_file_version(const std::string& path) {
    std::error_code ec;
    LutFileVersion v;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return v;
    v.exists = true;
    if (std::filesystem::is_regular_file(status)) v.size = std::filesystem::file_size(path, ec);
    v.mtime = std::filesystem::last_write_time(path, ec);
    return v;
}

// Failures by path key, each with the version it was read from. Bounded: the oldest go first.
struct LutFailures {
    struct Failure {
        LutFileVersion version;
        std::string message;
    };
    static constexpr size_t kMost = 256;
    std::mutex mutex;
    std::unordered_map<std::string, Failure> by_key;
    std::list<std::string> order;  // oldest first
};

LutFailures& lut_failures() {
    static LutFailures failures;
    return failures;
}

std::optional<std::string> lut_failure_for(const std::string& key, const LutFileVersion& version) {
    LutFailures& f = lut_failures();
    std::lock_guard lock(f.mutex);
    const auto it = f.by_key.find(key);
    if (it == f.by_key.end() || !(it->second.version == version)) return std::nullopt;
    return it->second.message;
}

void lut_remember_failure(const std::string& key, LutFileVersion version, const std::string& message) {
    LutFailures& f = lut_failures();
    std::lock_guard lock(f.mutex);
    if (f.by_key.insert_or_assign(key, LutFailures::Failure{version, message}).second) f.order.push_back(key);
    while (f.order.size() > LutFailures::kMost) {
        f.by_key.erase(f.order.front());
        f.order.pop_front();
    }
}

void lut_forget_failure(const std::string& key) {
    LutFailures& f = lut_failures();
    std::lock_guard lock(f.mutex);
    if (f.by_key.erase(key) > 0) f.order.remove(key);
}

std::expected<std::string, std::string> lut_read_lut_file(const std::string& path) {
    lut_file_reads.fetch_add(1, std::memory_order_relaxed);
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
    // Loads run one at a time, so draw threads that ask for a new file together read it once; a cached
    // LUT is found above without waiting.
    static std::mutex loading;
    std::lock_guard one_at_a_time(loading);
    if (auto hit = lut_cache().find(key)) return hit;
    // A file that failed is asked for on every frame it shows on: it is read again only once it changed.
    const std::string file(path);
    const LutFileVersion version = lut_file_version(file);
    if (auto failed = lut_failure_for(key, version)) return std::unexpected(std::move(*failed));
    auto text = lut_read_lut_file(file);
    if (!text) {
        lut_remember_failure(key, version, text.error());
        return std::unexpected(std::move(text.error()));
    }
    auto parsed = parse_cube_lut(*text);
    if (!parsed) {
        lut_remember_failure(key, version, parsed.error());
        return std::unexpected(std::move(parsed.error()));
    }
    lut_forget_failure(key);
    auto lut = std::make_shared<const Lut3d>(std::move(*parsed));
    lut_cache().insert(key, lut);
    return lut;
}

std::optional<std::string> lut_known_failure(std::string_view path) {
    const std::string key = lut_cache_key(path);
    LutFailures& f = lut_failures();
    std::lock_guard lock(f.mutex);
    const auto it = f.by_key.find(key);
    if (it == f.by_key.end()) return std::nullopt;
    return it->second.message;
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
