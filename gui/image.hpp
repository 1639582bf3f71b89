#pragma once
// Pictures: shared UI images made from packed B,G,R,A bytes (straight alpha, rows top to bottom,
// no padding: the frame layout used everywhere else in the program), and plain owned copies of
// such bytes for snapshots.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace gui {

// A view of width x height x 4 bytes in B,G,R,A order with straight alpha.
struct BgraView {
    uint32_t width = 0;
    uint32_t height = 0;
    std::span<const uint8_t> bytes;
};

// An owned picture in the same layout.
struct BgraImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;

    BgraView view() const { return {width, height, bytes}; }
    // Pixel (x, y) as its four bytes B,G,R,A packed little-endian into one value (0xAARRGGBB).
    uint32_t pixel(uint32_t x, uint32_t y) const;
};

// An immutable picture ready for painting: pixels kept premultiplied in the painter's native
// 32-bit format. Cheap to copy (shared); may be made on any thread. Each image made gets a fresh id.
class Image {
public:
    // Converts the bytes. When there are fewer than width x height x 4 bytes the image is blank: it
    // keeps the asked size but has no pixels and paints nothing. A side over max_image_side gives 0 x 0.
    static Image from_bgra(BgraView picture);
    // As from_bgra, but an opaque picture (every alpha 255, as a decoded video picture is) keeps the
    // bytes where they are, `owner` holding them for as long as the image lives: its bytes are
    // already its premultiplied values, so a copy would change nothing. Any other picture is copied.
    static Image from_shared_bgra(BgraView picture, std::shared_ptr<const void> owner);

    uint64_t id() const;
    uint32_t width() const;
    uint32_t height() const;
    // Premultiplied 0xAARRGGBB values, width() per row; empty for a blank image.
    std::span<const uint32_t> premultiplied() const;
    // Every pixel fully opaque (a video picture): painted, it hides whatever lies under it.
    bool opaque() const;

private:
    struct Data {
        uint64_t id = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint32_t> own;          // the pixels, unless they are the owner's
        std::shared_ptr<const void> owner;  // holds the pixels `view` shows when they are not own
        std::span<const uint32_t> view;
        bool opaque = false;
    };
    std::shared_ptr<const Data> data_;
};

// Largest side accepted for a picture, in pixels.
inline constexpr uint32_t max_image_side = 16384;

// Straight-alpha BGRA bytes <-> premultiplied 0xAARRGGBB values.
uint32_t premultiply_bgra(const uint8_t* bgra);
void unpremultiply_to_bgra(uint32_t argb, uint8_t* bgra_out);

}  // namespace gui
