#pragma once
// Turning one decoded FFmpeg frame into an upright BgraFrame of a requested size.
#include "media/ffmpeg.hpp"
#include "media/frame.hpp"
#include "media/scale.hpp"

namespace media {

// Left, top, right and bottom edges as fractions of the upright picture; (0, 0, 1, 1) is all.
struct CropRect {
    double x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    bool operator==(const CropRect&) const = default;
};

// Crops (in the source's own orientation, without copying), scales and converts to BGRA
// (through 16-bit planes for deep and HDR sources), then turns by `rotation`. The result is
// width × height, upright. A size above 16384 on a side is refused.
[[nodiscard]] MediaResult<BgraFrame> convert_frame(const AVFrame* source, double time, int rotation, CropRect crop,
                                                   uint32_t width, uint32_t height, FrameScaler& scaler, bool two_step);

// A 16-bit plane: little-endian samples, `stride` bytes per row.
struct Plane16 {
    const uint8_t* data = nullptr;
    int stride = 0;
};

// Deep-colour planes (G, B, R and optional alpha) to packed bytes: each byte (v + 128) / 257;
// alpha 255 when no alpha plane is given.
[[nodiscard]] Bytes deep_planes_to_frame(Plane16 g, Plane16 b, Plane16 r, Plane16 a, uint32_t width, uint32_t height);
// PQ or HLG planes tone-mapped to SDR sRGB bytes (BT.2020 to BT.709, highlight roll-off).
[[nodiscard]] Bytes hdr_planes_to_frame(Plane16 g, Plane16 b, Plane16 r, Plane16 a, uint32_t width, uint32_t height,
                                        bool pq);

}  // namespace media

namespace media {

// A bilinear copy of a packed picture at width × height (a plain copy when the size matches);
// keeps `time`. Sides of 0 are taken as 1; sides above 16384 are refused.
[[nodiscard]] MediaResult<BgraFrame> resize_bgra_frame(const BgraFrame& frame, uint32_t width, uint32_t height);

// The part of a packed picture inside a crop rectangle (fractions), at least one pixel.
[[nodiscard]] BgraFrame crop_bgra_frame(const BgraFrame& frame, CropRect crop);

}  // namespace media
