#pragma once
// Geometric kernels of the compositor: bilinear resampling (whole frame or a window of the scaled
// result), a twice-applied box blur, cropping, mirroring, turning by an angle and the camera-bubble
// cut-out. Every kernel is a pure function of its inputs (or changes the one frame it is given),
// copies the source's time into any new frame and treats alpha like the colour bytes unless said.
//
// Sizes are capped: no picture made here is larger than kMaxPictureSide on a side; an empty source
// gives a transparent result of the asked size.
#include "core/bubble.hpp"
#include "core/transform.hpp"
#include "media/ffmpeg.hpp"  // kMaxPictureSide, the one cap on picture sides
#include "media/frame.hpp"

#include <cstdint>

namespace media {

// The source scaled to target_width × target_height (0 is taken as 1, above kMaxPictureSide is
// limited to it), of which only columns [first_column, end_column) and rows [first_row, end_row)
// are produced. Bilinear in 8-bit fixed point; edges repeat the outermost pixels.
[[nodiscard]] BgraFrame frame_resample_region(const BgraFrame& source, uint32_t target_width, uint32_t target_height,
                                              uint32_t first_column, uint32_t end_column, uint32_t first_row,
                                              uint32_t end_row);

// The whole source at width × height; the same size gives a byte-for-byte copy.
[[nodiscard]] BgraFrame frame_resize(const BgraFrame& source, uint32_t width, uint32_t height);

// Box blur of the given radius run twice (horizontal then vertical, two rounds); windows shrink at
// the edges. Radius 0 and empty frames give an exact copy.
[[nodiscard]] BgraFrame box_blur(const BgraFrame& source, uint32_t radius);

struct PixelRect {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The pixel rectangle a crop keeps of a width × height picture (at least one pixel each way when
// the picture has one).
[[nodiscard]] PixelRect crop_rect(uint32_t width, uint32_t height, const core::Crop& crop);

// A copy of the rectangle; the part of it outside the source is left transparent.
[[nodiscard]] BgraFrame copy_frame_region(const BgraFrame& source, uint32_t x, uint32_t y, uint32_t width,
                                          uint32_t height);
[[nodiscard]] BgraFrame copy_frame_region(const BgraFrame& source, const PixelRect& rect);

// The source cut by its crop (any fraction above 0 or not a number); otherwise an unchanged copy.
[[nodiscard]] BgraFrame crop_frame(const BgraFrame& source, const core::Crop& crop);
// As above, but a frame that nothing cuts is handed back as it is, without a copy.
[[nodiscard]] BgraFrame crop_frame(BgraFrame&& source, const core::Crop& crop);
// Whether the crop cuts anything (a fraction above 0 or not a number).
[[nodiscard]] bool crop_cuts(const core::Crop& crop);

// Flips the frame left to right in place.
void mirror_frame(BgraFrame& frame);

// The source turned clockwise (on the screen) by `degrees` inside a larger frame holding the whole
// turned picture, sampled bilinearly with transparent outside. Angles under 0.01° after reduction to
// 0 … 360, non-finite angles, empty or short frames, and results over 512 MiB or over
// kMaxPictureSide on a side give an unchanged copy.
[[nodiscard]] BgraFrame layer_rotate(const BgraFrame& source, double degrees);
// As above, but an unchanged frame is handed back as it is, without a copy.
[[nodiscard]] BgraFrame layer_rotate(BgraFrame&& source, double degrees);

// Cuts the frame in place to the bubble's shape (circle or rounded square, white ring at the rim,
// soft black shadow below), centred at (box_width / 2 − offset_x, box_height / 2 − offset_y) of the
// frame. The offsets are the frame's place inside the whole box picture. Shape `Off` does nothing.
void apply_bubble_shape(BgraFrame& frame, int32_t offset_x, int32_t offset_y, uint32_t box_width, uint32_t box_height,
                        const core::Bubble& bubble);

}  // namespace media
