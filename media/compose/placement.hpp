#pragma once
// Clip time and placement: for one layer and one timeline time, which moment of the source is shown,
// where the layer sits, and which masks act on it. Pure functions of the layer and the time.
#include "core/forms/mask.hpp"
#include "media/compose/layers.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace media {

// A layer's centre (fractions of the output frame), scale (1 = the fitted size), turn (degrees,
// clockwise on the screen) and opacity at a time.
struct Placement {
    double x = 0.5;
    double y = 0.5;
    double scale = 1.0;
    double rotation = 0.0;
    float opacity = 1.0f;
    bool operator==(const Placement&) const = default;
};

// The source second shown at timeline `time` (held to the clip's span; ramp and reversal applied).
// Callers use `source_in` itself for a still layer.
[[nodiscard]] double source_time_for_render(const Layer& layer, double time);
// source_in for a still layer, else source_time_for_render.
[[nodiscard]] double layer_source_time(const Layer& layer, double time);

// Base values, then transform keys, focus view, bubble hiding and the fade-out.
[[nodiscard]] Placement clip_placement_at(const Layer& layer, double time);

// The main mask at a time with its maskX, maskY and maskScale keys; none without a mask.
[[nodiscard]] std::optional<core::Mask> mask_at(const Layer& layer, double time);
// The further masks in effect at a time.
[[nodiscard]] std::vector<core::Mask> more_masks_at(const Layer& layer, double time);

// A pixel crop window as fractions of the picture, with its pixel size.
struct CropFractions {
    double left = 0.0, top = 0.0, right = 1.0, bottom = 1.0;
    uint32_t width = 0, height = 0;
    bool operator==(const CropFractions&) const = default;
};
// None when the window is the whole picture and `always` is off.
[[nodiscard]] std::optional<CropFractions> crop_fraction_rect(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                                              uint32_t picture_width, uint32_t picture_height,
                                                              bool always);

}  // namespace media
