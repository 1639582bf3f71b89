/*
 * Decodes one audio stream of a file into interleaved stereo floats at a chosen rate, read in
 * sequence or after a seek. Reading pulls packets through the decoder, the resampler and a buffer
 * until the request is met or the stream ends. Each decoded frame is placed by its timestamp:
 * sound before the seek target is cut and, when timestamps are followed, gaps are filled with
 * silence and overlaps dropped. Buffer, resampler, position and skip point describe one place in
 * the file, so a seek resets them together.
 */
#include "media/audio_reader.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace media {

namespace {

// Lower than any frame time, so the test against the skip point fails for every frame.
constexpr double kArNoSkip = std::numeric_limits<double>::lowest();

uint64_t ar_saturate_u64(double v) {
    // Written as a negated comparison so that NaN gives 0 as well. Converting a value outside the
    // integer's range would be undefined, hence both guards.
    if (!(v > 0.0)) return 0;
    if (v >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(v);
}

}  // namespace

AudioReader::~AudioReader() { av_channel_layout_uninit(&source_.layout); }

MediaResult<AudioReader> AudioReader::open(const std::filesystem::path& path, uint32_t rate) {
    if (auto ready = ffmpeg_init_once(); !ready) return std::unexpected(ready.error());
    AudioReader r;
    // A rate of 0 is raised to 1, because later code divides by it.
    r.rate_ = std::max(rate, 1u);
    auto input = open_input(path, &r.logged_);
    if (!input) return std::unexpected(input.error());
    r.input_ = std::move(*input);
    r.stream_ = av_find_best_stream(r.input_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (r.stream_ < 0) return fail(AVERROR_STREAM_NOT_FOUND);
    const AVStream* st = r.input_->streams[r.stream_];
    auto dec = open_decoder(st);
    if (!dec) return std::unexpected(dec.error());
    r.decoder_ = std::move(*dec);
    r.logged_.watch(r.input_.get(), r.decoder_.get());
    r.packet_ = make_packet();
    r.frame_ = make_frame();
    if (!r.packet_ || !r.frame_) return fail(AVERROR(ENOMEM));
    r.time_base_ = q2d(st->time_base);
    r.start_offset_ = start_offset_of(r.input_.get());
    return r;
}

void AudioReader::append(const float* samples, size_t count) {
    // Samples before head_ have been read already. They are dropped only once they make up half
    // the buffer, so the samples moved never outnumber those removed and frequent small reads stay
    // cheap.
    if (head_ > 0 && head_ >= buffer_.size() / 2) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(head_));
        head_ = 0;
    }
    buffer_.insert(buffer_.end(), samples, samples + count);
}

void AudioReader::reset_resampler() {
    swr_.reset();
    av_channel_layout_uninit(&source_.layout);
    source_.format = -1;
    source_.sample_rate = 0;
}

MediaResult<int> AudioReader::convert(const AVFrame* in, FramePtr& out) {
    out = make_frame();
    if (!out) return fail(AVERROR(ENOMEM));
    out->format = AV_SAMPLE_FMT_FLT;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&out->ch_layout, &stereo);
    out->sample_rate = int(rate_);
    // Room for the rescaled length plus a margin for samples the resampler still holds: 1024
    // frames from 44100 to 48000 Hz give 1114 + 512 = 1626. A null input drains the resampler, so
    // its own estimate is used.
    int64_t room = in ? int64_t(in->nb_samples) * rate_ / std::max(in->sample_rate, 1) + 512
                      : std::max<int64_t>(swr_get_out_samples(swr_.get(), 0), 0) + 512;
    out->nb_samples = int(std::min<int64_t>(room, std::numeric_limits<int>::max() / 2));
    int rc = av_frame_get_buffer(out.get(), 0);
    if (rc < 0) return fail(rc);
    rc = swr_convert_frame(swr_.get(), out.get(), in);
    if (rc < 0) return fail(rc);
    // The resampler has replaced the capacity with the count really written, in frames per
    // channel; callers double it for samples.
    return out->nb_samples;
}

MediaResult<void> AudioReader::flush_resampler() {
    if (!swr_) return {};
    FramePtr out;
    auto c = convert(nullptr, out);
    if (!c) return std::unexpected(c.error());
    if (*c > 0) append(reinterpret_cast<const float*>(out->data[0]), size_t(*c) * 2);
    return {};
}

MediaResult<void> AudioReader::take_frame(AVFrame* frame) {
    const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    const bool timed = ts != AV_NOPTS_VALUE;
    const double d = timed ? double(ts) * time_base_ - start_offset_ : 0.0;

    // Streams that name no layout (or an odd one) are read with the default layout of their
    // channel count, so the resampler always sees a layout it can mix.
    FramePtr relabelled;
    const AVFrame* src = frame;
    AVChannelLayout def{};
    av_channel_layout_default(&def, frame->ch_layout.nb_channels);
    if (av_channel_layout_compare(&frame->ch_layout, &def) != 0) {
        relabelled = make_frame();
        // The new frame shares the sample data and changes only its own layout, leaving the
        // decoder's frame as it was.
        if (!relabelled || av_frame_ref(relabelled.get(), frame) < 0) {
            av_channel_layout_uninit(&def);
            return fail(AVERROR(ENOMEM));
        }
        av_channel_layout_uninit(&relabelled->ch_layout);
        av_channel_layout_copy(&relabelled->ch_layout, &def);
        src = relabelled.get();
    }
    av_channel_layout_uninit(&def);

    // A source whose format changes mid-file gets a new resampler; the old one hands out its
    // tail first so nothing is lost.
    const bool changed = swr_ && (source_.format != src->format || source_.sample_rate != src->sample_rate ||
                                  av_channel_layout_compare(&source_.layout, &src->ch_layout) != 0);
    if (changed) {
        auto f = flush_resampler();
        if (!f) return f;
        reset_resampler();
    }
    if (!swr_) {
        SwrContext* raw = nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        int rc = swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_FLT, int(rate_),
                                     const_cast<AVChannelLayout*>(&src->ch_layout), AVSampleFormat(src->format),
                                     src->sample_rate, 0, nullptr);
        if (rc < 0) {
            swr_free(&raw);
            return fail(rc);
        }
        SwrPtr swr(raw);
        rc = swr_init(swr.get());
        if (rc < 0) return fail(rc);
        // Kept only after a successful init, so a failure leaves no half-prepared resampler for
        // the next frame. The source format is recorded with it for the change test above.
        swr_ = std::move(swr);
        source_.format = src->format;
        source_.sample_rate = src->sample_rate;
        av_channel_layout_copy(&source_.layout, &src->ch_layout);
    }
    FramePtr out;
    auto c = convert(src, out);
    if (!c) return std::unexpected(c.error());
    const uint64_t total = uint64_t(*c) * 2;
    uint64_t k = 0;
    // k counts samples, two a frame: with the skip point at 2.0, a frame starting at 1.99 and
    // 48000 Hz, 480 frames or 960 samples are cut. A frame lying wholly before the point is cut
    // entirely.
    if (timed && skip_point_ > d) k = std::min(2 * ar_saturate_u64(std::round((skip_point_ - d) * rate_)), total);
    // Once part of a frame is kept the target is reached; until then the point stays for the next
    // frame.
    if (timed && k < total) skip_point_ = kArNoSkip;
    if (timed && follow_timestamps_) {
        // s is the time of the first sample kept and e the time at which the buffered sound ends.
        // With s = 5.0, e = 4.9 and 48000 Hz, g is 4800 and 9600 zeros go in. A difference of a
        // single frame is taken as rounding and ignored.
        const double s = k > 0 ? d + double(k / 2) / rate_ : d;
        const double e = position_ + double(buffered() / 2) / rate_;
        const double g = std::round((s - e) * rate_);
        if (g >= 2) {
            // Sound skipped in a file the library reported errors for is damage, not a pause.
            if (damage_ && g >= 0.05 * rate_ && logged_.count() > 0) damage_(e, s, 0);
            std::vector<float> silence(size_t(2 * g), 0.0f);
            append(silence.data(), silence.size());
        } else if (g <= -2) {
            // The frame starts before the buffered sound ends, so the overlap is cut from its
            // front, on top of the skip and at most the whole frame.
            k = std::min<uint64_t>(k + 2 * uint64_t(-g), total);
        }
    }
    if (k < total) append(reinterpret_cast<const float*>(out->data[0]) + k, size_t(total - k));
    return {};
}

MediaResult<void> AudioReader::read(std::span<float> out) {
    auto r = read_some(out);
    if (!r) return std::unexpected(r.error());
    return {};
}

MediaResult<size_t> AudioReader::read_some(std::span<float> out) {
    const size_t n = out.size();
    // A decoded frame may hold more than was asked for; the surplus waits in the buffer for the
    // next call.
    while (buffered() < n && !end_) {
        int rc = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (rc == AVERROR(EAGAIN)) {
            const uint64_t logged = logged_.count();
            rc = av_read_frame(input_.get(), packet_.get());
            if (rc == AVERROR_EOF) {
                // A null packet puts the decoder into draining: the following receives return the
                // frames it held back, then end of file. Being told that it is draining already is
                // no error.
                int s = avcodec_send_packet(decoder_.get(), nullptr);
                if (s < 0 && s != AVERROR_EOF) return fail(s);
                continue;
            }
            if (rc < 0) {
                if (damage_) damage_(position_, position_, 1);
                return fail(rc);
            }
            if (packet_->stream_index == stream_) {
                const int s = avcodec_send_packet(decoder_.get(), packet_.get());
                // Errors the demuxer or decoder met on the way to this packet are its stretch's.
                const uint64_t errors = logged_.count() - logged + (s < 0 && s != AVERROR(EAGAIN) ? 1 : 0) +
                                        ((packet_->flags & AV_PKT_FLAG_CORRUPT) != 0 ? 1 : 0);
                if (errors > 0 && damage_ && packet_->pts != AV_NOPTS_VALUE) {
                    const double from = double(packet_->pts) * time_base_ - start_offset_;
                    damage_(from, from + double(std::max<int64_t>(packet_->duration, 0)) * time_base_, errors);
                }
            }
            av_packet_unref(packet_.get());
            continue;
        }
        if (rc == AVERROR_EOF) {
            // Later reads no longer touch the decoder and give what is buffered, then silence,
            // until a seek clears this.
            end_ = true;
            // The resampler still holds a few samples; hand them out too.
            auto f = flush_resampler();
            if (!f) return std::unexpected(f.error());
            break;
        }
        if (rc < 0) return fail(rc);
        auto t = take_frame(frame_.get());
        // Released before the result is checked, so the reused frame is let go on failure too.
        av_frame_unref(frame_.get());
        if (!t) return std::unexpected(t.error());
    }
    const size_t m = std::min(buffered(), n);
    if (m > 0) std::memcpy(out.data(), buffer_.data() + head_, m * sizeof(float));
    head_ += m;
    if (head_ == buffer_.size()) {
        buffer_.clear();
        head_ = 0;
    }
    std::fill(out.begin() + std::ptrdiff_t(m), out.end(), 0.0f);
    // Moves by the full request, silence included, so the position follows what the caller was
    // given and not what was decoded. The return value m counts only real samples.
    position_ += double(n / 2) / rate_;
    return m;
}

MediaResult<void> AudioReader::renew_decoder() {
    auto dec = open_decoder(input_->streams[stream_]);
    // On failure the old decoder stays in place. Buffer, resampler and position are untouched
    // either way.
    if (!dec) return std::unexpected(dec.error());
    decoder_ = std::move(*dec);
    logged_.watch(nullptr, decoder_.get());
    return {};
}

MediaResult<void> AudioReader::seek(double t) {
    t = std::isnan(t) ? 0.0 : std::max(t, 0.0);
    // Aims 0.25 s early, in microseconds, so the decoder has sound to settle on before t; the skip
    // point then cuts it. With t = 10 and no start offset the target is 9750000.
    const int64_t target = saturate_i64((std::max(t - 0.25, 0.0) + start_offset_) * 1000000.0);
    AVIOContext* pb = input_->pb;
    // An interrupted read leaves its error on the I/O context, where it would make further reads
    // fail. It is cleared for the seek and put back if the seek fails.
    const bool stopped = pb && pb->error == AVERROR_EXIT;
    if (stopped) {
        pb->eof_reached = 0;
        pb->error = 0;
    }
    // The target is also the upper limit, so the demuxer is asked for a place at or before it and
    // never after.
    int rc = avformat_seek_file(input_.get(), -1, std::numeric_limits<int64_t>::min(), target, target, 0);
    if (rc < 0) {
        if (stopped) {
            pb->eof_reached = 1;
            pb->error = AVERROR_EXIT;
        }
        return fail(rc);
    }
    // Also ends draining, so a reader that had reached the end can decode again. The resampler
    // goes too, as its tail belongs to the old place.
    avcodec_flush_buffers(decoder_.get());
    reset_resampler();
    buffer_.clear();
    head_ = 0;
    end_ = false;
    position_ = t;
    skip_point_ = t;
    return {};
}

}  // namespace media
