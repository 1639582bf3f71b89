#include "gui/surface.hpp"

#include <cairo.h>
#include <sys/mman.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <algorithm>
#include <fmt/format.h>

#include "gui/png.hpp"

namespace gui {

namespace surface_detail {

namespace {
struct OwnPixels {
    void* data;
    size_t bytes;
};
}  // namespace

std::expected<cairo_surface_t*, std::string> make_surface(Size size, float scale) {
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0))
        return std::unexpected(
            fmt::format("A window surface of {} x {} at scale {} is not possible.", size.width, size.height, scale));
    const double w = std::ceil(static_cast<double>(size.width) * scale);
    const double h = std::ceil(static_cast<double>(size.height) * scale);
    if (w > max_image_side || h > max_image_side)
        return std::unexpected(fmt::format("A window surface of {} x {} pixels is too large.", w, h));
    // The pixels are mapped for the surface alone: the system gives them blank, each page when it is
    // first drawn into. A zeroing allocation wrote them all at once (4 MB for a full-HD window, at
    // every start), though a window that paints into the window system's pixels never uses them.
    const int width = static_cast<int>(w), height = static_cast<int>(h);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    void* data =
        stride <= 0 ? MAP_FAILED : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) return std::unexpected("The window surface could not be made: out of memory.");
    cairo_surface_t* s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), CAIRO_FORMAT_ARGB32,
                                                             width, height, stride);
    static const cairo_user_data_key_t mapping_key{};
    auto* mapping = new (std::nothrow) OwnPixels{data, bytes};
    cairo_status_t status = cairo_surface_status(s);
    if (status == CAIRO_STATUS_SUCCESS && mapping == nullptr) status = CAIRO_STATUS_NO_MEMORY;
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_set_user_data(s, &mapping_key, mapping, [](void* p) {
            const auto* own = static_cast<OwnPixels*>(p);
            munmap(own->data, own->bytes);
            delete own;
        });
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        munmap(data, bytes);
        delete mapping;
        return std::unexpected("The window surface could not be made: " + std::string(cairo_status_to_string(status)) +
                               ".");
    }
    return s;
}

// What besides the tree decides the pixels: a change paints the whole window.
uint64_t setup_hash(uint32_t w, uint32_t h, float scale, const DrawOptions& o) {
    return PaintKey()
        .add(w)
        .add(h)
        .num(scale)
        .color(o.clear_color)
        .ptr(o.layout.text)
        .ptr(o.layout.icons)
        .num(o.layout.rem_px)
        .value();
}

void clear(cairo_t* cr, Rgba c) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// Runs the paint steps of `frame` that report (not `only`: all that do more than paint) under a clip that
// leaves no pixel.
void run_reports(Frame& frame, float scale, Size size, PaintCache* cache, cairo_surface_t* surface, bool only = true) {
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
    cairo_scale(cr, scale, scale);
    {
        Painter painter(cr, scale, {{0, 0}, size}, cache);
        if (only) frame.run_reports(painter);
        else frame.paint(painter, {}, 0);
    }
    cairo_destroy(cr);
}

// Moves the pixels of `m.clip` by (dx, dy), leaving those its old pixels do not reach as they were.
void move_pixels(cairo_surface_t* surface, const PixelMove& m) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const ptrdiff_t stride = cairo_image_surface_get_stride(surface);
    const PixelBox& c = m.clip;
    const int32_t x0 = std::max(c.x0, c.x0 + m.dx), x1 = std::min(c.x1, c.x1 + m.dx);
    const int32_t y0 = std::max(c.y0, c.y0 + m.dy), y1 = std::min(c.y1, c.y1 + m.dy);
    if (x1 <= x0 || y1 <= y0) return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
    auto row = [&](int32_t y, int32_t x) { return data + y * stride + static_cast<ptrdiff_t>(x) * 4; };
    // Rows in the order that never reads one already written.
    if (m.dy > 0) {
        for (int32_t y = y1 - 1; y >= y0; --y) std::memmove(row(y, x0), row(y - m.dy, x0 - m.dx), bytes);
    } else {
        for (int32_t y = y0; y < y1; ++y) std::memmove(row(y, x0), row(y - m.dy, x0 - m.dx), bytes);
    }
    cairo_surface_mark_dirty(surface);
}

// The pixels of `g` outside `d`, row by row: copied into `kept` (`save`), or back from it. The sides
// are a few pixels wide: copied pixel by pixel, without a call for each.
void keep_margin(unsigned char* data, ptrdiff_t stride, const PixelBox& g, const PixelBox& d,
                 std::vector<uint32_t>& kept, bool save) {
    const size_t w = static_cast<size_t>(g.x1 - g.x0);
    const size_t sides = static_cast<size_t>(d.x0 - g.x0) + static_cast<size_t>(g.x1 - d.x1);
    const size_t rows_in = static_cast<size_t>(d.y1 - d.y0);
    if (save) kept.resize(static_cast<size_t>(g.y1 - g.y0 - (d.y1 - d.y0)) * w + rows_in * sides);
    uint32_t* k = kept.data();
    auto copy = [save, &k](uint32_t* px, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (save) k[i] = px[i];
            else px[i] = k[i];
        }
        k += n;
    };
    for (int32_t y = g.y0; y < g.y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        if (y < d.y0 || y >= d.y1) {
            if (save) std::memcpy(k, row + g.x0, w * 4);
            else std::memcpy(row + g.x0, k, w * 4);
            k += w;
        } else {
            copy(row + g.x0, static_cast<size_t>(d.x0 - g.x0));
            copy(row + d.x1, static_cast<size_t>(g.x1 - d.x1));
        }
    }
}

// The pieces of `a` outside `b`: the bands above and below it, then those left and right of it.
void push_outside(const PixelBox& a, const PixelBox& b, std::vector<PixelBox>& out) {
    const PixelBox h = a.intersect(b);
    if (h.empty()) {
        if (!a.empty()) out.push_back(a);
        return;
    }
    if (h.y0 > a.y0) out.push_back({a.x0, a.y0, a.x1, h.y0});
    if (h.y1 < a.y1) out.push_back({a.x0, h.y1, a.x1, a.y1});
    if (h.x0 > a.x0) out.push_back({a.x0, h.y0, h.x0, h.y1});
    if (h.x1 < a.x1) out.push_back({h.x1, h.y0, a.x1, h.y1});
}

// A damage box mostly hidden by one node's opaque pixels is painted in pieces: where it is hidden, only
// from that node on; round it, all that lies there. A picture inside a box with round corners would
// otherwise have the whole box painted under it again with every new picture; its cover is a cross, so
// only the corners are painted from below. Boxes too small to pay for the passes, or where a part
// painted whole only would be cut, stay whole.
std::vector<PixelBox> split_at_covers(const std::vector<PixelBox>& damage, const PaintRecord& record,
                                      const PixelBox& window) {
    constexpr int64_t kWorthSplitting = 64 * 64;
    std::vector<PixelBox> out;
    for (const PixelBox& box : damage) {
        const PixelBox d = box.intersect(window);
        // The last node in painting order that hides most of the box.
        PixelCross hidden;
        uint32_t order = 0;
        for (const PaintedPart& part : record.parts)
            if (const PixelCross h = part.cover.intersect(PixelCross::of(d));
                part.order > order && h.area() * 2 >= d.area())
                hidden = h, order = part.order;
        if (hidden.holds(d) || hidden.area() < kWorthSplitting) {
            out.push_back(box);
            continue;
        }
        // Its wide arm, and round it the bands above and below at the box's whole width, which hold
        // the corners: a curve painted in a narrower piece than that rounds otherwise at its edges.
        std::vector<PixelBox> pieces{hidden.wide};
        push_outside(d, hidden.wide, pieces);
        const auto cuts = [&](const PaintedPart& part) {
            const PixelBox a = part.area.intersect(window);
            return part.whole_only &&
                   std::ranges::any_of(pieces, [&](const PixelBox& p) { return p.meets(a) && p.intersect(a) != a; });
        };
        if (std::ranges::any_of(record.parts, cuts)) out.push_back(box);
        else out.insert(out.end(), pieces.begin(), pieces.end());
    }
    return out;
}

// Partial frames keep shadow masks this many frames unused: what they skipped stays on screen.
constexpr unsigned kKeepSkipped = 120;

}  // namespace surface_detail

WindowSurface::WindowSurface(cairo_surface_t* surface, Size size, float scale)
    : surface_(surface), size_(size), scale_(scale), cache_(std::make_unique<PaintCache>()) {}

std::expected<WindowSurface, std::string> WindowSurface::create(Size logical_size, float scale_factor) {
    auto s = surface_detail::make_surface(logical_size, scale_factor);
    if (!s) return std::unexpected(s.error());
    return WindowSurface(*s, logical_size, scale_factor);
}

WindowSurface::WindowSurface(WindowSurface&& o) noexcept
    : surface_(std::exchange(o.surface_, nullptr)),
      target_(std::exchange(o.target_, nullptr)),
      size_(o.size_),
      scale_(o.scale_),
      cache_(std::move(o.cache_)),
      painted_(std::exchange(o.painted_, std::nullopt)),
      damage_(std::move(o.damage_)) {}

WindowSurface& WindowSurface::operator=(WindowSurface&& o) noexcept {
    if (this != &o) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = std::exchange(o.surface_, nullptr);
        target_ = std::exchange(o.target_, nullptr);
        size_ = o.size_;
        scale_ = o.scale_;
        cache_ = std::move(o.cache_);
        painted_ = std::exchange(o.painted_, std::nullopt);
        damage_ = std::move(o.damage_);
    }
    return *this;
}

WindowSurface::~WindowSurface() {
    if (surface_) cairo_surface_destroy(surface_);
}

std::expected<void, std::string> WindowSurface::resize(Size logical_size, float scale_factor) {
    auto s = surface_detail::make_surface(logical_size, scale_factor);
    if (!s) return std::unexpected(s.error());
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = *s;
    target_ = nullptr;
    size_ = logical_size;
    scale_ = scale_factor;
    painted_.reset();
    return {};
}

void WindowSurface::paint_into(std::optional<PixelTarget> target) {
    const int w = static_cast<int>(pixel_width()), h = static_cast<int>(pixel_height());
    cairo_surface_t* next = nullptr;
    if (target) {
        if (target->data == target_ && !target->fresh) return;
        // Cairo paints rows of whole 32-bit pixels only; other rows get the frame copied, as before.
        const bool fits = target->data != nullptr && target->stride % 4 == 0 &&
                          target->stride >= static_cast<size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w));
        if (fits)
            next = cairo_image_surface_create_for_data(target->data, CAIRO_FORMAT_ARGB32, w, h,
                                                       static_cast<int>(target->stride));
        if (next != nullptr && cairo_surface_status(next) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(next);
            next = nullptr;
        }
        if (next == nullptr && target_ == nullptr) return;
    } else if (target_ == nullptr) {
        return;
    }
    if (next == nullptr) {
        // Back to memory of its own: the target may go at any time now.
        auto own = surface_detail::make_surface(size_, scale_);
        if (!own) std::abort();  // no memory for the window's pixels: nothing can be shown
        next = *own;
        target_ = nullptr;
        painted_.reset();
    } else {
        target_ = target->data;
        if (target->fresh) painted_.reset();
    }
    cairo_surface_destroy(surface_);
    surface_ = next;
}

uint32_t WindowSurface::pixel_width() const { return static_cast<uint32_t>(cairo_image_surface_get_width(surface_)); }
uint32_t WindowSurface::pixel_height() const { return static_cast<uint32_t>(cairo_image_surface_get_height(surface_)); }
size_t WindowSurface::stride() const { return static_cast<size_t>(cairo_image_surface_get_stride(surface_)); }

std::span<const uint8_t> WindowSurface::pixels() const {
    cairo_surface_flush(surface_);
    return {cairo_image_surface_get_data(surface_), stride() * pixel_height()};
}

Frame WindowSurface::draw(AnyElement root, const DrawOptions& options) {
    Frame frame = Frame::lay_out(std::move(root), size_, options.layout);
    paint(frame, options);
    return frame;
}

void WindowSurface::paint(Frame& frame, const DrawOptions& options) {
    frame.prepaint();
    const PixelBox window{0, 0, static_cast<int32_t>(pixel_width()), static_cast<int32_t>(pixel_height())};
    PaintRecord now = frame.record(scale_, window, surface_detail::setup_hash(window.x1, window.y1, scale_, options));
    const bool whole = options.whole || !painted_ || painted_->setup != now.setup;
    std::vector<PixelMove> moves;
    damage_ = whole ? std::vector<PixelBox>{window} : paint_damage(*painted_, now, window, &moves);
    painted_ = std::move(now);
    for (const PixelMove& m : moves) surface_detail::move_pixels(surface_, m);
    const bool all = damage_.size() == 1 && damage_.front() == window;
    if (!all) damage_ = surface_detail::split_at_covers(damage_, *painted_, window);

    if (all) {
        // As in a partial frame, the last node in painting order that hides the whole window leaves
        // the clear and what comes before it unpainted: each would be a pass over every pixel.
        uint32_t from = 0;
        for (const PaintedPart& part : painted_->parts)
            if (part.order > from && part.cover.holds(window)) from = part.order;
        cairo_t* cr = cairo_create(surface_);
        cairo_rectangle(cr, 0, 0, window.x1, window.y1);
        cairo_clip(cr);
        if (from == 0) surface_detail::clear(cr, options.clear_color);
        cairo_scale(cr, scale_, scale_);
        {
            Painter painter(cr, scale_, {{0, 0}, size_}, cache_.get());
            if (from == 0) frame.paint(painter);
            else frame.paint(painter, std::span<const PixelBox>(&window, 1), 0, from);
        }
        cairo_destroy(cr);
        if (from != 0) surface_detail::run_reports(frame, scale_, size_, cache_.get(), surface_);
    } else if (!damage_.empty()) {
        // Each box is painted in a surface over the window's own pixels a little larger than it, with
        // no clip. Cairo rounds the pixels at the edge of a surface (or of a clip, where it sizes
        // opacity groups) otherwise than inside it; the margin keeps that edge off the box, and an
        // integer device offset keeps the window's pixel grid, so the box's pixels are a whole frame's.
        // The margin's own pixels are put back as they were. Where the margin meets the window's own
        // edge, so does the whole frame.
        constexpr int32_t kMargin = 2;
        std::vector<PixelBox> grown;
        for (const PixelBox& d : damage_)
            grown.push_back(PixelBox{d.x0 - kMargin, d.y0 - kMargin, d.x1 + kMargin, d.y1 + kMargin}.intersect(window));
        cairo_surface_flush(surface_);
        unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        std::vector<uint32_t> margin;
        for (size_t i = 0; i < damage_.size(); ++i) {
            const PixelBox& g = grown[i];
            const PixelBox d = damage_[i].intersect(window);
            if (d.empty()) continue;
            surface_detail::keep_margin(data, stride, g, d, margin, true);
            // The last node in painting order that hides the whole box: what comes before it is not
            // painted, and neither is the clear.
            uint32_t from = 0;
            for (const PaintedPart& part : painted_->parts)
                if (part.order > from && part.cover.holds(d)) from = part.order;
            cairo_surface_t* part = cairo_image_surface_create_for_data(
                data + static_cast<ptrdiff_t>(g.y0) * stride + static_cast<ptrdiff_t>(g.x0) * 4, CAIRO_FORMAT_ARGB32,
                g.x1 - g.x0, g.y1 - g.y0, stride);
            cairo_surface_set_device_offset(part, -g.x0, -g.y0);
            cairo_t* cr = cairo_create(part);
            if (from == 0) surface_detail::clear(cr, options.clear_color);
            cairo_scale(cr, scale_, scale_);
            {
                Painter painter(cr, scale_, {{0, 0}, size_}, cache_.get());
                painter.keep_only(d);
                frame.paint(painter, grown, i, from);
            }
            cairo_destroy(cr);
            cairo_surface_flush(part);
            cairo_surface_destroy(part);
            surface_detail::keep_margin(data, stride, g, d, margin, false);
        }
        cairo_surface_mark_dirty(surface_);
        surface_detail::run_reports(frame, scale_, size_, cache_.get(), surface_);
        // The moved pixels changed too: the window shows them anew.
        for (const PixelMove& m : moves) damage_.push_back(m.clip);
    } else {
        // Nothing to repaint: the paint steps that do more than paint still run, drawing nothing.
        surface_detail::run_reports(frame, scale_, size_, cache_.get(), surface_, false);
    }
    cairo_surface_flush(surface_);
    cache_->end_frame(all ? 0 : surface_detail::kKeepSkipped);
}

BgraImage WindowSurface::snapshot() const {
    BgraImage img;
    img.width = pixel_width();
    img.height = pixel_height();
    img.bytes.resize(static_cast<size_t>(img.width) * img.height * 4);
    const std::span<const uint8_t> src = pixels();
    for (uint32_t y = 0; y < img.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(src.data() + y * stride());
        for (uint32_t x = 0; x < img.width; ++x)
            unpremultiply_to_bgra(row[x], img.bytes.data() + (static_cast<size_t>(y) * img.width + x) * 4);
    }
    return img;
}

std::expected<void, std::string> WindowSurface::write_png(const std::filesystem::path& path) const {
    return gui::write_png(snapshot(), path);
}

}  // namespace gui
