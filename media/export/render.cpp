#include "media/export/render.hpp"

#include "base/exception_text.hpp"
#include "base/pool.hpp"
#include "media/compose/layer_at.hpp"
#include "media/compose/layer_place.hpp"
#include "media/compose/layer_pipeline.hpp"
#include "media/compose/masks.hpp"
#include "media/compose/stabilize.hpp"
#include "media/compose/still_layer.hpp"
#include "media/convert.hpp"
#include "media/effects/effects.hpp"
#include "media/export/blend.hpp"
#include "media/frame_blend.hpp"
#include "media/layer_draw.hpp"
#include "media/export/layer_placement.hpp"
#include "media/export/progress.hpp"
#include "media/export/timing.hpp"
#include "media/kernels/bars.hpp"
#include "media/kernels/geometry.hpp"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace media {

namespace {

using RenderClock = std::chrono::steady_clock;

void render_fill_black(Bytes& canvas) {
    // Whole pixels at a time: byte by byte this was a few percent of a frame.
    const uint8_t black[4] = {0, 0, 0, 255};
    uint32_t pixel = 0;
    std::memcpy(&pixel, black, 4);
    const size_t n = canvas.size() / 4;
    uint8_t* p = canvas.data();
    for (size_t i = 0; i < n; ++i) std::memcpy(p + i * 4, &pixel, 4);
}

Bytes render_take_buffer(DrawState& state, size_t size, bool zeroed) {
    if (!state.pool.empty()) {
        Bytes b = std::move(state.pool.back());
        state.pool.pop_back();
        if (b.size() == size) return b;
    }
    Bytes fresh(size);
    if (zeroed) std::memset(fresh.data(), 0, size);
    return fresh;
}

void render_give_buffer(DrawState& state, Bytes&& bytes, size_t size, size_t keep) {
    if (bytes.size() == size && state.pool.size() < keep) state.pool.push_back(std::move(bytes));
}

// A spare buffer of exactly `size` bytes for a layer's picture (its bytes are not set): a spare
// picture first, then a spare canvas, else a new one.
Bytes render_take_picture(DrawState& state, size_t size) {
    for (std::vector<Bytes>* spares : {&state.pictures, &state.pool}) {
        for (auto it = spares->begin(); it != spares->end(); ++it) {
            if (it->size() != size) continue;
            Bytes b = std::move(*it);
            spares->erase(it);
            return b;
        }
    }
    return Bytes(size);
}

// Keeps a layer's used picture for the next frame; the oldest of more than two goes.
void render_keep_picture(DrawState& state, Bytes&& bytes) {
    if (bytes.empty()) return;
    if (state.pictures.size() >= 2) state.pictures.erase(state.pictures.begin());
    state.pictures.push_back(std::move(bytes));
}

// Bytes av_frame_get_buffer allocates beyond the last row of a picture whose height is a multiple
// of 32 (16 plus its largest alignment).
constexpr size_t kConvertSlack = 16 + 64;

// A frame header over `bytes` (rows of width × 4 bytes without gaps) that owns nothing.
FramePtr render_wrap_picture(Bytes& bytes, uint32_t width, uint32_t height) {
    FramePtr f = make_frame();
    if (!f) return f;
    f->buf[0] = av_buffer_create(
        bytes.data(), bytes.size(), [](void*, uint8_t*) {}, nullptr, 0);
    if (f->buf[0] == nullptr) return nullptr;
    f->data[0] = bytes.data();
    f->linesize[0] = int(width) * 4;
    f->format = AV_PIX_FMT_BGRA;
    f->width = int(width);
    f->height = int(height);
    f->color_range = AVCOL_RANGE_JPEG;
    return f;
}

// What convert_frame does for an 8-bit picture that needs no crop, turn or second scaling step,
// into a recycled buffer. The same scaler, packed layout and call give the same bytes. None when
// the picture is not that plain case.
std::optional<MediaResult<BgraFrame>> render_convert_plain(const RawPicture& raw, FrameScaler& scaler, bool two_step,
                                                           DrawState& state) {
    const AVFrame* src = raw.frame->frame.get();
    const uint32_t sw = raw.width, sh = raw.height;
    if (src == nullptr || raw.frame->rotation != 0 || !(raw.crop == CropRect{}) || sw == 0 || sh == 0 || sw > 16384 ||
        sh > 16384)
        return std::nullopt;
    if (two_step && (src->width != int(sw) || src->height != int(sh))) return std::nullopt;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(src->format));
    if (desc == nullptr || desc->comp[0].depth > 8 || src->color_trc == AVCOL_TRC_SMPTE2084 ||
        src->color_trc == AVCOL_TRC_ARIB_STD_B67)
        return std::nullopt;
    const size_t row = size_t(sw) * 4;
    if (sw % 8 == 0) {
        // A width of whole 8-pixel groups is laid out by av_frame_get_buffer without row padding, so
        // libswscale writes the picture's own buffer with the same strides and the same code: no
        // packed frame to keep and no copy of every row. Its vector code may write a few pixels past
        // the last row, as it may into the packed frame's padding: the buffer keeps at least that
        // padding allocated beyond its end.
        const size_t size = row * sh;
        const size_t slack = (size_t((sh + 31) & ~31u) - sh) * row + kConvertSlack;
        BgraFrame out;
        out.time = raw.frame->time;
        out.width = sw;
        out.height = sh;
        out.data = render_take_picture(state, size);
        if (out.data.capacity() - size < slack) {
            Bytes roomy;
            roomy.reserve(size + slack);
            roomy.resize(size);
            out.data = std::move(roomy);
        }
        FramePtr direct = render_wrap_picture(out.data, sw, sh);
        if (!direct) return MediaResult<BgraFrame>(fail(AVERROR(ENOMEM)));
        auto scaled = scaler.main.scale(direct.get(), src);
        if (!scaled) return MediaResult<BgraFrame>(std::unexpected(scaled.error()));
        scaler.packed.reset();
        return MediaResult<BgraFrame>(std::move(out));
    }
    AVFrame* packed = scaler.packed.get();
    if (!packed || packed->width != int(sw) || packed->height != int(sh)) {
        scaler.packed = make_frame();
        packed = scaler.packed.get();
        if (!packed) return MediaResult<BgraFrame>(fail(AVERROR(ENOMEM)));
        packed->format = AV_PIX_FMT_BGRA;
        packed->width = int(sw);
        packed->height = int(sh);
        packed->color_range = AVCOL_RANGE_JPEG;
        const int rc = av_frame_get_buffer(packed, 32);
        if (rc < 0) {
            scaler.packed.reset();
            return MediaResult<BgraFrame>(fail(rc));
        }
    }
    auto scaled = scaler.main.scale(packed, src);
    if (!scaled) return MediaResult<BgraFrame>(std::unexpected(scaled.error()));
    BgraFrame out;
    out.time = raw.frame->time;
    out.width = sw;
    out.height = sh;
    out.data = render_take_picture(state, row * sh);
    for (uint32_t y = 0; y < sh; ++y)
        std::memcpy(out.data.data() + y * row, packed->data[0] + size_t(y) * size_t(packed->linesize[0]), row);
    return MediaResult<BgraFrame>(std::move(out));
}

bool render_all_opaque(const BgraFrame& f) {
    const uint8_t* p = f.data.data();
    const size_t n = f.data.size();
    for (size_t i = 3; i < n; i += 4)
        if (p[i] != 255) return false;
    return true;
}

bool render_pix_fmt_has_alpha(int format) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(format));
    return d == nullptr || (d->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
}

bool render_effect_active(const Layer& layer, double t) {
    if (layer.effect) return true;
    for (const auto& adj : layer.adjustments)
        if (adj && adj->effect && adj->active_at(t)) return true;
    return false;
}

bool render_same_group(const Layer& blurred, const Layer& sharp) {
    return blurred.blur > 0.0f && sharp.blur <= 0.0f && blurred.source_path == sharp.source_path &&
           blurred.start == sharp.start && blurred.duration == sharp.duration && blurred.transition == sharp.transition;
}

// A new layer's scaler: that of a layer which has ended by t (a draw thread's frames come in
// order, so it is never asked for again), else a new one. The other ended layers' scalers go.
using ScalerMap = std::unordered_map<uint64_t, FrameScaler>;
ScalerMap::iterator render_scaler_for(const std::vector<Layer>& layers, uint64_t layer, double t, ScalerMap& scalers) {
    if (auto found = scalers.find(layer); found != scalers.end()) return found;
    std::optional<FrameScaler> kept;
    for (auto it = scalers.begin(); it != scalers.end();) {
        const bool ended = it->first >= layers.size() || !(t < layers[it->first].start + layers[it->first].duration);
        if (!ended) {
            ++it;
            continue;
        }
        if (!kept) kept.emplace(std::move(it->second));
        it = scalers.erase(it);
    }
    if (!kept) kept.emplace(FrameScaler{SwsSlot(SWS_BILINEAR, 1), SwsSlot(SWS_BILINEAR, 1), nullptr, nullptr, nullptr});
    return scalers.emplace(layer, std::move(*kept)).first;
}

}  // namespace

namespace {

// Source: the layer's picture in BGRA at its converted size; the crop is cut later unless the
// conversion or the still's copy cut it already (`cut`).
MediaResult<BgraFrame> compose_source(const std::vector<Layer>& layers, double t, LayerInput& input, uint32_t r,
                                      bool& source_has_alpha, bool& cut, DrawState& state) {
    const LayerPlacement& p = input.placement;
    cut = true;
    if (auto* decoded = std::get_if<DecodedPicture>(&input.picture)) return std::move(decoded->picture);
    if (auto* raw = std::get_if<RawPicture>(&input.picture)) {
        auto it = render_scaler_for(layers, input.layer, t, state.scalers);
        auto plain = render_convert_plain(*raw, it->second, r >= 2, state);
        auto converted = plain ? std::move(*plain)
                               : convert_frame(raw->frame->frame.get(), raw->frame->time, raw->frame->rotation,
                                               raw->crop, raw->width, raw->height, it->second, r >= 2);
        source_has_alpha = render_pix_fmt_has_alpha(raw->frame->frame->format);
        // Converted whole: the crop is cut on the converted picture's pixels where its values put the
        // edges, as the stage cuts it (only the visible part of a very large picture is cut from the
        // source while converting).
        cut = !(raw->crop == CropRect{});
        return converted;
    }
    const auto& still = std::get<StillPicture>(input.picture).picture;
    if (p.src_x == 0 && p.src_y == 0 && p.src_w == still->width && p.src_h == still->height) return *still;
    return copy_frame_region(*still, p.src_x, p.src_y, p.src_w, p.src_h);
}

// The layer's look at t for the shared layer steps, in the export's regions of the whole picture.
LayerLook compose_look(const LayerAt& at, const LayerPlacement& p, uint32_t r, bool cut) {
    LayerLook look = layer_look(at);
    look.crop.reset();
    if (at.stabilization) {
        // Steadied whole, then cut again to the part that shows.
        look.cut = PixelRect{p.src_x, p.src_y, p.src_w, p.src_h};
    } else if (!cut) {
        look.crop = at.crop;
    }
    look.colour_region = {p.vis_x / r, p.vis_y / r, p.crop_w / r, p.crop_h / r};
    look.mask_region = {p.vis_x, p.vis_y, p.crop_w, p.crop_h};
    return look;
}

LayerShape compose_shape(const Layer& layer, const LayerAt& at, const LayerPlacement& p, uint32_t r) {
    LayerShape shape = layer_shape(at);
    shape.scale = p.transform.scale;
    shape.largest_scale = clip_max_scale(layer);
    shape.reduced = p.reduced;
    shape.reduction = r;
    return shape;
}

struct ComposeCut {
    bool masked = false;  // a mask cut the picture
    bool bubble = false;  // the camera bubble's shape did
};

// Put on the canvas: the picture becomes the canvas when it covers it exactly and opaquely, else it
// is blended on; then the cinema bars.
void compose_put(const Layer& layer, double t, uint32_t W, uint32_t H, const LayerPlacement& p,
                 const LayerPlaceAt& place, bool source_has_alpha, ComposeCut cut, BgraFrame& picture, Bytes& canvas,
                 bool& started, DrawState& state) {
    const TransitionLook& m = p.motion;
    const bool masked = cut.masked, bubble = cut.bubble;
    const MotionOffsets& offsets = place.motion_blur;
    const float opacity = place.opacity;
    const size_t canvas_size = size_t(W) * H * 4;
    bool take_over = !started && offsets.empty() && picture.width == W && picture.height == H &&
                     std::abs(p.cx - W / 2.0) < 0.000001 && std::abs(p.cy - H / 2.0) < 0.000001 && opacity >= 1.0f &&
                     m.reveal >= 1.0f && m.squeeze_x >= 1.0f && m.squeeze_y >= 1.0f && !layer.chroma_key &&
                     !render_effect_active(layer, t) && !bubble;
    if (take_over) {
        // Opaque only: an unmasked video without an alpha channel is; anything else is checked.
        if (layer.still) {
            take_over = !masked && render_all_opaque(picture);
        } else if (masked) {
            take_over = false;
        } else if (source_has_alpha) {
            take_over = render_all_opaque(picture);
        }
    }
    if (take_over) {
        Bytes old = std::move(canvas);
        canvas = std::move(picture.data);
        render_give_buffer(state, std::move(old), canvas_size, 2);
    } else {
        uint8_t mode = uint8_t(place.blend);
        if (canvas.size() != canvas_size) canvas = render_take_buffer(state, canvas_size, true);
        if (!started) {
            render_fill_black(canvas);
            mode = 0;
        }
        const WipeWindow wipe = wipe_window(m);
        const RevealRect reveal =
            reveal_on_canvas({wipe.left, wipe.top, wipe.right, wipe.bottom}, p.cx / double(W), p.cy / double(H),
                             double(picture.width) / double(W), double(picture.height) / double(H));
        if (!offsets.empty()) {
            blit_layer_motion_blur(canvas, W, H, picture, p.cx, p.cy, opacity, reveal, mode, offsets);
        } else {
            blit_layer(canvas, W, H, picture, p.cx, p.cy, opacity, reveal, mode);
        }
        render_keep_picture(state, std::move(picture.data));
    }
    draw_cinema_bars(std::span<uint8_t>(canvas.data(), canvas.size()), W, H, place.bars, place.bars_ratio);
    started = true;
}

}  // namespace

void compose_layer(const std::vector<Layer>& layers, double t, uint32_t W, uint32_t H, LayerInput input, Bytes& canvas,
                   bool& started, DrawState& state) {
    if (input.layer >= layers.size()) throw std::out_of_range("layer number outside the job's layers");
    const Layer& layer = layers[input.layer];
    LayerPlacement& p = input.placement;
    const uint32_t r = std::max<uint32_t>(input.reduction, 1);
    bool source_has_alpha = true, cut = true;
    MediaResult<BgraFrame> source = compose_source(layers, t, input, r, source_has_alpha, cut, state);
    const LayerAt at = layer_at(layer, t);
    const LayerPlaceAt place = layer_place(layer, t, p.transform, p.motion, float(W), float(H));
    p.cy += place.bars_shift * H;
    LayerCanvasWindow window{W, H, p.cx, p.cy};
    LayerDrawChoices choices;
    choices.canvas = &window;
    LayerDrawn drawn = draw_layer(std::move(source), layer.source_path, compose_look(at, p, r, cut),
                                  compose_shape(layer, at, p, r), choices);
    for (LayerFault& fault : drawn.faults) state.faults.push_back(std::move(fault));
    if (!drawn.picture) return;
    p.cx = window.cx;
    p.cy = window.cy;
    compose_put(layer, t, W, H, p, place, source_has_alpha, {drawn.masked, drawn.bubble}, *drawn.picture, canvas,
                started, state);
}

Bytes render_export_frame(const std::vector<Layer>& layers, uint32_t W, uint32_t H, FrameJob job, DrawState& state) {
    const auto began = RenderClock::now();
    const size_t size = size_t(W) * H * 4;
    // Taken when first drawn on: a bottom layer that covers the canvas becomes the canvas, so a
    // plain one-layer frame holds one picture, not two.
    Bytes canvas;
    auto ensure_canvas = [&] {
        if (canvas.size() != size) canvas = render_take_buffer(state, size, true);
    };
    bool started = false;
    for (size_t k = 0; k < job.layers.size(); ++k) {
        LayerInput& input = job.layers[k];
        if (input.placement.motion.opacity >= 1.0f || k + 1 >= job.layers.size() || input.layer >= layers.size() ||
            job.layers[k + 1].layer >= layers.size() ||
            !render_same_group(layers[input.layer], layers[job.layers[k + 1].layer])) {
            compose_layer(layers, job.time, W, H, std::move(input), canvas, started, state);
            continue;
        }
        // A blurred fill below its sharp twin fades as one picture.
        const float group_opacity = input.placement.motion.opacity;
        Bytes group = render_take_buffer(state, size, true);
        bool group_started = false;
        LayerInput sharp = std::move(job.layers[k + 1]);
        input.placement.motion.opacity = 1.0f;
        sharp.placement.motion.opacity = 1.0f;
        compose_layer(layers, job.time, W, H, std::move(input), group, group_started, state);
        compose_layer(layers, job.time, W, H, std::move(sharp), group, group_started, state);
        if (group_started) {
            ensure_canvas();
            if (!started) render_fill_black(canvas);
            const float clamped = std::isnan(group_opacity) ? 0.0f : std::clamp(group_opacity, 0.0f, 1.0f);
            blend_frames_weighted(canvas, group, uint32_t(std::min(256.0f, std::round(clamped * 256.0f))));
            started = true;
        }
        render_give_buffer(state, std::move(group), size, 2);
        ++k;
    }
    if (!started) {
        ensure_canvas();
        render_fill_black(canvas);
    }
    const auto composed = RenderClock::now();
    if (ExportTimingCounters* timing = export_timing()) {
        export_timing_add(*timing, ExportCounter::compose,
                          std::chrono::duration_cast<std::chrono::nanoseconds>(composed - began));
    }
    return canvas;
}

BgraFrame render_still_frame(const std::vector<Layer>& layers,
                             const std::vector<std::shared_ptr<const BgraFrame>>& pictures, double t, uint32_t W,
                             uint32_t H) {
    FrameJob job;
    job.time = t;
    using Picture = std::shared_ptr<const BgraFrame>;
    const auto prepare = [&](size_t i, const Layer& layer, const Picture& picture) -> std::optional<LayerInput> {
        if (!picture) return std::nullopt;
        // The picture at the size the layer's source would be decoded for this canvas.
        const FrameSize size = still_layer_size(layer, picture->width, picture->height, W, H);
        auto resized = std::make_shared<const BgraFrame>(
            frame_resize(*picture, std::max<uint32_t>(size.width, 2), std::max<uint32_t>(size.height, 2)));
        auto placement = layer_placement(layer, t, resized->width, resized->height, W, H, false);
        if (!placement) return std::nullopt;
        return LayerInput{StillPicture{std::move(resized)}, std::move(*placement), i, 1};
    };
    for (auto& [i, input] : still_frame_sources<Layer, Picture, LayerInput>(layers, pictures, t, prepare))
        job.layers.push_back(std::move(input));
    DrawState state;
    BgraFrame out;
    out.data = render_export_frame(layers, W, H, std::move(job), state);
    out.width = W;
    out.height = H;
    out.time = t;
    return out;
}

OutputConverter::~OutputConverter() {
    sws_freeContext(ctx_);
    av_buffer_pool_uninit(&frames_);  // frames still with the writer keep their buffers
    av_buffer_pool_uninit(&wholes_);
}

namespace {

// Learns the layout av_frame_get_buffer gives a w × h picture in `format` and, when it is one buffer,
// makes *pool a pool of such buffers (else leaves it null: each frame then gets its own buffer).
int render_pool_layout(uint32_t w, uint32_t h, AVPixelFormat format, AVBufferPool** pool, int linesize[4],
                       ptrdiff_t offset[4]) {
    av_buffer_pool_uninit(pool);
    FramePtr probe = make_frame();
    if (!probe) return AVERROR(ENOMEM);
    probe->format = format;
    probe->width = int(w);
    probe->height = int(h);
    const int rc = av_frame_get_buffer(probe.get(), 32);
    if (rc < 0) return rc;
    if (probe->buf[0] != nullptr && probe->buf[1] == nullptr) {
        for (int i = 0; i < 4; ++i) {
            linesize[i] = probe->linesize[i];
            offset[i] = probe->data[i] != nullptr ? probe->data[i] - probe->buf[0]->data : 0;
        }
        *pool = av_buffer_pool_init(probe->buf[0]->size, nullptr);
    }
    return 0;
}

bool render_attach_pooled(AVBufferPool* pool, const int linesize[4], const ptrdiff_t offset[4], AVFrame* dst) {
    if (pool == nullptr) return false;
    dst->buf[0] = av_buffer_pool_get(pool);
    if (dst->buf[0] == nullptr) return false;
    for (int i = 0; i < 4; ++i) {
        dst->linesize[i] = linesize[i];
        dst->data[i] = linesize[i] != 0 ? dst->buf[0]->data + offset[i] : nullptr;
    }
    dst->extended_data = dst->data;
    return true;
}

}  // namespace

bool OutputConverter::attach_pooled_buffer(AVFrame* dst) {
    return render_attach_pooled(frames_, linesize_, offset_, dst);
}

MediaResult<void> OutputConverter::prepare(uint32_t W, uint32_t H, AVPixelFormat format) {
    if (!ctx_ || w_ != W || h_ != H || format_ != format) {
        sws_freeContext(ctx_);
        ctx_ = sws_alloc_context();
        if (!ctx_) return fail(AVERROR(ENOMEM));
        av_opt_set_int(ctx_, "srcw", int(W), 0);
        av_opt_set_int(ctx_, "srch", int(H), 0);
        av_opt_set_int(ctx_, "src_format", AV_PIX_FMT_BGRA, 0);
        av_opt_set_int(ctx_, "dstw", int(W), 0);
        av_opt_set_int(ctx_, "dsth", int(H), 0);
        av_opt_set_int(ctx_, "dst_format", format, 0);
        av_opt_set_int(ctx_, "sws_flags", SWS_BILINEAR, 0);
        av_opt_set_int(ctx_, "threads", bands_, 0);
        const int made = sws_init_context(ctx_, nullptr, nullptr);
        if (made < 0) {
            sws_freeContext(ctx_);
            ctx_ = nullptr;
            return fail(made);
        }
        // Full-range RGB in, limited-range BT.709 out, as the stream is tagged (libswscale passes the
        // details on to the contexts of its bands).
        sws_setColorspaceDetails(ctx_, sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709), 0, 0,
                                 1 << 16, 1 << 16);
        w_ = W;
        h_ = H;
        format_ = format;
        const int rc = render_pool_layout(W, H, format, &frames_, linesize_, offset_);
        if (rc < 0) return fail(rc);
    }
    return {};
}

MediaResult<FramePtr> OutputConverter::convert(std::span<const uint8_t> canvas, uint32_t W, uint32_t H,
                                               AVPixelFormat format, uint64_t index) {
    auto ready = prepare(W, H, format);
    if (!ready) return std::unexpected(ready.error());
    FramePtr dst = make_frame();
    if (!dst) return fail(AVERROR(ENOMEM));
    dst->format = format;
    dst->width = int(W);
    dst->height = int(H);
    int rc = 0;
    if (!attach_pooled_buffer(dst.get())) {
        rc = av_frame_get_buffer(dst.get(), 32);
        if (rc < 0) return fail(rc);
    }
    dst->color_range = AVCOL_RANGE_MPEG;
    dst->color_primaries = AVCOL_PRI_BT709;
    dst->color_trc = AVCOL_TRC_BT709;
    dst->colorspace = AVCOL_SPC_BT709;
    if (canvas.size() < size_t(W) * H * 4) return fail(AVERROR(EINVAL));
    // The canvas seen as a frame without copying it: libswscale takes a reference to its source,
    // which would copy a frame that owns no buffer.
    FramePtr src = make_frame();
    if (!src) return fail(AVERROR(ENOMEM));
    src->buf[0] = av_buffer_create(
        const_cast<uint8_t*>(canvas.data()), canvas.size(), [](void*, uint8_t*) {}, nullptr, AV_BUFFER_FLAG_READONLY);
    if (src->buf[0] == nullptr) return fail(AVERROR(ENOMEM));
    src->data[0] = const_cast<uint8_t*>(canvas.data());
    src->linesize[0] = int(W) * 4;
    src->format = AV_PIX_FMT_BGRA;
    src->width = int(W);
    src->height = int(H);
    src->color_range = AVCOL_RANGE_JPEG;
    rc = sws_scale_frame(ctx_, dst.get(), src.get());
    if (rc < 0) return fail(rc);
    dst->pts = int64_t(index);
    return dst;
}

namespace {

// 8-bit 4:2:0 YUV whose numbers mean the encoder's colours (BT.709, limited range): it can be
// scaled and placed without a colour change.
bool render_in_output_colours(const AVFrame* src) {
    if (src == nullptr || (src->format != AV_PIX_FMT_YUV420P && src->format != AV_PIX_FMT_NV12)) return false;
    return effective_colorspace(src) == AVCOL_SPC_BT709 && src->color_range != AVCOL_RANGE_JPEG &&
           src->color_trc != AVCOL_TRC_SMPTE2084 && src->color_trc != AVCOL_TRC_ARIB_STD_B67;
}

// The encoder formats the layers can be composed in: 4:2:0 with planar or interleaved chroma.
bool render_yuv_output(AVPixelFormat format) { return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_NV12; }

// Nothing but the picture's place and size: the look at t has no step that changes the picture, and
// neither motion blur, adjustment layers nor a camera bubble to keep clear of move it.
bool render_layer_untouched(const Layer& layer, double t) {
    return layer.adjustments.empty() && !layer.motion_blur && layer.bubble_hiders.empty() &&
           look_untouched(layer_at(layer, t));
}

// Upright, opaque and not in a transition.
bool render_placement_unmoved(const LayerPlacement& p) {
    const double turn = std::fmod(p.motion.rotation + p.transform.rotation, 360.0);
    return p.motion == TransitionLook{} && p.transform.opacity >= 1.0f && (turn == 0.0 || turn == -0.0);
}

// The whole converted picture is drawn, at the size it is converted to.
bool render_drawn_whole(const Layer& layer, const LayerPlacement& p, const RawPicture& raw) {
    return raw.crop == CropRect{} && p.src_x == 0 && p.src_y == 0 && p.src_w == raw.width && p.src_h == raw.height &&
           p.vis_x == 0 && p.vis_y == 0 && p.crop_w == raw.width && p.crop_h == raw.height &&
           (p.reduced || !(clip_max_scale(layer) - 0.000001 > p.transform.scale));
}

}  // namespace

const AVFrame* pass_through_picture(const std::vector<Layer>& layers, const FrameJob& job, uint32_t W, uint32_t H) {
    if (job.layers.size() != 1) return nullptr;
    const LayerInput& input = job.layers.front();
    const auto* raw = std::get_if<RawPicture>(&input.picture);
    if (raw == nullptr || !raw->frame || input.layer >= layers.size() || input.reduction != 1) return nullptr;
    const AVFrame* src = raw->frame->frame.get();
    if (src == nullptr || raw->frame->rotation != 0 || raw->width != W || raw->height != H || src->width != int(W) ||
        src->height != int(H) || !render_in_output_colours(src))
        return nullptr;
    const Layer& layer = layers[input.layer];
    const LayerPlacement& p = input.placement;
    const bool centred = std::abs(p.cx - W / 2.0) < 0.000001 && std::abs(p.cy - H / 2.0) < 0.000001;
    return centred && render_drawn_whole(layer, p, *raw) && render_placement_unmoved(p) &&
                   render_layer_untouched(layer, job.time)
               ? src
               : nullptr;
}

std::optional<std::vector<YuvLayer>> yuv_composed_layers(const std::vector<Layer>& layers, const FrameJob& job,
                                                         uint32_t W, uint32_t H, AVPixelFormat format) {
    if (job.layers.empty() || !render_yuv_output(format) || W == 0 || H == 0) return std::nullopt;
    std::vector<YuvLayer> out;
    out.reserve(job.layers.size());
    for (size_t k = 0; k < job.layers.size(); ++k) {
        const LayerInput& input = job.layers[k];
        const auto* raw = std::get_if<RawPicture>(&input.picture);
        if (raw == nullptr || !raw->frame || input.layer >= layers.size() || input.reduction != 1) return std::nullopt;
        const AVFrame* src = raw->frame->frame.get();
        if (src == nullptr || raw->frame->rotation != 0 || src->width <= 0 || src->height <= 0 || raw->width < 2 ||
            raw->height < 2 || raw->width > 16384 || raw->height > 16384 || !render_in_output_colours(src))
            return std::nullopt;
        const Layer& layer = layers[input.layer];
        const LayerPlacement& p = input.placement;
        if (!render_drawn_whole(layer, p, *raw) || !render_placement_unmoved(p) ||
            !render_layer_untouched(layer, job.time))
            return std::nullopt;
        // The blend mode of the bottom layer is not used: it is drawn over black.
        if (k > 0 && layer.blend != BlendMode::Normal) return std::nullopt;
        // Placed where blit_layer would put it.
        const YuvLayer part{src,
                            input.layer,
                            raw->width,
                            raw->height,
                            round_to_i64(p.cx - double(raw->width) / 2.0),
                            round_to_i64(double(raw->height) * -0.5 + p.cy)};
        // The part on the canvas starts at a chroma sample of the canvas and ends at one or at the
        // canvas's edge: each chroma sample of the frame is then the picture's own or the one below, as
        // the 2 × 2 mean of the canvas would be. (An odd start inside the picture moves the picture's
        // chroma samples to it while scaling.)
        const int64_t x0 = std::max<int64_t>(0, -part.left), y0 = std::max<int64_t>(0, -part.top);
        const int64_t x1 = std::min<int64_t>(part.width, int64_t(W) - part.left);
        const int64_t y1 = std::min<int64_t>(part.height, int64_t(H) - part.top);
        if (x1 <= x0 || y1 <= y0) continue;  // off the canvas
        const auto even = [](int64_t v) { return v % 2 == 0; };
        if (!even(part.left + x0) || !even(part.top + y0)) return std::nullopt;
        if ((part.left + x1 < int64_t(W) && !even(x1 - x0)) || (part.top + y1 < int64_t(H) && !even(y1 - y0)))
            return std::nullopt;
        out.push_back(part);
    }
    return out;
}

namespace {

int render_yuv_planes(const AVFrame* f) { return f->format == AV_PIX_FMT_NV12 ? 2 : 3; }

// Bytes per sample of a plane: NV12's chroma samples are U, V pairs.
int64_t render_yuv_step(const AVFrame* f, int plane) { return plane > 0 && f->format == AV_PIX_FMT_NV12 ? 2 : 1; }

// A header over the w × h part of a 4:2:0 frame at an even (x, y), owning nothing: libswscale
// writes the part in place.
FramePtr render_yuv_window(const AVFrame* frame, int64_t x, int64_t y, uint32_t w, uint32_t h) {
    FramePtr f = make_frame();
    if (!f) return f;
    f->buf[0] = av_buffer_create(
        frame->data[0], 1, [](void*, uint8_t*) {}, nullptr, 0);
    if (f->buf[0] == nullptr) return nullptr;
    for (int i = 0; i < render_yuv_planes(frame); ++i) {
        const int64_t shift = i == 0 ? 0 : 1;
        f->data[i] = frame->data[i] + (y >> shift) * frame->linesize[i] + (x >> shift) * render_yuv_step(frame, i);
        f->linesize[i] = frame->linesize[i];
    }
    f->format = frame->format;
    f->width = int(w);
    f->height = int(h);
    f->color_range = frame->color_range;
    f->colorspace = frame->colorspace;
    return f;
}

void render_fill_yuv_black(AVFrame* f) {
    for (int i = 0; i < render_yuv_planes(f); ++i) {
        const int rows = i == 0 ? f->height : (f->height + 1) / 2;
        const int64_t bytes = (i == 0 ? f->width : (f->width + 1) / 2) * render_yuv_step(f, i);
        for (int y = 0; y < rows; ++y)
            std::memset(f->data[i] + ptrdiff_t(y) * f->linesize[i], i == 0 ? 16 : 128, size_t(bytes));
    }
}

// One picture larger than the canvas scaled whole into `whole`, which then becomes the frame of its
// part on the canvas: its planes point into the picture, which saves copying that part. The chroma
// siting is as in scale_part_through_whole.
MediaResult<void> scale_zoomed_part(AVFrame* whole, const YuvLayer& part, FrameScaler& scaler, uint32_t W, uint32_t H,
                                    uint64_t index) {
    const int64_t x0 = -part.left, y0 = -part.top;
    auto scaled = scaler.main.scale(whole, part.picture, x0 % 2 != 0 ? 128 + 256 : kDefaultChromaPosition,
                                    y0 % 2 != 0 ? 128 + 256 : kDefaultChromaPosition);
    if (!scaled) return std::unexpected(scaled.error());
    for (int i = 0; i < render_yuv_planes(whole); ++i) {
        const int64_t shift = i == 0 ? 0 : 1;
        whole->data[i] += (y0 >> shift) * whole->linesize[i] + (x0 >> shift) * render_yuv_step(whole, i);
    }
    whole->width = int(W);
    whole->height = int(H);
    whole->color_primaries = AVCOL_PRI_BT709;
    whole->color_trc = AVCOL_TRC_BT709;
    whole->pts = int64_t(index);
    return {};
}

// Inside the canvas: scaled straight into its place in the frame.
MediaResult<void> scale_part_in_place(AVFrame* dst, const YuvLayer& part, FrameScaler& scaler) {
    FramePtr window = render_yuv_window(dst, part.left, part.top, part.width, part.height);
    if (!window) return fail(AVERROR(ENOMEM));
    auto scaled = scaler.main.scale(window.get(), part.picture);
    if (!scaled) return std::unexpected(scaled.error());
    scaler.intermediate.reset();
    return {};
}

// Larger than the canvas, partly off it or of an odd width: scaled whole (as the canvas path
// converts it), then the part on the canvas, columns x0..x1 and rows y0..y1 of the picture, copied plane
// by plane. Where that part starts at an odd column or row of the picture, the picture's chroma samples
// are sited one luma pixel later (between the columns or rows the frame's pairs take) than libswscale's
// middle of a pair, 128.
MediaResult<void> scale_part_through_whole(AVFrame* dst, const YuvLayer& part, FrameScaler& scaler, uint32_t W,
                                           uint32_t H, AVPixelFormat format, int64_t x0, int64_t y0, int64_t x1,
                                           int64_t y1) {
    AVFrame* whole = scaler.intermediate.get();
    if (!whole || whole->width != int(part.width) || whole->height != int(part.height)) {
        scaler.intermediate = make_frame();
        whole = scaler.intermediate.get();
        if (!whole) return fail(AVERROR(ENOMEM));
        whole->format = format;
        whole->width = int(part.width);
        whole->height = int(part.height);
        whole->color_range = AVCOL_RANGE_MPEG;
        whole->colorspace = AVCOL_SPC_BT709;
        const int rc = av_frame_get_buffer(whole, 32);
        if (rc < 0) {
            scaler.intermediate.reset();
            return fail(rc);
        }
    }
    const int h_pos = x0 % 2 != 0 ? 128 + 256 : kDefaultChromaPosition;
    const int v_pos = y0 % 2 != 0 ? 128 + 256 : kDefaultChromaPosition;
    auto scaled = scaler.main.scale(whole, part.picture, h_pos, v_pos);
    if (!scaled) return std::unexpected(scaled.error());
    for (int i = 0; i < render_yuv_planes(dst); ++i) {
        const int64_t shift = i == 0 ? 0 : 1, step = render_yuv_step(dst, i);
        const int64_t rows =
            i == 0 ? y1 - y0 : std::min((y1 - y0 + 1) / 2, (int64_t(H) + 1) / 2 - ((part.top + y0) >> 1));
        const int64_t cols =
            i == 0 ? x1 - x0 : std::min((x1 - x0 + 1) / 2, (int64_t(W) + 1) / 2 - ((part.left + x0) >> 1));
        const uint8_t* from = whole->data[i] + (y0 >> shift) * whole->linesize[i] + (x0 >> shift) * step;
        uint8_t* to = dst->data[i] + ((part.top + y0) >> shift) * dst->linesize[i] + ((part.left + x0) >> shift) * step;
        for (int64_t y = 0; y < rows; ++y)
            std::memcpy(to + y * dst->linesize[i], from + y * whole->linesize[i], size_t(cols * step));
    }
    return {};
}

}  // namespace

MediaResult<FramePtr> OutputConverter::pooled_whole(uint32_t w, uint32_t h, AVPixelFormat format) {
    if (whole_w_ != w || whole_h_ != h || whole_format_ != format || wholes_ == nullptr) {
        const int rc = render_pool_layout(w, h, format, &wholes_, whole_linesize_, whole_offset_);
        if (rc < 0) return fail(rc);
        whole_w_ = w;
        whole_h_ = h;
        whole_format_ = format;
    }
    FramePtr whole = make_frame();
    if (!whole) return fail(AVERROR(ENOMEM));
    whole->format = format;
    whole->width = int(w);
    whole->height = int(h);
    if (!render_attach_pooled(wholes_, whole_linesize_, whole_offset_, whole.get())) {
        const int rc = av_frame_get_buffer(whole.get(), 32);
        if (rc < 0) return fail(rc);
    }
    whole->color_range = AVCOL_RANGE_MPEG;
    whole->colorspace = AVCOL_SPC_BT709;
    return whole;
}

MediaResult<FramePtr> OutputConverter::compose(const std::vector<Layer>& layers, double t,
                                               std::span<const YuvLayer> parts, uint32_t W, uint32_t H,
                                               AVPixelFormat format, uint64_t index, DrawState& state) {
    if (!render_yuv_output(format)) return fail(AVERROR(EINVAL));
    auto ready = prepare(W, H, format);
    if (!ready) return std::unexpected(ready.error());
    const auto covers = [&](const YuvLayer& part) {
        return part.left <= 0 && part.top <= 0 && part.left + int64_t(part.width) >= int64_t(W) &&
               part.top + int64_t(part.height) >= int64_t(H);
    };
    if (parts.size() == 1 && covers(parts.front()) &&
        (parts.front().width != W || parts.front().height != H || parts.front().left != 0 || parts.front().top != 0)) {
        // One picture larger than the canvas (a zoom): scaled whole into a buffer the encoder keeps.
        const YuvLayer& part = parts.front();
        FrameScaler& scaler = render_scaler_for(layers, part.layer, t, state.yuv_scalers)->second;
        scaler.intermediate.reset();
        auto whole = pooled_whole(part.width, part.height, format);
        if (!whole) return whole;
        if (auto scaled = scale_zoomed_part(whole->get(), part, scaler, W, H, index); !scaled)
            return std::unexpected(scaled.error());
        return whole;
    }
    FramePtr dst = make_frame();
    if (!dst) return fail(AVERROR(ENOMEM));
    dst->format = format;
    dst->width = int(W);
    dst->height = int(H);
    if (!attach_pooled_buffer(dst.get())) {
        const int rc = av_frame_get_buffer(dst.get(), 32);
        if (rc < 0) return fail(rc);
    }
    dst->color_range = AVCOL_RANGE_MPEG;
    dst->color_primaries = AVCOL_PRI_BT709;
    dst->color_trc = AVCOL_TRC_BT709;
    dst->colorspace = AVCOL_SPC_BT709;
    if (parts.empty() || !covers(parts.front())) render_fill_yuv_black(dst.get());
    for (const YuvLayer& part : parts) {
        FrameScaler& scaler = render_scaler_for(layers, part.layer, t, state.yuv_scalers)->second;
        const int64_t x0 = std::max<int64_t>(0, -part.left), y0 = std::max<int64_t>(0, -part.top);
        const int64_t x1 = std::min<int64_t>(part.width, int64_t(W) - part.left);
        const int64_t y1 = std::min<int64_t>(part.height, int64_t(H) - part.top);
        if (x1 <= x0 || y1 <= y0) continue;
        // libswscale writes rows in whole vector widths: a window narrower than its rows' room would
        // have the pixels right of it overwritten, so only one of a whole 32 columns (16 chroma
        // samples) or one that reaches the frame's right edge (its rows' padding takes the rest) is
        // scaled in place.
        const bool in_place = x0 == 0 && y0 == 0 && x1 == int64_t(part.width) && y1 == int64_t(part.height) &&
                              (part.width % 32 == 0 || part.left + int64_t(part.width) == int64_t(W));
        auto scaled = in_place ? scale_part_in_place(dst.get(), part, scaler)
                               : scale_part_through_whole(dst.get(), part, scaler, W, H, format, x0, y0, x1, y1);
        if (!scaled) return std::unexpected(scaled.error());
    }
    dst->pts = int64_t(index);
    return dst;
}

MediaResult<FramePtr> OutputConverter::pass(const AVFrame* picture, AVPixelFormat format, uint64_t index, bool own) {
    FramePtr out = make_frame();
    if (!out) return fail(AVERROR(ENOMEM));
    if (picture->format == format && !own) {
        const int rc = av_frame_ref(out.get(), picture);
        if (rc < 0) return fail(rc);
        // What the decoder said about the frame is no instruction for the encoder.
        while (out->nb_side_data > 0) av_frame_remove_side_data(out.get(), out->side_data[0]->type);
        out->pict_type = AV_PICTURE_TYPE_NONE;
        out->key_frame = 0;
        out->interlaced_frame = 0;
    } else {
        auto ready = prepare(uint32_t(picture->width), uint32_t(picture->height), format);
        if (!ready) return std::unexpected(ready.error());
        out->format = format;
        out->width = picture->width;
        out->height = picture->height;
        if (!attach_pooled_buffer(out.get())) {
            const int rc = av_frame_get_buffer(out.get(), 32);
            if (rc < 0) return fail(rc);
        }
        if (picture->format == format) {
            const int rc = av_frame_copy(out.get(), picture);
            if (rc < 0) return fail(rc);
            out->chroma_location = picture->chroma_location;
        } else {
            // Same matrix and range on both sides: only the planes' layout changes.
            out->color_range = AVCOL_RANGE_MPEG;
            out->colorspace = AVCOL_SPC_BT709;
            auto moved = planes_.scale(out.get(), picture);
            if (!moved) return std::unexpected(moved.error());
        }
    }
    out->color_range = AVCOL_RANGE_MPEG;
    out->color_primaries = AVCOL_PRI_BT709;
    out->color_trc = AVCOL_TRC_BT709;
    out->colorspace = AVCOL_SPC_BT709;
    out->pts = int64_t(index);
    return out;
}

namespace {

// A frame's picture for the encoder, without its texts. `own`: the frame's buffer must be the export's
// (texts are drawn into it), never the decoder's. The job, and with it the decoded pictures, is let go
// before this returns.
MediaResult<FramePtr> export_draw_picture(const std::vector<Layer>& layers, uint32_t W, uint32_t H,
                                          AVPixelFormat pixel_format, base::Pool* pool, FrameJob job, bool own,
                                          OutputConverter& converter, DrawState& state, const UnreadableSource& told) {
    const uint64_t index = job.index;
    if (const AVFrame* plain = pass_through_picture(layers, job, W, H)) {
        const auto convert_from = RenderClock::now();
        auto frame = converter.pass(plain, pixel_format, index, own);
        export_timing_since(ExportCounter::convert, convert_from);
        return frame;
    }
    // Plain pictures that are only scaled and placed skip the canvas: no conversion to RGB and back.
    if (auto parts = yuv_composed_layers(layers, job, W, H, pixel_format)) {
        const auto compose_from = RenderClock::now();
        auto frame = converter.compose(layers, job.time, *parts, W, H, pixel_format, index, state);
        export_timing_since(ExportCounter::compose, compose_from);
        return frame;
    }
    const size_t size = size_t(W) * H * 4;
    Bytes canvas;
    auto draw = [&] { canvas = render_export_frame(layers, W, H, std::move(job), state); };
    if (pool) {
        pool->run(draw);
    } else {
        draw();
    }
    const auto convert_from = RenderClock::now();
    auto frame = converter.convert(canvas, W, H, pixel_format, index);
    export_timing_since(ExportCounter::convert, convert_from);
    render_give_buffer(state, std::move(canvas), size, 2);
    for (const LayerFault& fault : std::exchange(state.faults, {})) {
        using Kind = SourceFault::Kind;
        if (told)
            told(fault.file, SourceFault{fault.look ? Kind::look_left_out : Kind::picture_skipped, fault.code, 0, {}});
    }
    return frame;
}

}  // namespace

void export_draw_thread(const std::vector<Layer>& layers, const DrawText& draw_text, uint32_t W, uint32_t H,
                        AVPixelFormat pixel_format, base::Pool* pool, base::Receiver<FrameJob> work,
                        base::Sender<DrawnFrame> drawn, int convert_bands, const UnreadableSource& told) {
    lower_thread_priority();
    DrawState state;
    OutputConverter converter(convert_bands);
    while (auto job = work.recv()) {
        const uint64_t index = job->index;
        DrawnFrame message{index, fail(AVERROR_BUG)};
        try {
            const auto text_from = RenderClock::now();
            const TextBoxes boxes = draw_text ? draw_text(job->time, W, H) : TextBoxes{};
            if (!boxes.empty()) export_timing_since(ExportCounter::titles_captions, text_from);
            message.frame = export_draw_picture(layers, W, H, pixel_format, pool, std::move(*job), !boxes.empty(),
                                                converter, state, told);
            // Texts go over the finished picture in its own format: the pixels they don't cover stay
            // the picture's.
            if (message.frame && !boxes.empty()) {
                const auto drawn_from = RenderClock::now();
                if (!draw_text_boxes(message.frame->get(), boxes)) {
                    const char* name = av_get_pix_fmt_name(AVPixelFormat((*message.frame)->format));
                    message.frame = std::unexpected(
                        MediaError{AVERROR_BUG, "frame " + std::to_string(index) + "'s titles can't be drawn in " +
                                                    std::string(name != nullptr ? name : "its pixel format")});
                }
                export_timing_since(ExportCounter::titles_captions, drawn_from);
            }
        } catch (...) {
            // The frame's failure reaches the writer, which ends the export with it and its message.
            message.frame = std::unexpected(MediaError{
                AVERROR_BUG, "drawing frame " + std::to_string(index) + " failed: " + base::current_exception_text()});
        }
        if (!drawn.send(std::move(message))) return;
    }
}

}  // namespace media
