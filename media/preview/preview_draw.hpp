#pragma once
// Drawing one preview layer: a frame from the layer's reader through the fixed chain of pixel kernels
// into a RenderImage. Layers are drawn independently; nothing here composites one onto another.
#include "media/compose/layer_pipeline.hpp"
#include "media/compose/masks.hpp"
#include "media/preview/preview_frame.hpp"
#include "media/preview/preview_sizes.hpp"
#include "media/scale.hpp"
#include "media/video_reader.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace media {

// Person coverage kept between frames, per layer id, for layers that keep their mask state.
using PreviewMaskStates = std::map<std::string, PersonMaskCache, std::less<>>;

// Side of the square box a blurred layer is decoded into: 384 over the smaller kept crop fraction
// (each clamped to 0.02 .. 1, at least 0.05), rounded up, saturated to 0 .. 4294967295.
[[nodiscard]] uint32_t preview_blur_decode_box(const core::Crop& crop);

// Draws the layer with frames of `reader`. None when the reader gives no frame or the picture
// cannot be made; steps that could not run (that, a LUT that can't be read) are added to `faults`
// when given. A kernel that fails throws; the caller treats that as a failure of the whole request.
[[nodiscard]] std::optional<LayerImage> draw_preview_layer(const PreviewLayer& layer, VideoReader& reader,
                                                           PreviewMaskStates& mask_states);
// The same at the export's sizes for the stage's frame: the source converted at `size` by `scaler`
// (kept per layer), blurred and resized as the export does it.
// `source`, when given, is the layer's source picture already converted at its convert size (as
// preview_source_frame makes it): the reader is then left where it stands.
[[nodiscard]] std::optional<LayerImage> draw_preview_layer(const PreviewLayer& layer, VideoReader& reader,
                                                           PreviewMaskStates& mask_states,
                                                           const PreviewConvertSize* size, FrameScaler* scaler,
                                                           std::optional<BgraFrame> source = std::nullopt,
                                                           std::vector<LayerFault>* faults = nullptr);

// The size a layer's source is converted at for `size` (none: the reader's own size is used), and
// whether it is converted in two steps, as the drawing converts it.
struct PreviewSourceSize {
    FrameSize size;
    bool two_step = false;
    bool operator==(const PreviewSourceSize&) const = default;
};
[[nodiscard]] std::optional<PreviewSourceSize> preview_source_size(const VideoReader& reader,
                                                                   const PreviewConvertSize& size);

// The frame shown at `t` converted at `size` as the drawing's first step converts it: the reader
// is brought to `t` and its frame converted by `scaler`.
[[nodiscard]] MediaResult<BgraFrame> preview_source_frame(VideoReader& reader, double t, const PreviewSourceSize& size,
                                                          FrameScaler& scaler);

}  // namespace media
