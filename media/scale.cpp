/*
 * Converts pictures between sizes, pixel formats and colour spaces with libswscale, rebuilding a
 * context only when the conversion changes. SwsSlot::scale() gathers the sizes, formats, ranges,
 * matrices and chroma positions of both frames into an SwsSetup and compares it with the one its
 * context was built for. The free functions supply the matrix and range for frames whose tags are
 * missing. Each call can therefore bring different frames, but alternating between two conversions
 * on one slot rebuilds the context every time.
 */
#include "media/scale.hpp"

#include "base/pool.hpp"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <utility>

namespace media {

namespace {

bool scale_is_yuvj(int fmt) {
    return fmt == AV_PIX_FMT_YUVJ420P || fmt == AV_PIX_FMT_YUVJ422P || fmt == AV_PIX_FMT_YUVJ444P ||
           fmt == AV_PIX_FMT_YUVJ440P || fmt == AV_PIX_FMT_YUVJ411P;
}

// Grey formats, with or without alpha, count here too through their one or two components; a
// format without a descriptor does not.
bool scale_is_rgb_like(int fmt) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(fmt));
    if (!d) return false;
    return (d->flags & AV_PIX_FMT_FLAG_RGB) || d->nb_components <= 2;
}

int scale_space_of(const AVFrame* f) {
    switch (effective_colorspace(f)) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    default: return SWS_CS_DEFAULT;
    }
}

}  // namespace

// A tag on the frame wins. Either dimension is enough for an untagged one: limited-range YUV of
// 1280 × 536 gives BT.709, while 960 × 540 stays unspecified and scale_space_of() then picks the
// default matrix.
AVColorSpace effective_colorspace(const AVFrame* f) {
    if (f->colorspace != AVCOL_SPC_UNSPECIFIED) return f->colorspace;
    const bool full = f->color_range == AVCOL_RANGE_JPEG || scale_is_yuvj(f->format);
    if (!full && !scale_is_rgb_like(f->format) && (f->width >= 1280 || f->height >= 720)) return AVCOL_SPC_BT709;
    return AVCOL_SPC_UNSPECIFIED;
}

int frame_src_range(const AVFrame* f) {
    if (scale_is_yuvj(f->format) || scale_is_rgb_like(f->format)) return 1;
    return f->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
}

// The moved-from slot may keep an engaged setup_ beside its null ctx_, which is why scale() tests
// both before reusing a context.
SwsSlot::SwsSlot(SwsSlot&& o) noexcept
    : ctx_(std::exchange(o.ctx_, nullptr)), setup_(std::move(o.setup_)), flags_(o.flags_), threads_(o.threads_) {}

SwsSlot& SwsSlot::operator=(SwsSlot&& o) noexcept {
    // Without this check a self-move would free the context and then keep the dangling pointer.
    if (this != &o) {
        sws_freeContext(ctx_);
        ctx_ = std::exchange(o.ctx_, nullptr);
        setup_ = std::move(o.setup_);
        flags_ = o.flags_;
        threads_ = o.threads_;
    }
    return *this;
}

SwsSlot::~SwsSlot() { sws_freeContext(ctx_); }

MediaResult<void> SwsSlot::scale(AVFrame* dst, const AVFrame* src, int dst_h_chr_pos, int dst_v_chr_pos) {
    SwsSetup want;
    want.src_w = src->width;
    want.src_h = src->height;
    want.src_fmt = src->format;
    want.src_range = frame_src_range(src);
    want.src_space = scale_space_of(src);
    want.dst_w = dst->width;
    want.dst_h = dst->height;
    want.dst_fmt = dst->format;
    want.dst_range = scale_is_rgb_like(dst->format) ? 1 : (dst->color_range == AVCOL_RANGE_JPEG ? 1 : 0);
    want.dst_space = scale_space_of(dst);
    want.dst_h_chr_pos = dst_h_chr_pos;
    want.dst_v_chr_pos = dst_v_chr_pos;
    if (!ctx_ || !setup_ || *setup_ != want) {
        sws_freeContext(ctx_);
        // Forgotten before the rebuild, so a failure below leaves the slot unconfigured and the
        // next call tries again.
        setup_.reset();
        ctx_ = sws_alloc_context();
        if (!ctx_) return fail(AVERROR(ENOMEM));
        // yuvj formats are treated by libswscale as their plain twins with full range.
        av_opt_set_int(ctx_, "srcw", want.src_w, 0);
        // These options have to be set before sws_init_context(), which reads them to build the
        // conversion.
        av_opt_set_int(ctx_, "srch", want.src_h, 0);
        av_opt_set_int(ctx_, "src_format", want.src_fmt, 0);
        av_opt_set_int(ctx_, "dstw", want.dst_w, 0);
        av_opt_set_int(ctx_, "dsth", want.dst_h, 0);
        av_opt_set_int(ctx_, "dst_format", want.dst_fmt, 0);
        av_opt_set_int(ctx_, "sws_flags", flags_, 0);
        av_opt_set_int(ctx_, "threads", threads_for(want), 0);
        av_opt_set_int(ctx_, "src_range", want.src_range, 0);
        av_opt_set_int(ctx_, "dst_range", want.dst_range, 0);
        if (want.dst_h_chr_pos != kDefaultChromaPosition) av_opt_set_int(ctx_, "dst_h_chr_pos", want.dst_h_chr_pos, 0);
        if (want.dst_v_chr_pos != kDefaultChromaPosition) av_opt_set_int(ctx_, "dst_v_chr_pos", want.dst_v_chr_pos, 0);
        int rc = sws_init_context(ctx_, nullptr, nullptr);
        if (rc < 0) {
            sws_freeContext(ctx_);
            // Cleared so that neither the destructor nor the next rebuild frees it twice.
            ctx_ = nullptr;
            return fail(rc);
        }
        // One colour rule for every conversion: each YUV side takes the matrix and range it is tagged
        // with (or taken to have, untagged), also RGB pictures written into a tagged stream's frames.
        if (!scale_is_rgb_like(want.src_fmt) || !scale_is_rgb_like(want.dst_fmt))
            sws_setColorspaceDetails(ctx_, sws_getCoefficients(want.src_space), want.src_range,
                                     sws_getCoefficients(want.dst_space), want.dst_range, 0, 1 << 16, 1 << 16);
        setup_ = want;
    }
    int rc = sws_scale_frame(ctx_, dst, src);
    if (rc < 0) return fail(rc);
    return {};
}

int SwsSlot::threads_for(const SwsSetup& s) const {
    // The larger picture decides: 1920 × 1080 to 640 × 360 counts 2,073,600 pixels, above the
    // 921,600 limit, and uses threads_. Negative sizes count as 0, and the 64-bit product cannot
    // overflow.
    const int64_t larger = std::max(int64_t(std::max(s.src_w, 0)) * std::max(s.src_h, 0),
                                    int64_t(std::max(s.dst_w, 0)) * std::max(s.dst_h, 0));
    return larger < kFrameThreadPixels ? 1 : threads_;
}

int scaler_thread_count() {
    const std::size_t n = base::usable_processors();
    // One processor halves to 0 and is raised to 1; 6 give 3; 16 give 8, cut to 4.
    return int(std::clamp<std::size_t>(n / 2, 1, 4));
}

MediaResult<FrameScaler> new_scaler_pair(int flags) {
    int t = scaler_thread_count();
    // Neither slot has a context yet; the first scale() on each builds it.
    return FrameScaler{SwsSlot(flags, t), SwsSlot(flags, t), nullptr, nullptr, nullptr};
}

}  // namespace media
