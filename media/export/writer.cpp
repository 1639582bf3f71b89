/*
 * Writes an export's pictures and mixed sound into one media file. export_writer_thread opens the
 * file and both encoders, answers on `ready`, then starts a second thread that mixes and encodes
 * sound into a bounded packet channel. PictureWriter encodes the pictures in index order and,
 * after each one, takes sound packets from that channel until the sound reaches the picture's end.
 * The output context is thus touched by one thread, and the sound encoder by the other once it has
 * started. The trailer is written after the sound thread has been joined and both results checked.
 */
#include "media/export/writer.hpp"

#include "base/exception_text.hpp"
#include "base/thread.hpp"
#include "media/export/progress.hpp"
#include "media/export/timing.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
}

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace media {

namespace {

using Clock = std::chrono::steady_clock;

// Converts with saturation, because casting a double outside the int64_t range is undefined. The
// limit 9.2233720368547758e18 is 2^63, one above the largest int64_t, hence `>=`.
int64_t writer_trunc_i64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(v);
}

// Writes one sound packet (time stamps in 1/48000) into the audio stream; returns the new end
// of the written sound.
MediaResult<int64_t> writer_put_audio_packet(AVFormatContext* output, int stream_index, PacketPtr packet,
                                             int64_t audio_position) {
    // Both values are read while still in 1/48000: the rescale below changes them to the stream's
    // time base, and the write takes over the packet's contents.
    const int64_t pts = packet->pts;
    const int64_t duration = packet->duration;
    packet->stream_index = stream_index;
    av_packet_rescale_ts(packet.get(), AVRational{1, 48000}, output->streams[stream_index]->time_base);
    if (packet->size == 0 && packet->side_data_elems == 0) return fail(AVERROR_INVALIDDATA);
    const int rc = av_interleaved_write_frame(output, packet.get());
    if (rc < 0) return fail(rc);
    // A packet at 1024 lasting 1024 gives 2048. Without a time stamp the packet is taken to start
    // where the sound so far ended, and a duration of 0 counts as one sample.
    return (pts != AV_NOPTS_VALUE ? pts : audio_position) + std::max<int64_t>(duration, 1);
}

}  // namespace

// avformat_free_context leaves `pb` open, so the file is closed first. Formats flagged
// AVFMT_NOFILE have no file opened here to close.
void OutputCloser::operator()(AVFormatContext* ctx) const {
    if (!ctx) return;
    // Only reached on paths that already failed (or a file never finished): close_output reports.
    if (ctx->pb && ctx->oformat && !(ctx->oformat->flags & AVFMT_NOFILE)) (void)avio_closep(&ctx->pb);
    avformat_free_context(ctx);
}

MediaResult<void> close_output(OutputPtr& output) {
    if (!output) return {};
    int rc = 0;
    // The close flushes what is still buffered: a full disk often shows only here.
    if (output->pb && output->oformat && !(output->oformat->flags & AVFMT_NOFILE)) rc = avio_closep(&output->pb);
    // avio_closep has set `pb` to null even if it failed, so the deleter run here doesn't close
    // the file a second time. The context is freed before the close error is returned.
    output.reset();
    if (rc < 0) return fail(rc);
    return {};
}

MediaResult<OutputPtr> open_output_file(const std::filesystem::path& path) {
    AVFormatContext* raw = nullptr;
    // Always a plain local file, whatever the name looks like.
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    if (ec || path.empty()) return fail(AVERROR(ENOENT));
    // The "file:" prefix stops a name with a colon in it from being read as another protocol.
    const std::string name = "file:" + whole.string();
    // With no format given, libavformat picks the container from the file name.
    int rc = avformat_alloc_output_context2(&raw, nullptr, nullptr, name.c_str());
    if (rc < 0 || raw == nullptr) return fail(rc < 0 ? rc : AVERROR_MUXER_NOT_FOUND);
    // From here the context has an owner, so the failure returns below release it.
    OutputPtr out(raw);
    if (!(out->oformat->flags & AVFMT_NOFILE)) {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        rc = avio_open2(&out->pb, name.c_str(), AVIO_FLAG_WRITE, nullptr, &options);
        // avio_open2 leaves the options it didn't use in the dictionary, so it is freed on success
        // and failure alike.
        av_dict_free(&options);
        if (rc < 0) return fail(rc);
    }
    return out;
}

// Samples per channel at 48000 Hz that cover `frames` pictures, rounded down: 45 frames at 30/1
// last 1.5 s and give 72000. `fps_num` must not be 0 for a meaningful result; export_writer_thread
// raises it to at least 1.
int64_t export_sample_target(uint32_t fps_num, uint32_t fps_den, uint64_t frames) {
    return writer_trunc_i64(double(fps_den) * double(frames) / double(fps_num) * 48000.0);
}

MediaResult<AudioOutput> add_encoder_stream(AVFormatContext* output) {
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) return fail(AVERROR_ENCODER_NOT_FOUND);
    CodecPtr ctx(avcodec_alloc_context3(aac));
    if (!ctx) return fail(AVERROR(ENOMEM));
    ctx->sample_rate = 48000;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    int rc = av_channel_layout_copy(&ctx->ch_layout, &stereo);
    if (rc < 0) return fail(rc);
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ctx->bit_rate = 192000;
    ctx->time_base = AVRational{1, 48000};
    // Must be set before avcodec_open2: the encoder then puts its setup data in the context's
    // extradata, where such containers need it, instead of in the packets.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    rc = avcodec_open2(ctx.get(), aac, nullptr);
    if (rc < 0) return fail(rc);
    AVStream* stream = avformat_new_stream(output, nullptr);
    if (!stream) return fail(AVERROR_UNKNOWN);
    // Copied after the open, because opening the encoder fills in the extradata that the stream
    // has to carry.
    rc = avcodec_parameters_from_context(stream->codecpar, ctx.get());
    if (rc < 0) return fail(rc);
    stream->time_base = AVRational{1, 48000};
    AudioOutput audio;
    // The open encoder tells how many samples per channel it takes in a frame; smaller values, 0
    // included, become 1024.
    audio.frame_size = ctx->frame_size > 1024 ? ctx->frame_size : 1024;
    audio.stream_index = stream->index;
    audio.encoder = std::move(ctx);
    return audio;
}

// Mixes one frame of sound and sends it to the encoder, without collecting packets. Callers must
// drain the encoder between calls, since a send is refused with EAGAIN while output is waiting,
// and that counts as a failure here.
MediaResult<void> encode_mix_audio(AudioOutput& audio, Mix& mix, std::vector<float>& buffer) {
    const size_t n = size_t(audio.frame_size);
    buffer.resize(2 * n);
    render_mix(mix, std::span<float>(buffer.data(), 2 * n));
    FramePtr frame = make_frame();
    if (!frame) return fail(AVERROR(ENOMEM));
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->nb_samples = audio.frame_size;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    int rc = av_channel_layout_copy(&frame->ch_layout, &stereo);
    if (rc < 0) return fail(rc);
    frame->sample_rate = 48000;
    rc = av_frame_get_buffer(frame.get(), 0);
    if (rc < 0) return fail(rc);
    // The mix is interleaved left, right, left, right, while AV_SAMPLE_FMT_FLTP wants one plane
    // per channel.
    auto* left = reinterpret_cast<float*>(frame->data[0]);
    auto* right = reinterpret_cast<float*>(frame->data[1]);
    for (size_t i = 0; i < n; ++i) {
        left[i] = buffer[2 * i];
        right[i] = buffer[2 * i + 1];
    }
    // The time base is 1/48000, so the count of samples already sent is the frame's time stamp:
    // with frames of 1024 they run 0, 1024, 2048.
    frame->pts = audio.samples_sent;
    audio.samples_sent += audio.frame_size;
    rc = avcodec_send_frame(audio.encoder.get(), frame.get());
    if (rc < 0) return fail(rc);
    return {};
}

// Moves the packets the encoder has ready into the file, returning success once it wants more
// input or has ended. `time_base` is the one the encoder's time stamps are counted in.
MediaResult<void> encode_and_write(AVCodecContext* encoder, int stream_index, AVRational time_base,
                                   AVFormatContext* output, const PacketWritten& written) {
    if (stream_index < 0 || unsigned(stream_index) >= output->nb_streams) return fail(AVERROR_STREAM_NOT_FOUND);
    PacketPtr packet = make_packet();
    if (!packet) return fail(AVERROR(ENOMEM));
    // A time base of at least 1/240 s is a frame rate: a packet without a duration lasts one frame.
    const bool frame_clock = time_base.den <= 240000 && int64_t(time_base.num) * 240 >= int64_t(time_base.den);
    for (;;) {
        const int got = avcodec_receive_packet(encoder, packet.get());
        // Only these two mean "nothing more for now"; any other code is the encoder failing.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return {};
        if (got < 0) return fail(got);
        packet->stream_index = stream_index;
        // For 1001/30000, 1001 × 240 = 240240 is at least 30000, so the duration becomes 1; for
        // 1/48000, 240 is too small and it stays 0. This has to precede the rescale, as the 1 is
        // in encoder ticks.
        if (frame_clock && packet->duration == 0) packet->duration = 1;
        av_packet_rescale_ts(packet.get(), time_base, output->streams[stream_index]->time_base);
        if (packet->size == 0 && packet->side_data_elems == 0) return fail(AVERROR_INVALIDDATA);
        // Taken before the write, which hands the packet's data to the muxer.
        const int64_t bytes = packet->size;
        const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        const int rc = av_interleaved_write_frame(output, packet.get());
        if (rc < 0) return fail(rc);
        // Reported after the write has succeeded, so a failed packet isn't counted.
        if (written) written(bytes, key);
    }
}

// Gives true when the encoder has nothing more for now, false when the receiving side is gone, and
// an error when the encoder or an allocation fails.
MediaResult<bool> drain_packets_to_channel(const base::Sender<PacketPtr>& packets, AVCodecContext* encoder) {
    for (;;) {
        PacketPtr packet = make_packet();
        if (!packet) return fail(AVERROR(ENOMEM));
        const int got = avcodec_receive_packet(encoder, packet.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return fail(got);
        if (!packets.send(std::move(packet))) return false;
    }
}

// Alternates between one frame in and the ready packets out until `target_samples` is reached.
// Frames are whole, so the sound can run past the target: 72000 samples in frames of 1024 take 71
// frames, or 72704.
MediaResult<void> export_sound_loop(AudioOutput& audio, Mix& mix, int64_t target_samples,
                                    const base::Sender<PacketPtr>& packets) {
    std::vector<float> buffer(2 * size_t(audio.frame_size), 0.0f);
    for (;;) {
        if (audio.samples_sent >= target_samples) {
            // A null frame tells the encoder that input has ended, so the drain below also gets
            // the packets it was holding back.
            const int rc = avcodec_send_frame(audio.encoder.get(), nullptr);
            if (rc < 0) return fail(rc);
            auto drained = drain_packets_to_channel(packets, audio.encoder.get());
            if (!drained) return std::unexpected(drained.error());
            return {};
        }
        auto sent = encode_mix_audio(audio, mix, buffer);
        if (!sent) return sent;
        auto drained = drain_packets_to_channel(packets, audio.encoder.get());
        if (!drained) return std::unexpected(drained.error());
        // The writer has dropped its receiver, so more sound is pointless. This isn't an error
        // here; the writer's own result tells why it stopped.
        if (!*drained) return {};
    }
}

namespace {

// Members are destroyed in reverse order, so the encoders go before the file context.
struct WriterOutputs {
    OutputPtr output;
    VideoOutput video;
    AudioOutput audio;
};

// The file, its two encoders and its header.
MediaResult<void> open_writer_outputs(const VideoOutputSettings& settings, uint32_t num, uint32_t den,
                                      WriterOutputs& out) {
    auto output_r = open_output_file(settings.output);
    if (!output_r) return std::unexpected(output_r.error());
    out.output = std::move(*output_r);
    // Two seconds of pictures, with the frame rate rounded up: 30000/1001 gives (30000 + 1000) /
    // 1001 = 30, so 60.
    const uint32_t keyframe_interval = 2 * ((num + den - 1) / den);
    auto video_r = open_video_encoder(out.output.get(), settings.width, settings.height, num, den, settings.codec,
                                      settings.bitrate, keyframe_interval, settings.encoder, settings.quantizer);
    if (!video_r) return std::unexpected(video_r.error());
    out.video = std::move(*video_r);
    auto audio_r = add_encoder_stream(out.output.get());
    if (!audio_r) return std::unexpected(audio_r.error());
    out.audio = std::move(*audio_r);
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "movflags", "+faststart", 0);
    // Both streams must exist by now, since the header describes them. This call may also change
    // their time bases, which is why packets are rescaled to the stream's own value when written.
    const int rc = avformat_write_header(out.output.get(), &opts);
    av_dict_free(&opts);
    if (rc < 0) return std::unexpected(media_error(rc));
    return {};
}

// Encodes the drawn pictures in their order, whatever order they come in, and writes the sound
// up to each picture's time after it.
struct PictureWriter {
    AVFormatContext* output = nullptr;
    VideoOutput& video;
    int audio_index = -1;
    AVRational video_tb{};
    uint32_t num = 1;
    uint32_t den = 1;
    base::Receiver<PacketPtr>& sound_rx;
    const PacketWritten& written;
    // Pictures that arrived ahead of their turn, keyed by index.
    std::map<uint64_t, FramePtr> parked;
    FramePtr current;
    // Index of the picture to encode next, which is also the number written so far.
    uint64_t next = 0;
    // End of the sound written so far, in samples at 48000 Hz.
    int64_t audio_position = 0;

    // Writes sound until `until` is reached or, when not limited, until the channel closes. Waits
    // for packets the sound thread hasn't made yet. A closed channel ends the loop without an
    // error even if sound failed; export_writer_thread checks for that after the join.
    MediaResult<void> catch_up(int64_t until, bool limited) {
        while (!limited || audio_position < until) {
            auto packet = sound_rx.recv();
            if (!packet) break;
            auto pos = writer_put_audio_packet(output, audio_index, std::move(*packet), audio_position);
            if (!pos) return std::unexpected(pos.error());
            audio_position = *pos;
        }
        return {};
    }

    // Every picture parked from the next one on, each with the sound up to its end.
    MediaResult<void> write_parked(const base::Sender<ExportToken>& tokens) {
        // If 2 is next and 3 arrives, nothing is written; when 2 arrives, both are. Each picture
        // written sends one token back, and a missing token receiver doesn't stop the export.
        for (auto it = parked.find(next); it != parked.end(); it = parked.find(next)) {
            const auto encode_from = Clock::now();
            current = std::move(it->second);
            parked.erase(it);
            const int rc = avcodec_send_frame(video.encoder.get(), current.get());
            if (rc < 0) return fail(rc);
            if (auto done = encode_and_write(video.encoder.get(), video.stream_index, video_tb, output, written); !done)
                return done;
            (void)tokens.send(ExportToken{});
            export_timing_since(ExportCounter::encode, encode_from);
            // Raised before the sound target is worked out, so the target is the end of the
            // picture just written: after picture 14 at 30/1 it is 15 pictures, 0.5 s or 24000
            // samples.
            ++next;
            const auto audio_from = Clock::now();
            auto caught = catch_up(export_sample_target(num, den, next), true);
            export_timing_since(ExportCounter::audio, audio_from);
            if (!caught) return caught;
        }
        return {};
    }

    // The encoder drained and the rest of the sound written.
    MediaResult<void> finish() {
        const int rc = avcodec_send_frame(video.encoder.get(), nullptr);
        if (rc < 0) return fail(rc);
        auto done = encode_and_write(video.encoder.get(), video.stream_index, video_tb, output, written);
        if (!done) return done;
        return catch_up(0, false);
    }

    MediaResult<void> write_all(base::Receiver<DrawnFrame>& frames, uint64_t total_frames,
                                const base::Sender<ExportToken>& tokens) {
        if (audio_index < 0 || unsigned(audio_index) >= output->nb_streams) return fail(AVERROR_STREAM_NOT_FOUND);
        for (;;) {
            const auto wait_from = Clock::now();
            auto message = frames.recv();
            export_timing_since(ExportCounter::waiting_for_pictures, wait_from);
            if (!message) {
                // The senders are gone. That is a normal end only if the expected number of
                // pictures was written; otherwise the file would be cut short.
                if (next < total_frames) return fail(AVERROR_EXIT);
                return finish();
            }
            if (!message->frame) return std::unexpected(message->frame.error());
            // A picture whose index is still parked replaces the earlier one.
            parked[message->index] = std::move(*message->frame);
            if (auto written = write_parked(tokens); !written) return written;
        }
    }
};

}  // namespace

MediaResult<void> export_writer_thread(VideoOutputSettings settings, uint64_t total_frames,
                                       base::Receiver<DrawnFrame> frames, base::Sender<ExportToken> tokens,
                                       base::Sender<ReadyAnswer> ready) {
    lower_thread_priority();
    // At least 1, because both values are used as divisors.
    const uint32_t num = std::max<uint32_t>(settings.fps_num, 1);
    const uint32_t den = std::max<uint32_t>(settings.fps_den, 1);
    WriterOutputs opened;
    // An opening failure goes to whoever waits on `ready` as well as into the thread's result.
    if (auto ready_to_write = open_writer_outputs(settings, num, den, opened); !ready_to_write) {
        (void)ready.send(std::unexpected(ready_to_write.error()));
        return ready_to_write;
    }
    OutputPtr& output = opened.output;
    VideoOutput& video = opened.video;
    AudioOutput& audio = opened.audio;
    // Read now, because `audio` is moved into the sound thread below.
    const int audio_index = audio.stream_index;
    (void)ready.send(AVPixelFormat(video.encoder_frame->format));
    ready.reset();

    const int64_t target_samples = export_sample_target(num, den, total_frames);
    auto [sound_tx, sound_rx] = base::Channel<PacketPtr>::bounded(512);
    // The sound thread writes these two without a lock; they may be read here only after the join.
    MediaResult<void> sound_result;
    std::optional<std::string> sound_crashed;
    auto sound_thread =
        base::spawn_named("export-sound", [&, tx = std::move(sound_tx), audio = std::move(audio)]() mutable {
            try {
                lower_thread_priority();
                Mix mix = Mix::create(std::move(settings.sounds), 48000, settings.start);
                mix.set_unreadable_sink(settings.unreadable);
                sound_result = export_sound_loop(audio, mix, target_samples, tx);
            } catch (...) {
                sound_crashed = base::current_exception_text();
            }
            // Closes the channel, also after an exception. Without it PictureWriter::finish would
            // wait forever for more sound.
            tx.reset();
        });
    if (!sound_thread)
        return std::unexpected(
            MediaError{AVERROR(EAGAIN), "the export's sound couldn't start: " + sound_thread.error()});

    // The time base is den/num, the length of one picture, so one tick of the video clock is one
    // picture.
    PictureWriter writer{output.get(), video, audio_index, AVRational{int(den), int(num)},
                         num,          den,   sound_rx,    settings.written};
    MediaResult<void> loop = writer.write_all(frames, total_frames, tokens);

    // Wind-up on every path: a sound thread blocked on the full channel stops once it is dropped.
    writer.parked.clear();
    writer.current.reset();
    sound_rx.reset();
    tokens.reset();
    frames.reset();
    // Must come after `sound_rx` is dropped, or a sound thread blocked on a full channel would
    // hang the join. It must also happen before returning, as that thread uses locals of this
    // function by reference.
    sound_thread->join();
    // The writer's error comes first, since stopping early also cuts the sound short. Sound
    // failures are checked before the trailer, because the picture loop can succeed without the
    // missing sound.
    if (!loop) return loop;
    if (sound_crashed) return std::unexpected(MediaError{AVERROR_BUG, "the export's sound failed: " + *sound_crashed});
    if (!sound_result) return sound_result;
    const int rc = av_write_trailer(output.get());
    if (rc < 0) return fail(rc);
    // Closed explicitly, so that an error from the last flush becomes the result; OutputCloser
    // would discard it.
    return close_output(output);
}

}  // namespace media
