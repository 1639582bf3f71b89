// Monotone cubic curves, their byte tables and the shared table-mapping kernel.
#include "media/kernels/curves.hpp"

#include "base/float.hpp"
#include "base/pool.hpp"
#include "media/color_tables.hpp"
#include "media/kernels/simd_pixels.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace media {

namespace curves_detail {

// Turns lists of curve points into 256-entry tables and maps frame bytes through them, and derives
// such lists by comparing the histograms of two frames. crv_prepare sorts the points and settles
// the slopes, crv_value evaluates the result, and curve_table samples it once per byte level.
// apply_curves folds the master table into the three channel tables, so the frame needs one pass
// through apply_channel_tables, which takes either a vector path or the plain loop.
bool crv_list_is_identity(std::span<const core::CurvePoint> points) {
    for (const core::CurvePoint& p : points)
        if (!(std::abs(p[0] - p[1]) < 0.001f)) return false;
    return true;
}

ChannelTable crv_identity_table() {
    ChannelTable t{};
    for (int i = 0; i < 256; ++i) t[size_t(i)] = uint8_t(i);
    return t;
}

void crv_map_pixels(uint8_t* p, size_t pixels, const ChannelTable& b, const ChannelTable& g, const ChannelTable& r) {
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        p[0] = b[p[0]];
        p[1] = g[p[1]];
        p[2] = r[p[2]];
    }
}

}  // namespace curves_detail

using namespace curves_detail;

namespace curves_detail {

// The points of a curve sorted with the ends added, and the slopes at them: worked out once per
// curve so a table of 256 levels does not redo them per level.
struct CrvPrepared {
    // (x, y) points in rising x, with near-duplicates in x removed.
    std::vector<std::pair<float, float>> kept;
    // Slope dy/dx at each kept point, index for index; left empty when fewer than two points are
    // kept.
    std::vector<float> m;
};

CrvPrepared crv_prepare(std::span<const core::CurvePoint> points) {
    std::vector<std::pair<float, float>> pts;
    pts.reserve(points.size() + 2);
    for (const core::CurvePoint& p : points) pts.emplace_back(p[0], p[1]);
    // A point at x up to 0.001 already serves as the start, so a list that begins with (0, 0.1)
    // keeps its raised black level instead of gaining a second point at 0.
    if (std::none_of(pts.begin(), pts.end(), [](const auto& p) { return p.first <= 0.001f; }))
        pts.emplace_back(0.0f, 0.0f);
    if (std::none_of(pts.begin(), pts.end(), [](const auto& p) { return p.first >= 0.999f; }))
        pts.emplace_back(1.0f, 1.0f);
    // The total order gives even NaN a fixed place, which a plain < would not. Stability matters
    // for equal x: of (0.5, 0.2) and (0.5, 0.8) the one listed first comes first and is the one
    // kept below.
    std::stable_sort(pts.begin(), pts.end(),
                     [](const auto& a, const auto& b) { return base::ieee_total_less(a.first, b.first); });
    CrvPrepared c;
    std::vector<std::pair<float, float>>& kept = c.kept;
    for (const auto& p : pts)
        if (kept.empty() || !(std::abs(p.first - kept.back().first) < 0.0001f)) kept.push_back(p);
    if (kept.size() < 2) return c;
    const std::vector<float> s = curve_secant_slopes(kept);
    const size_t n = kept.size();
    std::vector<float>& m = c.m;
    m.resize(n);
    m[0] = s[0];
    m[n - 1] = s[n - 2];
    // A peak, a dip or a flat neighbour gets slope 0 so the curve can't overshoot there; otherwise
    // the two secants are averaged, for example 2 and 0.5 give 1.25.
    for (size_t k = 1; k + 1 < n; ++k) m[k] = s[k - 1] * s[k] <= 0.0f ? 0.0f : (s[k - 1] + s[k]) / 2.0f;
    for (size_t k = 0; k + 1 < n; ++k) {
        // A level segment needs both end slopes at 0 to stay level, and skipping it also avoids
        // dividing by a secant near 0.
        if (std::abs(s[k]) < 0.000001f) {
            m[k] = m[k + 1] = 0.0f;
            continue;
        }
        const float a = m[k] / s[k], b = m[k + 1] / s[k];
        const float q = a * a + b * b;
        // Keeps the slope ratios within a circle of radius 3, which is enough for the segment to
        // stay monotone. With a = 4 and b = 1, q is 17 and tau about 0.73, so both slopes shrink
        // by that factor. Slopes only ever shrink here, so a limit already met by the segment to
        // the left still holds.
        if (q > 9.0f) {
            const float tau = 3.0f / std::sqrt(q);
            m[k] = tau * a * s[k];
            m[k + 1] = tau * b * s[k];
        }
    }
    return c;
}

float crv_value(const CrvPrepared& c, float x) {
    const std::vector<std::pair<float, float>>& kept = c.kept;
    if (kept.size() < 2) return x;
    x = std::clamp(x, kept.front().first, kept.back().first);
    const size_t n = kept.size();
    // The last segment is the fallback when no comparison below succeeds, as with a NaN x.
    size_t k = n - 2;
    for (size_t j = 0; j + 1 < n; ++j)
        if (kept[j + 1].first >= x) {
            k = j;
            break;
        }
    const float x0 = kept[k].first, y0 = kept[k].second, x1 = kept[k + 1].first, y1 = kept[k + 1].second;
    const float h = std::max(x1 - x0, 0.000001f);
    const float t = (x - x0) / h;
    const float t2 = t * t, t3 = t2 * t;
    // Cubic Hermite form: t = 0 gives y0 and t = 1 gives y1. The slopes are per unit of x, so h
    // converts them to per unit of t.
    const float v = (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * c.m[k] + (-2 * t3 + 3 * t2) * y1 +
                    (t3 - t2) * h * c.m[k + 1];
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace curves_detail

float curve_value_at(std::span<const core::CurvePoint> points, float x) { return crv_value(crv_prepare(points), x); }

ChannelTable curve_table(std::span<const core::CurvePoint> points) {
    if (crv_list_is_identity(points)) return crv_identity_table();
    const CrvPrepared curve = crv_prepare(points);
    ChannelTable t{};
    for (int i = 0; i < 256; ++i) {
        // Adding 0.5 before the cast rounds half up: a value of 0.5 becomes 127.5, then 128. At
        // the top, 255.5 is held to 255.
        const float v = crv_value(curve, float(i) / 255.0f) * 255.0f + 0.5f;
        t[size_t(i)] = base::saturating_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
    }
    return t;
}

void apply_curves(const core::Curves& curves, BgraFrame& frame) {
    if (curves.is_identity()) return;
    const ChannelTable master = curve_table(curves.master);
    auto combined = [&](const std::vector<core::CurvePoint>& list) {
        const ChannelTable c = curve_table(list);
        ChannelTable k{};
        // The channel's output byte indexes the master table, so the order is channel first. If
        // red maps 100 to 120 and master maps 120 to 130, the combined entry 100 is 130.
        for (size_t i = 0; i < 256; ++i) k[i] = master[c[i]];
        return k;
    };
    const ChannelTable red = combined(curves.red);
    const ChannelTable green = combined(curves.green);
    const ChannelTable blue = combined(curves.blue);
    apply_channel_tables(frame, blue, green, red);
}

void apply_channel_tables(BgraFrame& frame, const ChannelTable& blue, const ChannelTable& green,
                          const ChannelTable& red) {
    const SimdPath path = simd_path();
    if (path == SimdPath::Scalar) {
        apply_channel_tables_reference(frame, blue, green, red);
        return;
    }
    // The smaller of the two sizes bounds the work, so a short buffer is never overrun and a
    // trailing partial pixel is left alone.
    const size_t pixels = std::min(frame.data.size(), frame.expected_size()) / 4;
    const kpx::WideTables wide = kpx::wide_tables(blue, green, red);
    uint8_t* data = frame.data.data();
    // 16 Ki pixels per chunk: big enough that handing out chunks costs little next to the work.
    base::parallel_chunks(pixels, 16384, [&](size_t begin, size_t end) {
        uint8_t* p = data + begin * 4;
        // The vector routine reports how many pixels it finished; the plain loop maps the rest of
        // the chunk.
        const size_t done = kpx::channel_tables_run(path, p, end - begin, wide);
        crv_map_pixels(p + done * 4, end - begin - done, blue, green, red);
    });
}

void apply_channel_tables_reference(BgraFrame& frame, const ChannelTable& blue, const ChannelTable& green,
                                    const ChannelTable& red) {
    crv_map_pixels(frame.data.data(), std::min(frame.data.size(), frame.expected_size()) / 4, blue, green, red);
}

PercentileSet channel_percentiles(const BgraFrame& frame, std::array<float, 3> fractions) {
    struct Counts {
        std::array<std::array<uint32_t, 256>, 3> hist{};
        uint64_t n = 0;
    };
    const size_t pixels = std::min(frame.data.size(), frame.expected_size()) / 4;
    const uint8_t* data = frame.data.data();
    const std::vector<Counts> parts =
        base::parallel_chunk_results<Counts>(pixels, 65536, [&](size_t begin, size_t end) {
            // Each chunk fills its own counts, so no counter is shared between threads; the sums
            // are merged afterwards in 64 bits.
            Counts c;
            for (size_t i = begin; i < end; ++i) {
                const uint8_t* p = data + i * 4;
                if (p[3] == 0) continue;
                ++c.hist[0][p[0]];
                ++c.hist[1][p[1]];
                ++c.hist[2][p[2]];
                ++c.n;
            }
            return c;
        });
    std::array<std::array<uint64_t, 256>, 3> hist{};
    uint64_t n = 0;
    for (const Counts& c : parts) {
        n += c.n;
        for (size_t ch = 0; ch < 3; ++ch)
            for (size_t v = 0; v < 256; ++v) hist[ch][v] += c.hist[ch][v];
    }
    PercentileSet out{};
    for (size_t ch = 0; ch < 3; ++ch)
        for (size_t f = 0; f < 3; ++f) {
            // The result is the first level whose running count exceeds this threshold. With 1000
            // counted pixels and a fraction of 0.05 it is 50, so the level holding the 51st
            // darkest value is taken.
            const uint32_t c = base::saturating_cast<uint32_t>(float(n) * fractions[f]);
            float r = 1.0f;
            uint64_t cum = 0;
            for (size_t v = 0; v < 256; ++v) {
                cum += hist[ch][v];
                if (cum > c) {
                    r = float(v) / 255.0f;
                    break;
                }
            }
            out[ch][f] = r;
        }
    return out;
}

core::Curves match_curves(const BgraFrame& frame, const BgraFrame& reference) {
    constexpr std::array<float, 3> kFractions{0.05f, 0.5f, 0.95f};
    const PercentileSet p = channel_percentiles(frame, kFractions);
    const PercentileSet q = channel_percentiles(reference, kFractions);
    // x comes from the frame and y from the reference. A point must lie more than 0.02 to the
    // right of the last one kept, which avoids near-vertical steps: levels 0.30, 0.31 and 0.60
    // leave only the first and third.
    auto points = [&](size_t ch) {
        std::vector<core::CurvePoint> list;
        for (size_t j = 0; j < 3; ++j)
            if (list.empty() || p[ch][j] > list.back()[0] + 0.02f) list.push_back({p[ch][j], q[ch][j]});
        return list;
    };
    core::Curves out;
    out.red = points(2);
    out.green = points(1);
    out.blue = points(0);
    return out;
}

}  // namespace media
