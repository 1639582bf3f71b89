/*
 * Paints a cursor overlay into a frame's pixels in place. Positions come as fractions of the
 * uncropped source and are first mapped through the crop to pixels of this frame, which may be one
 * piece of a larger picture. Sizes are fractions of the uncropped picture's width, so a crop
 * enlarges the cursor with the content. The layers go down in a fixed order, spotlight, highlight,
 * ripples, arrow, and each blends over what the earlier ones left.
 */
#include "media/compose/cursor_draw.hpp"

#include "base/float.hpp"
#include "base/pool.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace media {
namespace cursor_detail {

// Expects v within 0 … 1, so callers clamp first; 0.25 gives 0.0625 · 2.5 = 0.156, and 0.5 stays
// 0.5.
double smoothstep(double v) { return v * v * (3.0 - 2.0 * v); }
// NaN is caught separately because std::clamp would pass it through.
double clamp01(double v) { return v != v ? 0.0 : std::clamp(v, 0.0, 1.0); }

uint8_t round_byte(double v) { return base::round_to<uint8_t>(v != v ? 0.0 : std::clamp(v, 0.0, 255.0)); }

// The colour is given in the order of the bytes in memory, and w must lie in 0 … 1, which callers
// ensure with std::min. The fourth byte is left alone.
void mix_toward(uint8_t* p, std::array<double, 3> colour, double w) {
    for (int k = 0; k < 3; ++k) p[k] = round_byte(double(p[k]) * (1.0 - w) + colour[size_t(k)] * w);
}

void darken(uint8_t* p, double k) {
    for (int c = 0; c < 3; ++c) p[c] = round_byte(double(p[c]) * (1.0 - k));
}

// The pixel range [lo, hi) of a box from a to b, clamped to 0 … size; empty for non-finite ends.
struct Span {
    uint32_t lo = 0, hi = 0;
};
Span box_span(double a, double b, uint32_t size) {
    if (!std::isfinite(a) || !std::isfinite(b)) return {};
    // Clamping comes before the cast, since converting a double outside the uint32_t range is
    // undefined. From -3.2 to 4.1 with size 10 gives [0, 5); a reversed box comes out empty
    // through the max below.
    const double lo = std::clamp(std::floor(a), 0.0, double(size));
    const double hi = std::clamp(std::ceil(b), 0.0, double(size));
    return {uint32_t(lo), uint32_t(std::max(lo, hi))};
}

// Calls the body with each pixel's bytes and its centre, in frame pixels. The box only limits the
// work: the body decides the exact shape, so the box must be large enough to hold its soft edge.
template <class F>
void for_box(RgbaFrame& frame, double cx, double cy, double half_x0, double half_y0, double half_x1, double half_y1,
             F&& body) {
    const Span xs = box_span(cx - half_x0, cx + half_x1, frame.width);
    const Span ys = box_span(cy - half_y0, cy + half_y1, frame.height);
    for (uint32_t j = ys.lo; j < ys.hi; ++j) {
        uint8_t* row = frame.data.data() + size_t(j) * frame.width * 4;
        for (uint32_t i = xs.lo; i < xs.hi; ++i) body(row + size_t(i) * 4, double(i) + 0.5, double(j) + 0.5);
    }
}

// The arrow outline in units: x right, y down from the tip.
constexpr std::array<std::array<double, 2>, 7> kArrow{
    {{0.0, 0.0}, {0.0, 16.2}, {3.5, 12.9}, {6.3, 19.0}, {9.1, 17.8}, {6.4, 11.7}, {11.5, 11.5}}};

// Signed distance (in units) from (x, y) to the arrow's edges, negative inside (even-odd rule).
double arrow_distance(double x, double y) {
    double best = INFINITY;
    bool inside = false;
    for (size_t a = 0; a < kArrow.size(); ++a) {
        const auto& p = kArrow[a];
        const auto& q = kArrow[(a + 1) % kArrow.size()];
        const double ex = q[0] - p[0], ey = q[1] - p[1];
        const double len2 = ex * ex + ey * ey;
        // The projection is held to the edge's two ends, so the distance is to the segment and not
        // to the endless line through it.
        const double t = len2 > 0.0 ? std::clamp(((x - p[0]) * ex + (y - p[1]) * ey) / len2, 0.0, 1.0) : 0.0;
        const double dx = x - (p[0] + t * ex), dy = y - (p[1] + t * ey);
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
        // Counts the edges crossed by a ray going right from the point. The uneven comparison
        // counts a corner shared by two edges consistently and rules out horizontal edges, so the
        // division never sees a zero height.
        if ((p[1] > y) != (q[1] > y) && x < (q[0] - p[0]) * (y - p[1]) / (q[1] - p[1]) + p[0]) inside = !inside;
    }
    return inside ? -best : best;
}

}  // namespace cursor_detail

void draw_cursor(RgbaFrame& frame, uint32_t ox, uint32_t oy, uint32_t picture_w, uint32_t picture_h,
                 const core::Crop& crop, const core::CursorFx& fx, const core::CursorOverlay& overlay) {
    using namespace cursor_detail;
    if (picture_w == 0 || frame.width == 0 || frame.height == 0 || !frame.is_valid()) return;
    // The visible share of the source, held to at least 0.02 because the mapping divides by it.
    // With 0.25 cut from the left and right it is 0.5, so a 1000 pixel picture stands for a source
    // 2000 wide.
    const double kx = std::min(1.0, std::max(0.02, base::nan_to_zero(1.0 - crop.left - crop.right)));
    const double ky = std::min(1.0, std::max(0.02, base::nan_to_zero(1.0 - crop.top - crop.bottom)));
    const double X = double(picture_w) / kx;
    const double f = fx.size == core::CursorSize::Huge ? 2.4 : fx.size == core::CursorSize::Large ? 1.6 : 1.0;
    // With left 0.25, kx 0.5 and a picture 1000 wide, position 0.5 lands at 500, less the frame's
    // own offset. Positions in the cropped part fall outside the picture and are clipped later.
    auto map_x = [&](double px) { return (px - crop.left) / kx * double(picture_w) - double(ox); };
    auto map_y = [&](double py) { return (py - crop.top) / ky * double(picture_h) - double(oy); };
    const double Y = 0.022 * X * f;

    if (overlay.spotlight) {
        const double r = 0.085 * X;
        const double soft = (r + 0.6 * r) - r;
        const double cx = map_x(overlay.spotlight->x), cy = map_y(overlay.spotlight->y);
        const double strength = overlay.spotlight->strength;
        const uint32_t w = frame.width;
        // Each row writes only its own bytes, so the rows can run in parallel.
        base::parallel_rows(frame.height, 1, [&](size_t begin, size_t end) {
            for (size_t j = begin; j < end; ++j) {
                uint8_t* p = frame.data.data() + j * w * 4;
                const double dy = double(j) + 0.5 - cy;
                for (uint32_t i = 0; i < w; ++i, p += 4) {
                    const double dx = double(i) + 0.5 - cx;
                    const double d = std::sqrt(dx * dx + dy * dy);
                    // Nothing is darkened up to r, and the full strength is reached at 1.6 · r.
                    // With X at 1000 that is from 85 to 136 pixels.
                    const double k = smoothstep(clamp01((d - r) / soft)) * strength;
                    if (k > 0.0) darken(p, k);
                }
            }
        });
    }

    const double opacity = overlay.pointer ? overlay.pointer->opacity : 0.0;
    if (overlay.pointer && fx.highlight) {
        const double R = 1.9 * Y;
        const double cx = map_x(overlay.pointer->x), cy = map_y(overlay.pointer->y);
        for_box(frame, cx, cy, 1 + R, 1 + R, 1 + R, 1 + R, [&](uint8_t* p, double px, double py) {
            const double q = std::hypot(px - cx, py - cy) / R;
            if (!(q < 1.0)) return;
            // The disc is at its strongest, 0.42 · opacity, over the inner 15 % of the radius and
            // fades to nothing at R.
            const double l = clamp01((q - 0.15) / 0.85);
            const double w = (1.0 - smoothstep(l)) * 0.42 * opacity;
            if (w > 0.0) mix_toward(p, {10.0, 214.0, 255.0}, std::min(w, 1.0));
        });
    }

    if (fx.click == core::ClickFx::Ripple) {
        for (const core::Ripple& ripple : overlay.ripples) {
            // The ring thickens with the square root of the cursor size, not in proportion: 1.6
            // gives about 1.26 times. It is never thinner than 2 pixels.
            const double e = std::max(2.0, std::sqrt(f) * 0.0035 * X);
            const double A = ripple.radius * X;
            const double half = e + A + 2.0;
            const double cx = map_x(ripple.x), cy = map_y(ripple.y);
            for_box(frame, cx, cy, half, half, half, half, [&](uint8_t* p, double px, double py) {
                const double d = std::hypot(px - cx, py - cy);
                const double g = std::fabs(d - A);
                // The dark pass reaches 1.5 pixels further than the white one below and adds a
                // faint fill inside the ring. With e at 4 it fades out between 3 and 4 pixels from
                // the circle, the white between 1.5 and 2.5. White goes second so that the dark
                // shows only as a rim.
                const double o = (clamp01(1.5 + (0.5 * e + 0.5) - g) * 0.5 + (d < A ? 0.14 : 0.0)) * ripple.alpha;
                if (o > 0.0) mix_toward(p, {30.0, 20.0, 10.0}, std::min(o, 1.0));
                const double t = clamp01((0.5 * e + 0.5) - g) * 0.95 * ripple.alpha;
                if (t > 0.0) mix_toward(p, {255.0, 255.0, 255.0}, std::min(t, 1.0));
            });
        }
    }

    if (overlay.pointer && fx.smooth) {
        const double u = Y / 19.0;
        const double tx = map_x(overlay.pointer->x), ty = map_y(overlay.pointer->y);
        const double pad = 1.5 * u + 1.0;
        if (u > 0.0) {
            for_box(frame, tx, ty, pad, pad, 11.5 * u + pad, 19.0 * u + pad, [&](uint8_t* p, double px, double py) {
                // The outline is measured in arrow units and scaled back, so the edge softening
                // below is one pixel wide at any cursor size.
                const double s = arrow_distance((px - tx) / u, (py - ty) / u) * u;
                // Covers the arrow grown by 0.75 units and darkens it to black. The white pass
                // below covers the arrow shrunk by the same amount, which leaves a black border
                // 1.5 units wide centred on the outline.
                const double k = clamp01(0.75 * u - s + 0.5);
                if (k == 0.0) return;
                const double ko = k * opacity;
                if (ko > 0.0) darken(p, std::min(ko, 1.0));
                const double l = clamp01(0.5 - (s + 0.75 * u)) * opacity;
                if (l > 0.0) mix_toward(p, {255.0, 255.0, 255.0}, std::min(l, 1.0));
            });
        }
    }
}

void draw_cursor_at(RgbaFrame& frame, uint32_t ox, uint32_t oy, uint32_t picture_w, uint32_t picture_h,
                    const core::Crop& crop, const core::PreparedCursor& cursor, double source_time) {
    draw_cursor(frame, ox, oy, picture_w, picture_h, crop, cursor.settings, core::overlay_at(cursor, source_time));
}

}  // namespace media
