/*
 * Works out, for one layer at one time, the size its source is converted at, the rectangle of it
 * that is needed and the canvas point where the centre of that rectangle lands. Visibility is
 * settled first, then size, crop and visible window, each built on the one before. The window is
 * cut only while one converted pixel covers one canvas pixel.
 */
#include "media/export/layer_placement.hpp"

#include "media/compose/layer_place.hpp"
#include "media/export/blend.hpp"
#include "media/kernels/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

uint32_t placement_u32(double v) {
    const int64_t r = round_to_i64(v);
    return uint32_t(std::clamp<int64_t>(r, 0, 4294967295ll));
}

bool placement_upright(double rotation) {
    double r = std::fmod(rotation, 360.0);
    if (r < 0) r += 360.0;
    return r < 0.01;
}

}  // namespace

// On a 1920 × 1080 frame the limit is 8,294,400 pixels, so a 3840 × 2160 picture is still
// converted whole. The product is taken in doubles because two 32-bit sides could overflow.
bool picture_converted_whole(uint64_t pixels, uint32_t out_width, uint32_t out_height) {
    return double(pixels) <= 4.0 * double(out_width) * double(out_height);
}

// A scale of 1 with keys up to 1.5 and a focus zoom of 2 gives 3. NaN keys are skipped, and the
// plain scale counts even when keys exist.
double clip_max_scale(const Layer& layer) {
    double m = layer.scale;
    if (layer.transform_keys) {
        for (const core::KeyPoint& k : layer.transform_keys->scale)
            if (!std::isnan(k.v)) m = std::max(m, k.v);
    }
    if (layer.focus) m *= core::focus_max_zoom(layer.focus->zooms);
    return m;
}

bool transition_look_at_rest(const TransitionLook& m) {
    return m.squeeze_x == 1.0f && m.squeeze_y == 1.0f && m.flash == 0.0f && m.darken == 0.0f && m.leak == 0.0f &&
           m.burn == 0.0f && m.pixelate == 0.0f && m.channel_shift == 0.0f && m.glitch == 0.0f && m.vhs == 0.0f &&
           m.film == 0.0f && m.wave == 0.0f && m.reveal >= 1.0f;
}

std::optional<LayerPlacement> layer_placement(const Layer& layer, double t, uint32_t width, uint32_t height,
                                              uint32_t out_width, uint32_t out_height, bool raw) {
    LayerPlacement p;
    p.motion = transition_look_at(layer.transition, t);
    if (!transition_look_visible(p.motion)) return std::nullopt;
    p.transform = clip_placement_at(layer, t);
    const TransitionLook& m = p.motion;
    const Placement& tr = p.transform;
    const LayerPlaceAt place = layer_place(layer, t, tr, m, float(out_width), float(out_height));
    double cx = place.x * out_width;
    double cy = place.y * out_height;

    bool simple = placement_upright(tr.rotation) && m.blur <= 0.0f && layer.blur <= 0.0f &&
                  std::abs(m.rotation) < 0.01 && std::abs(m.scale - 1.0) <= 0.001 && !layer.effect &&
                  transition_look_at_rest(m);
    for (const auto& adj : layer.adjustments) {
        if (adj && adj->effect && adj->active_at(t)) simple = false;
    }
    const double big = clip_max_scale(layer);
    // Below its largest scale a raw source is converted straight to the size it is drawn at: width
    // 3840 at scale 1 of at most 2 gives 1920.
    p.reduced = raw && simple && !layer.steady && big - 0.000001 > tr.scale;
    if (p.reduced) {
        const double r = std::clamp(tr.scale / big, 0.0, 1.0);
        p.decode_w = std::max<uint32_t>(placement_u32(width * r), 2);
        p.decode_h = std::max<uint32_t>(placement_u32(height * r), 2);
        if (p.decode_w < 3) p.decode_w = 2;
        if (p.decode_h < 3) p.decode_h = 2;
    } else {
        p.decode_w = width;
        p.decode_h = height;
    }
    const PixelRect crop = crop_rect(p.decode_w, p.decode_h, layer.crop);
    p.crop_w = crop.width;
    p.crop_h = crop.height;
    int64_t c0 = 0, c1 = crop.width, r0 = 0, r1 = crop.height;
    if (simple && (p.reduced || tr.scale >= big - 0.000001) &&
        !picture_converted_whole(uint64_t(crop.width) * crop.height, out_width, out_height)) {
        // A crop 8000 wide centred at 960 on a 1920 frame has left -3040, so columns 3040 to 4960
        // show and the new centre is again 960.
        const int64_t left = round_to_i64(cx - double(crop.width) / 2.0);
        const int64_t top = round_to_i64(cy - double(crop.height) / 2.0);
        c0 = std::clamp<int64_t>(-left, 0, crop.width);
        c1 = std::clamp<int64_t>(int64_t(out_width) - left, 0, crop.width);
        r0 = std::clamp<int64_t>(-top, 0, crop.height);
        r1 = std::clamp<int64_t>(int64_t(out_height) - top, 0, crop.height);
        if (c1 <= c0 || r1 <= r0) return std::nullopt;
        cx = double(left + c0) + double(c1 - c0) / 2.0;
        cy = double(top + r0) + double(r1 - r0) / 2.0;
    }
    // The window was measured on the canvas, where the picture is already flipped, so it is turned
    // back to source columns: 0 to 1920 of 8000 becomes 6080 to 8000.
    if (layer.mirror) {
        const int64_t a = int64_t(crop.width) - c1;
        const int64_t b = int64_t(crop.width) - c0;
        c0 = a;
        c1 = b;
    }
    p.src_x = crop.x + uint32_t(c0);
    p.src_y = crop.y + uint32_t(r0);
    p.src_w = uint32_t(c1 - c0);
    p.src_h = uint32_t(r1 - r0);
    p.vis_x = uint32_t(c0);
    p.vis_y = uint32_t(r0);
    p.cx = cx;
    p.cy = cy;
    return p;
}

}  // namespace media
