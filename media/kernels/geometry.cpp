// Geometric kernels: fixed-point bilinear resampler, running-sum box blur, crop, mirror, rotation
// and the camera-bubble cut-out.
#include "media/kernels/geometry.hpp"

#include "base/float.hpp"
#include "base/pool.hpp"
#include "media/layer_draw.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace media {

namespace geometry_detail {

// Resamples, blurs, crops, mirrors and rotates four-byte pixels, and cuts a frame to a bubble with
// a ring and a shadow. Most kernels first check that the buffer really holds width × height
// pixels, and give back a blank, copied or untouched frame when it doesn't. Resizing scales source
// rows horizontally into 16-bit values and then blends pairs of them, while the blur keeps running
// sums and divides through a table of reciprocals. Cropping turns fractions into a pixel rectangle
// and hands it to the region copy. The heavier loops are split into rows or column bands that
// write separate parts of the output.
BgraFrame geo_blank_frame(uint32_t width, uint32_t height, double time) {
    BgraFrame out;
    out.width = width;
    out.height = height;
    out.time = time;
    out.data.assign(out.expected_size(), 0);
    return out;
}

// A requested side of 0 becomes 1, so the divisions by the target size further down can't divide
// by zero.
uint32_t geo_capped_side(uint32_t side) { return std::clamp<uint32_t>(side, 1, kMaxPictureSide); }

// The precondition for indexing into data by width and height. A buffer longer than needed passes,
// so callers must not take data.size() as the picture's size.
bool geo_has_pixels(const BgraFrame& f) { return f.width > 0 && f.height > 0 && f.data.size() >= f.expected_size(); }

// One source row scaled horizontally: left × (256 − w) + right × w per byte, exact in 16 bits.
void geo_scale_row(const uint8_t* row, const ColumnSample* cols, size_t count, uint16_t* out) {
    for (size_t i = 0; i < count; ++i) {
        // left and right are byte offsets into the row, not pixel indexes.
        const uint8_t* l = row + cols[i].left;
        const uint8_t* r = row + cols[i].right;
        const uint32_t w = cols[i].weight;
        const uint32_t iw = 256 - w;
        // The weights add up to 256, so the largest result is 255 × 256 = 65280. For 100 and 200
        // with w = 64 it is 100 × 192 + 200 × 64 = 32000, which is 125 in units of 1/256.
        for (int b = 0; b < 4; ++b) out[i * 4 + b] = uint16_t(l[b] * iw + r[b] * w);
    }
}

// Blends two scaled rows: (top × (256 − w) + bottom × w + 32768) >> 16.
void geo_blend_rows(const uint16_t* top, const uint16_t* bottom, uint32_t w, size_t n, uint8_t* out) {
    const uint32_t iw = 256 - w;
    // Both passes scale by 256, hence the shift by 16; 32768 is half a unit and makes it round to
    // nearest. The largest input, 65280 × 256 + 32768, still shifts down to 255, so the cast loses
    // nothing.
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t((uint32_t(top[i]) * iw + uint32_t(bottom[i]) * w + 32768u) >> 16);
}

// The two source rows to blend for one output row, and the share of the bottom one in 1/256, from
// 0 to 256 inclusive.
struct GeoRowSample {
    uint32_t top = 0, bottom = 0, weight = 0;
};

// Maps the centre of output row y to a source position; height must be at least 1. For 4 rows
// shrunk to 2 the scale is 2, so y = 0 lands on 0.5 and blends rows 0 and 1 with weight 128. The
// clamp makes positions beyond the first or last row centre repeat that row.
GeoRowSample geo_row_sample(uint32_t y, float scale, uint32_t height) {
    const float t = std::clamp((float(y) + 0.5f) * scale - 0.5f, 0.0f, float(height - 1));
    const uint32_t top = uint32_t(std::floor(t));
    return {top, std::min(top + 1, height - 1), base::round_to<uint32_t>(double((t - std::floor(t)) * 256.0f))};
}

// Integer division by `count` as (sum × (⌊2^32 / count⌋ + 1)) >> 32; the factor is kept per count.
inline uint64_t geo_reciprocal_plus_one(uint64_t count) { return (uint64_t{1} << 32) / count + 1; }
// Truncates instead of rounding: a sum of 509 over 2 gives 254. The product needs 64 bits, because
// the factor alone can exceed 32.
inline uint8_t geo_divide_sum(uint32_t sum, uint64_t recip_plus_one) {
    return uint8_t((uint64_t(sum) * recip_plus_one) >> 32);
}

// One running-sum pass over `n` positions `stride` bytes apart, 4 bytes each.
void geo_blur_line(const uint8_t* in, uint8_t* out, size_t n, size_t stride, uint64_t radius,
                   const std::vector<uint64_t>& recips) {
    // n must be at least 1, and in and out must be different buffers, because the bytes leaving
    // the window are read after their positions have been written.
    std::array<uint32_t, 4> sum{};
    // Fills the sum with the window of position 0, which reaches only to the right.
    const size_t first_end = size_t(std::min<uint64_t>(n - 1, radius));
    for (size_t k = 0; k <= first_end; ++k)
        for (int b = 0; b < 4; ++b) sum[b] += in[k * stride + b];
    for (size_t k = 0; k < n; ++k) {
        const uint64_t lo = k >= radius ? k - radius : 0;
        const uint64_t hi = std::min<uint64_t>(n - 1, k + radius);
        // The window is cut off at the ends and the divisor shrinks with it, so edges don't
        // darken. With n = 5 and radius 2, position 0 averages 3 values and position 2 averages
        // all 5.
        const uint64_t rp = recips[size_t(hi - lo + 1)];
        for (int b = 0; b < 4; ++b) out[k * stride + b] = geo_divide_sum(sum[b], rp);
        // Moves the window on for k + 1: the entering value is added and the leaving one
        // subtracted, each only if it exists. The cost per position therefore doesn't depend on
        // the radius.
        if (k + radius + 1 < n)
            for (int b = 0; b < 4; ++b) sum[b] += in[(k + radius + 1) * stride + b];
        if (k >= radius)
            for (int b = 0; b < 4; ++b) sum[b] -= in[(k - radius) * stride + b];
    }
}

// The vertical pass for a band of columns at once, so rows are read in order.
void geo_blur_columns(const uint8_t* in, uint8_t* out, size_t width, size_t height, size_t col_begin, size_t col_end,
                      uint64_t radius, const std::vector<uint64_t>& recips) {
    const size_t stride = width * 4;
    const size_t b0 = col_begin * 4, nb = (col_end - col_begin) * 4;
    // One sum per byte column of this band. Bands share nothing they write, since each touches
    // only its own columns of out.
    std::vector<uint32_t> sum(nb, 0);
    const size_t first_end = size_t(std::min<uint64_t>(height - 1, radius));
    for (size_t k = 0; k <= first_end; ++k) {
        const uint8_t* row = in + k * stride + b0;
        for (size_t i = 0; i < nb; ++i) sum[i] += row[i];
    }
    for (size_t k = 0; k < height; ++k) {
        const uint64_t lo = k >= radius ? k - radius : 0;
        const uint64_t hi = std::min<uint64_t>(height - 1, k + radius);
        const uint64_t rp = recips[size_t(hi - lo + 1)];
        uint8_t* o = out + k * stride + b0;
        for (size_t i = 0; i < nb; ++i) o[i] = geo_divide_sum(sum[i], rp);
        if (k + radius + 1 < height) {
            const uint8_t* row = in + (k + radius + 1) * stride + b0;
            for (size_t i = 0; i < nb; ++i) sum[i] += row[i];
        }
        if (k >= radius) {
            const uint8_t* row = in + (k - radius) * stride + b0;
            for (size_t i = 0; i < nb; ++i) sum[i] -= row[i];
        }
    }
}

// Signed distance to the bubble's outline (circle or rounded square of half side r).
double geo_bubble_distance(bool circle, double dx, double dy, double r) {
    // Negative inside, 0 on the outline and positive outside, in pixels.
    if (circle) return std::hypot(dx, dy) - r;
    // The corner radius. For r = 100 it is 48 and the straight parts end 52 from the centre: the
    // point (100, 0) gives u = 48, v = -52 and distance 0, and the centre gives -100.
    const double c = 0.48 * r;
    const double u = std::abs(dx) - (r - c);
    const double v = std::abs(dy) - (r - c);
    // The first term measures past the corner centres, the second applies only when the point is
    // inside on both axes; without it everything in the inner square would have the same distance.
    return std::hypot(std::max(u, 0.0), std::max(v, 0.0)) + std::min(std::max(u, v), 0.0) - c;
}

}  // namespace geometry_detail

using namespace geometry_detail;

// Computes only the given columns and rows of the full target picture. The scale comes from the
// whole target size, not from the region, so adjoining regions sample the source just as one full
// resize would.
BgraFrame frame_resample_region(const BgraFrame& source, uint32_t target_width, uint32_t target_height,
                                uint32_t first_column, uint32_t end_column, uint32_t first_row, uint32_t end_row) {
    const uint32_t tw = geo_capped_side(target_width);
    const uint32_t th = geo_capped_side(target_height);
    // The bounds are held to the target, and a reversed or outside range becomes an empty frame
    // rather than a wrapped-around size.
    const uint32_t ec = std::min(end_column, tw), fc = std::min(first_column, tw);
    const uint32_t er = std::min(end_row, th), fr = std::min(first_row, th);
    const uint32_t out_w = ec > fc ? ec - fc : 0;
    const uint32_t out_h = er > fr ? er - fr : 0;
    BgraFrame out = geo_blank_frame(out_w, out_h, source.time);
    if (out_w == 0 || out_h == 0 || !geo_has_pixels(source)) return out;

    const float sx = float(source.width) / float(tw);
    const float sy = float(source.height) / float(th);
    const std::vector<ColumnSample> cols = resample_columns(fc, ec, sx, source.width);
    const size_t src_stride = size_t(source.width) * 4;
    const size_t n = size_t(out_w) * 4;
    const uint8_t* src = source.data.data();
    uint8_t* dst = out.data.data();

    base::parallel_rows(out_h, 8, [&](size_t begin, size_t end) {
        // Two-slot cache of horizontally scaled source rows, emptied for each group.
        std::vector<uint16_t> slots[2] = {std::vector<uint16_t>(n), std::vector<uint16_t>(n)};
        int64_t held[2] = {-1, -1};
        // Returns the scaled form of a source row, computing it only if neither slot holds it.
        // other names the second row of the pair, whose slot must not be overwritten while its
        // pointer is in use. Going from rows 3 and 4 to rows 4 and 5, row 4 is reused and row 5
        // replaces row 3.
        auto row_in = [&](uint32_t row, uint32_t other) -> const uint16_t* {
            for (int s = 0; s < 2; ++s)
                if (held[s] == int64_t(row)) return slots[s].data();
            int s = 0;
            if (held[0] == int64_t(other)) s = 1;
            geo_scale_row(src + size_t(row) * src_stride, cols.data(), cols.size(), slots[s].data());
            held[s] = row;
            return slots[s].data();
        };
        for (size_t i = begin; i < end; ++i) {
            const GeoRowSample rs = geo_row_sample(fr + uint32_t(i), sy, source.height);
            const uint16_t* top = row_in(rs.top, rs.bottom);
            const uint16_t* bottom = row_in(rs.bottom, rs.top);
            geo_blend_rows(top, bottom, rs.weight, n, dst + i * n);
        }
    });
    return out;
}

BgraFrame frame_resize(const BgraFrame& source, uint32_t width, uint32_t height) {
    const uint32_t w = geo_capped_side(width), h = geo_capped_side(height);
    // An unchanged size returns a plain copy, without checking the buffer or passing through the
    // resampler.
    if (w == source.width && h == source.height) return source;
    return frame_resample_region(source, w, h, 0, w, 0, h);
}

BgraFrame box_blur(const BgraFrame& source, uint32_t radius) {
    if (radius == 0 || !geo_has_pixels(source)) return source;
    BgraFrame work = source;
    // Drops surplus bytes so that work and tmp have exactly the same layout.
    work.data.resize(work.expected_size());
    const size_t w = source.width, h = source.height;
    // Indexed by window length, which can't exceed the longer side; entry 0 is never used, since a
    // window holds at least its own position.
    std::vector<uint64_t> recips(std::max(w, h) + 1, 0);
    for (size_t c = 1; c < recips.size(); ++c) recips[c] = geo_reciprocal_plus_one(c);
    Bytes tmp(work.data.size());
    const size_t stride = w * 4;
    // Each round goes from work to tmp by rows and back to work by columns, so the result always
    // ends in work. The second round turns the flat box weighting into a smoother, tent-like one.
    for (int round = 0; round < 2; ++round) {
        base::parallel_rows(h, 1, [&](size_t begin, size_t end) {
            for (size_t y = begin; y < end; ++y)
                geo_blur_line(work.data.data() + y * stride, tmp.data() + y * stride, w, 4, radius, recips);
        });
        // Columns are independent too; bands of 64 keep rows streaming through the cache.
        base::parallel_chunks(w, 64, [&](size_t begin, size_t end) {
            geo_blur_columns(tmp.data(), work.data.data(), w, h, begin, end, radius, recips);
        });
    }
    return work;
}

PixelRect crop_rect(uint32_t width, uint32_t height, const core::Crop& crop) {
    // NaN fails these comparisons, so a NaN edge doesn't take this shortcut and is dealt with in
    // axis.
    if (crop.left <= 0 && crop.top <= 0 && crop.right <= 0 && crop.bottom <= 0) return {0, 0, width, height};
    auto axis = [](uint32_t size, double lead, double trail, uint32_t& pos, uint32_t& len) {
        // The start is held to 98 % of the side and then to its last pixel, so at least one pixel
        // remains to its right. A NaN start counts as 0.
        const double lead_c = std::min(0.98, std::max(0.0, base::nan_to_zero(lead)));
        pos = std::min(base::saturating_cast<uint32_t>(std::floor(lead_c * size)), size > 0 ? size - 1 : 0u);
        // Works from the raw fractions. For 1000 pixels, 0.1 and 0.25 give start 100 and length
        // 650; 0.5 and 0.6 overlap, so the kept share is raised to 0.02, giving start 500 and
        // length 20.
        const double kept_raw = 1.0 - lead - trail;
        const double kept = kept_raw != kept_raw ? 0.02 : std::min(1.0, std::max(0.02, kept_raw));
        len = base::round_to<uint32_t>(kept * size);
        // The length is at least 1, even for an axis of size 0; otherwise it is cut to end within
        // the side.
        if (len == 0) len = 1;
        else len = std::min(len, size - pos);
    };
    PixelRect r;
    axis(width, crop.left, crop.right, r.x, r.width);
    axis(height, crop.top, crop.bottom, r.y, r.height);
    return r;
}

BgraFrame copy_frame_region(const BgraFrame& source, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    const uint32_t w = std::min(width, kMaxPictureSide), h = std::min(height, kMaxPictureSide);
    // The order matters: x and y are tested before they are subtracted, and comparing with width -
    // x avoids the wrap that x + w could have in 32 bits.
    if (geo_has_pixels(source) && w > 0 && h > 0 && x < source.width && y < source.height && w <= source.width - x &&
        h <= source.height - y) {
        // Inside the source: rows copied in blocks over bytes left unset.
        BgraFrame out;
        out.width = w;
        out.height = h;
        out.time = source.time;
        out.data.resize(out.expected_size());
        const size_t row = size_t(w) * 4;
        // Full-width rows lie back to back in both buffers, so one copy covers them all.
        if (x == 0 && w == source.width) {
            std::memcpy(out.data.data(), source.data.data() + size_t(y) * row, row * h);
        } else {
            for (size_t r = 0; r < h; ++r)
                std::memcpy(out.data.data() + r * row, source.data.data() + ((y + r) * size_t(source.width) + x) * 4,
                            row);
        }
        return out;
    }
    // Reached when the region sticks out of the source or there is nothing to read. The requested
    // size is kept and the part without source pixels stays transparent.
    BgraFrame out = geo_blank_frame(w, h, source.time);
    if (!geo_has_pixels(source) || x >= source.width || y >= source.height) return out;
    const size_t copy_w = std::min<size_t>(out.width, source.width - x);
    const size_t copy_h = std::min<size_t>(out.height, source.height - y);
    for (size_t r = 0; r < copy_h; ++r)
        std::memcpy(out.data.data() + r * out.width * 4, source.data.data() + ((y + r) * size_t(source.width) + x) * 4,
                    copy_w * 4);
    return out;
}

BgraFrame copy_frame_region(const BgraFrame& source, const PixelRect& rect) {
    return copy_frame_region(source, rect.x, rect.y, rect.width, rect.height);
}

// NaN counts as a cut here, matching crop_rect, which doesn't treat it as a whole-frame crop
// either. Negative edges cut nothing.
bool crop_cuts(const core::Crop& crop) {
    auto cuts = [](double v) { return v > 0 || v != v; };
    return cuts(crop.left) || cuts(crop.top) || cuts(crop.right) || cuts(crop.bottom);
}

BgraFrame crop_frame(const BgraFrame& source, const core::Crop& crop) {
    if (!crop_cuts(crop)) return source;
    return copy_frame_region(source, crop_rect(source.width, source.height, crop));
}

// Hands the buffer on without a copy when nothing is cut; a real cut still builds a new frame.
BgraFrame crop_frame(BgraFrame&& source, const core::Crop& crop) {
    if (!crop_cuts(crop)) return std::move(source);
    return copy_frame_region(source, crop_rect(source.width, source.height, crop));
}

void mirror_frame(BgraFrame& frame) {
    if (!geo_has_pixels(frame)) return;
    const size_t w = frame.width;
    for (size_t y = 0; y < frame.height; ++y) {
        // Reversing whole 32-bit units moves pixels while keeping the four bytes of each in order.
        uint32_t* row = reinterpret_cast<uint32_t*>(frame.data.data() + y * w * 4);
        std::reverse(row, row + w);
    }
}

namespace {

// The turned picture, or none when the frame stays as it is.
std::optional<BgraFrame> turned_frame(const BgraFrame& source, double degrees) {
    if (source.width == 0 || source.height == 0 || !std::isfinite(degrees) ||
        source.data.size() < source.expected_size())
        return std::nullopt;
    // fmod keeps the sign of its input, so -90 first stays -90 and then becomes 270. Turns of less
    // than 0.01 degrees above a full circle count as none.
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    if (a < 0.01) return std::nullopt;
    const double r = a * 0.017453292519943295;
    const double c = std::cos(r), s = std::sin(r);
    const double w = source.width, h = source.height;
    // Rounding to six decimals before ceil removes floating-point residue. At 90 degrees the
    // cosine isn't exactly 0, and a side of 1080 could otherwise come out as 1081.
    auto side = [](double v) {
        const double rounded = base::round_half_away(v * 1e6) / 1e6;
        return std::max<uint64_t>(1, base::saturating_cast<uint64_t>(std::ceil(rounded)));
    };
    // The size of the upright box around the turned picture: 100 × 50 at 90 degrees becomes 50 ×
    // 100.
    const uint64_t nw = side(w * std::abs(c) + h * std::abs(s));
    const uint64_t nh = side(w * std::abs(s) + h * std::abs(c));
    // A result above 512 MiB or beyond the side limit is not produced; the caller then returns the
    // picture unturned.
    if (nw * nh * 4 > 0x20000000ull || nw > kMaxPictureSide || nh > kMaxPictureSide) return std::nullopt;
    BgraFrame out = geo_blank_frame(uint32_t(nw), uint32_t(nh), source.time);
    const int64_t sw = source.width, sh = source.height;
    const uint8_t* src = source.data.data();
    static constexpr std::array<uint8_t, 4> kClear{0, 0, 0, 0};
    // Neighbours outside the source read as transparent, which gives the turned edges a soft blend
    // instead of a bounds error.
    auto pixel = [&](int64_t x, int64_t y) -> const uint8_t* {
        if (x < 0 || y < 0 || x >= sw || y >= sh) return kClear.data();
        return src + (size_t(y) * size_t(sw) + size_t(x)) * 4;
    };
    const double half_w = double(nw) / 2, half_h = double(nh) / 2;
    // Rows are independent and computed the same way on any thread.
    base::parallel_rows(nh, 8, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            uint8_t* row = out.data.data() + i * nw * 4;
            const double dy = double(i) + 0.5 - half_h;
            for (size_t n = 0; n < nw; ++n) {
                const double dx = double(n) + 0.5 - half_w;
                // Goes backwards from an output pixel centre to a source position, so no output
                // pixel is missed. For 100 × 50 at 90 degrees, output (0, 0) has dx = -24.5 and dy
                // = -49.5 and lands on source (0, 49), the bottom left corner: a clockwise turn.
                const double px = c * dx + s * dy + w / 2 - 0.5;
                const double py = c * dy - s * dx + h / 2 - 0.5;
                const double fx0 = std::floor(px), fy0 = std::floor(py);
                // -1 is still allowed because the right or lower neighbour is then index 0.
                // Skipped pixels keep the zeros of the blank frame.
                if (fx0 < -1 || fy0 < -1 || fx0 >= w || fy0 >= h) continue;
                const int64_t x0 = int64_t(fx0), y0 = int64_t(fy0);
                const double fx = px - fx0, fy = py - fy0;
                const uint8_t* p00 = pixel(x0, y0);
                const uint8_t* p10 = pixel(x0 + 1, y0);
                const uint8_t* p01 = pixel(x0, y0 + 1);
                const uint8_t* p11 = pixel(x0 + 1, y0 + 1);
                for (int b = 0; b < 4; ++b) {
                    const double v =
                        (p10[b] * fx + p00[b] * (1 - fx)) * (1 - fy) + (p11[b] * fx + p01[b] * (1 - fx)) * fy;
                    row[n * 4 + b] = uint8_t(std::clamp(base::round_half_away(v), 0.0, 255.0));
                }
            }
        }
    });
    return out;
}

}  // namespace

BgraFrame layer_rotate(const BgraFrame& source, double degrees) {
    if (std::optional<BgraFrame> turned = turned_frame(source, degrees)) return std::move(*turned);
    return source;
}

// Differs from the overload above only when nothing is turned: the source buffer is then moved out
// instead of copied.
BgraFrame layer_rotate(BgraFrame&& source, double degrees) {
    if (std::optional<BgraFrame> turned = turned_frame(source, degrees)) return std::move(*turned);
    return std::move(source);
}

// The offsets place the frame's top left pixel inside the box, and the shape is centred on the
// box. A frame covering only part of the box therefore gets its matching part of the bubble.
void apply_bubble_shape(BgraFrame& frame, int32_t offset_x, int32_t offset_y, uint32_t box_width, uint32_t box_height,
                        const core::Bubble& bubble) {
    if (bubble.shape == core::Bubble::Shape::Off || !geo_has_pixels(frame)) return;
    const bool circle = bubble.shape == core::Bubble::Shape::Circle;
    // All measures follow the shorter box side. For 200 pixels the radius is 86, the ring 2.752,
    // the shadow's softness q 9 and its drop 4; the ring never gets thinner than 1.5 pixels.
    const double m = std::max<double>(std::min(box_width, box_height), 1.0);
    const double radius = 0.86 * m * 0.5;
    const double ring = std::max(0.01376 * m, 1.5);
    const double q = 0.045 * m;
    const double drop = 0.02 * m;
    const double cx = double(box_width) / 2, cy = double(box_height) / 2;
    const size_t w = frame.width;
    base::parallel_rows(frame.height, 1, [&](size_t begin, size_t end) {
        for (size_t y = begin; y < end; ++y) {
            uint8_t* row = frame.data.data() + y * w * 4;
            const double dy = double(y) + offset_y + 0.5 - cy;
            for (size_t x = 0; x < w; ++x) {
                uint8_t* p = row + x * 4;
                const double dx = double(x) + offset_x + 0.5 - cx;
                const double d = geo_bubble_distance(circle, dx, dy, radius);
                // Distance to the same outline moved down by drop, used for the shadow only.
                const double e = geo_bubble_distance(circle, dx, dy - drop, radius);
                // Picture coverage with a one-pixel soft edge, 0.5 exactly on the outline,
                // multiplied by the pixel's own alpha.
                const double v = std::clamp(0.5 - d, 0.0, 1.0) * p[3] / 255.0;
                // Runs from 0 at e = -0.3q to 1 at e = q, so with q = 9 the shadow fades between
                // -2.7 and 9 pixels from its outline. The smoothstep on the next line starts it at
                // half opacity.
                const double sw = std::clamp((e + 0.3 * q) / (1.3 * q), 0.0, 1.0);
                const double shadow = (1 - sw * sw * (3 - 2 * sw)) * 0.5;
                const double alpha = (1 - v) * shadow + v;
                // Beyond both picture and shadow the pixel is cleared, which also keeps a zero
                // alpha out of the division below.
                if (!(alpha > 0)) {
                    std::memset(p, 0, 4);
                    continue;
                }
                // 1 well inside the ring and 0 within the ring's width of the outline, where white
                // replaces the picture.
                const double k = std::clamp(0.5 - (ring + d), 0.0, 1.0);
                // The shadow is black and so adds nothing to the colour sum. Dividing by alpha
                // stores the colour unmultiplied: v = 0.5 on the white ring with alpha 0.7 gives
                // 127.5 / 0.7, rounded to 182.
                for (int b = 0; b < 3; ++b)
                    p[b] =
                        uint8_t(std::clamp(base::round_half_away(v * (k * p[b] + (1 - k) * 255) / alpha), 0.0, 255.0));
                p[3] = uint8_t(std::clamp(base::round_half_away(alpha * 255), 0.0, 255.0));
            }
        }
    });
}

}  // namespace media
