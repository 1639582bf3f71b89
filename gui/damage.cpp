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
    for (uint32_t band = 0; band < height; band += kBandRows) {
        const uint32_t band_end = std::min(height, band + kBandRows);
        uint32_t x0 = width, x1 = 0;
        for (uint32_t y = band; y < band_end; ++y) {
            // The band already spans the whole width: its other rows can add nothing.
            if (x0 == 0 && x1 == width) break;
            const uint8_t* a = now + y * now_stride;
            const uint8_t* b = before + y * before_stride;
            auto same = [&](uint32_t from, uint32_t to) {
                return std::memcmp(a + size_t{from} * 4, b + size_t{from} * 4, size_t{to - from} * 4) == 0;
            };
            // Only the columns outside those already known to change are compared: a new picture
            // differs in the first bytes of its first row, and the band's other rows then cost little.
            uint32_t l = x0, r = x1;
            if (x0 >= x1) {
                if (same(0, width)) continue;
                l = 0;
                while (l + 16 <= width && same(l, l + 16)) l += 16;
                while (l < width && same(l, l + 1)) ++l;
                r = width;
                while (r >= l + 16 && same(r - 16, r)) r -= 16;
                while (r > l && same(r - 1, r)) --r;
            } else {
                if (x0 > 0 && !same(0, x0)) {
                    l = 0;
                    while (l + 16 <= x0 && same(l, l + 16)) l += 16;
                    while (l < x0 && same(l, l + 1)) ++l;
                }
                if (x1 < width && !same(x1, width)) {
                    r = width;
                    while (r >= x1 + 16 && same(r - 16, r)) r -= 16;
                    while (r > x1 && same(r - 1, r)) --r;
                }
            }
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
