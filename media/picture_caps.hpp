#pragma once
// The largest pictures the editor decodes, decided from the size a file's header claims.
#include <cstdint>

#include "media/ffmpeg.hpp"

namespace media {

// The most pixels a picture of a moving video may have: the largest frame of the highest levels of
// H.264 and HEVC (8192 × 4352). A decoder holds many frames of that size, so a header claiming more
// is refused before any decoder allocates for it. Codecs of single pictures (photos, intra-only
// video) may go to kMaxPictureSide on both sides.
inline constexpr int64_t kMaxVideoPixels = 8192 * 4352;
inline constexpr int64_t kMaxStillPixels = int64_t(kMaxPictureSide) * kMaxPictureSide;
[[nodiscard]] int64_t max_picture_pixels(AVCodecID codec);
// Whether a picture of this size is one the editor decodes; `codec` decides the cap as above.
[[nodiscard]] bool picture_size_allowed(AVCodecID codec, int64_t width, int64_t height);
// "Its picture is W × H pixels, and a video can be at most 8192 × 4352." (a picture: 16384 × 16384)
[[nodiscard]] MediaError picture_size_refused(AVCodecID codec, int64_t width, int64_t height);

}  // namespace media
