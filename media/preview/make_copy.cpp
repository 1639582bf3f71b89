#include "media/preview/make_copy.hpp"

#include "media/export/encoder.hpp"
#include "media/export/writer.hpp"
#include "media/preview/thumbnails.hpp"
#include "media/probe.hpp"
#include "media/video_reader.hpp"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stop_token>
#include <system_error>

namespace media {

namespace make_copy_detail {

std::atomic<uint64_t> g_partial_counter{0};

// The encoder for a copy, chosen in the export's order (hardware first when it works here), but
// opened by name so that a copy does not count as "the last export's encoder".
MediaResult<VideoOutput> open_copy_encoder(AVFormatContext* output, uint32_t width, uint32_t height, uint32_t rate,
                                           uint64_t bitrate) {
    MediaError last = media_error(AVERROR_ENCODER_NOT_FOUND);
    for (std::string_view name : encoder_candidates(kCodecH264)) {
        const std::string owned(name);
        if (avcodec_find_encoder_by_name(owned.c_str()) == nullptr) continue;
        if (!is_software_encoder(name) && !(gpu_encoding_enabled() && probe_encoder(owned))) continue;
        auto opened = open_video_encoder(output, width, height, rate, 1, kCodecH264, bitrate, 6, owned);
        if (opened) return opened;
        last = opened.error();
    }
    return std::unexpected(last);
}

// A plane of `w` × `h` samples of `bytes` each (2: the interleaved chroma of NV12) turned as
// rotate_picture turns a picture (90: a quarter turn clockwise), into `dst` (h × w for a quarter turn).
void turn_plane(const uint8_t* src, int src_stride, uint32_t w, uint32_t h, uint8_t* dst, int dst_stride, int rotation,
                size_t bytes) {
    const auto from = [&](uint32_t x, uint32_t y) { return src + size_t(y) * size_t(src_stride) + x * bytes; };
    const auto to = [&](uint32_t x, uint32_t y) { return dst + size_t(y) * size_t(dst_stride) + x * bytes; };
    if (rotation == 180) {
        for (uint32_t j = 0; j < h; ++j)
            for (uint32_t k = 0; k < w; ++k) std::memcpy(to(k, j), from(w - 1 - k, h - 1 - j), bytes);
        return;
    }
    for (uint32_t j = 0; j < w; ++j)
        for (uint32_t k = 0; k < h; ++k)
            std::memcpy(to(k, j), rotation == 90 ? from(j, h - 1 - k) : from(w - 1 - j, k), bytes);
}

// The copy's picture made from the source's decoded picture in one step, YUV to YUV (scaled, and
// the matrix and range changed only where the source's differ from the copy's), as the export
// places an untouched source. Through 8-bit RGB the copy's colours moved: out-of-range values
// clipped and each conversion rounded, so green came out levels low. A source stored turned is
// scaled at its stored shape, then its planes are turned. False when the picture needs the RGB
// road: HDR (tone-mapped there), alpha, RGB sources, or a turned source into a format other than
// 4:2:0 (planar or NV12).
MediaResult<bool> copy_from_source_planes(const AVFrame* held, int rotation, AVFrame* coded, FrameScaler& scalers) {
    if (held == nullptr) return false;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(held->format));
    if (d == nullptr ||
        (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) ||
        d->nb_components < 3)
        return false;
    if (held->color_trc == AVCOL_TRC_SMPTE2084 || held->color_trc == AVCOL_TRC_ARIB_STD_B67) return false;
    if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270) return false;
    if (rotation == 0) {
        auto scaled = scale_frame(scalers.main, coded, held);
        if (!scaled) return std::unexpected(scaled.error());
        return true;
    }
    const bool nv12 = coded->format == AV_PIX_FMT_NV12;
    if (coded->format != AV_PIX_FMT_YUV420P && !nv12) return false;
    const bool quarter = rotation != 180;
    const int sw = quarter ? coded->height : coded->width;
    const int sh = quarter ? coded->width : coded->height;
    AVFrame* mid = scalers.intermediate.get();
    if (!mid || mid->width != sw || mid->height != sh || mid->format != coded->format) {
        scalers.intermediate = make_frame();
        mid = scalers.intermediate.get();
        if (!mid) return fail(AVERROR(ENOMEM));
        mid->format = coded->format;
        mid->width = sw;
        mid->height = sh;
        const int rc = av_frame_get_buffer(mid, 32);
        if (rc < 0) {
            scalers.intermediate.reset();
            return fail(rc);
        }
    }
    mid->color_range = coded->color_range;
    mid->colorspace = coded->colorspace;
    mid->color_primaries = coded->color_primaries;
    mid->color_trc = coded->color_trc;
    auto scaled = scale_frame(scalers.main, mid, held);
    if (!scaled) return std::unexpected(scaled.error());
    for (int plane = 0; plane < (nv12 ? 2 : 3); ++plane) {
        const uint32_t w = uint32_t(plane == 0 ? sw : sw / 2);
        const uint32_t h = uint32_t(plane == 0 ? sh : sh / 2);
        turn_plane(mid->data[plane], mid->linesize[plane], w, h, coded->data[plane], coded->linesize[plane], rotation,
                   plane > 0 && nv12 ? 2 : 1);
    }
    return true;
}

}  // namespace make_copy_detail

std::optional<double> keyframe_spacing(const std::filesystem::path& source) {
    auto input = open_input(source);
    if (!input) return std::nullopt;
    AVFormatContext* ctx = input->get();
    const int stream = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) return std::nullopt;
    const double tb = q2d(ctx->streams[stream]->time_base);
    PacketPtr packet = make_packet();
    if (!packet) return std::nullopt;
    double largest_gap = 0;
    bool gap_measured = false;
    std::optional<double> last_key;
    double largest_time = 0;
    while (av_read_frame(ctx, packet.get()) >= 0) {
        const bool ours = packet->stream_index == stream;
        const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        av_packet_unref(packet.get());
        if (!ours || stamp == AV_NOPTS_VALUE) continue;
        const double t = double(stamp) * tb;
        if (key) {
            if (last_key) {
                largest_gap = std::max(largest_gap, t - *last_key);
                gap_measured = true;
            }
            last_key = t;
        }
        largest_time = std::max(largest_time, t);
        if (largest_time > 10.0) break;
    }
    return gap_measured ? largest_gap : largest_time;
}

bool needs_preview_copy(const std::filesystem::path& source, int64_t large_pixels, int64_t medium_pixels) {
    auto info = probe_media(source);
    if (!info || info->kind != 0) return false;
    const int64_t pixels = int64_t(std::max(info->width, 0)) * int64_t(std::max(info->height, 0));
    if (pixels > large_pixels) return true;
    if (pixels < medium_pixels) return false;
    const auto spacing = keyframe_spacing(source);
    return spacing && *spacing > 1.0;
}

uint32_t preview_copy_rate(double fps) {
    if (std::isnan(fps)) return 1;
    return uint32_t(std::clamp(std::round(fps), 1.0, 120.0));
}

std::optional<double> frame_grid_rate(const std::filesystem::path& source) {
    auto input = open_input(source);
    if (!input) return std::nullopt;
    AVFormatContext* ctx = input->get();
    const int stream = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) return std::nullopt;
    const AVRational r = ctx->streams[stream]->r_frame_rate;
    if (r.num <= 0 || r.den <= 0) return std::nullopt;
    return q2d(r);
}

MediaResult<void> make_preview_copy(const std::filesystem::path& source, const std::filesystem::path& copy,
                                    const std::atomic<bool>& cancel, const CopyProgressSink& sink) {
    auto info = probe_media(source);
    if (!info) return std::unexpected(info.error());
    auto reader_r = VideoReader::open(source, 1080, 1080);
    if (!reader_r) return std::unexpected(reader_r.error());
    VideoReader reader = std::move(*reader_r);
    yield_to_playback_while_reading(reader, {});
    auto first = reader.frame_at(0.0);
    if (!first) return std::unexpected(first.error());
    const uint32_t width = first->width & ~uint32_t(1);
    const uint32_t height = first->height & ~uint32_t(1);
    if (width == 0 || height == 0) return fail(AVERROR_INVALIDDATA);

    std::error_code ec;
    std::filesystem::create_directories(copy.parent_path(), ec);
    if (ec) return fail(AVERROR(EIO));

    std::filesystem::path partial = copy;
    partial.replace_extension(fmt::format("{}-{}.part.mp4", ::getpid(), make_copy_detail::g_partial_counter++));

    // A source whose frame rate varies (30 and 60 fps parts) averages to a rate none of its frames is
    // on: the copy ticks at the rate every frame time lies on, so it keeps each frame where it was.
    const uint32_t rate = preview_copy_rate(std::max(info->fps, frame_grid_rate(source).value_or(info->fps)));
    const uint64_t bitrate = 2 * default_video_bitrate(width, height, rate) / 3;
    const AVRational time_base{1, int(rate)};

    // Everything from here writes the partial file: a failure deletes it.
    auto write = [&]() -> MediaResult<void> {
        // The partial name is ours alone: whatever is there (a link too) is replaced, never written through.
        std::filesystem::remove(partial, ec);
        auto output_r = open_output_file(partial);
        if (!output_r) return std::unexpected(output_r.error());
        OutputPtr output = std::move(*output_r);
        auto video_r = make_copy_detail::open_copy_encoder(output.get(), width, height, rate, bitrate);
        if (!video_r) return std::unexpected(video_r.error());
        VideoOutput video = std::move(*video_r);
        // Rounded, not cut: a deep source's 10 bits brought to 8 by cutting come out darker.
        FrameScaler planes_scaler{SwsSlot(SWS_BILINEAR | SWS_ACCURATE_RND, scaler_thread_count()),
                                  SwsSlot(SWS_BILINEAR, 1), nullptr, nullptr, nullptr};
        int rc = avformat_write_header(output.get(), nullptr);
        if (rc < 0) return fail(rc);

        const double duration = std::max(info->duration, 0.01);
        int64_t last = -1;
        BgraFrame frame = std::move(*first);
        while (true) {
            // Playback goes first: while the stage plays, the copy waits, as the other background picture
            // work does, so a source being played does not also pay for its copy's decoding and encoding
            // (more processor time than the playback's own decoding). The wait ends at most a quarter of a
            // second after the last played frame.
            yield_to_playback(std::stop_token{});
            if (cancel.load()) return fail(AVERROR_EXIT);
            // The copy starts at 0 as the source's time does: a first picture that comes later (a video
            // behind its sound, as files joined with `-c copy` are) is shown from 0, as the source shows
            // it there. Written at its own time, it would be the copy's start, which a reader of the copy
            // takes as 0, and every later frame would come that much early. A frame between two ticks of
            // the copy goes to the later one: shown at a tick, the copy then gives the frame the source
            // gives there, never the next one early. Up to a tenth of a tick past one counts as on it: files
            // keep times in microseconds or milliseconds, a little off the tick they were made on.
            const int64_t stamp = last < 0 ? 0 : saturate_i64(std::ceil(frame.time * double(rate) - 0.1));
            // A source faster than the copy's rate gives several frames per copy frame: keep the first of
            // each, so the copy keeps the source's length instead of stretching it.
            if (stamp > last && frame.is_valid()) {
                last = stamp;
                AVFrame* coded = video.encoder_frame.get();
                rc = av_frame_make_writable(coded);
                if (rc < 0) return fail(rc);
                auto planes = make_copy_detail::copy_from_source_planes(reader.held_frame(), reader.rotation(), coded,
                                                                        planes_scaler);
                if (!planes) return std::unexpected(planes.error());
                if (!*planes) {
                    AVFrame* packed = video.source_frame.get();
                    rc = av_frame_make_writable(packed);
                    if (rc < 0) return fail(rc);
                    const uint32_t rows = std::min(height, frame.height);
                    const size_t row_bytes = size_t(std::min(width, frame.width)) * 4;
                    for (uint32_t y = 0; y < rows; ++y) {
                        std::memcpy(packed->data[0] + size_t(y) * size_t(packed->linesize[0]),
                                    frame.data.data() + size_t(y) * size_t(frame.width) * 4, row_bytes);
                    }
                    auto scaled = scale_frame(video.scalers->second, coded, packed);
                    if (!scaled) return std::unexpected(scaled.error());
                }
                coded->pts = stamp;
                rc = avcodec_send_frame(video.encoder.get(), coded);
                if (rc < 0) return fail(rc);
                auto written = encode_and_write(video.encoder.get(), video.stream_index, time_base, output.get());
                if (!written) return written;
            }
            sink.send(std::min(std::clamp(frame.time / duration, 0.0, 1.0), 0.99));
            auto next = reader.take_frame();
            if (!next) return std::unexpected(next.error());
            if (!*next) break;
            frame = std::move(**next);
        }
        rc = avcodec_send_frame(video.encoder.get(), nullptr);
        if (rc < 0) return fail(rc);
        auto flushed = encode_and_write(video.encoder.get(), video.stream_index, time_base, output.get());
        if (!flushed) return flushed;
        rc = av_write_trailer(output.get());
        if (rc < 0) return fail(rc);
        return close_output(output);
    };
    auto written = write();
    if (!written) {
        std::filesystem::remove(partial, ec);
        return written;
    }
    std::filesystem::rename(partial, copy, ec);
    // A failed rename leaves the partial file; the start-up clean-up removes it after two hours.
    if (ec) return fail(AVERROR(EIO));
    return {};
}

}  // namespace media
