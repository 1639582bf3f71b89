/*
 * Converts decoded frames to packed BGRA bytes, and resizes or crops pictures that are already
 * packed. convert_frame maps the crop into the source's orientation, narrows the source to it,
 * scales, and rotates last, so everything before the rotation works with unrotated sizes. HDR
 * sources and those above 8 bits pass through planar 16-bit RGB and the row loops here; the others
 * go through libswscale to packed BGRA. The caller's FrameScaler holds the scalers and the frames
 * that are written into and reused from call to call, so two conversions must not use the same one
 * at once.
 */
#include "media/convert.hpp"

#include "media/color_tables.hpp"

#include "base/pool.hpp"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace media {

namespace {

// Joins the bytes low first, whatever the host's byte order. Nothing checks x and y, so they must
// lie inside the plane.
uint16_t cv_sample(const Plane16& p, uint32_t x, uint32_t y) {
    const uint8_t* s = p.data + size_t(y) * size_t(p.stride) + size_t(x) * 2;
    return uint16_t(s[0] | (s[1] << 8));
}

// Since 255 × 257 = 65535, dividing by 257 maps the full 16-bit range exactly onto a byte, and 128
// rounds to nearest: 32768 gives 32896 / 257 = 128. The sum needs 32 bits because 65535 + 128
// overflows 16.
uint8_t cv_deep_byte(uint16_t v) { return uint8_t((uint32_t(v) + 128) / 257); }

// std::clamp would let NaN through, and the pixel edges computed from these values are cast to
// int.
double cv_clamp01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

bool cv_is_rect_whole(const CropRect& c) { return c.x0 == 0 && c.y0 == 0 && c.x1 == 1 && c.y1 == 1; }

}  // namespace

Bytes deep_planes_to_frame(Plane16 g, Plane16 b, Plane16 r, Plane16 a, uint32_t width, uint32_t height) {
    Bytes out(size_t(width) * height * 4);
    // Rows are independent; each is written by exactly one chunk.
    base::parallel_rows(height, 16, [&](size_t first, size_t last) {
        for (size_t yy = first; yy < last; ++yy) {
            const uint32_t y = uint32_t(yy);
            uint8_t* row = out.data() + size_t(y) * width * 4;
            for (uint32_t x = 0; x < width; ++x) {
                // Planes arrive as G, B, R but bytes are stored as B, G, R, A.
                row[x * 4 + 0] = cv_deep_byte(cv_sample(b, x, y));
                row[x * 4 + 1] = cv_deep_byte(cv_sample(g, x, y));
                row[x * 4 + 2] = cv_deep_byte(cv_sample(r, x, y));
                row[x * 4 + 3] = a.data ? cv_deep_byte(cv_sample(a, x, y)) : 255;
            }
        }
    });
    return out;
}

Bytes hdr_planes_to_frame(Plane16 g, Plane16 b, Plane16 r, Plane16 a, uint32_t width, uint32_t height, bool pq) {
    const HdrTables& t = hdr_tables(pq ? HdrTransfer::pq : HdrTransfer::hlg);
    // A raw 16-bit sample indexes this table directly, so it must have an entry for each of the
    // 65536 values.
    const float* lin = t.linear.data();
    const uint8_t* enc = t.encode.data();
    Bytes out(size_t(width) * height * 4);
    auto encode = [enc](float c) {
        // NaN and out-of-range values are settled before the index is formed. The index then runs
        // from 0 to 4095; 0.5 lands on entry 2048.
        c = std::isnan(c) ? 0.0f : std::min(std::max(c, 0.0f), 1.0f);
        return enc[size_t(c * 4095.0f + 0.5f)];
    };
    base::parallel_rows(height, 16, [&](size_t first, size_t last) {
        for (size_t yy = first; yy < last; ++yy) {
            const uint32_t y = uint32_t(yy);
            uint8_t* row = out.data() + size_t(y) * width * 4;
            for (uint32_t x = 0; x < width; ++x) {
                float R = lin[cv_sample(r, x, y)], G = lin[cv_sample(g, x, y)], B = lin[cv_sample(b, x, y)];
                if (!pq) {
                    float Y = 0.2627f * R + 0.678f * G + 0.0593f * B;
                    // HLG light is scaled by a power of its luminance, with one factor for the
                    // three channels so their ratios hold. At Y = 1 the factor is about 4.93. The
                    // floor on Y keeps the base of pow positive.
                    float k = std::pow(std::max(Y, 0.000001f), 0.2f) * 1000.0f / 203.0f;
                    R *= k;
                    G *= k;
                    B *= k;
                }
                // Each row of the BT.2020 to BT.709 matrix sums to about 1, so greys stay grey.
                // Saturated colours can come out negative, as pure green does in R2, and encode
                // clamps them to 0.
                float R2 = 1.6605f * R - 0.5876f * G - 0.0728f * B;
                float G2 = -0.1246f * R + 1.1329f * G - 0.0083f * B;
                float B2 = -0.0182f * R - 0.1006f * G + 1.1187f * B;
                float L = 0.2126f * R2 + 0.7152f * G2 + 0.0722f * B2;
                // Luminance up to 0.8 is left alone; above it, the curve bends smoothly towards 1.
                // For L = 1, w is about 0.368 and the new luminance about 0.926. Scaling the
                // channels together keeps the hue, though one channel may still exceed 1 and be
                // clipped by encode.
                if (L > 0.8f) {
                    float w = std::exp(-(L - 0.8f) / 0.2f);
                    float f = (0.8f + 0.2f * (1.0f - w)) / L;
                    R2 *= f;
                    G2 *= f;
                    B2 *= f;
                }
                row[x * 4 + 0] = encode(B2);
                row[x * 4 + 1] = encode(G2);
                row[x * 4 + 2] = encode(R2);
                row[x * 4 + 3] = a.data ? cv_deep_byte(cv_sample(a, x, y)) : 255;
            }
        }
    });
    return out;
}

namespace {

// The crop rectangle, given on the upright picture, in the source's own orientation.
CropRect cv_source_crop(CropRect crop, int rotation) {
    const double x0 = cv_clamp01(crop.x0), y0 = cv_clamp01(crop.y0), x1 = cv_clamp01(crop.x1), y1 = cv_clamp01(crop.y1);
    switch (rotation) {
    // A flipped axis also swaps its two edges, so start stays before end. At 90, the upright left
    // half (0, 0, 0.5, 1) becomes (0, 0.5, 1, 1), the lower half of the source.
    case 90: return {y0, 1 - x1, y1, 1 - x0};
    case 180: return {1 - x1, 1 - y1, 1 - x0, 1 - y0};
    case 270: return {1 - y1, x0, 1 - y0, x1};
    // Any other angle, negative ones included, is treated as unrotated.
    default: return {x0, y0, x1, y1};
    }
}

// A reference to `source` whose planes start and end at the crop, at least one pixel; no copy.
MediaResult<FramePtr> cv_crop_source(const AVFrame* source, const CropRect& c) {
    FramePtr cropped = make_frame();
    if (!cropped || av_frame_ref(cropped.get(), source) < 0) return fail(AVERROR_INVALIDDATA);
    const int fw = source->width, fh = source->height;
    // The near edges round down and the far edges round to nearest: 0.25 to 0.75 of 101 pixels is
    // 25 to 76. Holding the far edge at least one past the near one covers empty and reversed
    // rectangles.
    int left = std::min(fw - 1, int(c.x0 * fw));
    int top = std::min(fh - 1, int(c.y0 * fh));
    int right = std::clamp(int(std::round(c.x1 * fw)), left + 1, fw);
    int bottom = std::clamp(int(std::round(c.y1 * fh)), top + 1, fh);
    cropped->crop_left = size_t(std::max(left, 0));
    cropped->crop_top = size_t(std::max(top, 0));
    // FFmpeg's right and bottom crop fields count the pixels removed from that side, not the
    // position of the edge.
    cropped->crop_right = size_t(std::max(fw - right, 0));
    cropped->crop_bottom = size_t(std::max(fh - bottom, 0));
    // Without this flag FFmpeg may move the left edge to keep the data pointers aligned, and the
    // crop would start in the wrong column.
    if (av_frame_apply_cropping(cropped.get(), AV_FRAME_CROP_UNALIGNED) < 0) return fail(AVERROR_INVALIDDATA);
    return cropped;
}

// The frame kept in `kept` for this format and size, made again when either changes. Rows are
// allocated `alloc_width` wide (at least `width`); the frame says `width`.
MediaResult<AVFrame*> cv_kept_frame(FramePtr& kept, int format, int width, int height, int alloc_width) {
    AVFrame* f = kept.get();
    // `alloc_width` is not compared, which holds as long as callers derive it from `width` alone.
    // The returned pointer is borrowed: `kept` still owns the frame, and a later call may replace
    // it.
    if (f && f->width == width && f->height == height && f->format == format) return f;
    kept = make_frame();
    f = kept.get();
    if (!f) return fail(AVERROR(ENOMEM));
    f->format = format;
    // The wider value exists only while the buffer is allocated, to lengthen the rows: a
    // 1918-pixel packed picture gets rows of 1920. The real width is put back before the frame is
    // used.
    f->width = std::max(width, alloc_width);
    f->height = height;
    const int rc = av_frame_get_buffer(f, 32);
    f->width = width;
    if (rc < 0) {
        // A frame left here without a buffer would match the size test on the next call and be
        // returned as usable.
        kept.reset();
        return fail(rc);
    }
    return f;
}

// Deep and HDR pictures: through 16-bit planes at the target's size, then to bytes.
MediaResult<Bytes> cv_deep_to_bytes(const AVFrame* src, uint32_t sw, uint32_t sh, bool hdr, bool has_alpha,
                                    FrameScaler& scaler) {
    // A source with alpha goes through the alpha-carrying twin so transparency survives.
    const int fmt = has_alpha ? AV_PIX_FMT_GBRAP16LE : AV_PIX_FMT_GBRP16LE;
    auto kept = cv_kept_frame(scaler.planes, fmt, int(sw), int(sh), int(sw));
    if (!kept) return std::unexpected(kept.error());
    AVFrame* planes = *kept;
    planes->color_range = AVCOL_RANGE_JPEG;
    planes->colorspace = hdr ? AVCOL_SPC_RGB : AVCOL_SPC_UNSPECIFIED;
    planes->color_primaries = hdr ? AVCOL_PRI_BT2020 : AVCOL_PRI_UNSPECIFIED;
    // HDR planes keep the source's transfer curve and are tagged BT.2020, because
    // hdr_planes_to_frame undoes the curve and changes the primaries itself.
    planes->color_trc = hdr ? src->color_trc : AVCOL_TRC_UNSPECIFIED;
    auto done = scaler.main.scale(planes, src);
    if (!done) return std::unexpected(done.error());
    // FFmpeg's planar GBR formats store green first, then blue, red and alpha.
    Plane16 g{planes->data[0], planes->linesize[0]}, b{planes->data[1], planes->linesize[1]},
        r{planes->data[2], planes->linesize[2]};
    Plane16 a = has_alpha ? Plane16{planes->data[3], planes->linesize[3]} : Plane16{};
    return hdr ? hdr_planes_to_frame(g, b, r, a, sw, sh, src->color_trc == AVCOL_TRC_SMPTE2084)
               : deep_planes_to_frame(g, b, r, a, sw, sh);
}

// 8-bit pictures: libswscale at the target's size into the kept packed frame (one step, or two
// when asked for small YUV sources), then its rows without their padding.
MediaResult<Bytes> cv_packed_to_bytes(const AVFrame* src, uint32_t sw, uint32_t sh, bool two_step,
                                      FrameScaler& scaler) {
    // libswscale needs padded rows; the rows hold whole 16-pixel groups: its vector YUV-to-RGB code
    // writes up to 8 pixels past a row's end, and with a scaler of several threads a tight row's
    // overflow lands on the next row after another thread has drawn it.
    auto kept = cv_kept_frame(scaler.packed, AV_PIX_FMT_BGRA, int(sw), int(sh), int((sw + 15) & ~15u));
    if (!kept) return std::unexpected(kept.error());
    AVFrame* bgra = *kept;
    bgra->color_range = AVCOL_RANGE_JPEG;
    const bool small_yuv =
        src->format == AV_PIX_FMT_YUV420P || src->format == AV_PIX_FMT_YUVJ420P || src->format == AV_PIX_FMT_NV12;
    // The first step only resizes, in the source's own YUV format; the second converts to BGRA at
    // equal size. When the size already matches there is nothing to split.
    if (two_step && small_yuv && (src->width != int(sw) || src->height != int(sh))) {
        auto made = cv_kept_frame(scaler.intermediate, src->format, int(sw), int(sh), int(sw));
        if (!made) return std::unexpected(made.error());
        AVFrame* mid = *made;
        // The colour tags travel with the intermediate picture so the second step can convert with
        // the source's matrix and range.
        mid->color_range = src->color_range;
        mid->colorspace = src->colorspace;
        mid->color_primaries = src->color_primaries;
        mid->color_trc = src->color_trc;
        auto s1 = scaler.main.scale(mid, src);
        if (!s1) return std::unexpected(s1.error());
        auto s2 = scaler.second.scale(bgra, mid);
        if (!s2) return std::unexpected(s2.error());
    } else {
        auto s1 = scaler.main.scale(bgra, src);
        if (!s1) return std::unexpected(s1.error());
    }
    Bytes out(size_t(sw) * sh * 4);
    const size_t row = size_t(sw) * 4;
    for (uint32_t y = 0; y < sh; ++y)
        std::memcpy(out.data() + y * row, bgra->data[0] + size_t(y) * size_t(bgra->linesize[0]), row);
    return out;
}

}  // namespace

MediaResult<BgraFrame> convert_frame(const AVFrame* source, double time, int rotation, CropRect crop, uint32_t width,
                                     uint32_t height, FrameScaler& scaler, bool two_step) {
    // The limit is checked before the sizes are cast to int further down.
    if (width > kMaxPictureSide || height > kMaxPictureSide) return std::unexpected(picture_too_large_error());
    if (width == 0 || height == 0) return fail(AVERROR(EINVAL));
    const CropRect c = cv_source_crop(crop, rotation);
    const bool quarter = rotation % 180 == 90;
    // Scaling happens before the turn, so a quarter turn swaps the sides: 1080 × 1920 at 90 is
    // scaled to 1920 × 1080, then rotated.
    const uint32_t sw = quarter ? height : width, sh = quarter ? width : height;

    // Declared outside the branch because `src` may point into it until the conversion ends.
    FramePtr cropped;
    const AVFrame* src = source;
    if (!cv_is_rect_whole(c)) {
        auto made = cv_crop_source(source, c);
        if (!made) return std::unexpected(made.error());
        cropped = std::move(*made);
        src = cropped.get();
    }

    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(src->format));
    const bool hdr = src->color_trc == AVCOL_TRC_SMPTE2084 || src->color_trc == AVCOL_TRC_ARIB_STD_B67;
    const bool deep = desc && desc->comp[0].depth > 8;
    const bool has_alpha = desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA);
    // HDR is decided by the transfer curve alone, so an 8-bit PQ source also takes the 16-bit
    // path. `two_step` has no effect there.
    auto bytes = hdr || deep ? cv_deep_to_bytes(src, sw, sh, hdr, has_alpha, scaler)
                             : cv_packed_to_bytes(src, sw, sh, two_step, scaler);
    if (!bytes) return std::unexpected(bytes.error());
    BgraFrame out;
    out.time = time;
    out.width = sw;
    out.height = sh;
    out.data = std::move(*bytes);
    return rotate_picture(std::move(out), rotation);
}

}  // namespace media

namespace media {

MediaResult<BgraFrame> resize_bgra_frame(const BgraFrame& frame, uint32_t width, uint32_t height) {
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    if (width > kMaxPictureSide || height > kMaxPictureSide) return std::unexpected(picture_too_large_error());
    if (!frame.is_valid() || frame.width == 0 || frame.height == 0) return fail(AVERROR(EINVAL));
    if (frame.width == width && frame.height == height) return frame;
    FramePtr src = make_frame(), dst = make_frame();
    if (!src || !dst) return fail(AVERROR(ENOMEM));
    src->format = AV_PIX_FMT_BGRA;
    src->width = int(frame.width);
    src->height = int(frame.height);
    int rc = av_frame_get_buffer(src.get(), 32);
    if (rc < 0) return fail(rc);
    // FFmpeg may pad its rows while the packed picture has none, so rows are copied one at a time,
    // here and on the way back.
    for (uint32_t y = 0; y < frame.height; ++y)
        std::memcpy(src->data[0] + size_t(y) * size_t(src->linesize[0]),
                    frame.data.data() + size_t(y) * frame.width * 4, size_t(frame.width) * 4);
    dst->format = AV_PIX_FMT_BGRA;
    dst->width = int(width);
    dst->height = int(height);
    rc = av_frame_get_buffer(dst.get(), 32);
    if (rc < 0) return fail(rc);
    // This scaler lives for one call, so its setup is repeated each time, unlike the one
    // convert_frame is handed.
    SwsSlot slot(SWS_BILINEAR, 1);
    auto s = slot.scale(dst.get(), src.get());
    if (!s) return std::unexpected(s.error());
    BgraFrame out;
    out.width = width;
    out.height = height;
    out.time = frame.time;
    out.data.resize(out.expected_size());
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(out.data.data() + size_t(y) * width * 4, dst->data[0] + size_t(y) * size_t(dst->linesize[0]),
                    size_t(width) * 4);
    return out;
}

BgraFrame crop_bgra_frame(const BgraFrame& frame, CropRect crop) {
    if (!frame.is_valid() || frame.width == 0 || frame.height == 0) return frame;
    const int fw = int(frame.width), fh = int(frame.height);
    // Same edge rule as cv_crop_source, so both crops pick the same pixels for the same fractions.
    // With 100 columns, 0.25 to 0.25 gives 25 to 26, one column.
    int left = std::min(fw - 1, int(cv_clamp01(crop.x0) * fw));
    int top = std::min(fh - 1, int(cv_clamp01(crop.y0) * fh));
    int right = std::clamp(int(std::round(cv_clamp01(crop.x1) * fw)), left + 1, fw);
    int bottom = std::clamp(int(std::round(cv_clamp01(crop.y1) * fh)), top + 1, fh);
    BgraFrame out;
    out.time = frame.time;
    out.width = uint32_t(right - left);
    out.height = uint32_t(bottom - top);
    out.data.resize(out.expected_size());
    for (uint32_t y = 0; y < out.height; ++y)
        std::memcpy(out.data.data() + size_t(y) * out.width * 4,
                    frame.data.data() + (size_t(top + int(y)) * frame.width + size_t(left)) * 4, size_t(out.width) * 4);
    return out;
}

}  // namespace media
