#pragma once
// The stage's canvas layers as the blend preview draws them: one item per layer, its picture placed
// on the canvas in on-screen pixels.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/forms/look.hpp"
#include "media/frame.hpp"

namespace media {

// One layer of the stage, as the stage builds it.
struct CanvasLayer {
    float bars = 0.0f;  // cinema bars amount of the clip's look
    core::FilmBarRatio bars_ratio = core::FilmBarRatio::Classic;
    std::shared_ptr<const BgraFrame> image;
    std::array<float, 2> fit_size{0.0f, 0.0f};            // its fit into the canvas sets the pixel scale
    std::array<float, 2> box_size{0.0f, 0.0f};            // the layer's size, in fit-size units
    std::array<float, 4> region{0.0f, 0.0f, 1.0f, 1.0f};  // left, top, right, bottom; canvas fractions
    std::array<double, 2> centre{0.5, 0.5};               // canvas fractions
    double scale = 1.0;
    float opacity = 1.0f;
    std::uint8_t blend = 0;                              // 0 is normal
    std::vector<std::pair<double, double>> motion_blur;  // offsets in canvas fractions, drawn and averaged
};

struct BlendDrawItem {
    std::vector<std::pair<double, double>> motion_blur;
    float bars = 0.0f;
    core::FilmBarRatio bars_ratio = core::FilmBarRatio::Classic;
    std::shared_ptr<const BgraFrame> image;  // shared with the layer
    std::array<float, 4> rect{};             // left, top, right, bottom in canvas pixels
    std::array<float, 4> region{};
    float opacity = 1.0f;
    std::uint8_t blend = 0;
};

// The items for a canvas of width x height on-screen pixels, in layer order. The layers are left as
// they are; the items hold one more reference to each picture.
[[nodiscard]] std::vector<BlendDrawItem> blend_draw_items(const std::vector<CanvasLayer>& layers, float width,
                                                          float height);

}  // namespace media
