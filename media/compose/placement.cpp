/*
 * Answers, for one layer and one timeline time, which source second is shown, where the layer sits
 * and which masks act. Nothing is stored between calls. Keyframes and the focus plan are read at
 * the time since the layer's start, while the bubble hiders are asked with the timeline time
 * itself.
 */
#include "media/compose/placement.hpp"

#include "core/motion/keyframes.hpp"
#include "core/motion/ramp.hpp"

#include <algorithm>
#include <cmath>

namespace media {

double source_time_for_render(const Layer& layer, double time) {
    // A negative or NaN duration (the model never makes one) is taken as 0 so the clamp stays defined.
    const double duration = layer.duration > 0.0 ? layer.duration : 0.0;
    double local = time - layer.start;
    // Times outside the clip hold its first or last moment; NaN is caught first because std::clamp
    // would pass it on.
    local = local != local ? 0.0 : std::clamp(local, 0.0, duration);
    if (layer.ramp && !layer.still) {
        // A reversed clip walks the ramp from its far end, so the ramp stays attached to the
        // source and not to the playing direction.
        const double u = layer.reversed ? duration - local : local;
        return layer.source_in + core::ramp_clip_to_source(*layer.ramp, duration * layer.speed, duration, u);
    }
    // With source_in 10, duration 4 and speed 2, one second into a reversed clip shows 10 + 3 · 2
    // = 16.
    if (layer.reversed) return layer.source_in + (duration - local) * layer.speed;
    return layer.source_in + local * layer.speed;
}

double layer_source_time(const Layer& layer, double time) {
    return layer.still ? layer.source_in : source_time_for_render(layer, time);
}

Placement clip_placement_at(const Layer& layer, double time) {
    Placement p{layer.x, layer.y, layer.scale, layer.rotation, layer.opacity};
    const double rel = time - layer.start;
    if (const TransformKeys* k = layer.transform_keys.get()) {
        if (auto v = core::keyframes_value_at(k->x, rel)) p.x = *v;
        if (auto v = core::keyframes_value_at(k->y, rel)) p.y = *v;
        if (auto v = core::keyframes_value_at(k->scale, rel)) p.scale = *v;
        if (auto v = core::keyframes_value_at(k->rotation, rel)) p.rotation = *v;
        if (auto v = core::keyframes_value_at(k->opacity, rel)) p.opacity = float(*v);
    }
    // Runs after the keys because the focus view starts from the keyed position and scale and
    // replaces all three.
    if (layer.focus) {
        const core::FocusView view = core::focus_view_at(*layer.focus, rel, core::FocusView{p.x, p.y, p.scale});
        p.x = view.x;
        p.y = view.y;
        p.scale = view.scale;
    }
    if (!layer.bubble_hiders.empty()) {
        // The strongest hider decides; several do not add up. A NaN answer is ignored.
        double g = 0.0;
        for (const auto& hider : layer.bubble_hiders) {
            if (!hider) continue;
            const double c = hider->hide_at(time);
            if (c == c) g = std::max(g, c);
        }
        p.opacity = float(double(p.opacity) * (1.0 - g));
    }
    if (layer.fade_out > 0.0) {
        // Share of the fade still to come: for a clip ending at 10 with a fade of 2, time 9 gives
        // 0.5. It multiplies the opacity, so keys and hiding still count.
        double k = (layer.start + layer.duration - time) / layer.fade_out;
        k = k != k ? 0.0 : std::clamp(k, 0.0, 1.0);
        p.opacity = float(double(p.opacity) * k);
    }
    return p;
}

std::optional<core::Mask> mask_at(const Layer& layer, double time) {
    if (!layer.mask) return std::nullopt;
    core::Mask m = *layer.mask;
    if (const MaskKeys* k = layer.mask_keys.get()) {
        const double rel = time - layer.start;
        if (auto v = core::keyframes_value_at(k->x, rel)) m.x = float(*v);
        if (auto v = core::keyframes_value_at(k->y, rel)) m.y = float(*v);
        if (auto s = core::keyframes_value_at(k->scale, rel)) {
            const float f = float(*s);
            // A scale that is not a number gives the smallest size.
            auto held = [](float v) { return v != v ? 0.01f : std::clamp(v, 0.01f, 2.0f); };
            // The size is held to 0.01 … 2 after scaling, so a key of 0 cannot make the mask
            // vanish.
            m.w = held(m.w * f);
            m.h = held(m.h * f);
        }
    }
    return m;
}

std::vector<core::Mask> more_masks_at(const Layer& layer, double time) {
    return masks_at_time<core::Mask>(layer.more_masks, time - layer.start);
}

std::optional<CropFractions> crop_fraction_rect(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                                uint32_t picture_width, uint32_t picture_height, bool always) {
    if (!always && x == 0 && y == 0 && width == picture_width && height == picture_height) return std::nullopt;
    const double pw = double(picture_width), ph = double(picture_height);
    // A window at x 480, 960 wide, in a picture 1920 wide gives left 0.25 and right 0.75.
    return CropFractions{
        double(x) / pw, double(y) / ph, (double(x) + double(width)) / pw, (double(y) + double(height)) / ph,
        width,          height};
}

}  // namespace media
