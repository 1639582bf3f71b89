#include "media/preview/preview_draw.hpp"

#include "base/float.hpp"
#include "media/compose/cursor_draw.hpp"
#include "media/compose/masks.hpp"
#include "media/convert.hpp"
#include "media/compose/stabilize.hpp"
#include "media/effects/effects.hpp"
#include "media/kernels/adjust.hpp"
#include "media/kernels/chroma.hpp"
#include "media/kernels/curves.hpp"
#include "media/kernels/geometry.hpp"
#include "media/kernels/grade.hpp"
#include "media/kernels/lut.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace media {

// Blurred layers are decoded about this small and blurred at most this wide: the stage scales them
// back up, and a blur hides the lost detail.
inline constexpr double kPreviewBlurDecodeSide = 384.0;
inline constexpr uint32_t kPreviewBlurWidth = 192;

uint32_t preview_blur_decode_box(const core::Crop& crop) {
    const double kx = std::clamp(1.0 - crop.left - crop.right, 0.02, 1.0);
    const double ky = std::clamp(1.0 - crop.top - crop.bottom, 0.02, 1.0);
    // fmin and fmax pass over a value that is not a number.
    const double m = std::fmin(kx, ky);
    return base::saturating_cast<uint32_t>(std::ceil(kPreviewBlurDecodeSide / std::fmax(m, 0.05)));
}

// The frame shown at `t` converted at the size the export converts it at, as the export converts
// it (one bilinear step from the decoded picture). Stepping backwards the reader hands out frames it
// converted ahead; those are resized.
MediaResult<BgraFrame> preview_source_frame(VideoReader& reader, double t, const PreviewSourceSize& source,
                                            FrameScaler& scaler) {
    const FrameSize size = source.size;
    const bool two_step = source.two_step;
    const auto [held, time] = reader.decode_to(t);
    if (!held) {
        auto any = reader.frame_at(t);
        if (!any) return any;
        if (reader.held_frame() == nullptr || std::abs(any->time - reader.held_time()) > 1e-9) {
            BgraFrame out = frame_resize(*any, size.width, size.height);
            out.time = any->time;
            return out;
        }
    }
    return convert_frame(reader.held_frame(), reader.held_time(), reader.rotation(), CropRect{}, size.width,
                         size.height, scaler, two_step);
}

std::optional<PreviewSourceSize> preview_source_size(const VideoReader& reader, const PreviewConvertSize& size) {
    const FrameSize d = reader.decoded_size();
    const std::optional<FrameSize> s = preview_convert_picture_size(size, d.width, d.height);
    if (!s) return std::nullopt;
    // A layer decoded r times smaller is converted in two steps, as the export converts it.
    return PreviewSourceSize{*s, size.reduction >= 2};
}

std::optional<LayerImage> draw_preview_layer(const PreviewLayer& layer, VideoReader& reader,
                                             PreviewMaskStates& mask_states) {
    return draw_preview_layer(layer, reader, mask_states, nullptr, nullptr);
}

std::optional<LayerImage> draw_preview_layer(const PreviewLayer& layer, VideoReader& reader,
                                             PreviewMaskStates& mask_states, const PreviewConvertSize* size,
                                             FrameScaler* scaler, std::optional<BgraFrame> source) {
    // 1. Decode: at the export's size when the stage gave one; else small for a clearly blurred
    // layer. f brings the sizes back to the picture's full size.
    double f = 1.0;
    MediaResult<BgraFrame> decoded;
    std::optional<PreviewSourceSize> convert_size;
    if (size != nullptr && scaler != nullptr) convert_size = preview_source_size(reader, *size);
    // A grade's grain takes the frame's time on the timeline, as the export draws it.
    const double grade_time = size != nullptr && size->frame_time ? *size->frame_time : layer.source_time;
    if (!convert_size) size = nullptr;
    if (convert_size) {
        decoded = source ? MediaResult<BgraFrame>(std::move(*source))
                         : preview_source_frame(reader, layer.source_time, *convert_size, *scaler);
        f = double(std::max<uint32_t>(size->reduction, 1));
    } else if (layer.blur >= 0.01f) {
        const uint32_t box = preview_blur_decode_box(layer.crop);
        decoded = reader.frame_at_fitted(layer.source_time, box, box);
        if (decoded) f = double(reader.output_size().width) / double(std::max<uint32_t>(decoded->width, 1));
    } else {
        decoded = reader.frame_at(layer.source_time);
    }
    if (!decoded) return std::nullopt;
    BgraFrame frame = std::move(*decoded);
    const double frame_time = frame.time;

    // 2-4. Stabilise, crop, key.
    if (layer.stabilization) {
        const PreviewStabilization& s = *layer.stabilization;
        frame = apply_stabilization(frame, s.shift_x, s.shift_y, s.angle, s.zoom);
    }
    frame = crop_frame(std::move(frame), layer.crop);
    if (layer.chroma_key) apply_chroma_key(frame, *layer.chroma_key);

    // 5. A colour mask confines the colour work: keep the picture from before it.
    std::optional<BgraFrame> uncoloured;
    if (layer.mask && layer.mask->effect == core::MaskEffect::Colour) uncoloured = frame;

    // 6-10. Colour work and the clip's effect.
    apply_basic_adjustments(frame, layer.look);
    if (layer.curves) apply_curves(*layer.curves, frame);
    if (layer.look_file) {
        if (auto lut = load_look(layer.look_file->string())) apply_lut(**lut, frame);
    }
    if (layer.grade) apply_grade(*layer.grade, frame, 0, 0, grade_time);
    if (layer.effect) apply_effects(*layer.effect, frame, layer.effect_time);

    // 11. The colour changes above now follow the mask.
    if (uncoloured) apply_person_alpha(frame, *uncoloured, *layer.mask, 0, 0, frame.width, frame.height);

    // 12-14. Adjustment layers, whitening, recorded cursor.
    for (const PreviewAdjustment& adjustment : layer.adjustments) {
        if (!adjustment.settings) continue;
        apply_adjustment_layer(*adjustment.settings, frame, 0, 0, frame.width, frame.height, grade_time,
                               adjustment.effect);
    }
    whiten_frame(frame, layer.whiten);
    if (layer.cursor) {
        draw_cursor_at(frame, 0, 0, frame.width, frame.height, layer.crop, *layer.cursor, layer.source_time);
    }

    // 15-17. Masks and the bubble cut-out.
    if (layer.mask) {
        PersonMaskCache* state = nullptr;
        if (layer.keep_mask_state) {
            auto it = mask_states.find(layer.id);
            if (it == mask_states.end()) it = mask_states.emplace(layer.id, PersonMaskCache{}).first;
            state = &it->second;
        }
        apply_mask(frame, *layer.mask, 0, 0, frame.width, frame.height, state);
    }
    for (const core::Mask& extra : layer.extra_masks) apply_mask_plain(frame, extra, 0, 0, frame.width, frame.height);
    if (layer.corners) apply_bubble_shape(frame, 0, 0, frame.width, frame.height, *layer.corners);

    // 18. Scopes measure the layer as it looks before mirror, transition and turn.
    std::shared_ptr<const Scopes> scopes;
    if (layer.scopes) scopes = std::make_shared<const Scopes>(compute_scopes(frame));

    // 19-21. Mirror, transition look, turn.
    if (layer.mirror) mirror_frame(frame);
    apply_layer_transition(frame, layer.transition);
    const uint32_t drawn_w = frame.width, drawn_h = frame.height;
    frame = layer_rotate(std::move(frame), layer.rotation);
    const uint32_t turned_w = frame.width, turned_h = frame.height;

    if (size != nullptr) {
        // The export's current size: converted for the largest scale, shown at this one.
        if (!size->reduced && size->scale_share < 1.0 - 1e-6) {
            const auto side = [&](uint32_t v) {
                const double x = base::round_half_away(double(v) * size->scale_share);
                return std::max<uint32_t>(1, base::saturating_cast<uint32_t>(x));
            };
            frame = frame_resize(frame, side(frame.width), side(frame.height));
        }
        // The export's blur: a share of the layer's own width; a layer decoded r times smaller is
        // blurred small and enlarged back.
        const uint32_t r = std::max<uint32_t>(size->reduction, 1);
        if (layer.blur > 0.0f) {
            const uint32_t radius = layer_blur_radius(layer.blur, frame.width, r);
            if (r == 1) {
                frame = fast_blur(frame, radius);
            } else {
                frame = box_blur(frame, std::max<uint32_t>(1, radius / r));
                frame = frame_resize(frame, frame.width * r, frame.height * r);
            }
        }
        // The transition's scale, as the export scales the picture before placing it: the stage then
        // paints the picture pixel for pixel and its turned or revealed edge is the export's.
        frame = transition_scaled(std::move(frame), layer.transition.scale);
    } else if (layer.blur > 0.0f) {
        // 22. Blur, on a picture at most 192 pixels wide.
        if (frame.width > kPreviewBlurWidth) {
            const double h = base::round_half_away(double(frame.height) * kPreviewBlurWidth / double(frame.width));
            frame = frame_resize(frame, kPreviewBlurWidth, std::max<uint32_t>(base::saturating_cast<uint32_t>(h), 1));
        }
        const float r = base::round_half_away(layer.blur * float(frame.width));
        frame = box_blur(frame, std::max<uint32_t>(base::saturating_cast<uint32_t>(double(r)), 1));
    }

    // 23-24.
    LayerImage out;
    out.id = layer.id;
    out.image = frame_to_render_image(std::move(frame));
    out.released = std::make_shared<std::atomic<bool>>(false);
    out.drawn_width = float(drawn_w * f);
    out.drawn_height = float(drawn_h * f);
    out.turned_width = float(turned_w * f);
    out.turned_height = float(turned_h * f);
    out.scopes = std::move(scopes);
    out.time = frame_time;
    return out;
}

}  // namespace media
