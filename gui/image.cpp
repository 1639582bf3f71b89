#include "gui/image.hpp"

#include <atomic>
#include <bit>
#include <cstring>

namespace gui {

namespace {
std::atomic<uint64_t> image_id_counter{0};
}  // namespace

uint32_t BgraImage::pixel(uint32_t x, uint32_t y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
           static_cast<uint32_t>(bytes[i + 2]) << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24;
}

uint32_t premultiply_bgra(const uint8_t* p) {
    const uint32_t a = p[3];
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul(p[2]) << 16 | mul(p[1]) << 8 | mul(p[0]);
}

void unpremultiply_to_bgra(uint32_t argb, uint8_t* out) {
    const uint32_t a = argb >> 24;
    auto un = [a](uint32_t c) -> uint8_t {
        if (a == 0) return 0;
        const uint32_t v = (c * 255 + a / 2) / a;
        return static_cast<uint8_t>(v > 255 ? 255 : v);
    };
    out[0] = un(argb & 0xFF);
    out[1] = un((argb >> 8) & 0xFF);
    out[2] = un((argb >> 16) & 0xFF);
    out[3] = static_cast<uint8_t>(a);
}

Image Image::from_bgra(BgraView picture) {
    auto d = std::make_shared<Data>();
    d->id = ++image_id_counter;
    if (picture.width > max_image_side || picture.height > max_image_side) {
        Image img;
        img.data_ = std::move(d);
        return img;
    }
    d->width = picture.width;
    d->height = picture.height;
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    // Short bytes make a blank picture: it keeps its size but holds no pixels and paints nothing.
    if (picture.bytes.size() >= count * 4) {
        d->own.resize(count);
        const uint8_t* src = picture.bytes.data();
        uint8_t alpha = 255;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = src + i * 4;
            alpha &= p[3];
            // An opaque pixel is its own premultiplied value: B, G, R, A read as one little-endian word.
            // A video picture is all such pixels, so each one costs a copy, not three divisions.
            if (std::endian::native == std::endian::little && p[3] == 255) std::memcpy(&d->own[i], p, 4);
            else d->own[i] = premultiply_bgra(p);
        }
        d->opaque = count > 0 && alpha == 255;
        d->view = d->own;
    }
    Image img;
    img.data_ = std::move(d);
    return img;
}

Image Image::from_shared_bgra(BgraView picture, std::shared_ptr<const void> owner) {
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    const bool fits = std::endian::native == std::endian::little && owner && count > 0 &&
                      picture.width <= max_image_side && picture.height <= max_image_side &&
                      picture.bytes.size() >= count * 4 &&
                      reinterpret_cast<uintptr_t>(picture.bytes.data()) % alignof(uint32_t) == 0;
    if (!fits) return from_bgra(picture);
    const std::span<const uint32_t> words(reinterpret_cast<const uint32_t*>(picture.bytes.data()), count);
    // Whole words, so the test runs as vector code: a picture is a few hundred thousand of them.
    uint32_t all = 0xFF000000u;
    for (const uint32_t w : words) all &= w;
    if (all != 0xFF000000u) return from_bgra(picture);
    auto d = std::make_shared<Data>();
    d->id = ++image_id_counter;
    d->width = picture.width;
    d->height = picture.height;
    d->owner = std::move(owner);
    d->view = words;
    d->opaque = true;
    Image img;
    img.data_ = std::move(d);
    return img;
}

uint64_t Image::id() const { return data_ ? data_->id : 0; }
uint32_t Image::width() const { return data_ ? data_->width : 0; }
uint32_t Image::height() const { return data_ ? data_->height : 0; }
bool Image::opaque() const { return data_ && data_->opaque; }
std::span<const uint32_t> Image::premultiplied() const {
    if (!data_) return {};
    return data_->view;
}

}  // namespace gui
