#pragma once
// 16-bit planar G, B, R pictures to 8-bit frames: precision only for deep-colour SDR sources, tone
// mapping (linearise, BT.2020 to BT.709, highlight roll-off, sRGB encode) for PQ and HLG sources.
// The video decoder converts through the same functions (media/convert.hpp); these are the names
// the compositing code uses.
#include "media/convert.hpp"

namespace media {

// Each byte (v + 128) / 257; alpha 255.
[[nodiscard]] inline Bytes deep_color_to_frame(Plane16 g, Plane16 b, Plane16 r, uint32_t width, uint32_t height) {
    return deep_planes_to_frame(g, b, r, Plane16{}, width, height);
}

// `pq` true for PQ, false for HLG; alpha 255.
[[nodiscard]] inline Bytes hdr_to_frame(Plane16 g, Plane16 b, Plane16 r, uint32_t width, uint32_t height, bool pq) {
    return hdr_planes_to_frame(g, b, r, Plane16{}, width, height, pq);
}

}  // namespace media
