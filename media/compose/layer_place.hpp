#pragma once
// Where one layer lands on the canvas at one moment and how it is put there: its transform with the
// transition's move, scale and fade, the film bars' shift and bands, the blend and the motion blur.
// The stage and the export both place a layer from here, so the two cannot part on where a picture
// sits; the look of the picture itself is layer_at's.
#include "core/forms/look.hpp"
#include "media/compose/layers.hpp"
#include "media/compose/placement.hpp"
#include "media/effects/transition.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace media {

struct LayerPlaceAt {
    double x = 0.5, y = 0.5;  // the centre, frame fractions: the transform's moved by the transition
    double scale = 1.0;       // the transform's times the transition's
    float opacity = 1.0f;     // the transform's times the transition's
    // How far the film bars move the picture down (up when negative), a fraction of the frame's height.
    double bars_shift = 0.0;
    // The film bands drawn over the canvas after the layer, faded out with the transition.
    float bars = 0.0f;
    core::FilmBarRatio bars_ratio = core::FilmBarRatio::Classic;
    BlendMode blend = BlendMode::Normal;
    // The centre's moves while the shutter is open, frame fractions; empty without motion blur or
    // when it moves less than half a pixel.
    std::vector<std::pair<double, double>> motion_blur;
    bool operator==(const LayerPlaceAt&) const = default;
};

// The layer on a `width` × `height` canvas at timeline time `t`, from its transform and its
// transition's look at that time (a caller that fades a group of layers as one passes its own).
[[nodiscard]] LayerPlaceAt layer_place(const Layer& layer, double t, const Placement& transform,
                                       const TransitionLook& motion, float width, float height);

}  // namespace media
