/*
 * Turns decoded frames into immutable pictures, each with its own id. The bytes are moved in when
 * there are enough for the frame's size; otherwise a blank takes their place, so readers can count
 * on width × height × 4 bytes.
 */
#include "media/preview/render_image.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

namespace media {

namespace render_image_detail {

// Threads need distinct numbers from this counter and no ordering of other memory, so relaxed
// increments are enough.
std::atomic<uint64_t> next_id{1};

// width × height × 4, or false when it does not fit in size_t.
bool byte_count(uint32_t width, uint32_t height, size_t& out) {
    size_t pixels = 0;
    if (__builtin_mul_overflow(size_t(width), size_t(height), &pixels)) return false;
    return !__builtin_mul_overflow(pixels, size_t(4), &out);
}

}  // namespace render_image_detail

RenderImage::RenderImage(Bytes pixels, uint32_t width, uint32_t height)
    : pixels_(std::move(pixels)),
      width_(width),
      height_(height),
      id_(render_image_detail::next_id.fetch_add(1, std::memory_order_relaxed)) {}

SharedRenderImage frame_to_render_image(BgraFrame frame) {
    size_t need = 0;
    const bool fits = render_image_detail::byte_count(frame.width, frame.height, need);
    // A 0 × 5 frame needs 0 bytes: with data it keeps its size, without data it becomes a 1 × 5
    // blank of 20 bytes.
    if (fits && !frame.data.empty() && frame.data.size() >= need) {
        return std::make_shared<const RenderImage>(std::move(frame.data), frame.width, frame.height);
    }
    uint32_t w = std::max<uint32_t>(frame.width, 1);
    uint32_t h = std::max<uint32_t>(frame.height, 1);
    size_t blank = 0;
    if (!render_image_detail::byte_count(w, h, blank)) {
        w = 1;
        h = 1;
        blank = 4;
    }
    return std::make_shared<const RenderImage>(Bytes(blank, uint8_t{0}), w, h);
}

}  // namespace media
