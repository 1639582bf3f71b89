#include "gui/damage.hpp"

#include <algorithm>
#include <cstring>

namespace gui {

namespace damage_detail {

constexpr uint32_t kBandRows = 16;
// More rectangles than this cost more in calls than they save in pixels.
constexpr size_t kMaxRects = 8;

uint64_t area(const PixelRect& r) { return uint64_t{r.width} * r.height; }

PixelRect join(const PixelRect& a, const PixelRect& b) {
  const uint32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const uint32_t x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace damage_detail

std::vector<PixelRect> changed_rects(const uint8_t* now, size_t now_stride, const uint8_t* before, size_t before_stride,
                                     uint32_t width, uint32_t height) {
  using namespace damage_detail;
  std::vector<PixelRect> out;
  if (!now || !before || width == 0 || height == 0) return out;
  const size_t row_bytes = size_t{width} * 4;
  for (uint32_t band = 0; band < height; band += kBandRows) {
    const uint32_t band_end = std::min(height, band + kBandRows);
    uint32_t x0 = width, x1 = 0;
    for (uint32_t y = band; y < band_end; ++y) {
      const uint8_t* a = now + y * now_stride;
      const uint8_t* b = before + y * before_stride;
      if (std::memcmp(a, b, row_bytes) == 0) continue;
      // From each end, sixteen pixels at a time while they match, then one by one.
      uint32_t l = 0;
      while (l + 16 <= x0 && std::memcmp(a + size_t{l} * 4, b + size_t{l} * 4, 64) == 0) l += 16;
      while (l < x0 && std::memcmp(a + size_t{l} * 4, b + size_t{l} * 4, 4) == 0) ++l;
      uint32_t r = width;
      const uint32_t stop = std::max(l, x1);
      while (r >= stop + 16 && std::memcmp(a + size_t{r - 16} * 4, b + size_t{r - 16} * 4, 64) == 0) r -= 16;
      while (r > stop && std::memcmp(a + size_t{r - 1} * 4, b + size_t{r - 1} * 4, 4) == 0) --r;
      x0 = std::min(x0, l);
      x1 = std::max(x1, r);
    }
    if (x0 >= x1) continue;
    const PixelRect rect{x0, band, x1 - x0, band_end - band};
    // Joined to the rectangle just above when the union holds little that did not change.
    if (!out.empty() && out.back().y + out.back().height == band) {
      const PixelRect joined = join(out.back(), rect);
      if (area(joined) * 4 <= (area(out.back()) + area(rect)) * 5) {
        out.back() = joined;
        continue;
      }
    }
    out.push_back(rect);
  }
  uint64_t changed = 0;
  for (const PixelRect& r : out) changed += area(r);
  if (out.size() > kMaxRects || changed * 10 >= uint64_t{width} * height * 7) {
    PixelRect all = out.front();
    for (const PixelRect& r : out) all = join(all, r);
    out = {all};
  }
  return out;
}

}  // namespace gui
