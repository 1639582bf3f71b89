/*
 * Turns a mask's geometry into coverage from 0 to 1 per pixel and spends it on alpha, on a blurred
 * or pixelated copy, or on bringing back the colours from before the colour work. CoverageGrid
 * works out what depends on a column or a row alone, and the pixel loops combine the two. Person
 * masks read a byte plane from person_coverage instead, which apply_mask_at may keep in the
 * caller's PersonMaskCache. Planes and effect copies are built from the frame before the row loop
 * writes into it. Inside the loop they are only read, and each task writes only its own rows.
 */
#include "media/compose/masks.hpp"

#include "base/float.hpp"
#include "base/pool.hpp"
#include "media/compose/segment.hpp"
#include "media/kernels/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace media {
namespace mask_detail {

constexpr size_t kRowsPerTask = 4;

// Needs v within 0 … 1, so callers clamp first; v = 2 would give 4 · (3 − 4) = −4.
float smoothstep01(float v) { return v * v * (3.0f - 2.0f * v); }

// NaN is replaced before the clamp because std::clamp hands a NaN back unchanged.
float clamp01(float v) { return std::clamp(base::nan_to_zero(v), 0.0f, 1.0f); }

// A float stored into a byte: clamped, +0.5, truncated (halves round up); NaN gives 0.
uint8_t store_byte(float v) {
    return base::saturating_cast<uint8_t>(double(std::clamp(base::nan_to_zero(v), 0.0f, 255.0f)) + 0.5);
}

// Per-column and per-row parts of the coverage, so the pixel loop only combines them.
struct CoverageGrid {
    // Borrowed, like `person`: the mask and the plane must outlive the grid.
    const core::Mask* mask = nullptr;
    std::vector<float> xs;  // normalised X per column (ellipse) or 1 − smoothstep(tx) (rect)
    std::vector<float> ys;
    float f = 0.001f;
    const std::vector<uint8_t>* person = nullptr;
    uint32_t width = 0;

    // For a rectangle or ellipse, column i of the frame is column i + ox of the whole picture, so
    // a band computes the same edge as the full picture. Distances are measured from the mask's
    // centre in half sizes: 0 is the centre, ±1 the outline.
    CoverageGrid(const core::Mask& m, uint32_t w, uint32_t h, uint32_t ox, uint32_t oy, uint32_t full_w,
                 uint32_t full_h, const std::vector<uint8_t>* person_plane)
        : mask(&m), person(person_plane), width(w) {
        const float fw = float(full_w == 0 ? 1u : full_w);
        const float fh = float(full_h == 0 ? 1u : full_h);
        // The floor on the half sizes keeps the divisions below defined for a mask of zero or
        // negative size.
        const float hw = std::max(m.w * 0.5f, 1e-4f);
        const float hh = std::max(m.h * 0.5f, 1e-4f);
        // Width of the soft edge, as a share of the half size. Feather 0.5 gives 0.4: full
        // coverage out to 0.6 of the half size, then a fall to 0 at the outline. The floor of
        // 0.001 lets f be a divisor when feather is 0.
        f = std::max(clamp01(m.feather) * 0.8f, 0.001f);
        // A person mask leaves xs and ys empty, since at() reads the plane for it.
        if (m.shape == core::MaskShape::Person) return;
        xs.resize(w);
        ys.resize(h);
        for (uint32_t i = 0; i < w; ++i) {
            // The sum is made in 64 bits so a large offset cannot wrap, and the half moves to the
            // pixel's centre: column 0 with ox 100 in a picture 200 wide gives 100.5 / 200 =
            // 0.5025.
            const float u = (float(uint64_t(i) + ox) + 0.5f) / fw;
            xs[i] = (u - m.x) / hw;
        }
        for (uint32_t j = 0; j < h; ++j) {
            const float v = (float(uint64_t(j) + oy) + 0.5f) / fh;
            ys[j] = (v - m.y) / hh;
        }
        if (m.shape == core::MaskShape::Rect) {
            const float fx = f;
            // Scales the vertical feather by the mask's pixel aspect so the edge is equally thick
            // on both axes. In a 1920 × 1080 picture with hw = hh = 0.25 and f = 0.2, the ratio is
            // 480 / 270 and fy is about 0.356: 96 pixels each way. The clamp and the cap at 1 give
            // up that equality for very long, thin masks.
            const float fy = std::min(std::clamp((fw / fh) * hw / hh, 0.2f, 5.0f) * f, 1.0f);
            for (float& x : xs) x = 1.0f - smoothstep01(std::clamp((std::fabs(x) - (1.0f - fx)) / fx, 0.0f, 1.0f));
            for (float& y : ys) y = 1.0f - smoothstep01(std::clamp((std::fabs(y) - (1.0f - fy)) / fy, 0.0f, 1.0f));
        }
    }

    float at(uint32_t i, uint32_t j) const {
        float a = 1.0f;
        switch (mask->shape) {
        // The product rounds the soft corners: where column and row are both at 0.5, the coverage
        // is 0.25.
        case core::MaskShape::Rect: a = xs[i] * ys[j]; break;
        case core::MaskShape::Ellipse: {
            // Distance in half axes, 1 on the outline, so the feather fades inwards from there.
            const float r = std::sqrt(xs[i] * xs[i] + ys[j] * ys[j]);
            a = 1.0f - smoothstep01(std::clamp((r - (1.0f - f)) / f, 0.0f, 1.0f));
            break;
        }
        case core::MaskShape::Person: a = person ? float((*person)[size_t(j) * width + i]) / 255.0f : 1.0f; break;
        }
        // Tested before the invert, so a NaN counts as uncovered and an inverted mask then covers
        // the pixel.
        if (a != a) a = 0.0f;
        return mask->invert ? 1.0f - a : a;
    }
};

// The pixelate copy: blocks of s pixels on a grid fixed to the whole picture, each the mean of its
// pixels in the frame (per byte, remainder dropped).
RgbaFrame pixelate_blocks(const RgbaFrame& frame, uint32_t s, uint32_t ox, uint32_t oy) {
    RgbaFrame out;
    out.width = frame.width;
    out.height = frame.height;
    out.time = frame.time;
    out.data.resize(frame.data.size());
    const uint32_t w = frame.width, h = frame.height;
    // With s = 8 and ox = 20, the first block has 4 columns left and the second starts at frame
    // column 4, which is picture column 24. When ox is a multiple of s this gives s, a whole first
    // block. s must not be 0; the caller asks scaled_size for at least 2.
    const uint32_t first_col = s - ox % s;  // frame column where the second block column starts
    const uint32_t first_row = s - oy % s;
    std::vector<uint32_t> row_starts{0};
    // The counter is 64 bits wide so that adding a large s cannot wrap and loop forever.
    for (uint64_t r = first_row; r < h; r += s) row_starts.push_back(uint32_t(r));
    std::vector<uint32_t> col_starts{0};
    for (uint64_t c = first_col; c < w; c += s) col_starts.push_back(uint32_t(c));
    // One task unit is a whole row of blocks, so no two tasks write the same pixels.
    base::parallel_rows(row_starts.size(), 1, [&](size_t begin, size_t end) {
        for (size_t bi = begin; bi < end; ++bi) {
            const uint32_t r0 = row_starts[bi];
            const uint32_t r1 = bi + 1 < row_starts.size() ? row_starts[bi + 1] : h;
            for (size_t bj = 0; bj < col_starts.size(); ++bj) {
                const uint32_t c0 = col_starts[bj];
                const uint32_t c1 = bj + 1 < col_starts.size() ? col_starts[bj + 1] : w;
                uint64_t sum[4] = {0, 0, 0, 0};
                for (uint32_t r = r0; r < r1; ++r) {
                    const uint8_t* p = frame.data.data() + (size_t(r) * w + c0) * 4;
                    for (uint32_t c = c0; c < c1; ++c, p += 4)
                        for (int k = 0; k < 4; ++k) sum[k] += p[k];
                }
                const uint64_t n = std::max<uint64_t>(uint64_t(r1 - r0) * (c1 - c0), 1);
                uint8_t mean[4];
                for (int k = 0; k < 4; ++k) mean[k] = uint8_t(sum[k] / n);
                for (uint32_t r = r0; r < r1; ++r) {
                    uint8_t* q = out.data.data() + (size_t(r) * w + c0) * 4;
                    for (uint32_t c = c0; c < c1; ++c, q += 4)
                        for (int k = 0; k < 4; ++k) q[k] = mean[k];
                }
            }
        }
    });
    return out;
}

// A blur radius or block size taken from the whole picture's width, so a band gets the same
// strength as the full picture. Amount 0.5 at width 1920 gives 38.4, so 38, for share 0.04.
uint32_t scaled_size(float amount, uint32_t full_w, float share, uint32_t least) {
    const float v = clamp01(amount) * float(full_w) * share;
    return std::max(base::round_to<uint32_t>(double(v)), least);
}

}  // namespace mask_detail

bool person_cache_stale(const PersonMaskCache& cache, uint64_t width, uint64_t height,
                        std::chrono::steady_clock::time_point now) {
    if (!cache.plane || !cache.computed) return true;
    if (cache.width != width || cache.height != height) return true;
    // A plane aged exactly kPersonCacheLife is already stale.
    return now - *cache.computed >= kPersonCacheLife;
}

float mask_coverage(const core::Mask& mask, uint32_t column, uint32_t row, uint32_t ox, uint32_t oy, uint32_t full_w,
                    uint32_t full_h, const std::vector<uint8_t>* person, uint32_t frame_width) {
    // A one-pixel grid at the asked place gives the same numbers as the full pass.
    core::Mask m = mask;
    const uint64_t cx = uint64_t(column) + ox;
    const uint64_t cy = uint64_t(row) + oy;
    if (m.shape == core::MaskShape::Person) {
        // The grid needs no rows here because at() uses only the plane and its width. Column and
        // row must lie inside the plane; nothing checks them.
        mask_detail::CoverageGrid g(m, frame_width, 0, 0, 0, full_w, full_h, person);
        return g.at(column, row);
    }
    // The asked place becomes the grid's offset, and its only pixel is (0, 0). Sums beyond 32 bits
    // are held at the maximum instead of wrapping.
    mask_detail::CoverageGrid g(m, 1, 1, uint32_t(std::min<uint64_t>(cx, UINT32_MAX)),
                                uint32_t(std::min<uint64_t>(cy, UINT32_MAX)), full_w, full_h, nullptr);
    return g.at(0, 0);
}

void apply_mask_at(RgbaFrame& frame, const core::Mask& mask, uint32_t ox, uint32_t oy, uint32_t full_w, uint32_t full_h,
                   PersonMaskCache* cache, std::chrono::steady_clock::time_point now) {
    using namespace mask_detail;
    const uint32_t w = frame.width, h = frame.height;
    // A colour mask is left to apply_person_alpha, which needs the copy from before the colour
    // work.
    if (w == 0 || h == 0 || !frame.is_valid() || mask.effect == core::MaskEffect::Colour) return;
    if (full_w == 0) full_w = 1;
    if (full_h == 0) full_h = 1;

    std::optional<std::vector<uint8_t>> person;
    if (mask.shape == core::MaskShape::Person) {
        if (cache) {
            if (person_cache_stale(*cache, w, h, now)) {
                cache->plane = person_coverage(frame, mask.feather, mask.shape, float(full_w));
                cache->width = w;
                cache->height = h;
                cache->computed = now;
            }
            // Copies the plane, so the grid points at this call's own data and not into the cache.
            person = cache->plane;
        } else {
            person = person_coverage(frame, mask.feather, mask.shape, float(full_w));
        }
    }
    const CoverageGrid grid(mask, w, h, ox, oy, full_w, full_h, person ? &*person : nullptr);

    // Stays empty for a hide mask, and the pixel loop takes that as the sign to scale alpha.
    std::optional<RgbaFrame> effect;
    if (mask.effect == core::MaskEffect::Blur) {
        effect = fast_blur(frame, scaled_size(mask.amount, full_w, 0.04f, 1));
    } else if (mask.effect == core::MaskEffect::Pixelate) {
        effect = pixelate_blocks(frame, scaled_size(mask.amount, full_w, 0.06f, 2), ox, oy);
    }
    base::parallel_rows(h, kRowsPerTask, [&](size_t begin, size_t end) {
        for (size_t j = begin; j < end; ++j) {
            uint8_t* p = frame.data.data() + j * size_t(w) * 4;
            const uint8_t* e = effect ? effect->data.data() + j * size_t(w) * 4 : nullptr;
            for (uint32_t i = 0; i < w; ++i, p += 4) {
                const float a = grid.at(i, uint32_t(j));
                if (!e) {
                    p[3] = store_byte(a * float(p[3]));
                    continue;
                }
                // Uncovered pixels are skipped and keep their exact bytes. Elsewhere only the
                // three colours are mixed: effect 200 over 100 at coverage 0.25 gives 50 + 75 =
                // 125.
                if (a > 0.0f) {
                    const uint8_t* q = e + size_t(i) * 4;
                    for (int k = 0; k < 3; ++k) p[k] = store_byte(float(q[k]) * a + float(p[k]) * (1.0f - a));
                }
            }
        }
    });
}

void apply_mask(RgbaFrame& frame, const core::Mask& mask, uint32_t ox, uint32_t oy, uint32_t full_w, uint32_t full_h,
                PersonMaskCache* cache) {
    apply_mask_at(frame, mask, ox, oy, full_w, full_h, cache, std::chrono::steady_clock::now());
}

void apply_mask_plain(RgbaFrame& frame, const core::Mask& mask, uint32_t ox, uint32_t oy, uint32_t full_w,
                      uint32_t full_h) {
    apply_mask(frame, mask, ox, oy, full_w, full_h, nullptr);
}

void apply_person_alpha(RgbaFrame& frame, const RgbaFrame& unadjusted, const core::Mask& mask, uint32_t ox, uint32_t oy,
                        uint32_t full_w, uint32_t full_h) {
    using namespace mask_detail;
    const uint32_t w = frame.width, h = frame.height;
    // Equal byte length is what allows `unadjusted` to be walked below with the frame's own row
    // stride.
    if (w == 0 || h == 0 || unadjusted.data.size() != frame.data.size() || !frame.is_valid()) return;
    if (full_w == 0) full_w = 1;
    if (full_h == 0) full_h = 1;
    std::optional<std::vector<uint8_t>> person;
    if (mask.shape == core::MaskShape::Person) {
        // The person is looked for in the unadjusted picture, so the matte does not shift with the
        // colour work.
        if (unadjusted.width == w && unadjusted.height == h) {
            person = person_coverage(unadjusted, mask.feather, mask.shape, float(full_w));
        } else {
            // Same byte length, other shape: read the copy as a picture of the frame's shape.
            RgbaFrame view = unadjusted;
            view.width = w;
            view.height = h;
            person = person_coverage(view, mask.feather, mask.shape, float(full_w));
        }
    }
    const CoverageGrid grid(mask, w, h, ox, oy, full_w, full_h, person ? &*person : nullptr);
    base::parallel_rows(h, kRowsPerTask, [&](size_t begin, size_t end) {
        for (size_t j = begin; j < end; ++j) {
            uint8_t* p = frame.data.data() + j * size_t(w) * 4;
            const uint8_t* u = unadjusted.data.data() + j * size_t(w) * 4;
            for (uint32_t i = 0; i < w; ++i, p += 4, u += 4) {
                const float a = grid.at(i, uint32_t(j));
                // Full coverage keeps the adjusted colours byte for byte.
                if (!(a < 1.0f)) continue;
                for (int k = 0; k < 3; ++k) p[k] = store_byte(float(p[k]) * a + float(u[k]) * (1.0f - a));
            }
        }
    });
}

uint32_t layer_blur_radius(float share, uint32_t width, uint32_t reduction) {
    const float radius = std::round(share * float(width) * float(reduction));
    // The range is tested before the cast, since converting a float that does not fit is
    // undefined. NaN fails both tests and gives 0.
    return radius >= 4294967295.0f ? std::numeric_limits<uint32_t>::max() : radius > 0.0f ? uint32_t(radius) : 0u;
}

RgbaFrame transition_scaled(RgbaFrame frame, double scale) {
    // Written as a negated test so that a NaN scale also returns the frame unchanged.
    if (!(std::abs(scale - 1.0) > 0.001)) return frame;
    const auto side = [scale](uint32_t v) {
        const double r = std::round(double(v) * scale);
        return r >= 4294967295.0 ? std::numeric_limits<uint32_t>::max() : r >= 1.0 ? uint32_t(r) : 1u;
    };
    return frame_resize(frame, side(frame.width), side(frame.height));
}

RgbaFrame fast_blur(const RgbaFrame& frame, uint32_t radius) {
    const uint32_t w = frame.width, h = frame.height;
    if (w < 64 || h < 64 || radius < 6) return box_blur(frame, radius);
    // Each halving costs detail that a wide blur hides anyway. Radius 20 is halved twice and
    // becomes a radius of 5 on a picture a quarter as wide.
    const uint32_t halvings = radius < 16 ? 1 : 2;
    RgbaFrame small = frame;
    for (uint32_t k = 0; k < halvings; ++k) {
        // Rounds up, so an odd side keeps its last column: 65 becomes 33.
        const uint32_t nw = std::max<uint32_t>((small.width + 1) / 2, 1);
        const uint32_t nh = std::max<uint32_t>((small.height + 1) / 2, 1);
        if (nw != small.width || nh != small.height) small = frame_resample_region(small, nw, nh, 0, nw, 0, nh);
    }
    small = box_blur(small, std::max<uint32_t>(radius >> halvings, 1));
    RgbaFrame out =
        (small.width == w && small.height == h) ? std::move(small) : frame_resample_region(small, w, h, 0, w, 0, h);
    out.time = frame.time;
    return out;
}

}  // namespace media
