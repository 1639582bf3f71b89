/*
 * Reads pictures from a video or still by time, scaled to a box or crop. Two decoded pictures are
 * held: current_, the one being shown, and next_, the one after it, which proves how long current_
 * lasts. frame_at clamps the time, tries the queue kept for stepping backward, then lets
 * position_at seek or decode on until current_ fits, and convert_held scales it. Below that,
 * decode_next times decode_one, which feeds packets to the decoder; a clip found too heavy for one
 * thread is moved to a decoder with frame threads. A tiled still bypasses all this and is served
 * from memory.
 */
#include "media/video_reader.hpp"

#include "base/pool.hpp"
#include "media/heif.hpp"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace media {

namespace {

constexpr double kVrEps = 0.000001;
// Failures tolerated while looking for a single picture; decode_one starts its counts anew on each
// call.
constexpr int kVrErrorBudget = 400;

// One thread keeps a clip's rate with room to spare while a picture's decode takes at most this
// share of the time the picture is shown: the same thread converts it, catches up after a seek, and
// gets only part of a processor on a busy machine.
constexpr double kOneThreadShare = 0.25;
// Pictures weighed before one thread is judged: the first ones after a key frame cost more.
constexpr uint32_t kDecodesBeforeVerdict = 8;

// Processor time of the calling thread, not clock time, so waiting for the disk or for other
// programs does not make a clip look heavy. It measures the decoding as long as that runs on this
// thread.
double thread_cpu_seconds() {
    timespec ts{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0.0;
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Prefers the raw time, because it is compared with the times of packets. decode_one prefers the
// best-effort time for the seconds it reports.
int64_t shown_at(const AVFrame* frame) {
    return frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
}

// Written as a negated test so that NaN gives 0 as well.
uint32_t vr_clamp_u32(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(v);
}

}  // namespace

// At 25 pictures a second one thread may spend 0.25 * 0.04 = 0.01 s on each, so a cost of 0.025 s
// asks for 3 threads. Unknown costs or durations give 1. The comparison is made in double, before
// a huge value could overflow the int.
int threads_by_need(double cost_per_picture, double picture_duration, int most) {
    if (!(cost_per_picture > 0.0) || !(picture_duration > 0.0) || most <= 1) return 1;
    const double threads = std::ceil(cost_per_picture / (kOneThreadShare * picture_duration));
    return threads >= double(most) ? most : std::max(int(threads), 1);
}

int decoder_thread_count(int width, int height) {
    if (int64_t(std::max(width, 0)) * int64_t(std::max(height, 0)) < kFrameThreadPixels) return 1;
    return int(std::min<std::size_t>(4, base::usable_processors()));
}

VideoReader::~VideoReader() = default;

MediaResult<VideoReader> VideoReader::open(const std::filesystem::path& path, uint32_t box_width, uint32_t box_height,
                                           DecodeThreads threads) {
    if (auto ready = ffmpeg_init_once(); !ready) return std::unexpected(ready.error());
    VideoReader r;
    r.path_ = path;
    r.box_width_ = std::max(box_width, 2u);
    r.box_height_ = std::max(box_height, 2u);
    // Three outcomes: an error, nothing (the file goes to FFmpeg below) or the assembled picture.
    auto tiled = decode_tiled_still(path);
    if (!tiled) return std::unexpected(tiled.error());
    if (*tiled) {
        // FFmpeg cannot open these files; the assembled picture serves every time.
        r.tiled_ = std::move(**tiled);
        r.tiled_->time = 0;
        return r;
    }
    auto input = open_input(path, &r.logged_, StreamInfo::for_decoding);
    if (!input) return std::unexpected(input.error());
    r.input_ = std::move(*input);
    AVFormatContext* fmt = r.input_.get();
    r.stream_ = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (r.stream_ < 0) return fail(AVERROR_STREAM_NOT_FOUND);
    const AVStream* st = fmt->streams[r.stream_];
    r.rotation_ = stream_rotation(st);
    if (st->avg_frame_rate.num >= 1 && st->avg_frame_rate.den != 0) r.frame_duration_ = 1.0 / q2d(st->avg_frame_rate);
    r.frame_threads_ = decoder_thread_count(st->codecpar->width, st->codecpar->height);
    // Starts with one thread where more are possible but wanted by need alone; frame_threads_ is
    // the upper limit until weigh_decode settles the number.
    r.weighing_ = threads == DecodeThreads::by_need && r.frame_threads_ > 1;
    auto dec = open_decoder(st, r.weighing_ ? 1 : r.frame_threads_, FF_THREAD_FRAME);
    if (!dec) return std::unexpected(dec.error());
    r.decoder_ = std::move(*dec);
    r.logged_.watch(r.input_.get(), r.decoder_.get());
    // What the demuxer met while it read ahead to find the streams has no picture of its own; it
    // counts for the stretches it skips (see StopWatch).
    r.errors_at_frame_ = r.read_errors();
    r.packet_ = make_packet();
    if (!r.packet_) return fail(AVERROR(ENOMEM));
    r.start_offset_ = start_offset_of(fmt);
    r.time_base_ = q2d(st->time_base);
    // FFmpeg gives the container's duration in microseconds.
    const double dur = fmt->duration == AV_NOPTS_VALUE ? 0.0 : double(fmt->duration) / 1000000.0;
    const std::string_view name = fmt->iformat ? fmt->iformat->name : "";
    // Only the plain image2 demuxer counts here: image2pipe may carry many pictures.
    r.still_ = (dur <= 0 || dur <= 1.5 * r.frame_duration_) && (name == "image2" || name.ends_with("_pipe"));
    return r;
}

void VideoReader::allow_upscale(bool flag) {
    upscale_ = flag;
    // Queued pictures are already scaled, so they would come out in the old size.
    queue_.clear();
}

FrameSize VideoReader::decoded_size() const {
    if (tiled_) return {tiled_->width, tiled_->height};
    uint32_t w = uint32_t(std::max(decoder_->width, 0)), h = uint32_t(std::max(decoder_->height, 0));
    // A quarter turn swaps the sides: 1920 x 1080 is shown as 1080 x 1920.
    if (rotation_ % 180 == 90) std::swap(w, h);
    return {w, h};
}

FrameSize VideoReader::output_size() const {
    if (crop_) return {crop_->width, crop_->height};
    if (tiled_) {
        const double w = tiled_->width, h = tiled_->height;
        double sw = box_width_ / w, sh = box_height_ / h;
        // The tighter side decides: 4000 x 3000 in a box of 1000 x 1000 is scaled by 0.25 to 1000
        // x 750.
        double s = std::isnan(sh) ? sw : std::min(sw, sh);
        if (!upscale_) s = std::min(s, 1.0);
        return {std::max(vr_clamp_u32(std::round(w * s)), 2u), std::max(vr_clamp_u32(std::round(h * s)), 2u)};
    }
    FrameSize d = decoded_size();
    return fit_even_size(d.width, d.height, box_width_, box_height_, upscale_);
}

void VideoReader::set_crop(std::optional<SourceCrop> crop) {
    if (crop != crop_) queue_.clear();
    crop_ = crop;
}

// True while the clip's earliest known picture is held. It also serves times before its own, as
// nothing earlier could be found.
bool VideoReader::held_is_first() const {
    return current_ && first_time_ && std::abs(current_->time - *first_time_) <= 0.000000001;
}

MediaResult<std::optional<VideoReader::Held>> VideoReader::decode_next() {
    if (!weighing_) return decode_one();
    const double start = thread_cpu_seconds();
    auto r = decode_one();
    // Failed calls and the end of the file are not weighed, since they gave no picture.
    if (r && *r) weigh_decode(thread_cpu_seconds() - start);
    return r;
}

void VideoReader::weigh_decode(double seconds) {
    // A running mean, so that a clip that grows heavier later on is still caught.
    ++decodes_weighed_;
    // The divisor grows from 1 to 8 and stays there, so later pictures count for an eighth: a mean
    // of 0.01 s followed by one of 0.09 s becomes 0.02 s.
    decode_cost_ += (seconds - decode_cost_) / double(std::min(decodes_weighed_, kDecodesBeforeVerdict));
    if (decodes_weighed_ < kDecodesBeforeVerdict) return;
    const int wanted = threads_by_need(decode_cost_, frame_duration_, frame_threads_);
    if (wanted > 1) {
        frame_threads_ = wanted;
        weighing_ = false;
        // A request only. The change waits for a key frame in decode_one or for the next
        // reposition, as a new decoder cannot begin between key frames.
        threads_wanted_ = true;
    }
}

int VideoReader::receive_frame(AVFrame* frame) {
    // Pictures saved during the change of decoders are earlier than what the new one gives next,
    // so they go out first.
    if (!drained_.empty()) {
        av_frame_move_ref(frame, drained_.front().get());
        drained_.pop_front();
        return 0;
    }
    return receive_decoded(frame);
}

// After a change of decoders, drops pictures the old one had already given, up to the time
// given_before_. The first later picture, or one without a time, ends the dropping.
int VideoReader::receive_decoded(AVFrame* frame) {
    for (;;) {
        const int rc = avcodec_receive_frame(decoder_.get(), frame);
        if (rc < 0 || given_before_ == AV_NOPTS_VALUE) return rc;
        const int64_t t = shown_at(frame);
        if (t == AV_NOPTS_VALUE || t > given_before_) {
            given_before_ = AV_NOPTS_VALUE;
            return rc;
        }
        av_frame_unref(frame);
    }
}

// Frame threads start at a key frame. The packets after it in decoding order that are shown before it
// (an open group's leading pictures, which may build on the group before) stay with the one thread;
// the first packet shown after it starts the frame threads, which decode from the key frame on.
MediaResult<void> VideoReader::steer_to_frame_threads() {
    if (switch_key_) {
        // With a key frame at 100, packets at 80 and 90 still go to the one thread, and one at 120
        // starts the frame threads.
        if (packet_->pts != AV_NOPTS_VALUE && packet_->pts < switch_key_->pts) return {};
        return start_frame_threads();
    }
    // Without times the leading pictures cannot be told: the threads wait for a seek.
    if ((packet_->flags & AV_PKT_FLAG_KEY) == 0 || packet_->pts == AV_NOPTS_VALUE) return {};
    switch_key_ = make_packet();
    // A second reference is needed because decode_one releases packet_ after sending it. If it
    // fails, switch_key_ stays empty and the next key frame gets its turn.
    if (!switch_key_ || av_packet_ref(switch_key_.get(), packet_.get()) < 0) switch_key_.reset();
    return {};
}

MediaResult<void> VideoReader::start_frame_threads() {
    // Cleared before anything can fail, so an attempt that fails is not repeated.
    threads_wanted_ = false;
    PacketPtr key = std::move(switch_key_);
    // Opened before the old decoder is touched, so that a failure leaves that one working.
    auto dec = open_decoder(input_->streams[stream_], frame_threads_, FF_THREAD_FRAME);
    // Without them the one thread goes on: slower, but every picture is still there.
    if (!dec) return {};
    // Drained before the new decoder takes over, and what it gives at once so that the next packet
    // is taken.
    const auto take_all = [this](const std::function<int(AVFrame*)>& receive, int64_t before) -> MediaResult<void> {
        for (;;) {
            FramePtr frame = make_frame();
            if (!frame) return fail(AVERROR(ENOMEM));
            const int rc = receive(frame.get());
            if (rc == AVERROR_EOF || rc == AVERROR(EAGAIN)) return {};
            if (rc < 0) {
                ++errors_;
                return {};
            }
            const int64_t t = shown_at(frame.get());
            if (t == AV_NOPTS_VALUE || t < before) drained_.push_back(std::move(frame));
        }
    };
    given_before_ = AV_NOPTS_VALUE;
    if (key) {
        // The one thread gives what is shown before the key frame; the frame threads the rest, but
        // for what the one thread gave already.
        if (int s = avcodec_send_packet(decoder_.get(), nullptr); s < 0 && s != AVERROR_EOF) ++errors_;
        AVCodecContext* old = decoder_.get();
        auto left = take_all([old](AVFrame* f) { return avcodec_receive_frame(old, f); }, key->pts);
        if (!left) return left;
        // The old decoder was sent the key frame too and may have shown it. If it last gave 100
        // and the key frame is at 100, the new decoder's picture at 100 is dropped.
        if (last_given_ != AV_NOPTS_VALUE && last_given_ >= key->pts) given_before_ = last_given_;
    }
    // Frees the old decoder, so it must come after the draining above, which uses a plain pointer
    // to it.
    decoder_ = std::move(*dec);
    logged_.watch(nullptr, decoder_.get());
    if (!key) return {};
    if (int s = avcodec_send_packet(decoder_.get(), key.get()); s < 0) ++errors_;
    return take_all([this](AVFrame* f) { return receive_decoded(f); }, std::numeric_limits<int64_t>::max());
}

// Asks the decoder for a picture and feeds it another packet whenever it wants more. An empty
// result means the end; an error means the budget was exceeded or memory or the decoder failed.
MediaResult<std::optional<VideoReader::Held>> VideoReader::decode_one() {
    int errors = 0;
    int read_errors = 0;
    for (;;) {
        FramePtr frame = make_frame();
        if (!frame) return fail(AVERROR(ENOMEM));
        int rc = receive_frame(frame.get());
        if (rc == AVERROR(EAGAIN)) {
            if (end_) return std::optional<Held>{};
            if (pause_) pause_();
            // From here on the file is no longer at its start, so position_at may not skip a seek
            // on that ground.
            nothing_read_ = false;
            rc = av_read_frame(input_.get(), packet_.get());
            if (rc == AVERROR_EOF) {
                end_ = true;
                switch_key_.reset();  // the one thread gives the rest
                // The decoder holds back pictures to reorder them; an empty packet releases them,
                // and the loop goes on to collect them.
                int s = avcodec_send_packet(decoder_.get(), nullptr);
                if (s < 0 && s != AVERROR_EOF) return fail(s);
                continue;
            }
            if (rc < 0) {
                if (rc == AVERROR(EAGAIN)) continue;
                ++errors_;
                if (++read_errors > kVrErrorBudget) {
                    // A reader that keeps failing counts as ended.
                    end_ = true;
                    switch_key_.reset();
                    int s = avcodec_send_packet(decoder_.get(), nullptr);
                    if (s < 0 && s != AVERROR_EOF) return fail(s);
                }
                continue;
            }
            if (packet_->stream_index == stream_) {
                if (threads_wanted_) {
                    // Must run before the packet is sent: after a change, this packet belongs to
                    // the new decoder.
                    if (auto t = steer_to_frame_threads(); !t) {
                        av_packet_unref(packet_.get());
                        return std::unexpected(t.error());
                    }
                }
                if ((packet_->flags & AV_PKT_FLAG_CORRUPT) != 0) ++errors_;
                int s = avcodec_send_packet(decoder_.get(), packet_.get());
                if (s < 0 && s != AVERROR(EAGAIN)) ++errors_;
                if (s < 0 && s != AVERROR(EAGAIN) && ++errors > kVrErrorBudget) {
                    av_packet_unref(packet_.get());
                    return fail(s);
                }
            }
            av_packet_unref(packet_.get());
            continue;
        }
        if (rc == AVERROR_EOF) return std::optional<Held>{};
        if (rc < 0) {
            ++errors_;
            if (++errors > kVrErrorBudget) return fail(rc);
            continue;
        }
        last_given_ = shown_at(frame.get());
        int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        double t;
        if (ts != AV_NOPTS_VALUE) {
            // Seconds from the start of the clip: 135000 ticks of 1/90000 s with an offset of 0.5
            // s give 1.0. Without a time, the branches below place the picture one frame after the
            // latest one held.
            t = double(ts) * time_base_ - start_offset_;
        } else if (next_) {
            t = next_->time + frame_duration_;
        } else if (current_) {
            t = current_->time + frame_duration_;
        } else {
            t = 0;
        }
        ++frames_decoded_;
        // A frame is damaged from the first error on until a key frame decodes with none: the frames
        // between build on what the error spoiled.
        if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0) ++errors_;
        // The local counter hides the method of the same name, hence the explicit this. Any error
        // counted since the previous picture taints this one, even if it is a key frame.
        const uint64_t now = this->read_errors();
        if (now != errors_at_frame_) tainted_ = true;
        else if (frame->key_frame != 0) tainted_ = false;
        errors_at_frame_ = now;
        if (first_pending_) {
            first_pending_ = false;
            if (!std::isnan(t)) first_time_ = first_time_ ? std::min(*first_time_, t) : t;
        }
        return std::optional<Held>(Held{t, std::move(frame), tainted_});
    }
}

// Moves forward until next_ lies after t, so current_ is the picture shown at t. With pictures at
// 0, 0.04 and 0.08, t = 0.05 ends with 0.04 in current_ and 0.08 in next_.
MediaResult<void> VideoReader::decode_until(double t) {
    for (;;) {
        if (next_) {
            if (t + kVrEps < next_->time) break;
            current_ = std::move(next_);
            next_.reset();
        }
        auto r = decode_next();
        if (!r) return std::unexpected(r.error());
        if (!*r) {
            // The file's real end, which may come before the pictures its index lists (a file cut short).
            const Held* last = next_ ? &*next_ : current_ ? &*current_ : nullptr;
            if (last != nullptr && !std::isnan(last->time))
                end_found_ = std::max(end_found_.value_or(last->time), last->time);
            break;
        }
        next_ = std::move(**r);
    }
    // Decoding began after t, so the first picture found is offered; position_at decides whether
    // it will do.
    if (!current_ && next_) {
        current_ = std::move(next_);
        next_.reset();
    }
    return {};
}

// Common end of each seek and reopen: everything decoded from the old place is dropped, including
// the end-of-file state. The decoder is flushed before a possible change to frame threads, which
// then needs no key packet and has nothing to drain.
void VideoReader::after_reposition(bool first_pending) {
    drained_.clear();
    // Decoding starts afresh here anyway: the frame threads cost no picture.
    avcodec_flush_buffers(decoder_.get());
    switch_key_.reset();
    given_before_ = AV_NOPTS_VALUE;
    if (threads_wanted_) (void)start_frame_threads();
    // Decoding starts afresh at a key frame: what came before is not built on.
    tainted_ = false;
    errors_at_frame_ = read_errors();
    current_.reset();
    next_.reset();
    end_ = false;
    first_pending_ = first_pending;
}

MediaResult<void> VideoReader::seek(double t) {
    ++seeks_;
    // With stream -1 FFmpeg expects microseconds. The target is also the upper bound of the seek,
    // so that it lands at or before t, not after.
    const int64_t target = saturate_i64((std::max(t, 0.0) + start_offset_) * 1000000.0);
    AVIOContext* pb = input_->pb;
    // A read that was stopped leaves this error on the input, and it would make the seek fail too.
    // It is cleared for the attempt and put back if the seek does not succeed.
    const bool stopped = pb && pb->error == AVERROR_EXIT;
    if (stopped) {
        pb->eof_reached = 0;
        pb->error = 0;
    }
    int rc = avformat_seek_file(input_.get(), -1, std::numeric_limits<int64_t>::min(), target, target, 0);
    if (rc < 0 && stopped) {
        pb->eof_reached = 1;
        pb->error = AVERROR_EXIT;
    }
    // Runs even after a failed seek, so held pictures are lost in either case.
    after_reposition(false);
    if (t <= 0 && rc < 0) return seek_fallback(Fallback::byte, t);
    if (rc < 0) return fail(rc);
    return {};
}

// Ways to reposition when ordinary seeks fail: by the video stream's own clock, to the first byte
// of the file, or by opening the file again. The last two start from the beginning, so
// decode_until has to work its way up to t.
MediaResult<void> VideoReader::seek_fallback(Fallback mode, double t) {
    ++seeks_;
    if (mode == Fallback::reopen) {
        auto input = open_input(path_, &logged_, StreamInfo::for_decoding);
        if (!input) return std::unexpected(input.error());
        input_ = std::move(*input);
        after_reposition(true);
        return {};
    }
    int rc;
    if (mode == Fallback::stream) {
        rc = av_seek_frame(input_.get(), stream_, saturate_i64((t + start_offset_) / time_base_), AVSEEK_FLAG_BACKWARD);
    } else {
        rc = av_seek_frame(input_.get(), -1, 0, AVSEEK_FLAG_BYTE);
    }
    if (rc < 0) return fail(rc);
    after_reposition(false);
    return {};
}

bool VideoReader::needs_seek(double t) const {
    if (!current_) return true;
    const AVStream* st = input_->streams[stream_];
    const int64_t ts = saturate_i64((t + start_offset_) / time_base_);
    const AVIndexEntry* e =
        avformat_index_get_entry_from_timestamp(const_cast<AVStream*>(st), ts, AVSEEK_FLAG_BACKWARD);
    const double held = current_->time;
    if (t < held - kVrEps) return true;
    // A seek pays off when the index has a key frame at or before t that is well past the held
    // picture. Holding 2.0 and wanting 9.0, a key frame at 8.0 means seeking, one at 1.5 means
    // decoding on. Without an entry, a gap of more than 2 s decides.
    if (e) return double(e->timestamp) * time_base_ - start_offset_ > held + 0.15;
    return t > held + 2.0;
}

// Foretells whether position_at would seek, without moving anything. It repeats the tests made
// there, so the two must change together.
bool VideoReader::seeks_to_reach(double t) const {
    if (tiled_ || still_ || !current_) return false;
    if (end_found_) t = std::min(t, *end_found_);
    if (first_time_ && t < *first_time_ && held_is_first()) return false;
    return needs_seek(t);
}

MediaResult<void> VideoReader::position_at(double t) {
    // Nothing lies past the end once it was met: its last picture serves, without a seek.
    if (end_found_) t = std::min(t, *end_found_);
    if (current_ && first_time_ && t < *first_time_ && held_is_first()) return {};
    const bool need_seek = needs_seek(t);
    // A file not yet read already stands at its start, so times below 1 s are reached by decoding.
    if (need_seek && !(t < 1 && nothing_read_)) {
        auto accepted = [&] { return current_ && (current_->time <= t + kVrEps || held_is_first()); };
        MediaResult<void> last{};
        // Seeks can land too late or where nothing decodes, so each try starts further back: for t
        // = 10 at 10, 9, 6 and then 0, since seek raises negative times to 0.
        for (double back : {0.0, 1.0, 4.0, 15.0}) {
            last = seek(t - back);
            if (last) {
                auto d = decode_until(t);
                if (d && accepted()) return {};
                if (!d) last = d;
            }
        }
        for (Fallback mode : {Fallback::stream, Fallback::byte}) {
            last = seek_fallback(mode, t);
            if (last) {
                auto d = decode_until(t);
                if (d && accepted()) return {};
                if (!d) last = d;
            }
        }
        auto re = seek_fallback(Fallback::reopen, t);
        if (!re) return current_ ? MediaResult<void>{} : re;
        auto d = decode_until(t);
        if (!d) return current_ ? MediaResult<void>{} : d;
        // A picture at the wrong time is preferred to none. With none held, last may still be a
        // success; convert_held then reports the end of the file.
        return current_ ? MediaResult<void>{} : last;
    }
    // The held picture lasts beyond t, so nothing needs decoding.
    if (next_ && next_->time > t + kVrEps) return {};
    if (end_ && !next_ && current_) return {};
    return decode_until(t);
}

MediaResult<BgraFrame> VideoReader::convert_held() {
    if (!current_) return fail(AVERROR_EOF);
    if (!main_scaler_) {
        auto s = new_scaler_pair();
        if (!s) return std::unexpected(s.error());
        main_scaler_ = std::move(*s);
    }
    const FrameSize size = output_size();
    const CropRect rect = crop_ ? crop_->rect : CropRect{};
    return convert_frame(current_->frame.get(), current_->time, rotation_, rect, size.width, size.height, *main_scaler_,
                         false);
}

std::optional<BgraFrame> VideoReader::queued_frame_at(double t) const {
    // The queue answers from its first picture up to queue_end_. The negated comparisons also turn
    // NaN away.
    if (queue_.empty() || !(t < queue_end_) || !(t >= queue_.front().time - kVrEps)) return std::nullopt;
    auto it = std::upper_bound(queue_.begin(), queue_.end(), t + kVrEps,
                               [](double v, const BgraFrame& f) { return v < f.time; });
    if (it == queue_.begin()) return std::nullopt;
    // A copy, so the picture stays queued for another request. With 1.00, 1.04 and 1.08 queued, t
    // = 1.05 gives 1.04.
    return *std::prev(it);
}

MediaResult<BgraFrame> VideoReader::tiled_frame() const {
    const FrameSize size = output_size();
    if (crop_) return resize_bgra_frame(crop_bgra_frame(*tiled_, crop_->rect), size.width, size.height);
    return resize_bgra_frame(*tiled_, size.width, size.height);
}

MediaResult<BgraFrame> VideoReader::frame_at(double t) {
    if (tiled_) return tiled_frame();
    if (still_ || !(t > 0)) t = 0;
    // Counts steps back of less than 0.5 s in a row; a repeat, a step forward or a longer jump
    // resets the count.
    if (last_asked_ && *last_asked_ > t && *last_asked_ - t < 0.5) ++backward_steps_;
    else backward_steps_ = 0;
    last_asked_ = t;
    if (auto q = queued_frame_at(t)) return std::move(*q);

    // From the second step back on, a whole stretch before the held picture is decoded and
    // converted at once. Otherwise each step would seek and decode again from a key frame.
    if (backward_steps_ >= 2 && current_ && current_->time - kVrEps > t) {
        const FrameSize size = output_size();
        const uint64_t bytes = std::max<uint64_t>(uint64_t(size.width) * size.height * 4, 1);
        const uint64_t n = 167772160ull / bytes;
        // As many pictures as fit in 167772160 bytes, but between 4 and 150: 20 at 1920 x 1080, 5
        // at 3840 x 2160.
        const size_t keep = size_t(std::min<uint64_t>(n >= 5 ? n : 4, 150));
        const double limit = queue_.empty() ? current_->time : queue_.front().time;
        double m = t + double(keep) * frame_duration_;
        // The stretch ends where the pictures already at hand begin, as those times have been
        // passed on the way back.
        m = std::isnan(m) ? limit : std::min(m, limit);
        queue_.clear();
        auto s = seek(t);
        if (!s) return std::unexpected(s.error());
        std::deque<BgraFrame> fresh;
        for (;;) {
            auto r = decode_next();
            if (!r) return std::unexpected(r.error());
            if (!*r) break;
            if ((*r)->time >= m - kVrEps) {
                // Belongs after the stretch, so it is kept as next_ and decoding can continue from
                // there without loss.
                next_ = std::move(**r);
                break;
            }
            current_ = std::move(**r);
            auto c = convert_held();
            if (!c) return std::unexpected(c.error());
            fresh.push_back(std::move(*c));
            // The seek may land at a key frame long before t; dropping the oldest keeps the memory
            // bounded and the pictures nearest the end.
            if (fresh.size() > keep) fresh.pop_front();
        }
        queue_ = std::move(fresh);
        queue_end_ = m;
        if (auto q = queued_frame_at(t)) return std::move(*q);
    }
    if (!queue_.empty() && t >= queue_end_) queue_.clear();
    auto p = position_at(t);
    if (!p) return std::unexpected(p.error());
    return convert_held();
}

// Gives a smaller picture when the wanted box is below the usual output size. Backward steps, a
// filled queue, crops and stills go to frame_at, whose queue and step count work with the usual
// size.
MediaResult<BgraFrame> VideoReader::frame_at_fitted(double t, uint32_t box_width, uint32_t box_height) {
    if (tiled_) return frame_at(t);
    const FrameSize d = decoded_size();
    const FrameSize fit = fit_even_size(d.width, d.height, box_width, box_height, false);
    const FrameSize out = output_size();
    t = std::max(t, 0.0);
    const bool steps_back = last_asked_ && *last_asked_ > t && *last_asked_ - t < 0.5;
    if (steps_back || backward_steps_ != 0 || still_ || !queue_.empty() || crop_ || fit.width >= out.width ||
        fit.height >= out.height)
        return frame_at(t);
    last_asked_ = t;
    auto p = position_at(t);
    if (!p) return std::unexpected(p.error());
    // Has its own scaler pair, so switching between the two sizes leaves the main one alone.
    if (!fitted_scaler_) {
        auto s = new_scaler_pair();
        if (!s) return std::unexpected(s.error());
        fitted_scaler_ = std::move(*s);
    }
    if (!current_) return fail(AVERROR_EOF);
    return convert_frame(current_->frame.get(), current_->time, rotation_, CropRect{}, fit.width, fit.height,
                         *fitted_scaler_, true);
}

MediaResult<std::optional<BgraFrame>> VideoReader::take_frame() {
    if (tiled_) return std::optional<BgraFrame>{};
    // A picture already decoded as next_ must go out first, or it would be skipped. At the end
    // current_ stays held and the result is empty.
    if (next_) {
        current_ = std::move(next_);
        next_.reset();
    } else {
        auto r = decode_next();
        if (!r) return std::unexpected(r.error());
        if (!*r) return std::optional<BgraFrame>{};
        current_ = std::move(**r);
    }
    auto c = convert_held();
    if (!c) return std::unexpected(c.error());
    return std::optional<BgraFrame>(std::move(*c));
}

// Positions the reader without converting a picture, so that a following frame_at for the same
// time finds it decoded. It declines while playback steps backward, because moving would disturb
// the held pictures. The second value is the time of the picture reached.
std::pair<bool, double> VideoReader::decode_to(double t) {
    if (tiled_ || still_ || !queue_.empty() || backward_steps_ != 0 || (last_asked_ && t < *last_asked_))
        return {false, 0.0};
    auto p = position_at(std::max(t, 0.0));
    if (!p || !current_) return {false, 0.0};
    return {true, current_->time};
}

}  // namespace media
