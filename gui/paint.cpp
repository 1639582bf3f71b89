/*
 * Draws boxes, shadows, paths, pictures, clips and opacity groups through a Cairo context. Callers
 * pass logical pixels; Painter rounds box edges to device pixels first, so fills, borders, clips
 * and pictures of one box meet on the same grid. Shadow masks and pictures are then placed in
 * device space at logical position times scale_, which lines up with the rest only while the
 * context's matrix is that plain scale. Clips and opacity groups are stacks mirrored on Cairo's
 * own state stack, so pushes and pops must nest. Blurred shadow masks outlive a Painter in a
 * PaintCache, which end_frame ages once painting is done.
 */
#include "gui/paint.hpp"

#include "gui/image_scaling.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <tuple>

namespace gui {

namespace paint_detail {

// One corner's radii along x and y. They start out equal in fit_radii and differ once inner_radii
// takes off borders of unequal width.
struct Radius {
    float x = 0;
    float y = 0;
};
using Radii = Corners<Radius>;

// Corner radii that fit the box: when two radii on one side add up to more than that side, all
// of them shrink by the same factor (so 9999 makes a pill or a circle).
Radii fit_radii(const Bounds& b, const Corners<float>& r) {
    // One factor serves all four corners, so their proportions survive. A 100 x 40 box with radii
    // of 9999 gets 40 / 19998 from its height, less than 100 / 19998 from its width, and each
    // radius ends as 20: a pill.
    float f = 1;
    auto limit = [&f](float side, float a, float c) {
        // The second test keeps a sum of zero out of the division, which a box side below zero
        // would otherwise let through.
        if (a + c > side && a + c > 0) f = std::min(f, side / (a + c));
    };
    limit(b.size.width, r.top_left, r.top_right);
    limit(b.size.width, r.bottom_left, r.bottom_right);
    limit(b.size.height, r.top_left, r.bottom_left);
    limit(b.size.height, r.top_right, r.bottom_right);
    auto one = [f](float v) {
        const float s = std::max(0.f, v * f);
        return Radius{s, s};
    };
    return {one(r.top_left), one(r.top_right), one(r.bottom_right), one(r.bottom_left)};
}

bool any_radius(const Radii& r) {
    return r.top_left.x > 0 || r.top_right.x > 0 || r.bottom_right.x > 0 || r.bottom_left.x > 0;
}

// Whether the device pixels `box` reach a round corner of `b` (logical pixels, at `scale` device pixels
// each): the square each corner's curve lies in, outward to whole pixels. Elsewhere a snapped box with
// round corners covers each pixel wholly or not at all.
bool corners_meet(const Bounds& b, const Radii& r, float scale, const PixelBox& box) {
    // The 1e-3 slack absorbs float noise: an edge at 10.0004 counts as 10 in both directions
    // instead of taking in a whole extra pixel, which would needlessly rule out the plain copy in
    // Painter::image.
    const auto out = [scale](double v, bool up) {
        const double d = v * scale;
        return static_cast<int32_t>(up ? std::ceil(d - 1e-3) : std::floor(d + 1e-3));
    };
    const double x0 = b.left(), y0 = b.top(), x1 = b.right(), y1 = b.bottom();
    const auto meets = [&](Radius c, double cx0, double cy0, double cx1, double cy1) {
        return (c.x > 0 || c.y > 0) &&
               PixelBox{out(cx0, false), out(cy0, false), out(cx1, true), out(cy1, true)}.meets(box);
    };
    return meets(r.top_left, x0, y0, x0 + r.top_left.x, y0 + r.top_left.y) ||
           meets(r.top_right, x1 - r.top_right.x, y0, x1, y0 + r.top_right.y) ||
           meets(r.bottom_right, x1 - r.bottom_right.x, y1 - r.bottom_right.y, x1, y1) ||
           meets(r.bottom_left, x0, y1 - r.bottom_left.y, x0 + r.bottom_left.x, y1);
}

// Copies an opaque picture (`iw` pixels a row, its top-left at device pixel `at`) into the pixels of
// `painted` that the clip in force leaves, straight into the surface `cr` paints: there every clip
// covers each pixel wholly, so this is what the source operator gives, without Cairo building a mask
// of a round clip for each new picture. False when the surface is not one of plain pixels.
bool copy_opaque(cairo_t* cr, std::span<const uint32_t> pixels, uint32_t iw, PixelBox at, const PixelBox& painted) {
    // The group target is the surface drawing really goes to at this moment, be it the context's
    // own or that of a pushed group.
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    // The clip's extents in device pixels: whole pixels, and inside `painted` the clip itself.
    cairo_matrix_t m;
    // Cairo reports clip extents in user space, so the matrix is set to identity for the query and
    // put back right after. The extents are only a bounding box; the caller must have checked that
    // no round corner cuts into `painted`.
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_set_matrix(cr, &m);
    double ox = 0, oy = 0;
    // The device offset says where device position 0,0 lies in the surface's pixels. With an
    // offset of -50 the first pixel column is device x 50, so `surface` starts at 50 and a write
    // at device x 60 lands in column 10.
    cairo_surface_get_device_offset(target, &ox, &oy);
    const auto whole = [](double v) { return static_cast<int32_t>(std::lround(v)); };
    const int32_t dx = whole(ox), dy = whole(oy);
    const PixelBox surface{-dx, -dy, cairo_image_surface_get_width(target) - dx,
                           cairo_image_surface_get_height(target) - dy};
    const PixelBox r =
        painted.intersect(PixelBox{whole(cx0), whole(cy0), whole(cx1), whole(cy1)}).intersect(surface).intersect(at);
    // Nothing is left to paint, which counts as done: returning false would send the caller down
    // the slower general way for no pixels.
    if (r.empty()) return true;
    // Cairo must finish pending drawing before the pixels are touched directly, and be told
    // afterwards which part changed.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const ptrdiff_t stride = cairo_image_surface_get_stride(target);
    const size_t bytes = static_cast<size_t>(r.x1 - r.x0) * 4;
    // Target rows are `stride` bytes apart and take the device offset; source rows are `iw` pixels
    // apart and count from the picture's own corner. That only fits when `at` is exactly `iw`
    // pixels wide, which the caller ensures by asking for a picture of the box's size.
    for (int32_t y = r.y0; y < r.y1; ++y)
        std::memcpy(data + static_cast<ptrdiff_t>(y + dy) * stride + static_cast<ptrdiff_t>(r.x0 + dx) * 4,
                    pixels.data() + static_cast<size_t>(y - at.y0) * iw + static_cast<size_t>(r.x0 - at.x0), bytes);
    // This rectangle is in device coordinates, without the dx and dy that the copy above adds.
    cairo_surface_mark_dirty_rectangle(target, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    return true;
}

// A rounded rectangle with elliptical corners, clockwise from the top-left.
void rounded_rect_path(cairo_t* cr, const Bounds& b, const Radii& r) {
    // The shape is appended to the current path and not drawn, so a caller can put two of them in
    // one path and fill the ring between them with the even-odd rule.
    const double x0 = b.left(), y0 = b.top(), x1 = b.right(), y1 = b.bottom();
    if (!any_radius(r)) {
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        return;
    }
    constexpr double k = 0.5522847498307936;  // cubic approximation of a quarter ellipse
    const Radius tl = r.top_left, tr = r.top_right, br = r.bottom_right, bl = r.bottom_left;
    // Starts apart from whatever the path already holds; otherwise the last point of an earlier
    // shape could be joined to this one.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0 + tl.x, y0);
    cairo_line_to(cr, x1 - tr.x, y0);
    if (tr.x > 0 && tr.y > 0) cairo_curve_to(cr, x1 - tr.x + k * tr.x, y0, x1, y0 + tr.y - k * tr.y, x1, y0 + tr.y);
    cairo_line_to(cr, x1, y1 - br.y);
    if (br.x > 0 && br.y > 0) cairo_curve_to(cr, x1, y1 - br.y + k * br.y, x1 - br.x + k * br.x, y1, x1 - br.x, y1);
    cairo_line_to(cr, x0 + bl.x, y1);
    if (bl.x > 0 && bl.y > 0) cairo_curve_to(cr, x0 + bl.x - k * bl.x, y1, x0, y1 - bl.y + k * bl.y, x0, y1 - bl.y);
    cairo_line_to(cr, x0, y0 + tl.y);
    if (tl.x > 0 && tl.y > 0) cairo_curve_to(cr, x0, y0 + tl.y - k * tl.y, x0 + tl.x - k * tl.x, y0, x0 + tl.x, y0);
    cairo_close_path(cr);
}

// The inner edge of a border: each corner's radius loses the widths of the sides that meet there.
Radii inner_radii(const Radii& r, const Edges<float>& w) {
    // With a radius of 10, a left border of 2 and a top border of 4, the inner top-left corner
    // becomes 8 wide and 6 high. The clamp at zero is for borders thicker than the radius.
    auto sub = [](Radius c, float wx, float wy) { return Radius{std::max(0.f, c.x - wx), std::max(0.f, c.y - wy)}; };
    return {sub(r.top_left, w.left, w.top), sub(r.top_right, w.right, w.top), sub(r.bottom_right, w.right, w.bottom),
            sub(r.bottom_left, w.left, w.bottom)};
}

void set_color(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Appends to the context's path without clearing it, so callers start with cairo_new_path. For a
// curve, p[0] and p[1] are the control points and p[2] the end; Move and Line use p[0] alone.
void add_path(cairo_t* cr, const Path& path) {
    for (const Path::Command& c : path.commands()) {
        switch (c.kind) {
        case Path::Command::Kind::Move: cairo_move_to(cr, c.p[0].x, c.p[0].y); break;
        case Path::Command::Kind::Line: cairo_line_to(cr, c.p[0].x, c.p[0].y); break;
        case Path::Command::Kind::Curve:
            cairo_curve_to(cr, c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y);
            break;
        case Path::Command::Kind::Close: cairo_close_path(cr); break;
        }
    }
}

// Separable Gaussian blur of an 8-bit alpha surface, in place.
void blur_alpha(cairo_surface_t* surface, float sigma) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Three sigmas hold nearly all of the curve's weight. A sigma of 4 gives a radius of 12 and a
    // kernel of 25 weights; a sigma of zero gives radius 0 and leaves the surface as it is.
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    if (radius < 1 || !data) return;
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const float v = std::exp(-static_cast<float>(i * i) / (2 * sigma * sigma));
        kernel[static_cast<size_t>(i + radius)] = v;
        sum += v;
    }
    // Weights that add up to 1 keep a fully covered area at 255; without this the blur would
    // lighten or darken the whole mask.
    for (float& v : kernel) v /= sum;
    // The row pass is kept in floats, so rounding to 8 bits happens once, at the end. It also lets
    // the column pass overwrite the surface while reading only from here. Its rows are `w` long,
    // without the surface's padding.
    std::vector<float> tmp(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = data + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            float acc = 0;
            // Neighbours beyond the surface are left out and the weights are not rescaled, so the
            // outside counts as transparent. Callers therefore leave an empty margin around the
            // shape wide enough for the blur to run out in.
            const int lo = std::max(0, x - radius), hi = std::min(w - 1, x + radius);
            for (int i = lo; i <= hi; ++i) acc += kernel[static_cast<size_t>(i - x + radius)] * row[i];
            tmp[static_cast<size_t>(y) * w + x] = acc;
        }
    }
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            float acc = 0;
            const int lo = std::max(0, y - radius), hi = std::min(h - 1, y + radius);
            for (int i = lo; i <= hi; ++i)
                acc += kernel[static_cast<size_t>(i - y + radius)] * tmp[static_cast<size_t>(i) * w + x];
            data[static_cast<ptrdiff_t>(y) * stride + x] =
                static_cast<unsigned char>(std::clamp(std::lround(acc), 0L, 255L));
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace paint_detail

// ---- Path

Path& Path::move_to(Point p) {
    // Commands are only recorded here; add_path replays them in order. The points a kind doesn't
    // need stay zero.
    commands_.push_back({Command::Kind::Move, {p, {}, {}}});
    return *this;
}
Path& Path::line_to(Point p) {
    commands_.push_back({Command::Kind::Line, {p, {}, {}}});
    return *this;
}
Path& Path::curve_to(Point c1, Point c2, Point to) {
    // Control points first, end point last: the order in which add_path hands them to Cairo.
    commands_.push_back({Command::Kind::Curve, {c1, c2, to}});
    return *this;
}
Path& Path::close() {
    commands_.push_back({Command::Kind::Close, {}});
    return *this;
}

// ---- PaintCache

struct PaintCache::Impl {
    // Key: device size, device radii (tl, tr, br, bl), blur sigma in device pixels.
    using Key = std::tuple<int, int, float, float, float, float, float>;
    // A blurred mask and its age. The entry owns the surface, which is destroyed when end_frame
    // drops the entry or when the cache goes. Neither position nor colour is in the key, so equal
    // boxes in different places or colours share one mask.
    struct Entry {
        cairo_surface_t* mask = nullptr;
        int margin = 0;
        // Starts true, so a mask made during a frame isn't counted as idle at the end of that same
        // frame.
        bool used = true;
        unsigned idle = 0;  // frames in a row that did not use it
    };
    std::map<Key, Entry> shadows;
    ~Impl() {
        for (auto& [k, e] : shadows) cairo_surface_destroy(e.mask);
    }
};

PaintCache::PaintCache() : impl_(std::make_unique<Impl>()) {}
PaintCache::~PaintCache() = default;

// Call once after each painted frame. With `keep` at 2, a mask survives two frames in a row
// without use and is destroyed at the end of the third; with 0 it goes after the first. Any use in
// between sets the count back to zero.
void PaintCache::end_frame(unsigned keep) {
    for (auto it = impl_->shadows.begin(); it != impl_->shadows.end();) {
        Impl::Entry& e = it->second;
        e.idle = e.used ? 0 : e.idle + 1;
        e.used = false;
        if (e.idle > keep) {
            cairo_surface_destroy(e.mask);
            // Erasing makes `it` invalid, so the loop goes on from the iterator that erase
            // returns.
            it = impl_->shadows.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- Painter

Painter::Painter(cairo_t* cr, float scale_factor, Bounds viewport, PaintCache* cache)
    : cr_(cr), scale_(scale_factor > 0 ? scale_factor : 1), cache_(cache) {
    // The viewport is the bottom entry and is never popped, so masks_.back() and masks_.front()
    // are valid for as long as the painter lives.
    masks_.push_back(viewport);
}

Painter::~Painter() {
    while (opacities_.size()) pop_opacity();
    while (masks_.size() > 1) pop_clip();
}

// Rounds the edges and not the size, so neighbours that share an edge still share it afterwards:
// at scale 1, a box from 0.4 to 10.6 becomes 0 to 11, and the one below it starts at 11. A very
// thin box can become empty this way.
Bounds Painter::snap_at(const Bounds& b, float scale) {
    auto r = [scale](float v) { return std::round(v * scale) / scale; };
    return Bounds::from_ltrb(r(b.left()), r(b.top()), r(b.right()), r(b.bottom()));
}

Bounds Painter::snap(const Bounds& b) const { return snap_at(b, scale_); }

// Border widths land on whole device pixels, and a visible border is at least one pixel wide.
float Painter::snap_width(float w) const {
    // At scale 1.5 a width of 1 is 1.5 device pixels, rounds to 2 and comes back as 1.33 logical
    // pixels; a width of 0.2 at scale 1 is raised to 1. Zero stays zero, so a side without a
    // border doesn't gain one.
    if (w <= 0) return 0;
    return std::max(1.f, std::round(w * scale_)) / scale_;
}

// Makes `fill` the context's source. `area` matters for gradients only: it is the box the gradient
// line is fitted to.
void Painter::set_fill(const Fill& fill, const Bounds& area) {
    if (const Rgba* c = std::get_if<Rgba>(&fill)) {
        paint_detail::set_color(cr_, *c);
        return;
    }
    const LinearGradient& g = std::get<LinearGradient>(fill);
    const double a = static_cast<double>(g.angle_deg) * std::numbers::pi / 180.0;
    // An angle of 0 runs upwards and 90 to the right, turning clockwise, since y grows downwards.
    // For a 100 x 100 box at 45 degrees the line is about 141 long, the diagonal.
    const double dx = std::sin(a), dy = -std::cos(a);
    // Long enough that the ends of the gradient line touch the box's far corners.
    const double len = std::abs(area.size.width * dx) + std::abs(area.size.height * dy);
    const Point c = area.center();
    cairo_pattern_t* p =
        cairo_pattern_create_linear(c.x - dx * len / 2, c.y - dy * len / 2, c.x + dx * len / 2, c.y + dy * len / 2);
    cairo_pattern_add_color_stop_rgba(p, g.from.position, g.from.color.r, g.from.color.g, g.from.color.b,
                                      g.from.color.a);
    cairo_pattern_add_color_stop_rgba(p, g.to.position, g.to.color.r, g.to.color.g, g.to.color.b, g.to.color.a);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, p);
    // The context holds its own reference to the pattern, so only this one is given up.
    cairo_pattern_destroy(p);
}

// Paints the fill over the whole box and then the border on top, so a translucent border shows the
// fill beneath it.
void Painter::quad(const Quad& q) {
    using namespace paint_detail;
    const Bounds b = snap(q.bounds);
    if (b.empty()) return;
    const Radii radii = fit_radii(b, q.radii);
    if (q.fill) {
        set_fill(*q.fill, b);
        rounded_rect_path(cr_, b, radii);
        cairo_fill(cr_);
    }
    const Edges<float> w{snap_width(q.border_widths.top), snap_width(q.border_widths.right),
                         snap_width(q.border_widths.bottom), snap_width(q.border_widths.left)};
    if ((w.top <= 0 && w.right <= 0 && w.bottom <= 0 && w.left <= 0) || q.border_color.a <= 0) return;
    set_color(cr_, q.border_color);
    if (q.border_style == BorderStyle::Solid) {
        // The ring between the outer shape and the inner edge.
        cairo_save(cr_);
        // Both outlines run clockwise, so the default winding rule would fill the inside too;
        // even-odd leaves it out. When the borders use up the box there is no inner outline and
        // the whole shape takes the border colour.
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        rounded_rect_path(cr_, b, radii);
        const Bounds inner = b.inset(w);
        if (!inner.empty()) rounded_rect_path(cr_, inner, inner_radii(radii, w));
        cairo_fill(cr_);
        cairo_restore(cr_);
        return;
    }
    // Dashed: dashes three widths long with gaps of two widths, along the middle of the border.
    cairo_save(cr_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    // Exact comparison works because the widths have been through snap_width: equal inputs give
    // equal results.
    const bool uniform = w.top > 0 && w.top == w.right && w.top == w.bottom && w.top == w.left;
    if (uniform) {
        const float t = w.top;
        const double dashes[2] = {3.0 * t, 2.0 * t};
        cairo_set_dash(cr_, dashes, 2, 0);
        cairo_set_line_width(cr_, t);
        // Cairo strokes half to each side of a line, so the path is moved in by t / 2 and its
        // radii shrink to match. For a width of 2 the path lies 1 inside the edge, with dashes of
        // 6 and gaps of 4.
        const Radii half = inner_radii(radii, Edges<float>::all(t / 2));
        rounded_rect_path(cr_, b.inset(Edges<float>::all(t / 2)), half);
        cairo_stroke(cr_);
    } else {
        // With unequal widths each side is a straight line of its own with its own dash lengths,
        // running the full length of the box; the radii play no part here.
        auto side = [&](float t, double x0, double y0, double x1, double y1) {
            if (t <= 0) return;
            const double dashes[2] = {3.0 * t, 2.0 * t};
            cairo_set_dash(cr_, dashes, 2, 0);
            cairo_set_line_width(cr_, t);
            cairo_move_to(cr_, x0, y0);
            cairo_line_to(cr_, x1, y1);
            cairo_stroke(cr_);
        };
        side(w.top, b.left(), b.top() + w.top / 2, b.right(), b.top() + w.top / 2);
        side(w.right, b.right() - w.right / 2, b.top(), b.right() - w.right / 2, b.bottom());
        side(w.bottom, b.left(), b.bottom() - w.bottom / 2, b.right(), b.bottom() - w.bottom / 2);
        side(w.left, b.left() + w.left / 2, b.top(), b.left() + w.left / 2, b.bottom());
    }
    cairo_restore(cr_);
}

void Painter::shadows(const Bounds& box, const Corners<float>& radii, std::span<const BoxShadow> list) {
    using namespace paint_detail;
    if (list.empty()) return;
    const Bounds b = snap(box);
    if (b.empty()) return;
    const Radii own = fit_radii(b, radii);
    cairo_save(cr_);
    // A shadow shows only outside the box that casts it.
    const Bounds everywhere = masks_.front().outset(4096);
    // The large rectangle and the box form one path, and clipping it by the even-odd rule cuts the
    // box out. The rule is then set back to winding for the shadow shapes below.
    cairo_rectangle(cr_, everywhere.left(), everywhere.top(), everywhere.size.width, everywhere.size.height);
    rounded_rect_path(cr_, b, own);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    // Backwards, so that the first shadow in the list is painted last and lies on top.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const BoxShadow& s = *it;
        if (s.color.a <= 0) continue;
        const Bounds shape = snap(b.translated(s.offset).outset(s.spread));
        if (shape.empty()) continue;
        // A square corner stays square however far the shadow spreads, while a radius of 8 with a
        // spread of 4 becomes 12. The radii start from the box's fitted ones, so a 9999 has
        // already been cut to size before the spread is added.
        auto grown = [&s](float r) { return r > 0 ? std::max(0.f, r + s.spread) : 0.f; };
        const Corners<float> shape_r{grown(radii.top_left), grown(radii.top_right), grown(radii.bottom_right),
                                     grown(radii.bottom_left)};
        const Radii fitted = fit_radii(shape, shape_r);
        set_color(cr_, s.color);
        if (s.blur <= 0) {
            rounded_rect_path(cr_, shape, fitted);
            cairo_fill(cr_);
            continue;
        }
        // Sigma is half the blur, in device pixels. A blur of 12 at scale 2 gives a sigma of 12
        // and a margin of 37: the 36 pixels the blur reaches and one spare.
        const float sigma = s.blur / 2 * scale_;
        const int margin = static_cast<int>(std::ceil(3 * sigma)) + 1;
        const int dw = static_cast<int>(std::lround(shape.size.width * scale_));
        const int dh = static_cast<int>(std::lround(shape.size.height * scale_));
        const PaintCache::Impl::Key key{dw,
                                        dh,
                                        fitted.top_left.x * scale_,
                                        fitted.top_right.x * scale_,
                                        fitted.bottom_right.x * scale_,
                                        fitted.bottom_left.x * scale_,
                                        sigma};
        cairo_surface_t* mask = nullptr;
        PaintCache::Impl::Entry* cached = nullptr;
        if (cache_) {
            auto found = cache_->impl_->shadows.find(key);
            if (found != cache_->impl_->shadows.end()) cached = &found->second;
        }
        if (cached) {
            // Keeps end_frame from counting this mask as idle. The margin worked out above also
            // fits the cached mask, because it follows from sigma, which is part of the key.
            cached->used = true;
            mask = cached->mask;
        } else {
            // The mask holds coverage alone; the colour comes from the context's source when the
            // mask is painted, which is why one mask can serve several colours.
            mask = cairo_image_surface_create(CAIRO_FORMAT_A8, dw + 2 * margin, dh + 2 * margin);
            cairo_t* mc = cairo_create(mask);
            Radii dev = fitted;
            // The mask is drawn in device pixels, so the logical radii are scaled here; the size
            // already is.
            for (Radius* r : {&dev.top_left, &dev.top_right, &dev.bottom_right, &dev.bottom_left})
                r->x = r->y = r->x * scale_;
            rounded_rect_path(mc,
                              Bounds{{static_cast<float>(margin), static_cast<float>(margin)},
                                     {static_cast<float>(dw), static_cast<float>(dh)}},
                              dev);
            cairo_set_source_rgba(mc, 0, 0, 0, 1);
            cairo_fill(mc);
            cairo_destroy(mc);
            blur_alpha(mask, sigma);
            // From here on the cache owns the surface. Without a cache it is destroyed below, once
            // it has been painted.
            if (cache_) cache_->impl_->shadows[key] = {mask, margin, true, 0};
        }
        // Placed on whole device pixels in device space: a mask a hair off the pixel grid is filtered,
        // and how depends on where the target surface starts (a partial frame paints into a smaller one).
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_mask_surface(cr_, mask, std::round(shape.left() * scale_) - margin,
                           std::round(shape.top() * scale_) - margin);
        cairo_restore(cr_);
        if (!cache_) cairo_surface_destroy(mask);
    }
    cairo_restore(cr_);
}

// Drops any path left on the context, then fills the new one. A gradient spans the extents of the
// path itself, which cairo_path_extents reads without using the path up.
void Painter::fill_path(const Path& path, const Fill& fill) {
    if (path.empty()) return;
    cairo_new_path(cr_);
    paint_detail::add_path(cr_, path);
    double x0, y0, x1, y1;
    cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
    set_fill(fill, Bounds::from_ltrb(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                                     static_cast<float>(y1)));
    cairo_fill(cr_);
}

void Painter::stroke_path(const Path& path, float width, Rgba color, std::span<const float> dashes) {
    if (path.empty() || width <= 0) return;
    // Width, join and dashes belong to this stroke alone; the restore keeps them from reaching
    // later drawing.
    cairo_save(cr_);
    cairo_new_path(cr_);
    paint_detail::add_path(cr_, path);
    paint_detail::set_color(cr_, color);
    cairo_set_line_width(cr_, width);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    if (!dashes.empty()) {
        // Cairo wants doubles. The lengths alternate dash and gap, and a single value serves for
        // both. They must not be negative or all zero, which would put the context in an error
        // state.
        std::vector<double> d(dashes.begin(), dashes.end());
        cairo_set_dash(cr_, d.data(), static_cast<int>(d.size()), 0);
    }
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

// Tries the cheapest way first: a straight copy of an opaque picture already at the box's size,
// then a kept copy at that size, and last a resampling made for this call. Whichever it is, the
// pixels land one to one on the device pixels of the box.
void Painter::image(const Image& image, const Bounds& dest, ObjectFit fit, const Corners<float>& radii, float opacity) {
    const uint32_t iw = image.width(), ih = image.height();
    const Bounds d = snap(dest);
    // The pixel count is checked because the code below reads iw * ih pixels; size_t keeps that
    // product from overflowing 32 bits.
    if (iw == 0 || ih == 0 || opacity <= 0 || image.premultiplied().size() < size_t{iw} * ih) return;
    // The box in whole device pixels: a picture of its size lands pixel on pixel.
    const std::optional<std::array<int32_t, 4>> px = image_pixels(dest, scale_);
    if (!px) return;
    const double left = (*px)[0], top = (*px)[1], right = (*px)[2], bottom = (*px)[3];
    const DeviceBox box{static_cast<uint32_t>(right - left), static_cast<uint32_t>(bottom - top), fit};
    const bool same_size = box.width == iw && box.height == ih;
    // Can be null. Then the picture's own pixels are used if the sizes match, and it is resampled
    // below if they don't.
    const std::shared_ptr<const ScaledCopy> copy = scaling_detail::painting(image, box, same_size);
    // An opaque picture of the box's size, where the pixels kept lie wholly inside or wholly outside
    // each clip (no round corner reaches them), replaces what lies under it: it is copied, to the
    // pixels blending it over them would give.
    const PixelBox at{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                      static_cast<int32_t>(bottom)};
    const PixelBox painted = at.intersect(kept_.value_or(PixelBox{}));
    const auto reaches_corner = [&](const Bounds& b, const Corners<float>& r) {
        return paint_detail::corners_meet(b, paint_detail::fit_radii(b, r), scale_, painted);
    };
    // The copy happens before the rounded clip of this very box is set, so the box's own corners
    // must be tested along with those of the clips around it. An enclosing round clip rules the
    // copy out only if one of its corners reaches the pixels being painted.
    const bool replaces =
        opacity >= 1 && same_size && image.opaque() && opacities_.empty() && !painted.empty() &&
        !reaches_corner(d, radii) &&
        std::ranges::none_of(round_clips_, [&](const auto& c) { return reaches_corner(c.first, c.second); });
    if (replaces && paint_detail::copy_opaque(cr_, image.premultiplied(), iw, at, painted)) return;

    // The order matters: the clip path is in logical pixels and needs the scaled matrix, after
    // which the matrix becomes device pixels with the origin at the box's top-left. Changing the
    // matrix leaves the clip where it is.
    cairo_save(cr_);
    paint_detail::rounded_rect_path(cr_, d, paint_detail::fit_radii(d, radii));
    cairo_clip(cr_);
    cairo_identity_matrix(cr_);
    cairo_translate(cr_, left, top);
    // Resampled here, it is resampled as its kept copy will be, at the origin of a surface of the
    // box's size: resampling in place rounds by where the target surface starts.
    std::vector<uint32_t> resampled;
    if (!same_size && !copy) {
        resampled.assign(size_t{box.width} * box.height, 0);
        // Drawing into this surface fills `resampled` itself, which is read again below as the
        // source. The context is destroyed before the surfaces it uses are dropped.
        cairo_surface_t* dst = scaling_detail::pixel_source(resampled, box.width, box.height);
        cairo_surface_t* whole = scaling_detail::pixel_source(image.premultiplied(), iw, ih);
        cairo_t* rc = cairo_create(dst);
        cairo_set_operator(rc, CAIRO_OPERATOR_SOURCE);
        scaling_detail::resample_into_box(rc, whole, iw, ih, box);
        cairo_paint(rc);
        cairo_destroy(rc);
        scaling_detail::drop_source(whole);
        scaling_detail::drop_source(dst);
    }
    // At the box's size now: a plain copy, no filter.
    cairo_surface_t* src = copy                 ? scaling_detail::pixel_source(copy->pixels, box.width, box.height)
                           : !resampled.empty() ? scaling_detail::pixel_source(resampled, box.width, box.height)
                                                : scaling_detail::pixel_source(image.premultiplied(), iw, ih);
    cairo_set_source_surface(cr_, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr_, 0, 0, box.width, box.height);
    cairo_clip(cr_);
    // On a surface that is not plain pixels, the source operator copies it the same way.
    if (replaces) cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    if (opacity >= 1) cairo_paint(cr_);
    else cairo_paint_with_alpha(cr_, opacity);
    // Restoring first makes the context let go of `src` as its source; only then is the surface
    // dropped, while the pixels behind it still exist.
    cairo_restore(cr_);
    scaling_detail::drop_source(src);
}

// Makes the same request for a scaled copy that image() would make, without painting anything. The
// box must be worked out exactly as there, or the two would ask for different copies.
void Painter::keep_image(const Image& image, const Bounds& dest, ObjectFit fit) {
    const uint32_t iw = image.width(), ih = image.height();
    if (iw == 0 || ih == 0 || image.premultiplied().size() < size_t{iw} * ih) return;
    const std::optional<std::array<int32_t, 4>> px = image_pixels(dest, scale_);
    if (!px) return;
    const DeviceBox box{static_cast<uint32_t>((*px)[2] - (*px)[0]), static_cast<uint32_t>((*px)[3] - (*px)[1]), fit};
    (void)scaling_detail::painting(image, box, box.width == iw && box.height == ih);
}

std::optional<std::array<int32_t, 4>> Painter::image_pixels(const Bounds& dest, float scale_factor) {
    const float scale = scale_factor > 0 ? scale_factor : 1;
    const Bounds d = snap_at(dest, scale);
    if (d.empty()) return std::nullopt;
    // Snapping divided by the scale again, so the product can be a hair off a whole number;
    // rounding once more settles it.
    const double left = std::round(d.left() * scale), top = std::round(d.top() * scale);
    const double right = std::round(d.right() * scale), bottom = std::round(d.bottom() * scale);
    // Written as a negated condition so that NaN sides, which fail every comparison, are turned
    // away too.
    if (!(right - left >= 1 && bottom - top >= 1 && right - left <= max_image_side && bottom - top <= max_image_side))
        return std::nullopt;
    return std::array<int32_t, 4>{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                                  static_cast<int32_t>(bottom)};
}

// Each clip is a Cairo save that pop_clip restores, so any other save or group made in between
// must be closed first. masks_ always holds one entry more than clip_is_round_, because of the
// viewport at the bottom.
void Painter::push_clip(const Bounds& bounds, const Corners<float>& radii) {
    const Bounds b = snap(bounds);
    cairo_save(cr_);
    const paint_detail::Radii r = paint_detail::fit_radii(b, radii);
    paint_detail::rounded_rect_path(cr_, b, r);
    cairo_clip(cr_);
    masks_.push_back(masks_.back().intersect(bounds));
    clip_is_round_.push_back(paint_detail::any_radius(r));
    // Only round clips are kept here, for image() to test its pixels against; clip_is_round_ tells
    // pop_clip whether there is an entry to remove.
    if (clip_is_round_.back()) round_clips_.emplace_back(b, radii);
}

void Painter::pop_clip() {
    // The viewport entry stays. A pop without a push does nothing, so Cairo is never asked to
    // restore a state that wasn't saved.
    if (masks_.size() <= 1) return;
    masks_.pop_back();
    if (clip_is_round_.back()) round_clips_.pop_back();
    clip_is_round_.pop_back();
    cairo_restore(cr_);
}

void Painter::push_opacity(float opacity) {
    cairo_push_group(cr_);
    opacities_.push_back(std::clamp(opacity, 0.f, 1.f));
}

void Painter::pop_opacity() {
    if (opacities_.empty()) return;
    const float a = opacities_.back();
    opacities_.pop_back();
    // Ends the group, brings back the state from before the push and makes the group the source;
    // the paint then falls under the clip in force at the push. The group stays as the source,
    // which does no harm because each drawing method sets its own.
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, a);
}

}  // namespace gui
