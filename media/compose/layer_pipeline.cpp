/*
 * Turns a converted source picture into the finished picture of a layer, and separately blends
 * text boxes onto a video frame. draw_layer passes one picture through fixed stages: steadying and
 * cut, colour, masks, then turn, size and blur, with sizes, flags and faults gathered in the
 * result on the way. The text half describes a YUV frame as three planes with colour weights and
 * mixes each box straight into the samples, so the rest of the frame is never converted. BGRA
 * frames take a shorter path.
 */
#include "media/compose/layer_pipeline.hpp"

#include "base/float.hpp"
#include "media/compose/colour_steps.hpp"
#include "media/compose/cursor_draw.hpp"
#include "media/compose/stabilize.hpp"
#include "media/effects/effects.hpp"
#include "media/kernels/adjust.hpp"
#include "media/kernels/chroma.hpp"
#include "media/kernels/curves.hpp"
#include "media/kernels/grade.hpp"
#include "media/kernels/lut.hpp"
#include "media/scale.hpp"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace media {

namespace {

// The region, or the whole picture when it names none.
LayerRegion whole_or(const LayerRegion& r, const BgraFrame& picture) {
    // One zero side is enough to mean the whole picture, so a region that is only partly filled in
    // is not used.
    if (r.width == 0 || r.height == 0) return {0, 0, picture.width, picture.height};
    return r;
}

// Small scales can round to 0, and a picture side must stay at least 1.
uint32_t pipeline_side(double v) { return std::max<uint32_t>(1, base::round_to<uint32_t>(v)); }

// Steadying and the cut to what shows.
void pipeline_source_shape(const LayerLook& look, BgraFrame& picture) {
    if (look.steady) {
        const LayerSteady& s = *look.steady;
        picture = apply_stabilization(picture, s.x, s.y, s.turn, s.zoom);
    }
    if (look.cut) {
        // A cut in pixels takes precedence over the crop by fractions. When it covers the whole
        // picture the copy is skipped. It runs after steadying, so its coordinates refer to the
        // steadied picture.
        const PixelRect& c = *look.cut;
        if (!(c.x == 0 && c.y == 0 && c.width == picture.width && c.height == picture.height))
            picture = copy_frame_region(picture, c);
    } else if (look.crop) {
        picture = crop_frame(std::move(picture), *look.crop);
    }
}

// Key, colour work, effect, adjustment layers and cursor; a colour mask keeps the colour work inside it.
void layer_colour(const LayerLook& look, BgraFrame& picture, std::vector<LayerFault>& faults) {
    if (look.chroma_key) apply_chroma_key(picture, *look.chroma_key);
    std::optional<BgraFrame> uncoloured;
    // Taken after the key, so the coloured and the uncoloured picture share the same keyed
    // background. The full copy is made only when a colour mask needs it.
    if (look.mask && look.mask->effect == core::MaskEffect::Colour) uncoloured = picture;

    // The picture may be one piece of a larger one; the region gives its offset and the full size,
    // so steps that depend on position line up between pieces.
    const LayerRegion c = whole_or(look.colour_region, picture);
    ColourSteps own;
    own.look = look.look;
    own.curves = look.curves;
    if (look.lut_path) own.lut_path = look.lut_path->native();
    own.grade = look.grade;
    own.time = look.time;
    if (look.effect) own.effect = &*look.effect;
    own.effect_time = look.effect_time;
    // A fault can come only from the LUT step, which runs only with a path, so lut_path is not
    // null inside this branch.
    if (auto fault = apply_colour_steps(own, picture, c.x, c.y, c.width, c.height))
        faults.push_back({look.lut_path->string(), std::move(*fault), true});
    // The mask is settled before the adjustment layers run, so it limits the layer's own colour
    // work but not theirs.
    if (uncoloured) {
        const LayerRegion m = whole_or(look.mask_region, picture);
        apply_person_alpha(picture, *uncoloured, *look.mask, m.x, m.y, m.width, m.height);
    }

    for (const LayerAdjustmentStep& step : look.adjustments) {
        if (step.settings == nullptr) continue;
        if (auto fault =
                apply_adjustment_layer(*step.settings, picture, c.x, c.y, c.width, c.height, look.time, step.effect))
            faults.push_back({*step.settings->lut_path, std::move(*fault), true});
    }
    // Drawn last, so no colour step tints the cursor, yet before the masks, so they cut it
    // together with the picture.
    if (look.cursor) {
        draw_cursor_at(picture, c.x, c.y, c.width, c.height, look.cursor_crop, *look.cursor, look.cursor_time);
    }
}

// Masks and the camera bubble's cut-out.
void pipeline_cut(const LayerLook& look, const LayerDrawChoices& choices, BgraFrame& picture, LayerDrawn& out) {
    const LayerRegion c = whole_or(look.colour_region, picture);
    // Masks and the bubble are placed by different regions: the masks by mask_region, the bubble
    // by colour_region.
    const LayerRegion m = whole_or(look.mask_region, picture);
    // Only the main mask is given the caller's mask state; the extra ones are applied without it,
    // one after the other.
    if (look.mask) apply_mask(picture, *look.mask, m.x, m.y, m.width, m.height, choices.mask_state);
    for (const core::Mask& extra : look.extra_masks) apply_mask_plain(picture, extra, m.x, m.y, m.width, m.height);
    out.masked = look.mask != nullptr || !look.extra_masks.empty();
    out.bubble = look.bubble != nullptr && look.bubble->shape != core::Bubble::Shape::Off;
    if (out.bubble) apply_bubble_shape(picture, int32_t(c.x), int32_t(c.y), c.width, c.height, *look.bubble);
}

// The blur of a picture reduced r times while decoding: blurred small and enlarged back, on a
// canvas only the part of it that shows. False: nothing of it shows.
bool pipeline_blur(const LayerShape& shape, LayerCanvasWindow* canvas, BgraFrame& picture) {
    // Written as a negation so that a NaN blur also counts as none.
    if (!(shape.blur > 0.0f)) return true;
    const uint32_t r = std::max<uint32_t>(shape.reduction, 1);
    const uint32_t radius = layer_blur_radius(shape.blur, picture.width, r);
    if (r == 1) {
        picture = fast_blur(picture, radius);
        return true;
    }
    // The blur runs on the reduced picture, so its radius shrinks as well: 24 with r at 4 becomes
    // 6. The max keeps a weak blur from vanishing.
    picture = box_blur(picture, std::max<uint32_t>(1, radius / r));
    const uint32_t fw = picture.width * r, fh = picture.height * r;
    // The visible part below is worked out at the unscaled size. If the transition still changes
    // the scale, or there is no canvas, the whole picture is enlarged instead.
    if (canvas == nullptr || std::abs(shape.motion_scale - 1.0) > 0.001) {
        picture = frame_resize(picture, fw, fh);
        return true;
    }
    const uint32_t W = canvas->width, H = canvas->height;
    // Where the enlarged picture would start on the canvas. With fw 4000, a canvas 1920 wide and
    // cx 960, left is -1040 and the visible columns run from 1040 to 2960.
    const int64_t left = base::round_to<int64_t>(canvas->cx - double(fw) / 2.0);
    const int64_t top = base::round_to<int64_t>(canvas->cy - double(fh) / 2.0);
    const int64_t c0 = std::clamp<int64_t>(-left, 0, fw), c1 = std::clamp<int64_t>(int64_t(W) - left, 0, fw);
    const int64_t r0 = std::clamp<int64_t>(-top, 0, fh), r1 = std::clamp<int64_t>(int64_t(H) - top, 0, fh);
    if (c1 <= c0 || r1 <= r0) return false;
    picture = frame_resample_region(picture, fw, fh, uint32_t(c0), uint32_t(c1), uint32_t(r0), uint32_t(r1));
    // The caller's window is changed here: the centre now belongs to the visible part, and placing
    // the returned picture by the old centre would shift it.
    canvas->cx = double(left + c0) + double(c1 - c0) / 2.0;
    canvas->cy = double(top + r0) + double(r1 - r0) / 2.0;
    return true;
}

// The quick blur: on a picture at most kDraftBlurWidth wide, left at that size.
void pipeline_draft_blur(float blur, BgraFrame& picture) {
    if (!(blur > 0.0f)) return;
    if (picture.width > kDraftBlurWidth) {
        // The height follows the width's ratio and is held to at least 1 for very flat pictures.
        const double h = base::round_half_away(double(picture.height) * kDraftBlurWidth / double(picture.width));
        picture = frame_resize(picture, kDraftBlurWidth, std::max<uint32_t>(base::saturating_cast<uint32_t>(h), 1));
    }
    // Taken from the width after the reduction, so the blur covers the same fraction of the
    // picture: 0.02 of 500 pixels is 10.
    const float r = base::round_half_away(blur * float(picture.width));
    picture = box_blur(picture, std::max<uint32_t>(base::saturating_cast<uint32_t>(double(r)), 1));
}

// Mirror, flash, transition look, turn, current size, blur and the transition's scale. False:
// nothing of the picture shows.
bool pipeline_shape(const LayerShape& shape, const LayerDrawChoices& choices, BgraFrame& picture, LayerDrawn& out) {
    // Mirror, flash and transition act on the upright picture. Mirroring after the turn would give
    // a different result.
    if (shape.mirror) mirror_frame(picture);
    if (shape.flash > 0.0f) whiten_frame(picture, std::min(shape.flash, 1.0f));
    if (shape.transition) apply_layer_transition(picture, *shape.transition);
    // The sizes before and after the turn are noted ahead of the resize, blur and transition
    // scale, so they do not include those.
    out.drawn_width = picture.width;
    out.drawn_height = picture.height;
    picture = layer_rotate(std::move(picture), shape.rotation);
    out.turned_width = picture.width;
    out.turned_height = picture.height;
    // A draft stops here: neither the current scale nor the transition's scale is applied to its
    // pixels.
    if (choices.draft) {
        pipeline_draft_blur(shape.blur, picture);
        return true;
    }
    // Converted for the largest scale the layer reaches, shown at this one.
    if (!shape.reduced && shape.largest_scale - 0.000001 > shape.scale) {
        // With scale 0.5 and largest scale 0.8, a 1000 pixel side becomes 625. The small margin in
        // the condition keeps rounding noise from causing a resize.
        picture = frame_resize(picture, pipeline_side(picture.width * shape.scale / shape.largest_scale),
                               pipeline_side(picture.height * shape.scale / shape.largest_scale));
    }
    if (!pipeline_blur(shape, choices.canvas, picture)) return false;
    picture = transition_scaled(std::move(picture), shape.motion_scale);
    return true;
}

}  // namespace

// Gives callers the colour stage alone, without steadying, cut, masks or shape. Faults are added
// to the caller's list, which is not cleared.
void draw_layer_colour(const LayerLook& look, BgraFrame& picture, std::vector<LayerFault>& faults) {
    layer_colour(look, picture, faults);
}

LayerDrawn draw_layer(MediaResult<BgraFrame> source, const std::string& source_file, const LayerLook& look,
                      const LayerShape& shape, const LayerDrawChoices& choices) {
    LayerDrawn out;
    if (!source) {
        // The flag after the message is false here and true for the LUT faults above, which do not
        // stop the drawing.
        out.faults.push_back({source_file, "a picture of it couldn't be converted: " + source.error().message(), false,
                              source.error().code});
        return out;
    }
    BgraFrame picture = std::move(*source);
    // An empty picture is not reported as a fault; the result just has no picture.
    if (picture.width == 0 || picture.height == 0) return out;
    pipeline_source_shape(look, picture);
    layer_colour(look, picture, out.faults);
    pipeline_cut(look, choices, picture, out);
    // Measured after colour and masks but before the shape, so flash, transition, turn and blur do
    // not show in the scopes.
    if (choices.scopes) out.scopes = std::make_shared<const Scopes>(compute_scopes(picture));
    // Nothing of the picture shows, but the result still carries the faults, flags, scopes and
    // sizes gathered so far.
    if (!pipeline_shape(shape, choices, picture, out)) return out;
    out.picture = std::move(picture);
    return out;
}

namespace {

// One YUV component of a frame: where its samples are and how they are numbered.
struct TextPlane {
    // Already moved on by the component's offset, so two components interleaved in one plane have
    // different starts and the same stride.
    uint8_t* data = nullptr;
    ptrdiff_t stride = 0;
    int step = 1;  // bytes from one sample to the next
    int bytes = 1;
    int shift = 0;
    int log2_w = 0, log2_h = 0;
    int width = 0, height = 0;
    // The largest sample value: 255 at 8 bits, 1023 at 10.
    double top = 255.0;
};

// Neither this nor its counterpart checks x and y; the caller keeps them within the plane's width
// and height.
double text_plane_get(const TextPlane& p, int x, int y) {
    const uint8_t* at = p.data + ptrdiff_t(y) * p.stride + ptrdiff_t(x) * p.step;
    if (p.bytes == 1) return *at;
    uint16_t v = 0;
    // Copied byte by byte, so the read needs no alignment.
    std::memcpy(&v, at, 2);
    // Some formats keep the value in the high bits of the word: with a shift of 6, a stored 32768
    // is the 10-bit value 512.
    return double(v >> p.shift);
}

void text_plane_put(const TextPlane& p, int x, int y, double v) {
    // Rounded half up: the value is held at or above 0 first.
    const auto held = uint32_t(std::clamp(v, 0.0, p.top) + 0.5);
    uint8_t* at = p.data + ptrdiff_t(y) * p.stride + ptrdiff_t(x) * p.step;
    if (p.bytes == 1) {
        *at = uint8_t(held);
        return;
    }
    const auto word = uint16_t(held << p.shift);
    std::memcpy(at, &word, 2);
}

// The pixels one chroma sample is made from along one direction and their weights: a pair for a
// sample between them, three (¼ ½ ¼) for one sited on a pixel; one when the plane is not subsampled.
struct TextTaps {
    int first = 0, count = 1;
    double weight[3] = {1.0, 0.0, 0.0};
};

// For index 3, a cosited sample takes pixels 5, 6 and 7 and one between pixels takes 6 and 7. A
// cosited index 0 starts at pixel -1, and the last sample can reach past the far edge; the caller
// drops such pixels.
TextTaps text_taps(int index, int log2, bool cosited) {
    TextTaps t;
    if (log2 == 0) {
        t.first = index;
        return t;
    }
    if (cosited) {
        t.first = 2 * index - 1;
        t.count = 3;
        t.weight[0] = 0.25;
        t.weight[1] = 0.5;
        t.weight[2] = 0.25;
    } else {
        t.first = 2 * index;
        t.count = 2;
        t.weight[0] = t.weight[1] = 0.5;
    }
    return t;
}

// The shares of red and blue in luma. Green's share is the rest, so it is not stored.
struct TextMatrix {
    double kr = 0.2126, kb = 0.0722;
};

TextMatrix text_matrix(const AVFrame* frame) {
    switch (effective_colorspace(frame)) {
    case AVCOL_SPC_BT709: return {0.2126, 0.0722};
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return {0.2627, 0.0593};
    case AVCOL_SPC_FCC: return {0.30, 0.11};
    case AVCOL_SPC_SMPTE240M: return {0.212, 0.087};
    // Every colour space not listed above lands here, also when the frame does not name one.
    default: return {0.299, 0.114};
    }
}

// How one YUV component is made from 8-bit R, G, B: value = base + wr·R + wg·G + wb·B.
struct TextWeights {
    double wr = 0, wg = 0, wb = 0, base = 0;
};

// Depth must be at least 8, or the shift by depth - 8 would be negative.
TextWeights text_weights(int c, const TextMatrix& m, bool full, int depth) {
    const double unit = double((1 << depth) - 1) / 255.0;
    const double bits = double(1 << (depth - 8));
    const double kg = 1.0 - m.kr - m.kb;
    if (c == 0) {
        // Limited range at 10 bits: white is 219 · 4 + 16 · 4 = 940 and black is 64. In full range
        // they are 1023 and 0.
        const double s = full ? unit : 219.0 * bits / 255.0;
        return {s * m.kr, s * kg, s * m.kb, full ? 0.0 : 16.0 * bits};
    }
    const double s = full ? unit : 224.0 * bits / 255.0;
    const double mid = double(1 << (depth - 1));
    // The three weights of a chroma component add up to 0, so any grey lands exactly on mid, 128
    // at 8 bits.
    if (c == 1) return {-s * m.kr / (2.0 * (1.0 - m.kb)), -s * kg / (2.0 * (1.0 - m.kb)), s * 0.5, mid};
    return {s * 0.5, -s * kg / (2.0 * (1.0 - m.kr)), -s * m.kb / (2.0 * (1.0 - m.kr)), mid};
}

// Each sample the box reaches becomes (1 − a)·sample + base·a + wr·r + wg·g + wb·b, with a and the
// premultiplied r, g, b the weighted mean over the pixels the sample is made from (one pixel for Y).
// `u` and `v` share their siting, so both are drawn from the same means.
void text_blend_planes(std::span<const TextPlane* const> planes, std::span<const TextWeights> weights, uint32_t W,
                       uint32_t H, const TextRaster& box, bool h_cosited, bool v_cosited) {
    // Positions and sizes are read from the first plane only, so all planes passed together must
    // share the same size and subsampling.
    const TextPlane& p = *planes.front();
    const int64_t bx0 = box.x, by0 = box.y, bx1 = bx0 + box.width, by1 = by0 + box.height;
    // The samples whose pixels reach the box (three taps reach one pixel before their site).
    const int reach = p.log2_w == 0 && p.log2_h == 0 ? 0 : 1;
    const int sx0 = int(std::max<int64_t>(0, (bx0 >> p.log2_w) - reach));
    // For a box over pixels 10 to 13 in a halved plane, sample 7 is included because its three
    // taps begin at pixel 13. Samples that turn out to touch nothing are skipped further down.
    const int sx1 = int(std::min<int64_t>(p.width, ((bx1 - 1) >> p.log2_w) + reach + 1));
    const int sy0 = int(std::max<int64_t>(0, (by0 >> p.log2_h) - reach));
    const int sy1 = int(std::min<int64_t>(p.height, ((by1 - 1) >> p.log2_h) + reach + 1));
    for (int sy = sy0; sy < sy1; ++sy) {
        const TextTaps ty = text_taps(sy, p.log2_h, v_cosited);
        for (int sx = sx0; sx < sx1; ++sx) {
            const TextTaps tx = text_taps(sx, p.log2_w, h_cosited);
            double a = 0, r = 0, g = 0, b = 0, total = 0;
            for (int j = 0; j < ty.count; ++j) {
                const int64_t py = ty.first + j;
                // Pixels outside the frame are left out of the total as well, so a sample at the
                // edge is averaged over the pixels that exist: a cosited one in column 0 has a
                // total of 0.75 along that direction.
                if (py < 0 || py >= int64_t(H)) continue;
                for (int i = 0; i < tx.count; ++i) {
                    const int64_t px = tx.first + i;
                    if (px < 0 || px >= int64_t(W)) continue;
                    const double w = ty.weight[j] * tx.weight[i];
                    total += w;
                    // Unlike a pixel outside the frame, one outside the box has already been added
                    // to the total. It counts as transparent, which softens the chroma at the
                    // box's edge.
                    if (px < bx0 || px >= bx1 || py < by0 || py >= by1) continue;
                    const uint8_t* q = box.pixels.data() + (size_t(py - by0) * box.width + size_t(px - bx0)) * 4;
                    if (q[3] == 0) continue;
                    a += w * q[3];
                    b += w * q[0];
                    g += w * q[1];
                    r += w * q[2];
                }
            }
            // A sample with no text over it is not written back at all, so it keeps its exact
            // value.
            if (a <= 0.0 || total <= 0.0) continue;
            // Alpha becomes 0 … 1 while the colours stay on the 0 … 255 scale that the weights
            // expect. They are premultiplied, so they are not multiplied by alpha again.
            a /= 255.0 * total;
            b /= total;
            g /= total;
            r /= total;
            for (size_t k = 0; k < planes.size(); ++k) {
                const TextWeights& w = weights[k];
                const double under = text_plane_get(*planes[k], sx, sy);
                // The base is scaled by alpha because the sample under it already carries its own
                // share. Half-covered white over limited-range black at 8 bits: 0.5 · 16 + 16 ·
                // 0.5 + 219 / 255 · 127.5 = 125.5, midway between 16 and 235, stored as 126.
                text_plane_put(*planes[k], sx, sy, (1.0 - a) * under + w.base * a + w.wr * r + w.wg * g + w.wb * b);
            }
        }
    }
}

}  // namespace

// Writes into the frame's own buffers, which must therefore be writable. A false return always
// comes before the first write, so the frame is then unchanged.
bool draw_text_boxes(AVFrame* frame, std::span<const std::shared_ptr<const TextRaster>> boxes) {
    if (frame == nullptr || frame->width <= 0 || frame->height <= 0) return false;
    const auto W = uint32_t(frame->width), H = uint32_t(frame->height);
    if (frame->format == AV_PIX_FMT_BGRA) {
        // The call below gets one continuous span and no stride, so padded or bottom-up rows
        // cannot be passed to it.
        if (frame->linesize[0] != frame->width * 4) return false;
        draw_text_boxes(std::span<uint8_t>(frame->data[0], size_t(W) * H * 4), W, H, boxes);
        return true;
    }
    // Beyond BGRA, this accepts little-endian integer YUV with chroma at full or half resolution
    // in each direction. RGB, palette, bitstream, float and hardware frames are turned down.
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    if (d == nullptr || d->nb_components < 3 ||
        (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL |
                     AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_FLOAT)) != 0 ||
        d->log2_chroma_w > 1 || d->log2_chroma_h > 1)
        return false;
    const int depth = d->comp[0].depth;
    TextPlane planes[3];
    for (int c = 0; c < 3; ++c) {
        const AVComponentDescriptor& comp = d->comp[c];
        // All three components must share one depth from 8 to 16 bits, because one set of scales
        // is used for the whole frame.
        if (comp.depth != depth || depth < 8 || depth > 16 || frame->data[comp.plane] == nullptr) return false;
        TextPlane& p = planes[c];
        p.bytes = depth > 8 ? 2 : 1;
        // A step or offset that is not a whole number of samples would make the two-byte reads
        // straddle neighbours.
        if (comp.step % p.bytes != 0 || comp.offset % p.bytes != 0) return false;
        // In NV12, for example, U and V share a plane: both have step 2, with offsets 0 and 1.
        p.data = frame->data[comp.plane] + comp.offset;
        p.stride = frame->linesize[comp.plane];
        p.step = comp.step;
        p.shift = comp.shift;
        p.log2_w = c == 0 ? 0 : d->log2_chroma_w;
        p.log2_h = c == 0 ? 0 : d->log2_chroma_h;
        // Rounded up, so a frame 5 pixels wide has 3 chroma columns and its last pixel is covered
        // too.
        p.width = AV_CEIL_RSHIFT(frame->width, p.log2_w);
        p.height = AV_CEIL_RSHIFT(frame->height, p.log2_h);
        p.top = double((1 << depth) - 1);
    }
    const TextMatrix m = text_matrix(frame);
    // A frame that does not state its range is treated as limited.
    const bool full = frame->color_range == AVCOL_RANGE_JPEG;
    const TextWeights weights[3] = {text_weights(0, m, full, depth), text_weights(1, m, full, depth),
                                    text_weights(2, m, full, depth)};
    const AVChromaLocation where = frame->chroma_location;
    // Left and top-left siting put a sample on its first pixel's column; top and top-left on its row.
    const bool h_cosited = where == AVCHROMA_LOC_LEFT || where == AVCHROMA_LOC_TOPLEFT;
    const bool v_cosited = where == AVCHROMA_LOC_TOPLEFT || where == AVCHROMA_LOC_TOP;
    for (const auto& box : boxes) {
        // A box that is empty, reaches outside the frame or has too few pixels is left out whole,
        // not clipped, and the result is still true. The sums use 64 bits so that a huge width
        // cannot wrap around. Boxes are drawn in list order, later ones over earlier ones.
        if (!box || box->width == 0 || box->height == 0 || box->x < 0 || box->y < 0 ||
            uint64_t(box->x) + box->width > W || uint64_t(box->y) + box->height > H ||
            box->pixels.size() < size_t(box->width) * box->height * 4)
            continue;
        const TextPlane* luma[1] = {&planes[0]};
        const TextPlane* chroma[2] = {&planes[1], &planes[2]};
        // Luma samples sit on the pixels themselves, so siting does not apply to them. The chroma
        // pair goes in one call and shares its averages.
        text_blend_planes(luma, std::span(weights, 1), W, H, *box, false, false);
        text_blend_planes(chroma, std::span(weights + 1, 2), W, H, *box, h_cosited, v_cosited);
    }
    return true;
}

}  // namespace media
