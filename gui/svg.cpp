/*
 * Rasterises SVG icons into alpha masks and paints them in a colour chosen at paint time. Painting
 * and reading coverage both lock the mutex and fetch an entry by path and pixel size; a miss loads
 * the bytes and draws them with the built-in shapes, librsvg or both in turn. Only alpha is kept,
 * so one mask serves any colour. An icon that fails is cached too, as an entry without a mask, and
 * is not tried again while that entry lasts.
 */
#include "gui/svg.hpp"

#include <cairo.h>

#include <cmath>
#include <cstring>

#include "base/late_library.hpp"
#include "gui/paint.hpp"
#include "gui/svg_shapes.hpp"

namespace gui {

// Owns its mask: erasing the entry from the cache destroys the surface, so a reference to it must
// not be used after the cache is cleared.
struct SvgIcons::Entry {
    int width = 0;
    int height = 0;
    cairo_surface_t* mask = nullptr;  // A8 coverage; null when the icon is unknown or broken
    ~Entry() {
        if (mask) cairo_surface_destroy(mask);
    }
};

namespace svg_detail {

// Renderings kept before the cache starts over; far more than one window's icons at a few sizes.
constexpr size_t kMaxCached = 1024;
// Largest side in pixels that is rendered. At 4096 x 4096 the temporary ARGB surface alone takes
// 64 MiB.
constexpr int kMaxSide = 4096;

// librsvg's functions, for an icon outside the shapes drawn here: opened on the first such icon.
struct Rsvg {
    // This and Error are passed to the library by pointer, so their fields must keep the order and
    // types of librsvg's rectangle and GLib's GError.
    struct Rect {
        double x, y, width, height;
    };
    struct Error {
        std::uint32_t domain;
        int code;
        char* message;
    };
    void* (*new_from_data)(const std::uint8_t*, std::size_t, Error**) = nullptr;
    int (*render_document)(void*, cairo_t*, const Rect*, Error**) = nullptr;
    void (*unref)(void*) = nullptr;
    void (*error_free)(Error*) = nullptr;
};

// The static is initialised once, even with several threads, and a failed opening is remembered as
// well: later calls return null without searching for the library again.
const Rsvg* rsvg() {
    static const std::optional<Rsvg> opened = []() -> std::optional<Rsvg> {
        auto library = base::open_late_library("librsvg-2.so.2");
        if (!library) return std::nullopt;
        Rsvg r;
        r.new_from_data =
            reinterpret_cast<decltype(r.new_from_data)>(base::late_symbol(*library, "rsvg_handle_new_from_data"));
        r.render_document =
            reinterpret_cast<decltype(r.render_document)>(base::late_symbol(*library, "rsvg_handle_render_document"));
        r.unref = reinterpret_cast<decltype(r.unref)>(base::late_symbol(*library, "g_object_unref"));
        r.error_free = reinterpret_cast<decltype(r.error_free)>(base::late_symbol(*library, "g_error_free"));
        // All four or none, so callers need no check of single functions.
        if (!r.new_from_data || !r.render_document || !r.unref || !r.error_free) return std::nullopt;
        return r;
    }();
    return opened ? &*opened : nullptr;
}

bool draw_with_rsvg(std::span<const uint8_t> bytes, cairo_t* cr, int width, int height) {
    const Rsvg* r = rsvg();
    if (r == nullptr) return false;  // an icon that cannot be drawn is left out, as a broken one
    Rsvg::Error* error = nullptr;
    void* handle = r->new_from_data(bytes.data(), bytes.size(), &error);
    if (!handle) {
        if (error) r->error_free(error);
        return false;
    }
    const Rsvg::Rect viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    const bool ok = r->render_document(handle, cr, &viewport, &error) != 0;
    // Reached with an error set only when rendering failed; the handle is released either way.
    if (error) r->error_free(error);
    r->unref(handle);
    return ok;
}

// Returns a new A8 surface that the caller owns, or null if no permitted drawer managed the icon.
// The shapes drawer never falls back to librsvg, and the librsvg drawer skips the shapes.
cairo_surface_t* render_mask(std::span<const uint8_t> bytes, int width, int height, IconDrawer drawer) {
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(argb);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    bool ok = drawer != IconDrawer::librsvg && draw_simple_svg(text, cr, width, height);
    if (!ok && drawer != IconDrawer::shapes) {
        // What the shapes drew before giving up is cleared first.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        ok = draw_with_rsvg(bytes, cr, width, height);
    }
    cairo_destroy(cr);
    cairo_surface_t* mask = nullptr;
    if (ok) {
        cairo_surface_flush(argb);
        mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        cairo_surface_flush(mask);
        const unsigned char* src = cairo_image_surface_get_data(argb);
        unsigned char* dst = cairo_image_surface_get_data(mask);
        const int src_stride = cairo_image_surface_get_stride(argb);
        // The strides differ: cairo pads A8 rows to a multiple of 4 bytes, so a width of 18 has 20
        // bytes a row here but 72 in the ARGB surface.
        const int dst_stride = cairo_image_surface_get_stride(mask);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(y) * src_stride);
            unsigned char* out = dst + static_cast<ptrdiff_t>(y) * dst_stride;
            // Alpha is the top byte of the native pixel: 0x80400000 gives 0x80, and the icon's own
            // colour is dropped.
            for (int x = 0; x < width; ++x) out[x] = static_cast<unsigned char>(row[x] >> 24);
        }
        cairo_surface_mark_dirty(mask);
    }
    cairo_surface_destroy(argb);
    return mask;
}

}  // namespace svg_detail

SvgIcons::SvgIcons(std::shared_ptr<const AssetSource> assets, IconDrawer drawer)
    : assets_(std::move(assets)), drawer_(drawer) {}
SvgIcons::~SvgIcons() = default;

// The caller must hold the mutex, and keep it while using the returned entry: another call may
// clear the cache.
const SvgIcons::Entry& SvgIcons::render(std::string_view path, int width, int height) const {
    auto key = std::make_pair(std::string(path), std::make_pair(width, height));
    if (auto it = cache_.find(key); it != cache_.end()) return *it->second;
    if (cache_.size() >= svg_detail::kMaxCached) cache_.clear();
    auto entry = std::make_unique<Entry>();
    entry->width = width;
    entry->height = height;
    // Sizes outside the limits still get an entry, with a null mask.
    if (assets_ && width > 0 && height > 0 && width <= svg_detail::kMaxSide && height <= svg_detail::kMaxSide) {
        if (auto bytes = assets_->load(path)) entry->mask = svg_detail::render_mask(*bytes, width, height, drawer_);
    }
    return *cache_.emplace(std::move(key), std::move(entry)).first->second;
}

void SvgIcons::paint(Painter& painter, const Bounds& bounds, std::string_view path, Rgba color) const {
    const float scale = painter.scale_factor();
    // Rounded to whole device pixels: 17 logical pixels at scale 1.5 are 25.5, so the mask is 26
    // wide.
    const int width = static_cast<int>(std::lround(bounds.size.width * scale));
    const int height = static_cast<int>(std::lround(bounds.size.height * scale));
    if (width <= 0 || height <= 0 || color.a <= 0) return;
    std::lock_guard lock(mutex_);
    const Entry& e = render(path, width, height);
    if (!e.mask) return;
    cairo_t* cr = painter.cairo();
    cairo_save(cr);
    // Device-pixel aligned, so the mask's pixels land on the window's pixels one to one.
    cairo_translate(cr, std::round(bounds.origin.x * scale) / scale, std::round(bounds.origin.y * scale) / scale);
    // Undoes the painter's scale, so one unit is one device pixel and the mask is not resampled.
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_mask_surface(cr, e.mask, 0, 0);
    cairo_restore(cr);
}

// Gives width x height bytes without row padding, or an empty vector when there is no mask.
// Negative sizes have none, so they never reach the casts below.
std::vector<uint8_t> SvgIcons::coverage(std::string_view path, int width, int height) const {
    std::lock_guard lock(mutex_);
    const Entry& e = render(path, width, height);
    std::vector<uint8_t> out;
    if (!e.mask) return out;
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const unsigned char* data = cairo_image_surface_get_data(e.mask);
    const int stride = cairo_image_surface_get_stride(e.mask);
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                    data + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(width));
    return out;
}

// Counts failed icons too.
size_t SvgIcons::cached() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

}  // namespace gui
