#pragma once
// Masks of a layer: the coverage of a rectangle, ellipse or person shape at every pixel, and the four
// things a mask does with it (hide, blur, pixelate, confine the colour work). Also `fast_blur`, the
// blur the masks share with the grade, person coverage and the compositor.
//
// A mask's geometry refers to the whole picture, of which the frame may be a cut-out: (ox, oy) is the
// frame's top-left pixel inside the whole picture and full_w × full_h that picture's size (0 is taken
// as 1). The preview passes (0, 0, frame width, frame height). A band of a picture therefore gets the
// same mask edge and the same pixelate blocks as the whole picture.
#include "core/forms/mask.hpp"
#include "media/frame.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace media {

// The person coverage of one clip kept between preview frames (export never caches).
struct PersonMaskCache {
    std::optional<std::chrono::steady_clock::time_point> computed;  // when the plane was made
    uint64_t width = 0;                                             // frame size the plane belongs to
    uint64_t height = 0;
    std::optional<std::vector<uint8_t>> plane;  // width × height bytes
};

// How long a cached person coverage is reused.
inline constexpr std::chrono::milliseconds kPersonCacheLife{130};

// Whether the cache must be computed again for a frame of width × height at `now`.
[[nodiscard]] bool person_cache_stale(const PersonMaskCache& cache, uint64_t width, uint64_t height,
                                      std::chrono::steady_clock::time_point now);

// Coverage 0 … 1 of a rectangle or ellipse mask (after invert) at frame pixel (column, row). A person
// mask reads `person` (one byte per frame pixel, `frame_width` wide) and covers everything without it.
[[nodiscard]] float mask_coverage(const core::Mask& mask, uint32_t column, uint32_t row, uint32_t ox, uint32_t oy,
                                  uint32_t full_w, uint32_t full_h, const std::vector<uint8_t>* person = nullptr,
                                  uint32_t frame_width = 0);

// Applies one mask in place: hide scales alpha, blur and pixelate mix the effect picture in by the
// coverage. A `colour` mask and empty frames are left alone. A person mask uses the cache (refreshed
// after kPersonCacheLife or when the frame size changes); without one it segments every call.
void apply_mask(RgbaFrame& frame, const core::Mask& mask, uint32_t ox, uint32_t oy, uint32_t full_w, uint32_t full_h,
                PersonMaskCache* cache);
// The same at a given moment (the cache's clock), for callers that keep their own time.
void apply_mask_at(RgbaFrame& frame, const core::Mask& mask, uint32_t ox, uint32_t oy, uint32_t full_w, uint32_t full_h,
                   PersonMaskCache* cache, std::chrono::steady_clock::time_point now);
// `apply_mask` without a cache; the further masks of a layer.
void apply_mask_plain(RgbaFrame& frame, const core::Mask& mask, uint32_t ox, uint32_t oy, uint32_t full_w,
                      uint32_t full_h);

// The colour mask: where the mask does not cover, the colours go back to those of `unadjusted` (the
// copy taken before the colour work). Alpha is never touched. Nothing happens for an empty frame or a
// copy of another byte length.
void apply_person_alpha(RgbaFrame& frame, const RgbaFrame& unadjusted, const core::Mask& mask, uint32_t ox, uint32_t oy,
                        uint32_t full_w, uint32_t full_h);

// A blurred copy: a plain box blur for small frames or radii under 6, otherwise a box blur on a
// picture halved once (radius under 16) or twice, scaled back to the frame's size.
[[nodiscard]] RgbaFrame fast_blur(const RgbaFrame& frame, uint32_t radius);
// The radius of a layer's blur, a share of the layer's own width, for a picture `width` wide that
// was decoded `reduction` times smaller than its placed size; the stage and the export both use it.
[[nodiscard]] uint32_t layer_blur_radius(float share, uint32_t width, uint32_t reduction);
// The layer's turned picture at a transition's scale (sides rounded to whole pixels, at least 1;
// unchanged within a thousandth of 1); the stage and the export both scale it here, so a spinning
// or zooming picture has the same size and edge on both.
[[nodiscard]] RgbaFrame transition_scaled(RgbaFrame frame, double scale);

}  // namespace media
