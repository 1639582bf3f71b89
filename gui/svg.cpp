#include "gui/svg.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>

#include "gui/paint.hpp"

namespace gui {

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
constexpr int kMaxSide = 4096;

cairo_surface_t* render_mask(std::span<const uint8_t> bytes, int width, int height) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return nullptr;
    }
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(argb);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error) g_error_free(error);
    cairo_destroy(cr);
    g_object_unref(handle);
    cairo_surface_t* mask = nullptr;
    if (ok) {
        cairo_surface_flush(argb);
        mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        cairo_surface_flush(mask);
        const unsigned char* src = cairo_image_surface_get_data(argb);
        unsigned char* dst = cairo_image_surface_get_data(mask);
        const int src_stride = cairo_image_surface_get_stride(argb);
        const int dst_stride = cairo_image_surface_get_stride(mask);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(y) * src_stride);
            unsigned char* out = dst + static_cast<ptrdiff_t>(y) * dst_stride;
            for (int x = 0; x < width; ++x) out[x] = static_cast<unsigned char>(row[x] >> 24);
        }
        cairo_surface_mark_dirty(mask);
    }
    cairo_surface_destroy(argb);
    return mask;
}

}  // namespace svg_detail

SvgIcons::SvgIcons(std::shared_ptr<const AssetSource> assets) : assets_(std::move(assets)) {}
SvgIcons::~SvgIcons() = default;

const SvgIcons::Entry& SvgIcons::render(std::string_view path, int width, int height) const {
    auto key = std::make_pair(std::string(path), std::make_pair(width, height));
    if (auto it = cache_.find(key); it != cache_.end()) return *it->second;
    if (cache_.size() >= svg_detail::kMaxCached) cache_.clear();
    auto entry = std::make_unique<Entry>();
    entry->width = width;
    entry->height = height;
    if (assets_ && width > 0 && height > 0 && width <= svg_detail::kMaxSide && height <= svg_detail::kMaxSide) {
        if (auto bytes = assets_->load(path)) entry->mask = svg_detail::render_mask(*bytes, width, height);
    }
    return *cache_.emplace(std::move(key), std::move(entry)).first->second;
}

void SvgIcons::paint(Painter& painter, const Bounds& bounds, std::string_view path, Rgba color) const {
    const float scale = painter.scale_factor();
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
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_mask_surface(cr, e.mask, 0, 0);
    cairo_restore(cr);
}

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

size_t SvgIcons::cached() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

}  // namespace gui
