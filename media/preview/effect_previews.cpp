/*
 * Draws the pickers' sample pictures pixel by pixel and turns them into short frame sequences. A
 * transition renders two cards, one leaving and one entering, through the still renderer at evenly
 * spaced times. An effect draws one scene once, then applies the effect to a fresh copy of it for
 * each frame after the plain lead-in. The shapes use literal coordinates worked out for 192 × 108,
 * so they must change together with the size constants.
 */
#include "media/preview/effect_previews.hpp"

#include <algorithm>
#include <cmath>

#include "media/effects/effects.hpp"
#include "media/export/render.hpp"

namespace media {

namespace effect_previews_detail {

// Clamped first, because converting a double outside the byte's range is undefined; the fraction
// is then cut, so 99.9 gives 99.
std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

BgraFrame blank_frame() {
    BgraFrame f;
    f.width = effect_preview_width;
    f.height = effect_preview_height;
    // Width and height must be set before the size is asked for. The drawing loops rely on tightly
    // packed rows of four bytes per pixel.
    f.data.resize(f.expected_size());
    return f;
}

}  // namespace effect_previews_detail

using namespace effect_previews_detail;

std::shared_ptr<const BgraFrame> transition_sample_card(std::uint64_t colours, bool diamond) {
    BgraFrame f = blank_frame();
    const auto byte = [&](int shift) { return static_cast<double>((colours >> shift) & 0xFF); };
    for (std::uint32_t i = 0; i < f.height; ++i) {
        const double t = i / 108.0;
        // For sample_card_a the top is red 30, green 70, blue 200 and the bottom 20, 160, 190, so
        // row 54 (t = 0.5) gets 25, 115, 195.
        const std::uint8_t b = channel(t * byte(40) + (1 - t) * byte(16));
        const std::uint8_t g = channel(t * byte(32) + (1 - t) * byte(8));
        const std::uint8_t r = channel(t * byte(24) + (1 - t) * byte(0));
        for (std::uint32_t j = 0; j < f.width; ++j) {
            const double dx = static_cast<double>(j) - 96.0;
            const double dy = static_cast<double>(i) - 54.0;
            // Measured from the centre (96, 54): on row 54 the diamond covers columns 55 to 137,
            // the circle 64 to 128.
            const bool white = diamond ? std::abs(dx) + std::abs(dy) < 41.04 : std::sqrt(dx * dx + dy * dy) < 32.4;
            std::uint8_t* p = &f.data[(std::size_t(i) * f.width + j) * 4];
            p[0] = white ? 255 : b;
            p[1] = white ? 255 : g;
            p[2] = white ? 255 : r;
            p[3] = 255;
        }
    }
    return std::make_shared<const BgraFrame>(std::move(f));
}

// Both layers span the same second and the transition fills it whole; only the side tells them
// apart.
Layer preview_layer(core::TransitionKind kind, core::TransitionDirection direction, bool first) {
    Layer layer;
    layer.start = 0.0;
    layer.duration = 1.0;
    layer.transition.start = 0.0;
    layer.transition.duration = 1.0;
    layer.transition.kind = kind;
    layer.transition.direction = direction;
    layer.transition.strength = core::TransitionStrength::Normal;
    layer.transition.side = first ? TransitionSide::Outgoing : TransitionSide::Incoming;
    layer.still = true;
    return layer;
}

std::vector<BgraFrame> render_transition_preview_frames(core::TransitionKind kind,
                                                        core::TransitionDirection direction) {
    const std::vector<std::shared_ptr<const BgraFrame>> pictures{transition_sample_card(sample_card_a, false),
                                                                 transition_sample_card(sample_card_b, true)};
    const std::vector<Layer> layers{preview_layer(kind, direction, true), preview_layer(kind, direction, false)};
    std::vector<BgraFrame> frames;
    frames.reserve(effect_preview_frames);
    for (std::size_t i = 0; i < effect_preview_frames; ++i) {
        // 23 is the frame count less one. Times run from 0 to 0.999, which stays short of 1.0,
        // where both layers end.
        const double t = static_cast<double>(i) / 23.0 * 0.999;
        frames.push_back(render_still_frame(layers, pictures, t, effect_preview_width, effect_preview_height));
    }
    return frames;
}

std::vector<BgraFrame> render_effect_preview_frames(core::ClipEffectKind kind) {
    BgraFrame scene = blank_frame();
    for (std::uint32_t y = 0; y < scene.height; ++y) {
        const double t = y / 108.0;
        for (std::uint32_t x = 0; x < scene.width; ++x) {
            double b = 200 - 120 * t, g = 90 + 70 * (1 - t), r = 40 + 190 * (1 - t);
            const double sx = x - 134.4, sy = y - 37.8;
            if (std::sqrt(sx * sx + sy * sy) < 8.424) b = g = r = 255;
            const double ex = (x - 57.6) / 13.248, ey = (y - 66.96) / 27.54;
            if (ex * ex + ey * ey < 1) b = g = r = 20;
            // Drawn last, so from row 85 down the ground covers the foot of the dark ellipse,
            // which would reach to about row 94.
            if (t > 0.78) b = g = r = 30;
            std::uint8_t* p = &scene.data[(std::size_t(y) * scene.width + x) * 4];
            p[0] = channel(b);
            p[1] = channel(g);
            p[2] = channel(r);
            p[3] = 255;
        }
    }
    core::ClipEffect effect;
    effect.kind = kind;
    effect.strength = 1.0f;
    std::vector<BgraFrame> frames;
    frames.reserve(effect_preview_frames);
    for (std::size_t q = 0; q < effect_preview_frames; ++q) {
        // The effect changes the frame in place, so each frame starts from the untouched scene and
        // nothing builds up.
        BgraFrame frame = scene;
        // Time moves in steps of 0.1 s, from 0 at frame 4 to 1.9 at frame 23. The guard also keeps
        // the unsigned q - 4 from wrapping.
        if (q >= 4) apply_effects(effect, frame, static_cast<double>(q - 4) / 20.0 * 2.0);
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace media
