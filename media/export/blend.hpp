#pragma once
// Putting a finished layer picture onto the opaque canvas of an output frame: position, opacity,
// reveal rectangle, seven blend modes, and shutter motion blur as the mean of whole composites.
#include "media/frame.hpp"
#include "media/layer_draw.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace media {

// Left, top, right, bottom as fractions of the canvas; the layer is drawn only inside.
struct RevealRect {
    float left = 0, top = 0, right = 1, bottom = 1;
};

// A window given in fractions of a layer's own picture (a straight wipe's), as the part of the
// canvas it covers: the picture is centred at (cx, cy) and w × h large, all in canvas fractions.
// The export and the stage both cut a wiping layer with it, so a picture that does not fill the
// frame wipes across itself on both.
[[nodiscard]] RevealRect reveal_on_canvas(RevealRect window, double cx, double cy, double w, double h);

// Draws `layer` centred at (cx, cy) canvas pixels onto the W × H canvas; every touched pixel
// leaves opaque.
void blit_layer(std::span<uint8_t> canvas, uint32_t W, uint32_t H, const BgraFrame& layer, double cx, double cy,
                float opacity, RevealRect reveal, uint8_t mode);

// Offsets of the layer centre as fractions of the canvas.
using MotionOffsets = std::vector<std::pair<double, double>>;

// Draws the layer once per offset over copies of the canvas as it was and keeps the byte-wise
// rounded mean.
void blit_layer_motion_blur(std::span<uint8_t> canvas, uint32_t W, uint32_t H, const BgraFrame& layer, double cx,
                            double cy, float opacity, RevealRect reveal, uint8_t mode, const MotionOffsets& offsets);

// Positions of a keyframed layer while the shutter is open: `placement_at(t)` gives (x, y, scale,
// rotation) of the layer's own transform. Empty when the layer moves less than half a pixel.
struct ShutterPlacement {
    double x = 0.5, y = 0.5, scale = 1, rotation = 0;
};
template <class PlacementAt>
[[nodiscard]] MotionOffsets motion_blur_offsets_for(double shutter_angle, double t, uint32_t W, uint32_t H,
                                                    PlacementAt&& placement_at);

// Rounds halves away from zero into a saturating 64-bit integer; NaN gives 0.
[[nodiscard]] int64_t round_to_i64(double v);

}  // namespace media

#include <algorithm>
#include <cmath>
#include <numbers>

namespace media {

template <class PlacementAt>
MotionOffsets motion_blur_offsets_for(double shutter_angle, double t, uint32_t W, uint32_t H,
                                      PlacementAt&& placement_at) {
    MotionOffsets out;
    const double angle = std::isnan(shutter_angle) ? 0.0 : std::clamp(shutter_angle, 0.0, 360.0);
    const double shutter = angle / 360.0 * (1.0 / 30.0);
    if (!(shutter > 0.0001)) return out;
    const ShutterPlacement p0 = placement_at(t - shutter / 2);
    const ShutterPlacement p1 = placement_at(t + shutter / 2);
    const double a = std::abs(p1.x - p0.x) * W;
    const double b = std::abs(p1.y - p0.y) * H;
    const double c = std::abs(p1.scale - p0.scale) * std::max(W, H);
    const double e = std::abs(p1.rotation - p0.rotation) * std::numbers::pi / 180.0 * std::min(W, H) / 2.0;
    const double d = std::sqrt(a * a + b * b + c * c + e * e);
    if (!(d >= 0.5)) return out;
    const ShutterPlacement pt = placement_at(t);
    const auto n = static_cast<uint32_t>(std::clamp<int64_t>(round_to_i64(d / 2.5), 4, 16));
    const media::PlacementAt centre = [&](double when) {
        const ShutterPlacement p = placement_at(when);
        return Offset2{p.x, p.y};
    };
    out.reserve(n);
    for (const Offset2& o : motion_blur_offsets(centre, t, shutter, n, 0, n, {pt.x, pt.y}))
        out.emplace_back(o.dx, o.dy);
    return out;
}

}  // namespace media
