#pragma once
// The picture a window shows: one immutable packed BGRA picture with an image id of its own. The
// preview and thumbnail threads make them; the UI thread turns them into its own images when it
// paints and tells its image cache apart by the id. The media library never sees the UI framework.
#include "media/frame.hpp"

#include <cstdint>
#include <memory>
#include <span>

namespace media {

class RenderImage {
public:
    // Takes the bytes as they are; the id is fresh (process-wide counter, one per image made).
    RenderImage(Bytes pixels, uint32_t width, uint32_t height);

    RenderImage(const RenderImage&) = delete;
    RenderImage& operator=(const RenderImage&) = delete;

    [[nodiscard]] uint64_t id() const noexcept { return id_; }
    [[nodiscard]] uint32_t width() const noexcept { return width_; }
    [[nodiscard]] uint32_t height() const noexcept { return height_; }
    // width × height × 4 bytes at least (more are kept as handed in).
    [[nodiscard]] std::span<const uint8_t> pixels() const noexcept { return pixels_; }

private:
    Bytes pixels_;
    uint32_t width_;
    uint32_t height_;
    uint64_t id_;
};

using SharedRenderImage = std::shared_ptr<const RenderImage>;

// A shared image holding the frame's picture. A frame whose size overflows or that holds fewer bytes
// than width × height × 4 (or none) gives a blank, all-zero picture of max(width, 1) × max(height, 1)
// instead; when even that size cannot exist (the byte count overflows) the blank is 1 × 1.
[[nodiscard]] SharedRenderImage frame_to_render_image(BgraFrame frame);

}  // namespace media
