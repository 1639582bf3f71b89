#pragma once
// Drawing the pictures of an export: each draw thread takes one FrameJob at a time, draws its
// layers bottom to top onto an opaque canvas, converts the canvas to the encoder's pixel format
// and hands it to the writer.
#include "base/channel.hpp"
#include "base/pool.hpp"
#include "media/compose/layer_pipeline.hpp"
#include "media/export/export_job.hpp"
#include "media/export/writer.hpp"
#include "media/scale.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>
#include <unordered_map>

namespace media {

// Per draw thread: spare canvas-sized buffers (at most 2), spare layer pictures of any size (a few)
// and the scalers of raw pictures by layer. A fresh multi-megabyte picture per frame costs more in
// page faults than converting it.
struct DrawState {
    std::vector<Bytes> pool;
    std::vector<Bytes> pictures;
    std::unordered_map<uint64_t, FrameScaler> scalers;
    // Scalers of layers composed in YUV (yuv_composed_layers), each with its picture when the picture
    // is larger than the canvas.
    std::unordered_map<uint64_t, FrameScaler> yuv_scalers;
    // Steps of the layers drawn since the owner last took them that could not run.
    std::vector<LayerFault> faults;
};

// A layer of a frame drawn in the encoder's YUV: its decoded picture, scaled to width × height with
// its top left corner at (left, top) on the canvas.
struct YuvLayer {
    const AVFrame* picture = nullptr;
    uint64_t layer = 0;
    uint32_t width = 0, height = 0;
    int64_t left = 0, top = 0;
};

// Draws one frame; the result is W × H × 4 opaque bytes.
[[nodiscard]] Bytes render_export_frame(const std::vector<Layer>& layers, uint32_t W, uint32_t H, FrameJob job,
                                        DrawState& state);

// Draws one layer onto the canvas and marks it started. `canvas` may be replaced by the layer's own
// bytes when the layer covers it exactly and opaquely.
void compose_layer(const std::vector<Layer>& layers, double t, uint32_t W, uint32_t H, LayerInput input, Bytes& canvas,
                   bool& started, DrawState& state);

// One frame at time t from one ready picture per layer (none: the layer is left out); the
// result is W × H and carries t.
[[nodiscard]] BgraFrame render_still_frame(const std::vector<Layer>& layers,
                                           const std::vector<std::shared_ptr<const BgraFrame>>& pictures, double t,
                                           uint32_t W, uint32_t H);

// Converts a BGRA canvas to the encoder's pixel format (limited range, BT.709), pts = index.
// With bands > 1 libswscale converts that many row bands of each canvas at the same time; every
// band reads the whole canvas, so the bytes are those of a one-band conversion.
class OutputConverter {
public:
    explicit OutputConverter(int bands = 1) : bands_(std::clamp(bands, 1, 8)) {}
    OutputConverter(const OutputConverter&) = delete;
    OutputConverter& operator=(const OutputConverter&) = delete;
    ~OutputConverter();
    [[nodiscard]] MediaResult<FramePtr> convert(std::span<const uint8_t> canvas, uint32_t W, uint32_t H,
                                                AVPixelFormat format, uint64_t index);
    // A picture from pass_through_picture for the encoder: a new reference when it is in `format`
    // already, else its planes rearranged (no colour change); tagged BT.709 limited, pts = index.
    // `own`: always a copy in a buffer of the converter's, which the caller may draw into.
    [[nodiscard]] MediaResult<FramePtr> pass(const AVFrame* picture, AVPixelFormat format, uint64_t index,
                                             bool own = false);
    // The layers from yuv_composed_layers drawn bottom to top over black straight into a frame for the
    // encoder, each with one libswscale pass from its decoded picture (the scalers are `state`'s,
    // by layer; t is the frame's time, for reusing the scalers of ended layers).
    [[nodiscard]] MediaResult<FramePtr> compose(const std::vector<Layer>& layers, double t,
                                                std::span<const YuvLayer> parts, uint32_t W, uint32_t H,
                                                AVPixelFormat format, uint64_t index, DrawState& state);

private:
    [[nodiscard]] MediaResult<void> prepare(uint32_t W, uint32_t H, AVPixelFormat format);
    // Frames for the encoder come from a buffer pool laid out like av_frame_get_buffer's: the writer
    // frees each frame after encoding it and its buffer returns here instead of to the system.
    [[nodiscard]] bool attach_pooled_buffer(AVFrame* dst);
    // A frame for a scaled picture larger than the canvas, from the pool of wholes_.
    [[nodiscard]] MediaResult<FramePtr> pooled_whole(uint32_t w, uint32_t h, AVPixelFormat format);

    SwsContext* ctx_ = nullptr;
    int bands_ = 1;
    uint32_t w_ = 0, h_ = 0;
    AVPixelFormat format_ = AV_PIX_FMT_NONE;
    AVBufferPool* frames_ = nullptr;  // null: each frame gets its own buffer
    SwsSlot planes_{SWS_POINT, 1};
    int linesize_[4] = {0, 0, 0, 0};
    ptrdiff_t offset_[4] = {0, 0, 0, 0};
    // Scaled pictures larger than the canvas, each handed to the encoder as the frame of its
    // visible part: pooled like frames_, for the size and format last asked for.
    AVBufferPool* wholes_ = nullptr;
    uint32_t whole_w_ = 0, whole_h_ = 0;
    AVPixelFormat whole_format_ = AV_PIX_FMT_NONE;
    int whole_linesize_[4] = {0, 0, 0, 0};
    ptrdiff_t whole_offset_[4] = {0, 0, 0, 0};
};

// The decoded picture of a frame whose only layer shows it whole and unchanged at the canvas size,
// in 8-bit 4:2:0 YUV with the encoder's colours (BT.709, limited range); null when anything would
// change the picture.
[[nodiscard]] const AVFrame* pass_through_picture(const std::vector<Layer>& layers, const FrameJob& job, uint32_t W,
                                                  uint32_t H);

// The layers of a frame when all of them can be drawn in the encoder's YUV (4:2:0 planar or NV12,
// BT.709 limited)
// with nothing but a scale and a place: plain opaque video pictures in those colours, each starting
// at an even row and column of the canvas and of its picture, and ending on even ones or at the
// canvas's edge. Layers wholly off the canvas are left out. None otherwise.
[[nodiscard]] std::optional<std::vector<YuvLayer>> yuv_composed_layers(const std::vector<Layer>& layers,
                                                                       const FrameJob& job, uint32_t W, uint32_t H,
                                                                       AVPixelFormat format);

// The body of one "export-draw-" thread. A failure while drawing a frame becomes that frame's
// error for the writer, so the export ends with a sentence instead of waiting forever. The texts
// draw_text gives for a frame's time are drawn over its finished picture (draw_text_boxes).
// `convert_bands`: row bands each canvas's conversion is split into (OutputConverter).
// `told` hears of every layer step that could not run (a picture that could not be converted, a LUT
// that can't be read), with the file it concerns; the layer is drawn without it.
void export_draw_thread(const std::vector<Layer>& layers, const DrawText& draw_text, uint32_t W, uint32_t H,
                        AVPixelFormat pixel_format, base::Pool* pool, base::Receiver<FrameJob> work,
                        base::Sender<DrawnFrame> drawn, int convert_bands = 1, const UnreadableSource& told = {});

}  // namespace media
