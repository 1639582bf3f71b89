// `.cube` parsing, the LUT cache and trilinear mapping.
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
constexpr std::string_view kLutNotCube = "That doesn't look like a 3D .cube LUT.";
constexpr std::string_view kLutBadLine = "A line of the LUT isn't three numbers.";
constexpr std::string_view kLutBadMin = "The LUT's DOMAIN_MIN isn't readable.";
constexpr std::string_view kLutBadMax = "The LUT's DOMAIN_MAX isn't readable.";
constexpr std::string_view kLutOneD = "That's a 1D LUT; only 3D .cube LUTs are supported.";
constexpr std::string_view kLutBadSize = "The LUT's size isn't readable.";

bool lut_is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view lut_trim(std::string_view s) {
  while (!s.empty() && lut_is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && lut_is_space(s.back())) s.remove_suffix(1);
  return s;
}

bool lut_parse_size(std::string_view s, uint64_t& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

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

std::expected<Lut3d, std::string> parse_cube_lut(std::string_view text) {
  Lut3d lut;
  uint64_t size = 0;
  bool have_size = false;
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t lf = text.find('\n', pos);
    std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = lf == std::string_view::npos ? text.size() + 1 : lf + 1;
    line = lut_trim(line);
    if (line.empty() || line.starts_with("#") || line.starts_with("TITLE")) continue;
    if (line.starts_with("LUT_3D_SIZE")) {
      if (!lut_parse_size(lut_trim(line.substr(11)), size)) return std::unexpected(std::string(kLutBadSize));
      have_size = true;
      continue;
    }
    if (line.starts_with("LUT_1D_SIZE")) return std::unexpected(std::string(kLutOneD));
    const bool is_min = line.starts_with("DOMAIN_MIN");
    if (is_min || line.starts_with("DOMAIN_MAX")) {
      const std::vector<float> v = lut_line_numbers(line.substr(10));
      if (v.size() != 3) return std::unexpected(std::string(is_min ? kLutBadMin : kLutBadMax));
      (is_min ? lut.domain_min : lut.domain_max) = {v[0], v[1], v[2]};
      continue;
    }
    const char c = line.front();
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
      const std::vector<float> v = lut_line_numbers(line);
      if (v.size() != 3) return std::unexpected(std::string(kLutBadLine));
      // More lines than the largest LUT can hold can never make a valid file.
      if (lut.entries.size() >= 256ull * 256 * 256) return std::unexpected(std::string(kLutNotCube));
      lut.entries.push_back({v[0], v[1], v[2]});
    }
  }
  if (!have_size || size < 2 || size > 256 || lut.entries.size() != size * size * size)
    return std::unexpected(std::string(kLutNotCube));
  lut.size = uint32_t(size);
  return lut;
}

void set_lut_cache_limit(uint64_t bytes) { lut_cache().set_limit(bytes); }

std::string lut_cache_key(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  while (pos <= path.size()) {
    const size_t slash = path.find('/', pos);
    const std::string_view part = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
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
