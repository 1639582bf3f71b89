/*
 * Draws one shape, line or arrow into a Cairo picture of its own, then blends that picture into
 * the frame. The entry point limits stroke width and progress, picks the line or the shape drawer,
 * and hands the result to the words step, which changes its pixels in place. Each drawer also
 * returns an anchor, the picture point that must land on the layer's place: the start for a line,
 * the middle for a shape. Scale, rotation and opacity are applied only in the final compositing,
 * so the earlier steps must leave them out. Every step works on premultiplied pixels.
 */
#include "media/graphics/graphic_render.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include <cairo.h>

#include "base/float.hpp"
#include "media/text/raster.hpp"

namespace media {

static_assert(std::endian::native == std::endian::little,
              "Cairo's ARGB32 pixels are read as blue, green, red, alpha bytes");

namespace {

struct GfxPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A picture of the 2D rasteriser (premultiplied, bytes B, G, R, A on little-endian machines).
class GfxPicture {
public:
    // Width and height are set only after every Cairo step has succeeded, so an early return
    // leaves them at 0 and ok() false. The destructor still releases whatever had been created by
    // then.
    GfxPicture(std::uint32_t w, std::uint32_t h) {
        if (w == 0 || h == 0 || static_cast<float>(w) > max_picture_side || static_cast<float>(h) > max_picture_side)
            return;
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return;
        cr_ = cairo_create(surface_);
        if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return;
        width_ = w;
        height_ = h;
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    }
    ~GfxPicture() {
        if (cr_ != nullptr) cairo_destroy(cr_);
        if (surface_ != nullptr) cairo_surface_destroy(surface_);
    }
    GfxPicture(const GfxPicture&) = delete;
    GfxPicture& operator=(const GfxPicture&) = delete;

    // Check this before drawing or calling take_pixels(): after a failed construction the context
    // may be null or in an error state.
    [[nodiscard]] bool ok() const { return width_ != 0; }
    [[nodiscard]] cairo_t* cr() const { return cr_; }
    [[nodiscard]] std::uint32_t width() const { return width_; }
    [[nodiscard]] std::uint32_t height() const { return height_; }

    // The pixels as a tight W x H x 4 buffer (the rasteriser's rows may be padded).
    [[nodiscard]] std::vector<std::uint8_t> take_pixels() const {
        // Cairo may hold back drawing, so the surface must be flushed before its bytes are read
        // directly.
        cairo_surface_flush(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        std::vector<std::uint8_t> out(std::size_t(width_) * height_ * 4);
        for (std::uint32_t y = 0; y < height_; ++y)
            std::memcpy(out.data() + std::size_t(y) * width_ * 4, data + std::size_t(y) * std::size_t(stride),
                        std::size_t(width_) * 4);
        return out;
    }

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

// Cairo takes straight colour and alpha from 0 to 1 and premultiplies by itself, so the colour
// must not be multiplied by alpha here.
void gfx_set_color(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// Dash lengths the rasteriser accepts; otherwise the stroke stays solid.
void gfx_set_dash(cairo_t* cr, double on, double off) {
    // A negative length, or lengths that are all zero, would put the Cairo context into an error
    // state, and every later drawing call on it would do nothing. Hence the check comes before the
    // call.
    if (std::isfinite(on) && std::isfinite(off) && on > 0.0 && off >= 0.0) {
        const double d[2] = {on, off};
        cairo_set_dash(cr, d, 2, 0.0);
    } else {
        cairo_set_dash(cr, nullptr, 0, 0.0);
    }
}

// Round caps reach half the line width past each end of a stroke or dash, so dash lengths and
// picture margins have to allow for them.
void gfx_stroke_style(cairo_t* cr, float width) {
    cairo_set_line_width(cr, width);
    cairo_set_miter_limit(cr, 4.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Eases 0..1 to 0..1 with a flat start and end: 0.25 gives 0.156 and 0.5 gives 0.5. The input must
// already be clamped, as values outside that range are not limited.
float gfx_smoothstep(float u) { return u * u * (3.0f - 2.0f * u); }

// The closed polygon as the current path; gives its perimeter, or none for no points.
std::optional<float> gfx_polygon_path(cairo_t* cr, std::span<const GfxPoint> pts) {
    if (pts.empty()) return std::nullopt;
    cairo_new_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
    float p = 0.0f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const GfxPoint& a = pts[i];
        // The index wraps round so that the closing edge, from the last point back to the first,
        // counts towards the perimeter.
        const GfxPoint& b = pts[(i + 1) % pts.size()];
        p += std::hypot(b.x - a.x, b.y - a.y);
    }
    return p;
}

// Fills a triangle with its point at `tip`, facing away from `from`, as long as it is wide. With
// tip (10, 0), from (0, 0) and size 4, the base is centred on (6, 0) and its corners are (6, 2)
// and (6, -2).
void gfx_arrow_head(cairo_t* cr, float size, Rgb color, GfxPoint tip, GfxPoint from) {
    const float lx = tip.x - from.x;
    const float ly = tip.y - from.y;
    // The lower limit avoids a division by zero when both points coincide; the direction is then
    // zero and the triangle has no area.
    const float len = std::max(std::sqrt(lx * lx + ly * ly), 0.001f);
    const float dx = lx / len;
    const float dy = ly / len;
    const float bx = tip.x - size * dx;
    const float by = tip.y - size * dy;
    cairo_new_path(cr);
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, bx - size * dy / 2.0f, by + size * dx / 2.0f);
    cairo_line_to(cr, bx + size * dy / 2.0f, by - size * dx / 2.0f);
    cairo_close_path(cr);
    gfx_set_color(cr, color, 1.0);
    cairo_fill(cr);
}

// std::clamp passes NaN through unchanged, so values are sent through here before they are
// clamped. Infinities take the fallback as well.
float gfx_finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Composites the picture (anchor ox, oy) into the frame at (tx, ty), scaled by s and turned by theta.
void gfx_composite(std::span<std::uint8_t> frame, std::uint32_t W, std::uint32_t H,
                   const std::vector<std::uint8_t>& pic, std::uint32_t pw, std::uint32_t ph, float ox, float oy,
                   float tx, float ty, float s, float theta, float op) {
    // Two mappings are used: the picture's corners go forward to find the frame area to visit,
    // then each frame pixel goes backward to find where to sample. Going backward leaves no holes
    // when the picture is enlarged or turned. The scale must not be 0, since the backward step
    // divides by it.
    const float ct = std::cos(theta);
    const float st = std::sin(theta);
    float minx = INFINITY, maxx = -INFINITY, miny = INFINITY, maxy = -INFINITY;
    const float cu[4] = {0.0f, static_cast<float>(pw), 0.0f, static_cast<float>(pw)};
    const float cv[4] = {0.0f, 0.0f, static_cast<float>(ph), static_cast<float>(ph)};
    for (int i = 0; i < 4; ++i) {
        const float X = tx + s * (ct * (cu[i] - ox) - st * (cv[i] - oy));
        const float Y = ty + s * (st * (cu[i] - ox) + ct * (cv[i] - oy));
        minx = std::min(minx, X);
        maxx = std::max(maxx, X);
        miny = std::min(miny, Y);
        maxy = std::max(maxy, Y);
    }
    if (!std::isfinite(minx) || !std::isfinite(maxx) || !std::isfinite(miny) || !std::isfinite(maxy)) return;
    // The first and last pixels the corners touch, both inclusive and limited to the frame. A
    // right edge at 10.0 ends at pixel 9, one at 10.2 at pixel 10.
    const std::int64_t x0 = std::max<std::int64_t>(base::saturating_cast<std::int32_t>(std::floor(minx)), 0);
    const std::int64_t x1 =
        std::min<std::int64_t>(base::saturating_cast<std::int32_t>(std::ceil(maxx)) - 1, std::int64_t(W) - 1);
    const std::int64_t y0 = std::max<std::int64_t>(base::saturating_cast<std::int32_t>(std::floor(miny)), 0);
    const std::int64_t y1 =
        std::min<std::int64_t>(base::saturating_cast<std::int32_t>(std::ceil(maxy)) - 1, std::int64_t(H) - 1);
    if (x0 > x1 || y0 > y1) return;
    // Texels outside the picture count as transparent, so bilinear sampling fades the picture's
    // border instead of reading out of bounds.
    const auto texel = [&](std::int64_t u, std::int64_t v, int c) -> float {
        if (u < 0 || v < 0 || u >= std::int64_t(pw) || v >= std::int64_t(ph)) return 0.0f;
        return static_cast<float>(pic[(std::size_t(v) * pw + std::size_t(u)) * 4 + std::size_t(c)]);
    };
    for (std::int64_t y = y0; y <= y1; ++y) {
        std::uint8_t* row = frame.data() + std::size_t(y) * W * 4;
        for (std::int64_t x = x0; x <= x1; ++x) {
            // Pixels are sampled at their centres: half a pixel is added here, and half a texel is
            // taken off below so that whole values of u and v fall on texel centres. At scale 1
            // without rotation, a picture placed at a whole-pixel offset is therefore copied
            // without blur.
            const float dx = (static_cast<float>(x) + 0.5f - tx) / s;
            const float dy = (static_cast<float>(y) + 0.5f - ty) / s;
            const float u = ct * dx + st * dy + ox - 0.5f;
            const float v = -st * dx + ct * dy + oy - 0.5f;
            const float fu = std::floor(u);
            const float fv = std::floor(v);
            // Positions this far out can only sample transparent texels. Skipping them also keeps
            // the conversions to integers below within range.
            if (fu < -2.0f || fv < -2.0f || fu > static_cast<float>(pw) + 1.0f || fv > static_cast<float>(ph) + 1.0f)
                continue;
            const std::int64_t iu = static_cast<std::int64_t>(fu);
            const std::int64_t iv = static_cast<std::int64_t>(fv);
            const float fx = u - fu;
            const float fy = v - fv;
            const float w00 = (1.0f - fx) * (1.0f - fy);
            const float w10 = fx * (1.0f - fy);
            const float w01 = (1.0f - fx) * fy;
            const float w11 = fx * fy;
            float sample[4];
            for (int c = 0; c < 4; ++c)
                sample[c] = texel(iu, iv, c) * w00 + texel(iu + 1, iv, c) * w10 + texel(iu, iv + 1, c) * w01 +
                            texel(iu + 1, iv + 1, c) * w11;
            const float a = sample[3];
            if (!(a > 0.0f)) continue;
            // Source-over for premultiplied pixels: the sampled colour already contains its alpha,
            // so it is multiplied by the opacity alone, while the frame keeps the share k. An
            // opaque sample at opacity 0.5 gives k = 0.5, and a frame alpha of 0 becomes 127.5,
            // rounded to 128.
            const float k = 1.0f - (a / 255.0f) * op;
            std::uint8_t* p = row + std::size_t(x) * 4;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(
                    std::clamp(std::round(static_cast<float>(p[c]) * k + sample[c] * op), 0.0f, 255.0f));
            p[3] = static_cast<std::uint8_t>(
                std::clamp(std::round(255.0f - (255.0f - static_cast<float>(p[3])) * k), 0.0f, 255.0f));
        }
    }
}

// A graphic drawn into its own picture, and the point of that picture that lands on the layer's place.
struct DrawnGraphic {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
    float ox = 0.0f;
    float oy = 0.0f;
};

// An arrow or line: a bent stroke drawn up to the layer's progress, with its heads; none when it is
// too short to see or its picture cannot be made.
std::optional<DrawnGraphic> draw_line_picture(const TextLayer& layer, const core::Graphic& g, float W, float H,
                                              float sw, float progress) {
    // Length and width of an arrow head, in proportion to the stroke: a stroke of 4 pixels gets a
    // head of 18.
    const float hs = 4.5f * sw;
    GfxPoint S{layer.x * W, (layer.y + layer.dy) * H};
    const float vx = g.dx * W;
    const float vy = g.dy * H;
    const float vlen = std::sqrt(vx * vx + vy * vy);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(vlen >= 1.0f) || !std::isfinite(vlen) || !std::isfinite(S.x) || !std::isfinite(S.y)) return std::nullopt;
    GfxPoint E{S.x + vx, S.y + vy};
    const float bend = gfx_finite_or(g.bend, 0.0f);
    // The control point of a quadratic curve: the chord's middle moved at right angles by bend
    // times the chord's length. For a chord of (100, 0) and a bend of 0.2 it lies 20 pixels below
    // the middle, and the curve itself reaches half of that, 10 pixels.
    GfxPoint C{(S.x + E.x) / 2.0f + bend * -vy, (S.y + E.y) / 2.0f + bend * vx};
    // The margin around the line is never more than the frame's longer side.
    const float m = std::min(1.2f * hs + sw + 3.0f, std::max(W, H));
    // The curve stays inside the triangle of its three points, so their bounds plus the margin
    // hold it. The bounds are cut to the frame plus the margin, so a line running far outside does
    // not ask for a huge picture. Whole-pixel edges keep the picture aligned with the frame's
    // pixels at scale 1.
    const float left = std::floor(std::max(std::min({S.x, E.x, C.x}) - m, -m));
    const float top = std::floor(std::max(std::min({S.y, E.y, C.y}) - m, -m));
    const float right = std::ceil(std::min(std::max({S.x, E.x, C.x}) + m, W + m));
    const float bottom = std::ceil(std::min(std::max({S.y, E.y, C.y}) + m, H + m));
    const float pwf = std::min(std::max(right - left, 1.0f), max_picture_side);
    const float phf = std::min(std::max(bottom - top, 1.0f), max_picture_side);
    GfxPicture pic(base::saturating_cast<std::uint32_t>(pwf), base::saturating_cast<std::uint32_t>(phf));
    if (!pic.ok()) return std::nullopt;
    cairo_t* cr = pic.cr();
    // From here on the points are in picture coordinates. The moved S is also the anchor returned
    // at the end, which puts the line's start back on the layer's place when compositing.
    S = {S.x - left, S.y - top};
    E = {E.x - left, E.y - top};
    C = {C.x - left, C.y - top};

    // The curve is cut into 96 straight pieces so that its length can be measured and the stroke
    // can stop at any distance along it; equal steps of the curve's parameter are not equal
    // distances.
    GfxPoint B[97];
    for (int i = 0; i <= 96; ++i) {
        const float t = static_cast<float>(i) / 96.0f;
        const float a = (1.0f - t) * (1.0f - t);
        const float b = 2.0f * (1.0f - t) * t;
        const float c = t * t;
        B[i] = {a * S.x + b * C.x + c * E.x, a * S.y + b * C.y + c * E.y};
    }
    float L = 0.0f;
    float seg[96];
    for (int i = 0; i < 96; ++i) {
        seg[i] = std::hypot(B[i + 1].x - B[i].x, B[i + 1].y - B[i].y);
        L += seg[i];
    }
    // The stroke stops short under each head, otherwise its round cap would show past the tip.
    // Half the length is the most that is taken, so two heads on a short line meet in the middle
    // at worst.
    const float trim = std::min(hs, L / 2.0f);
    const float s0 = g.head_start ? trim : 0.0f;
    const float s1 = g.head_end ? trim : 0.0f;
    // Stroke from distance s0 to e. With a length of 200, heads of 18 at both ends and progress
    // 0.5 it runs from 18 to 100; at progress 1 it ends at 182.
    const float e = std::min(progress * L, L - s1);
    // A line has no inside to fill, so its fill colour serves when it has no stroke colour; white
    // is the last choice.
    const Rgb color = parse_hex_color(g.stroke ? *g.stroke : g.fill ? *g.fill : std::string("#FFFFFF"));
    if (e - s0 > 0.5f) {
        cairo_new_path(cr);
        bool started = false;
        float d0 = 0.0f;
        for (int i = 0; i < 96; ++i) {
            const float l = seg[i];
            // d0 is the distance at which this piece begins; only pieces that overlap the range
            // from s0 to e are drawn. The first is cut at s0 and the last at e. A piece of zero
            // length uses its start, which avoids dividing by zero.
            if (e > d0 && d0 + l > s0) {
                const auto at = [&](float t) {
                    return GfxPoint{B[i].x + (B[i + 1].x - B[i].x) * t, B[i].y + (B[i + 1].y - B[i].y) * t};
                };
                if (!started) {
                    const float t0 = l > 0.0f ? std::clamp((std::max(s0, d0) - d0) / l, 0.0f, 1.0f) : 0.0f;
                    const GfxPoint p0 = at(t0);
                    cairo_move_to(cr, p0.x, p0.y);
                    started = true;
                }
                const float t1 = l > 0.0f ? std::clamp((std::min(e, d0 + l) - d0) / l, 0.0f, 1.0f) : 0.0f;
                const GfxPoint p1 = at(t1);
                cairo_line_to(cr, p1.x, p1.y);
            }
            d0 += l;
        }
        if (started) {
            gfx_stroke_style(cr, sw);
            // Round caps lengthen each dash by one stroke width and shorten each gap by the same.
            // For a stroke of 5 the lengths are 10 and 12, seen as 15 drawn and 7 open.
            if (g.dashed) gfx_set_dash(cr, 2.0 * sw, 2.4 * sw);
            gfx_set_color(cr, color, 1.0);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0.0);
        }
    }
    // At its ends the curve runs along the line to the control point, so heads are aimed from
    // there. When the control point lies within half a pixel of the tip it gives no usable
    // direction, and the other end is used instead.
    const auto near = [](GfxPoint a, GfxPoint b) { return std::hypot(a.x - b.x, a.y - b.y) < 0.5f; };
    // The end head is drawn whole and at its final place, so it waits until the stroke has all but
    // arrived. The start head appears as soon as there is any progress.
    if (g.head_end && progress >= 0.98f) gfx_arrow_head(cr, hs, color, E, near(C, E) ? S : C);
    if (g.head_start && progress > 0.0f) gfx_arrow_head(cr, hs, color, S, near(C, S) ? E : C);
    return DrawnGraphic{pic.width(), pic.height(), pic.take_pixels(), S.x, S.y};
}

// The outline of a shape bw × bh at the middle of a picture pw × ph as the current path, and its
// perimeter; none for a line.
std::optional<float> shape_path(cairo_t* cr, const core::Graphic& g, float bw, float bh, float pw, float ph) {
    // The box is centred even when it is larger than the picture; its edges then lie outside and
    // both sides are cut equally.
    const float left = pw / 2.0f - bw / 2.0f;
    const float top = ph / 2.0f - bh / 2.0f;
    const float right = pw / 2.0f + bw / 2.0f;
    const float bottom = ph / 2.0f + bh / 2.0f;
    const float cx = pw / 2.0f;
    const float cy = ph / 2.0f;
    switch (g.kind) {
    case core::GKind::Rect: {
        // A round of 1 gives a radius of half the shorter side, so the shorter sides become half
        // circles.
        const float r = std::max(0.0f, std::clamp(gfx_finite_or(g.round, 0.0f), 0.0f, 1.0f) * std::min(bw, bh) * 0.5f);
        // Distance of the curve's control points from the corner, 1 - 0.5523 of the radius, which
        // makes a cubic curve follow a quarter circle closely.
        const float k = 0.44771522f * r;
        cairo_new_path(cr);
        cairo_move_to(cr, left + r, top);
        cairo_line_to(cr, right - r, top);
        cairo_curve_to(cr, right - k, top, right, top + k, right, top + r);
        cairo_line_to(cr, right, bottom - r);
        cairo_curve_to(cr, right, bottom - k, right - k, bottom, right - r, bottom);
        cairo_line_to(cr, left + r, bottom);
        cairo_curve_to(cr, left + k, bottom, left, bottom - k, left, bottom - r);
        cairo_line_to(cr, left, top + r);
        cairo_curve_to(cr, left, top + k, left + k, top, left + r, top);
        cairo_close_path(cr);
        // Four rounded corners replace 8r of straight edge with a circle of 2πr, which is 1.7168r
        // less. A 100 x 50 box with r = 25 gives 300 - 42.9 = 257.1.
        return 2.0f * (bw + bh) - 1.7168145f * r;
    }
    case core::GKind::Ellipse: {
        const float a = bw / 2.0f;
        const float b = bh / 2.0f;
        cairo_new_path(cr);
        // The scale applies only while the path is built. It is restored before any stroke, or the
        // outline would be thicker along the longer axis.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, a, b);
        cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * M_PI);
        cairo_close_path(cr);
        cairo_restore(cr);
        // Ramanujan's approximation, as an ellipse's perimeter has no simple exact formula; it
        // only has to be good enough for the partial outline.
        return 3.14159265f * (3.0f * (a + b) - std::sqrt((3.0f * a + b) * (a + 3.0f * b)));
    }
    case core::GKind::Triangle: {
        const GfxPoint pts[] = {{cx, top}, {right, bottom}, {left, bottom}};
        return gfx_polygon_path(cr, pts);
    }
    case core::GKind::Diamond: {
        const GfxPoint pts[] = {{cx, top}, {right, cy}, {cx, bottom}, {left, cy}};
        return gfx_polygon_path(cr, pts);
    }
    case core::GKind::Star: {
        // A star of outer radius 1 and inner radius 0.4 around (0, 0), with y pointing down. Its
        // points span 1.902 by 1.809, not 2 by 2, so the mapping below shifts and divides by these
        // spans to make the star touch all four sides of the box.
        static constexpr float unit[10][2] = {{0.0f, -1.0f},
                                              {0.2351141f, -0.3236068f},
                                              {0.9510565f, -0.3090170f},
                                              {0.3804226f, 0.1236068f},
                                              {0.5877852f, 0.8090170f},
                                              {0.0f, 0.4f},
                                              {-0.5877852f, 0.8090170f},
                                              {-0.3804226f, 0.1236068f},
                                              {-0.9510565f, -0.3090170f},
                                              {-0.2351141f, -0.3236068f}};
        GfxPoint pts[10];
        for (int i = 0; i < 10; ++i)
            pts[i] = {left + (unit[i][0] + 0.9510565f) / 1.9021130f * bw, top + (unit[i][1] + 1.0f) / 1.8090170f * bh};
        return gfx_polygon_path(cr, pts);
    }
    case core::GKind::Line: break;
    }
    return std::nullopt;
}

// A shape filled and outlined as far as the layer's progress has come, in a picture just large enough
// for it; none when its picture cannot be made.
std::optional<DrawnGraphic> draw_shape_picture(const core::Graphic& g, float W, float H, float sw, float progress) {
    // std::fmax returns the other value when one is NaN, so an unreadable size becomes 2 pixels.
    // The ellipse also relies on this minimum, since scaling by 0 would be an error in Cairo.
    const float bw = std::min(std::fmax(g.w * W, 2.0f), max_picture_side);
    const float bh = std::min(std::fmax(g.h * H, 2.0f), max_picture_side);
    // Room on each side for the outline plus 3 pixels: a box 250 wide with a stroke of 4 needs
    // 264. The picture is never larger than the frame, so an oversized shape loses its outer
    // parts.
    const float pwf = std::min(std::ceil(bw + 2.0f * (sw + 3.0f)), W);
    const float phf = std::min(std::ceil(bh + 2.0f * (sw + 3.0f)), H);
    GfxPicture pic(base::saturating_cast<std::uint32_t>(pwf), base::saturating_cast<std::uint32_t>(phf));
    if (!pic.ok()) return std::nullopt;
    cairo_t* cr = pic.cr();
    const float pw = static_cast<float>(pic.width());
    const float ph = static_cast<float>(pic.height());
    const std::optional<float> perimeter = shape_path(cr, g, bw, bh, pw, ph);
    if (!perimeter) return std::nullopt;
    // The fill waits until 60% of the progress and then fades in: at 0.7 the eased strength is
    // 0.156, an alpha of 40 out of 255.
    const float strength = progress >= 1.0f ? 1.0f : gfx_smoothstep(std::clamp((progress - 0.6f) / 0.4f, 0.0f, 1.0f));
    if (g.fill && strength > 0.0f) {
        gfx_set_color(cr, parse_hex_color(*g.fill), std::round(std::min(1.0f, strength) * 255.0f) / 255.0);
        // The path is kept for the outline, which is stroked afterwards so that its inner half
        // lies over the fill.
        cairo_fill_preserve(cr);
    }
    if (g.stroke && progress > 0.0f) {
        gfx_stroke_style(cr, sw);
        // The partial outline is a single dash of the drawn length followed by a gap longer than
        // the whole perimeter, so it grows from the path's first point and does not repeat. A
        // dashed outline is therefore solid while it is being drawn and gets its dashes at
        // progress 1.
        if (progress < 1.0f) gfx_set_dash(cr, progress * *perimeter, 2.0 * *perimeter);
        else if (g.dashed) gfx_set_dash(cr, 2.0 * sw, 2.4 * sw);
        gfx_set_color(cr, parse_hex_color(*g.stroke), 1.0);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
    return DrawnGraphic{pic.width(), pic.height(), pic.take_pixels(), pw / 2.0f, ph / 2.0f};
}

// The words over a shape, or the letter animation of a graphic without words, into its own picture.
void draw_graphic_words(DrawnGraphic& drawn, const TextLayer& layer, const FontBook& book, float W, float H,
                        bool is_line, float progress) {
    std::vector<std::uint8_t>& pixels = drawn.pixels;
    const std::uint32_t pw = drawn.width;
    const std::uint32_t ph = drawn.height;
    // Lines with words fall through both branches: their words are not drawn and their picture
    // stays as it is.
    if (!layer.text.empty() && !is_line) {
        // The copy keeps the letter mode and its parameter, so the text drawing animates the
        // words. Without the graphic and background, only the words are drawn over the shape.
        TextLayer words = layer;
        words.style.graphic.reset();
        words.style.background.reset();
        // Keeps the words' pixel size although they are drawn into a smaller picture. In a 1920 x
        // 1080 frame a size of 0.05 stands for 0.05 * 1080 = 54 pixels; in a 400 x 200 picture it
        // becomes 0.27, and 0.27 * 200 is 54 again.
        words.style.size =
            layer.style.size * std::min(1.6f * W, H) / std::min(1.6f * static_cast<float>(pw), static_cast<float>(ph));
        words.x = 0.5f;
        words.y = 0.5f;
        // Opacity, scale and vertical offset are neutral here because compositing applies them to
        // the whole picture; keeping them would apply them twice.
        words.opacity = 1.0f;
        words.scale = 1.0f;
        words.dy = 0.0f;
        draw_text_premultiplied(book, std::span<std::uint8_t>(pixels), pw, ph, std::span<const TextLayer>(&words, 1));
    } else if (layer.text.empty()) {
        const LetterMode mode = layer.letter_mode;
        const float q = std::clamp(gfx_finite_or(layer.letter_param, 0.0f), 0.0f, 1.0f);
        // There are no letters to animate one by one, so these modes fade the whole picture. All
        // four bytes are scaled alike, which keeps the pixels premultiplied.
        if (mode == LetterMode::Typewriter || mode == LetterMode::Words || mode == LetterMode::Rise ||
            mode == LetterMode::PopLetters || mode == LetterMode::PopWords) {
            const float f = gfx_smoothstep(q);
            for (std::uint8_t& b : pixels)
                b = static_cast<std::uint8_t>(std::clamp(std::round(static_cast<float>(b) * f), 0.0f, 255.0f));
        } else if (mode == LetterMode::Wipe && progress >= 1.0f) {
            const std::size_t n =
                std::min<std::size_t>(base::saturating_cast<std::size_t>(std::round(q * static_cast<float>(pw))), pw);
            for (std::uint32_t y = 0; y < ph; ++y)
                std::memset(pixels.data() + (std::size_t(y) * pw + n) * 4, 0, (pw - n) * 4);
        }
    }
}

}  // namespace

// Each size is turned from a fraction of the frame into pixels here, and values that are not
// finite are replaced or end the call before they reach the compositing.
void draw_graphic(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height, const TextLayer& layer,
                  const core::Graphic& g, const FontBook& book) {
    if (width == 0 || height == 0 || frame.size() < std::size_t(width) * height * 4) return;
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    // A line thicker than the frame's shorter side looks no different; limiting it keeps pictures small.
    const float sw = std::min(std::fmax(std::min(W, H) * g.thick, 1.5f), std::max(std::min(W, H), 1.5f));
    const float progress = std::clamp(gfx_finite_or(layer.draw, 0.0f), 0.0f, 1.0f);
    const bool is_line = g.kind == core::GKind::Line;
    std::optional<DrawnGraphic> drawn =
        is_line ? draw_line_picture(layer, g, W, H, sw, progress) : draw_shape_picture(g, W, H, sw, progress);
    if (!drawn) return;
    draw_graphic_words(*drawn, layer, book, W, H, is_line, progress);

    const float tx = layer.x * W;
    const float ty = (layer.y + layer.dy) * H;
    // The compositing divides by the scale, so it must stay above 0.
    const float s = std::fmax(layer.scale, 0.01f);
    const float op = std::clamp(gfx_finite_or(layer.opacity, 0.0f), 0.0f, 1.0f);
    // Degrees to radians. A line takes its direction from its dx and dy, so its rotation is
    // ignored.
    const float theta = is_line ? 0.0f : gfx_finite_or(g.rotation, 0.0f) * 0.017453292f;
    if (!std::isfinite(tx) || !std::isfinite(ty) || !std::isfinite(s)) return;
    gfx_composite(frame, width, height, drawn->pixels, drawn->width, drawn->height, drawn->ox, drawn->oy, tx, ty, s,
                  theta, op);
}

}  // namespace media
