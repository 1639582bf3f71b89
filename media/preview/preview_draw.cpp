#include "media/preview/preview_draw.hpp"

#include "base/float.hpp"
#include "media/compose/layer_pipeline.hpp"
#include "media/convert.hpp"
#include "media/kernels/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace media {

// Blurred layers are decoded about this small (and blurred small): the stage scales them back up,
// and a blur hides the lost detail.
inline constexpr double kPreviewBlurDecodeSide = 384.0;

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
                                             FrameScaler* scaler, std::optional<BgraFrame> source,
                                             std::vector<LayerFault>* faults) {
    // 1. Decode: at the export's size when the stage gave one; else small for a clearly blurred
    // layer. f brings the sizes back to the picture's full size.
    double f = 1.0;
    MediaResult<BgraFrame> decoded;
    std::optional<PreviewSourceSize> convert_size;
    if (size != nullptr && scaler != nullptr) convert_size = preview_source_size(reader, *size);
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
    const double frame_time = decoded ? decoded->time : 0.0;

    const LayerLook look = layer_look(layer);
    LayerShape shape = layer_shape(layer);
    if (size != nullptr) {
        // The export's current size: converted for the largest scale, shown at this one.
        shape.scale = size->scale_share;
        shape.reduced = size->reduced;
        shape.reduction = std::max<uint32_t>(size->reduction, 1);
    } else {
        shape.motion_scale = 1.0;
    }

    LayerDrawChoices choices;
    if (layer.mask && layer.keep_mask_state) {
        auto it = mask_states.find(layer.id);
        if (it == mask_states.end()) it = mask_states.emplace(layer.id, PersonMaskCache{}).first;
        choices.mask_state = &it->second;
    }
    choices.scopes = layer.scopes;
    // Without the export's sizes the stage shows a quick picture: it sizes and scales it itself.
    choices.draft = size == nullptr;

    LayerDrawn drawn = draw_layer(std::move(decoded), layer.source_path.string(), look, shape, choices);
    if (faults != nullptr) faults->insert(faults->end(), drawn.faults.begin(), drawn.faults.end());
    if (!drawn.picture) return std::nullopt;

    LayerImage out;
    out.id = layer.id;
    out.image = frame_to_render_image(std::move(*drawn.picture));
    out.released = std::make_shared<std::atomic<bool>>(false);
    out.drawn_width = float(drawn.drawn_width * f);
    out.drawn_height = float(drawn.drawn_height * f);
    out.turned_width = float(drawn.turned_width * f);
    out.turned_height = float(drawn.turned_height * f);
    out.scopes = std::move(drawn.scopes);
    out.time = frame_time;
    return out;
}

}  // namespace media
