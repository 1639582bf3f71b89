/*
 * Turns PNG bytes held in memory into packed BGRA pixels and writes such pixels out as a PNG file,
 * leaving the format itself to cairo. Decoding checks the size in the header, lets cairo pull the
 * bytes through a read callback, then converts the resulting surface and frees it. Writing runs
 * the conversion the other way and renames a finished temporary file onto the target. Both
 * directions change between cairo's premultiplied 32-bit pixels and the image's unpremultiplied
 * bytes.
 */
#include "gui/png.hpp"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <system_error>

namespace gui {

namespace png_detail {

// Read position over borrowed bytes. `at` never passes the end, so the subtraction in read_bytes
// cannot wrap.
struct ByteSource {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

// Delivers the whole request or nothing: with 10 bytes left, a request for 12 fails and leaves
// `at` unmoved.
cairo_status_t read_bytes(void* closure, unsigned char* data, unsigned int length) {
    auto* src = static_cast<ByteSource*>(closure);
    if (src->bytes.size() - src->at < length) return CAIRO_STATUS_READ_ERROR;
    std::copy_n(src->bytes.data() + src->at, length, data);
    src->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// Takes ownership of a surface cairo made from a PNG.
std::expected<BgraImage, std::string> to_bgra(cairo_surface_t* s, std::string_view name) {
    // Cairo reports failure through a surface in an error state, not a null pointer, and that
    // surface must still be destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        const std::string why = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        return std::unexpected(name.empty() ? fmt::format("The picture could not be read: {}.", why)
                                            : fmt::format("The picture {} could not be read: {}.", name, why));
    }
    // PNGs come back as ARGB32 (or RGB24 when opaque); draw onto ARGB32 to have one layout.
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    // SOURCE copies colour and alpha as they are instead of blending them over the new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    cairo_surface_flush(argb);
    BgraImage img;
    img.width = static_cast<uint32_t>(w);
    img.height = static_cast<uint32_t>(h);
    img.bytes.resize(static_cast<size_t>(w) * h * 4);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    // Cairo's rows are `stride` bytes apart, while the output has no padding: with w = 3, pixel x
    // = 1, y = 2 goes to byte (2 * 3 + 1) * 4 = 28.
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x)
            unpremultiply_to_bgra(row[x], img.bytes.data() + (static_cast<size_t>(y) * w + x) * 4);
    }
    cairo_surface_destroy(argb);
    return img;
}

}  // namespace png_detail

std::expected<BgraImage, std::string> decode_png(std::span<const std::uint8_t> bytes) {
    // The header's size is looked at first: a small file may claim a picture of gigabytes.
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    };
    // In a PNG, the big-endian width starts at byte 16 and the height at byte 20, so 24 bytes are
    // needed to look. Shorter input skips this check and fails in cairo's reader.
    if (bytes.size() >= 24 && (be32(16) > max_image_side || be32(20) > max_image_side))
        return std::unexpected(std::string("The picture is too large to show."));
    png_detail::ByteSource src{bytes};
    return png_detail::to_bgra(cairo_image_surface_create_from_png_stream(png_detail::read_bytes, &src), {});
}

std::expected<void, std::string> write_png(const BgraImage& image, const std::filesystem::path& path) {
    const size_t count = static_cast<size_t>(image.width) * image.height;
    if (image.width == 0 || image.height == 0 || image.bytes.size() < count * 4 || image.width > max_image_side ||
        image.height > max_image_side)
        return std::unexpected(fmt::format("The picture for {} has no usable pixels.", path.string()));
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height));
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (uint32_t y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (uint32_t x = 0; x < image.width; ++x)
            row[x] = premultiply_bgra(image.bytes.data() + (static_cast<size_t>(y) * image.width + x) * 4);
    }
    // Cairo must be told that its pixels were changed directly, just as it had to be flushed
    // before.
    cairo_surface_mark_dirty(s);
    // Appending to the full name keeps the temporary file in the target's directory (a.png gives
    // a.png.part), so the rename needs no copy between filesystems and a failed write leaves an
    // existing target alone.
    std::filesystem::path tmp = path;
    tmp += ".part";
    // Whatever is under the temp name (a link put there too) is replaced, never written through.
    std::error_code stale;
    std::filesystem::remove(tmp, stale);
    const cairo_status_t st = cairo_surface_write_to_png(s, tmp.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        return std::unexpected(
            fmt::format("The picture {} could not be written: {}.", path.string(), cairo_status_to_string(st)));
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return std::unexpected(fmt::format("The picture {} could not be written: {}.", path.string(), ec.message()));
    }
    return {};
}

}  // namespace gui
