#include "media/record/recorder.hpp"
#include "media/record/recording_file.hpp"
#include "media/record/capture_decode.hpp"

#include "base/exception_text.hpp"
#include "base/group_raise.hpp"
#include "base/thread_failure.hpp"
#include "media/export/encoder.hpp"
#include "media/export/progress.hpp"
#include "media/export/writer.hpp"
#include "media/scale.hpp"

#include <fmt/format.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <mutex>
#include <new>
#include <ostream>
#include <system_error>
#include <thread>

namespace media {

namespace recorder_detail {

constexpr AVRational kTimeBase{1, 30};

// W × scale, clamped to the u32 range, truncated and rounded down to even.
std::uint32_t scaled_even_side(double side, double scale) {
    const double v = std::clamp(side * scale, 0.0, 4294967295.0);
    return std::uint32_t(v) & ~std::uint32_t(1);
}

// Raises the calling thread as far as the system lets this user, `most` at most (a negative nice),
// else leaves it at the priority it has. Threads it starts afterwards take its priority.
void raise_thread_priority(int most) {
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    for (int nice = most; nice < 0; ++nice)
        if (::setpriority(PRIO_PROCESS, tid, nice) == 0) return;
}

// The grab comes before every other thread of the program, the stages after it included (nice −10
// at most). A grab held up by the encoder is a picture at the wrong time, or none; an encoder held
// up by the grab only waits in its queue.
void raise_grab_priority() { raise_thread_priority(-10); }

// Where the system lets no thread above normal (a person's own process), the same order is kept the
// other way: the stages after the grab come below it instead, the converter at +5 and the encoder at
// +10. These threads end with the recording, so what cannot be put back does not outlive it, and the
// program's share of the machine against other programs stays what it was.
bool stages_go_below() { return !may_lower_nice_to(-1); }
constexpr int kConvertBelow = 5;
constexpr int kEncodeBelow = 10;

// The converter (and the threads of its scaler) comes after the grab and before the encoder (nice
// −5 at most): on a loaded machine the backlog then waits after the converter, where a picture takes
// less than half the room, instead of filling the short queue of grabbed pictures.
void raise_convert_priority() {
    if (stages_go_below()) {
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kConvertBelow);
        return;
    }
    raise_thread_priority(-5);
}

// Every thread of this process the system calls `name` (the encode stage and the encoder's own
// threads) is raised as far as the system lets this user, `most` at most, or set to `most` when it
// is not a raise.
void set_threads_priority(std::string_view name, int most) {
    const std::string os_name = base::os_thread_name(name);
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "comm");
        std::string comm;
        if (!std::getline(in, comm) || comm != os_name) continue;
        id_t tid = 0;
        const std::string tid_text = task.path().filename().string();
        if (std::from_chars(tid_text.data(), tid_text.data() + tid_text.size(), tid).ec != std::errc()) continue;
        if (most >= 0) {
            (void)::setpriority(PRIO_PROCESS, tid, most);
            continue;
        }
        for (int nice = most; nice < 0; ++nice)
            if (::setpriority(PRIO_PROCESS, tid, nice) == 0) break;
    }
}

// Work waiting for the encoder past the late mark raises it to the converter's priority (and tells
// it it is behind), and less than half of that puts it back after the converter.
constexpr double kLowerEncoderAt = 0.5;

// The encoding let wait however small the room for converted pictures: the queue's own short bound
// then drops what does not fit.
constexpr double kLeastBehindSeconds = 2.0;

// A thread the system refused, with the reason in the person's words (the system's are in app.log).
RecordError thread_refused(const std::string& reason) {
    return record_sentence(AVERROR(EAGAIN), fmt::format("The recording couldn't start ({}).", reason));
}

}  // namespace recorder_detail

RecordError record_error(const MediaError& error, std::string_view doing) {
    return RecordError{error.code, fmt::format("{}: {}", doing, error.message()), {}};
}

RecordError record_sentence(int code, std::string sentence) { return RecordError{code, sentence, sentence}; }

int thrown_error_code(const std::exception_ptr& thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
        return AVERROR(ENOMEM);
    } catch (const std::system_error& e) {
        const std::error_category& category = e.code().category();
        const bool errno_code = category == std::generic_category() || category == std::system_category();
        return errno_code && e.code().value() > 0 ? AVERROR(e.code().value()) : AVERROR_BUG;
    } catch (...) {
        return AVERROR_BUG;
    }
}

std::ostream& operator<<(std::ostream& out, const RecordError& error) {
    return out << error.detail << " (code " << error.code << ")";
}

double kept_share(double seconds_per_picture, double behind_seconds, double most_behind_seconds) {
    if (!(seconds_per_picture > 0.0) || !(most_behind_seconds > 0.0)) return 1.0;
    if (behind_seconds < most_behind_seconds / 2) return 1.0;
    const double keeps_up = 1.0 / seconds_per_picture;
    const double wanted =
        keeps_up * (1.0 + (0.75 * most_behind_seconds - behind_seconds) / (0.5 * most_behind_seconds));
    return std::clamp(wanted / 30.0, 1.0 / 30.0, 1.0);
}

bool PicturePace::keep(std::int64_t tick, double share) {
    share = std::clamp(share, 0.0, 1.0);
    // Credit grows by the share for every tick since the last picture offered; after skipped ticks
    // never past one picture, so that a pause is not followed by a burst.
    if (last_tick_ >= 0 && tick > last_tick_) {
        credit_ += share * double(tick - last_tick_);
        if (tick - last_tick_ > 1) credit_ = std::min(credit_, 1.0);
    }
    last_tick_ = std::max(last_tick_, tick);
    // Within a rounding step of one counts as one, so that a share of one keeps every picture.
    if (credit_ < 1.0 - 1e-9) return false;
    credit_ = std::max(0.0, credit_ - 1.0);
    return true;
}

OutputSize screen_output_size(int width, int height) {
    const double w = double(width);
    const double h = double(height);
    const double scale = std::min(1920.0 / w, 1.0);
    return {recorder_detail::scaled_even_side(w, scale), recorder_detail::scaled_even_side(h, scale)};
}

OutputSize camera_output_size(int width, int height) {
    const double w = double(width < 3 ? 2 : width);
    const double h = double(height < 3 ? 2 : height);
    const double scale = std::min({1280.0 / w, 720.0 / h, 1.0});
    OutputSize out{recorder_detail::scaled_even_side(w, scale), recorder_detail::scaled_even_side(h, scale)};
    if (out.width < 3) out.width = 2;
    if (out.height < 3) out.height = 2;
    return out;
}

std::int64_t recording_tick(double seconds) { return saturate_i64(std::round(seconds * 30.0)); }

std::optional<std::string> dropped_frames_note(const RecordedFile& file, std::string_view what) {
    if (file.dropped_frames == 0) return std::nullopt;
    const std::uint64_t grabbed = file.frames + file.dropped_frames;
    return fmt::format(
        "The computer was too busy to keep up: {} of {} pictures were left out of the {}, so it jumps in places.",
        file.dropped_frames, grabbed, what);
}

std::uint64_t converted_pictures_memory(std::uint64_t total_memory) {
    return std::clamp<std::uint64_t>(total_memory / 4, 384ull << 20, 4096ull << 20);
}

std::uint64_t machine_memory() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return 0;
    return std::uint64_t(info.totalram) * info.mem_unit;
}

CaptureQueues capture_queues(std::uint64_t grabbed_bytes, std::uint64_t converted_bytes,
                             std::uint64_t converted_memory) {
    // 256 MB of grabbed pictures hold a second of a 1080p screen: the long wait is after the
    // converter, where a picture takes less than half the room. On a loaded machine the encoder of
    // a 1080p screen falls fifteen seconds and more behind in twenty.
    constexpr std::uint64_t grabbed_memory = 256ull << 20;
    const auto fit = [](std::uint64_t memory, std::uint64_t bytes, std::size_t wanted) {
        const std::uint64_t room = memory / std::max<std::uint64_t>(bytes, 1);
        return std::size_t(std::clamp<std::uint64_t>(room, 4, wanted));
    };
    const CaptureQueues wanted;
    return {fit(grabbed_memory, grabbed_bytes, wanted.grabbed),
            fit(converted_memory, converted_bytes, wanted.converted)};
}

namespace {

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(RecordClock::now().time_since_epoch()).count();
}

}  // namespace

struct CapturePipeline::Shared {
    std::atomic<std::uint64_t> taken{0};
    std::atomic<std::uint64_t> kept{0};
    std::atomic<std::uint64_t> dropped{0};
    // The encoder's pace: the running mean of the wall time its recent pictures took (0 before the
    // first), and since when it has had the picture in its hands (0 while it waits for one).
    std::atomic<std::int64_t> pace_ns{0};
    std::atomic<std::int64_t> busy_since_ns{0};
    std::atomic<bool> failed{false};
    // Set (under the lock) once the grab is over: the stages then keep the priority finish gave them.
    bool finishing = false;
    std::mutex lock;
    std::optional<RecordError> error;  // the first stage's failure

    void fail(RecordError failure) {
        std::lock_guard hold(lock);
        if (!error) error = std::move(failure);
        failed.store(true);
    }
    [[nodiscard]] std::uint64_t waiting() const {
        const std::uint64_t done = kept.load();
        const std::uint64_t in = taken.load();
        return in > done ? in - done : 0;
    }
    // The wall time a picture takes the encoder: its running mean, or real time before it is known.
    [[nodiscard]] double seconds_per_picture() const {
        const std::int64_t pace = pace_ns.load();
        return pace > 0 ? double(pace) / 1e9 : 1.0 / 30.0;
    }
    // What the waiting pictures take the encoder at its pace, and the picture in its hands what it
    // has taken past that pace so far: an encoder the machine holds back entirely is still seen
    // falling behind, and one slow picture does not count for every picture after it.
    [[nodiscard]] double behind_seconds() const {
        const double pace = seconds_per_picture();
        double behind = double(waiting()) * pace;
        if (const std::int64_t since = busy_since_ns.load(); since > 0)
            behind += std::max(0.0, double(steady_ns() - since) / 1e9 - pace);
        return behind;
    }
};

std::expected<std::unique_ptr<CapturePipeline>, RecordError> CapturePipeline::start(ThreadNames names, Convert convert,
                                                                                    Encode encode,
                                                                                    CaptureQueues queues) {
    std::unique_ptr<CapturePipeline> pipeline(new CapturePipeline());
    pipeline->shared_ = std::make_shared<Shared>();
    auto [to_convert, converting] = base::Channel<TimedPicture>::bounded(std::max<std::size_t>(queues.grabbed, 1));
    auto [to_encode, encoding] = base::Channel<TimedPicture>::bounded(std::max<std::size_t>(queues.converted, 1));
    // Pictures the encoder is done with go back to the converter, so that it does not fault in fresh
    // megabytes for every picture; only a few are kept, so that the room a backlog took is given
    // back once it has been encoded.
    constexpr std::size_t kept_spares = 4;
    auto [spares_back, spares] = base::Channel<FramePtr>::bounded(kept_spares);

    // Each stage ends when its queue is closed and empty, or on its first error; its receiver then goes
    // away, which makes the stage before it end too. A stage that throws ends the same way, its
    // failure kept as the stage's error (the thread itself logs it).
    auto stage_failed = [shared = pipeline->shared_](std::string what) -> base::ThreadFailureHandler {
        return [shared, what = std::move(what)](const std::string& text) {
            shared->fail(RecordError{AVERROR_BUG, fmt::format("{} failed ({}).", what, text), {}});
        };
    };
    pipeline->most_behind_ = queues.most_behind_seconds;
    pipeline->room_ = queues.converted;
    auto encoder = base::spawn_named_watched(
        names.encode,
        [shared = pipeline->shared_, encode = std::move(encode), encoding = std::move(encoding),
         spares_back = std::move(spares_back), name = names.encode, late = queues.late_seconds]() mutable {
            bool raised = false;
            base::GroupRaiseHold group;
            // The encoder's own threads, started before this one, are named like it.
            if (recorder_detail::stages_go_below())
                recorder_detail::set_threads_priority(name, recorder_detail::kEncodeBelow);
            while (auto next = encoding.recv()) {
                const std::int64_t began = steady_ns();
                shared->busy_since_ns.store(began);
                MediaResult<bool> done = encode(*next->picture, next->tick, raised);
                const std::int64_t took = std::max<std::int64_t>(steady_ns() - began, 1);
                const std::int64_t pace = shared->pace_ns.load();
                // A call that changed encoder also ended the one before and gave the next what it held:
                // not one picture's time.
                if (done && !*done) shared->pace_ns.store(pace > 0 ? pace + (took - pace) / 8 : took);
                shared->busy_since_ns.store(0);
                if (!done) {
                    shared->fail(record_error(done.error(), "encoding and writing the pictures"));
                    return;
                }
                shared->kept.fetch_add(1);
                (void)spares_back.try_send(std::move(next->picture));
                const double behind = shared->behind_seconds();
                const bool raise = !raised && behind >= late;
                const bool lower = raised && behind < late * recorder_detail::kLowerEncoderAt;
                if (!raise && !lower) continue;
                // Under the lock, so that the priority finish gives is never undone here.
                std::lock_guard hold(shared->lock);
                if (shared->finishing) continue;
                raised = raise;
                recorder_detail::set_threads_priority(name, raise ? -5 : 0);
                group.set(raise);
            }
        },
        stage_failed("Encoding the pictures"));
    if (!encoder) return std::unexpected(recorder_detail::thread_refused(encoder.error()));
    pipeline->encode_ = std::move(*encoder);

    auto converter = base::spawn_named_watched(
        names.convert,
        [shared = pipeline->shared_, convert = std::move(convert), converting = std::move(converting),
         to_encode = std::move(to_encode), spares = std::move(spares)]() mutable {
            recorder_detail::raise_convert_priority();
            while (auto next = converting.recv()) {
                auto spare = spares.try_recv();
                MediaResult<FramePtr> converted = convert(*next->picture, spare ? std::move(*spare) : FramePtr());
                if (!converted) {
                    shared->fail(record_error(converted.error(), "converting the pictures"));
                    return;
                }
                // Blocks while the encoder is behind: the grab's queue then fills and the grab drops.
                if (!to_encode.send(TimedPicture{std::move(*converted), next->tick})) return;
            }
        },
        stage_failed("Converting the pictures"));
    if (!converter) {
        to_convert.reset();
        return std::unexpected(recorder_detail::thread_refused(converter.error()));
    }
    pipeline->convert_ = std::move(*converter);
    pipeline->to_convert_ = std::move(to_convert);
    pipeline->names_ = std::move(names);
    return pipeline;
}

CapturePipeline::~CapturePipeline() { (void)finish(); }

namespace {

// The most pictures a recording's encoder holds a reference to: more than libx264 keeps in its
// look-ahead and threads at any preset.
constexpr std::size_t kMostHeld = 128;

}  // namespace

RecordingEncoder::RecordingEncoder(CodecPtr& encoder, int stream_index, AVRational time_base, AVFormatContext* output)
    : encoder_(&encoder),
      stream_index_(stream_index),
      time_base_(time_base),
      output_(output),
      packet_(make_packet()),
      lightest_(kLightestTwin) {}

void RecordingEncoder::note_written(std::int64_t tick) {
    if (held_.empty() || tick < held_.front().tick) return;
    written_ahead_.insert(tick);
    while (!held_.empty() && written_ahead_.erase(held_.front().tick) > 0) held_.pop_front();
}

MediaResult<void> RecordingEncoder::write_ready(bool until_cut) {
    if (!packet_) return fail(AVERROR(ENOMEM));
    AVPacket* packet = packet_.get();
    while (!(until_cut && cut_is_clean())) {
        const int got = avcodec_receive_packet(encoder_->get(), packet);
        // Only these two mean "nothing more for now"; any other code is the encoder failing.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return {};
        if (got < 0) return fail(got);
        if (packet->size == 0 && packet->side_data_elems == 0) return fail(AVERROR_INVALIDDATA);
        note_written(packet->pts);
        packet->stream_index = stream_index_;
        if (packet->duration == 0) packet->duration = 1;
        // The first packets of an encoder that took over may be stamped before the last ones of the
        // one before: they take the next tick, never past their own presentation.
        if (packet->dts != AV_NOPTS_VALUE) {
            if (last_dts_ != AV_NOPTS_VALUE && packet->dts <= last_dts_)
                packet->dts = packet->pts == AV_NOPTS_VALUE ? last_dts_ + 1 : std::min(last_dts_ + 1, packet->pts);
            last_dts_ = packet->dts;
        }
        av_packet_rescale_ts(packet, time_base_, output_->streams[stream_index_]->time_base);
        const int rc = av_interleaved_write_frame(output_, packet);
        if (rc < 0) return fail(rc);
    }
    return {};
}

MediaResult<void> RecordingEncoder::send(const AVFrame& picture, std::int64_t tick) {
    const int rc = avcodec_send_frame(encoder_->get(), &picture);
    if (rc < 0) return fail(rc);
    // Held while another encoder may take over, and within bounds.
    if (held_whole_ && lightest_ > heaviest_ && held_.size() < kMostHeld) {
        FramePtr held(av_frame_clone(&picture));
        if (held) held_.push_back({tick, std::move(held)});
        else held_whole_ = false;
    } else {
        held_whole_ = false;
    }
    return write_ready(false);
}

MediaResult<bool> RecordingEncoder::change_to(int lighter_by, std::int64_t tick) {
    auto twin = open_encoder_twin(**encoder_, lighter_by);
    if (!twin) return false;
    // The one before writes until the cut is clean, or all it holds where not every picture it
    // holds is held here too.
    if (!held_whole_ || !cut_is_clean()) {
        const int ended = avcodec_send_frame(encoder_->get(), nullptr);
        if (ended < 0 && ended != AVERROR_EOF) return fail(ended);
        if (auto written = write_ready(held_whole_); !written) return std::unexpected(written.error());
    }
    // Freed with what it still held unwritten, which goes again into the twin.
    *encoder_ = std::move(*twin);
    std::deque<Sent> again = held_whole_ ? std::move(held_) : std::deque<Sent>{};
    held_.clear();
    written_ahead_.clear();
    held_whole_ = true;
    for (Sent& sent : again)
        if (auto resent = send(*sent.picture, sent.tick); !resent) return std::unexpected(resent.error());
    last_was_up_ = lighter_by < lighter_by_;
    lighter_by_ = lighter_by;
    changed_at_ = tick;
    calm_since_.reset();
    return true;
}

MediaResult<bool> RecordingEncoder::encode(AVFrame& picture, std::int64_t tick, bool behind) {
    bool changed = false;
    const std::int64_t since_change = changed_at_ ? tick - *changed_at_ : kSettleTicks;
    if (behind) {
        calm_since_.reset();
        if (lighter_by_ < lightest_ && (!was_behind_ || since_change >= kSettleTicks)) {
            // The heavier one it went back to could not keep up: the next try waits longer.
            if (last_was_up_ && since_change < calm_needed_)
                calm_needed_ = std::min(calm_needed_ * 2, 64 * kFirstCalmTicks);
            auto down = change_to(lighter_by_ + 1, tick);
            if (!down) return down;
            if (!*down) lightest_ = lighter_by_;
            changed = *down;
        }
    } else {
        if (!calm_since_) calm_since_ = tick;
        if (lighter_by_ > heaviest_ && tick - *calm_since_ >= calm_needed_ && since_change >= calm_needed_) {
            auto up = change_to(lighter_by_ - 1, tick);
            if (!up) return up;
            if (!*up) heaviest_ = lighter_by_;
            changed = *up;
        }
    }
    was_behind_ = behind;
    picture.pts = tick;
    if (auto sent = send(picture, tick); !sent) return std::unexpected(sent.error());
    return changed;
}

MediaResult<void> RecordingEncoder::finish() {
    const int ended = avcodec_send_frame(encoder_->get(), nullptr);
    if (ended < 0 && ended != AVERROR_EOF) return fail(ended);
    return write_ready(false);
}

CapturePipeline::Offer CapturePipeline::offer(TimedPicture picture) {
    if (shared_->failed.load()) return Offer::ended;
    const double pace = shared_->seconds_per_picture();
    const double behind = shared_->behind_seconds();
    // The most is what the room after the converter holds at the encoder's pace, so that pictures
    // are thinned evenly before the room runs out rather than dropped in clumps after; two seconds
    // at least, where the room is small.
    const double most = std::min(most_behind_, std::max(recorder_detail::kLeastBehindSeconds, double(room_) * pace));
    // Past the most, nothing more is let in; before it, fewer pictures are kept, evenly.
    if (behind >= most || !pace_.keep(picture.tick, kept_share(pace, behind, most))) {
        shared_->dropped.fetch_add(1);
        return Offer::dropped;
    }
    // Counted before it can reach the encoder, so that the encoded never pass the taken.
    shared_->taken.fetch_add(1);
    auto sent = to_convert_.try_send(std::move(picture));
    if (sent) return Offer::queued;
    shared_->taken.fetch_sub(1);
    if (sent.error() == base::TrySendError::full) {
        shared_->dropped.fetch_add(1);
        return Offer::dropped;
    }
    return Offer::ended;
}

std::expected<void, RecordError> CapturePipeline::finish() {
    if (!finished_) {
        finished_ = true;
        // The grab is over: what is left comes as early as the grab did, so that it is soon done.
        {
            std::lock_guard hold(shared_->lock);
            shared_->finishing = true;
            recorder_detail::set_threads_priority(names_.convert, -10);
            recorder_detail::set_threads_priority(names_.encode, -10);
        }
        // The program's group too, until what is left is in the file.
        base::GroupRaiseHold group(true);
        to_convert_.reset();
        if (convert_.joinable()) convert_.join();
        if (encode_.joinable()) encode_.join();
    }
    std::lock_guard hold(shared_->lock);
    if (shared_->error) return std::unexpected(*shared_->error);
    return {};
}

namespace {

class SteadyGrabClock final : public GrabClock {
public:
    RecordClock::time_point now() override { return RecordClock::now(); }
    void wait_until(RecordClock::time_point when) override { std::this_thread::sleep_until(when); }
};

// The instant of recording tick `tick` after the start: tick × 1/30 s.
RecordClock::duration tick_offset(std::int64_t tick) {
    return std::chrono::duration_cast<RecordClock::duration>(std::chrono::nanoseconds(tick * 100'000'000 / 3));
}

}  // namespace

GrabClock& steady_grab_clock() {
    static SteadyGrabClock clock;
    return clock;
}

RecordClock::time_point GrabPacer::wait_for_next() {
    if (last_tick_ >= 0) {
        const RecordClock::time_point at = start_ + tick_offset(last_tick_ + 1);
        if (clock_.now() < at) clock_.wait_until(at);
    }
    return clock_.now();
}

std::int64_t GrabPacer::grabbed(RecordClock::time_point began) {
    if (last_tick_ < 0) start_ = began;
    const std::int64_t tick = recording_tick(std::chrono::duration<double>(began - start_).count());
    last_tick_ = std::max(last_tick_, tick);
    return tick;
}

std::uint64_t CapturePipeline::kept() const { return shared_->kept.load(); }
std::uint64_t CapturePipeline::dropped() const { return shared_->dropped.load(); }
std::uint64_t CapturePipeline::waiting() const { return shared_->waiting(); }
double CapturePipeline::behind_seconds() const { return shared_->behind_seconds(); }

namespace {

// The device opened, with the decoder of its picture stream and the frame and packet its reads use.
struct OpenedDevice {
    FormatPtr input;
    int stream_index = -1;
    CodecPtr decoder;
    FramePtr picture;
    PacketPtr packet;
};

std::expected<OpenedDevice, RecordError> open_device(const CaptureSource& source, const RecordError& no_stream) {
    auto input_r = source.open();
    if (!input_r) return std::unexpected(input_r.error());
    OpenedDevice device;
    device.input = std::move(*input_r);
    device.stream_index = av_find_best_stream(device.input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (device.stream_index < 0) return std::unexpected(no_stream);
    auto decoder_r = open_decoder(device.input->streams[device.stream_index]);
    if (!decoder_r) return std::unexpected(record_error(decoder_r.error(), "opening the device's decoder"));
    device.decoder = std::move(*decoder_r);
    device.picture = make_frame();
    device.packet = make_packet();
    if (!device.picture || !device.packet)
        return std::unexpected(record_error(media_error(AVERROR(ENOMEM)), "starting the capture"));
    return device;
}

// The recording's encoder at `size`, with the file's header written.
std::expected<VideoOutput, RecordError> open_recording_video(const CaptureSource& source, AVFormatContext* output,
                                                             const OutputSize& size) {
    // The encoder's own threads start here and take this thread's name for the while: named like
    // the encode stage, they are raised and lowered with it.
    const std::string grab_name = base::current_thread_name();
    base::set_current_thread_name(source.threads.encode);
    auto video_r =
        open_video_encoder(output, size.width, size.height, 30, 1, kCodecH264, std::nullopt, 60, std::nullopt);
    base::set_current_thread_name(grab_name);
    if (!video_r)
        return std::unexpected(
            record_error(video_r.error(), fmt::format("opening the video encoder at {}×{}", size.width, size.height)));
    VideoOutput video = std::move(*video_r);
    {
        // In fragments while it runs, each on the disk as it is made: a recording cut short keeps all
        // but its last second or so. Made a plain MP4 once finished.
        AVDictionary* raw = nullptr;
        set_recording_fragments(&raw);
        av_dict_set(&raw, "flush_packets", "1", 0);
        const int rc = avformat_write_header(output, &raw);
        av_dict_free(&raw);
        if (rc < 0) return std::unexpected(record_error(media_error(rc), "writing the file's header"));
    }
    return video;
}

// Converts a grabbed picture to the encoder's look, into the spare picture the pipeline hands back
// when it has one.
CapturePipeline::Convert picture_converter(MediaResult<FrameScaler>& scalers, const AVFrame* coded_look) {
    return [&scalers, coded_look](const AVFrame& src, FramePtr spare) -> MediaResult<FramePtr> {
        if (!scalers) return std::unexpected(scalers.error());
        FramePtr out = std::move(spare);
        // A spare whose buffer the encoder still holds is left to it: a new buffer costs less than a copy.
        if (out && av_frame_is_writable(out.get()) == 0) out.reset();
        if (!out) {
            out = make_frame();
            if (!out) return fail(AVERROR(ENOMEM));
            out->format = coded_look->format;
            out->width = coded_look->width;
            out->height = coded_look->height;
            int rc = av_frame_get_buffer(out.get(), 32);
            if (rc >= 0) rc = av_frame_copy_props(out.get(), coded_look);
            if (rc < 0) return fail(rc);
        }
        auto scaled = scale_frame(scalers->main, out.get(), &src);
        if (!scaled) return std::unexpected(scaled.error());
        return out;
    };
}

// Reads the device until `stop` or a failed read, handing each picture of its stream on while
// `hand_on` wants more; a failure that ends the reading is left in `loop_error`.
template <class HandOn>
void read_device(const CaptureSource& source, OpenedDevice& device, const std::atomic<bool>& stop, HandOn& hand_on,
                 std::optional<RecordError>& loop_error) {
    std::optional<GrabPacer> pacer;
    if (source.paced_by) pacer.emplace(*source.paced_by);
    // A paced device's first read sets it up (a screen's shared memory, a tenth of a second): its
    // picture would be stamped long before it was taken, so it is let go.
    bool set_up = !pacer;
    CaptureDecoder pictures(device.decoder.get());
    while (!stop.load()) {
        std::optional<RecordClock::time_point> began;
        if (pacer && set_up) began = pacer->wait_for_next();
        const int rc = av_read_frame(device.input.get(), device.packet.get());
        if (rc == AVERROR(EAGAIN)) {
            if (source.again_pause.count() > 0) std::this_thread::sleep_for(source.again_pause);
            continue;
        }
        if (rc < 0) {
            loop_error = record_error(media_error(rc), "reading the device");
            loop_error->sentence = source.lost_text;
            break;
        }
        if (!set_up) {
            set_up = true;
            av_packet_unref(device.packet.get());
            continue;
        }
        const RecordClock::time_point grabbed = began.value_or(RecordClock::now());
        if (pacer) (void)pacer->grabbed(grabbed);
        bool going = true;
        if (device.packet->stream_index == device.stream_index) {
            auto decoded = pictures.decode(device.packet.get(), device.picture.get(),
                                           [&](AVFrame* got) { return hand_on(got, grabbed); });
            if (!decoded) loop_error = record_error(decoded.error(), "decoding the device's pictures");
            going = decoded && *decoded;
        }
        av_packet_unref(device.packet.get());
        if (!going) break;
    }
    if (pictures.skipped() > 0)
        base::tell_current_thread_failure(
            fmt::format("{} pictures the device sent could not be decoded and were left out", pictures.skipped()));
}

// Ends the encoder and the file, then makes the file plain or, when writing it failed, closes it at
// its last whole fragment; the file's failure, `file_error` first.
std::optional<RecordError> finish_recording_file(const CaptureSource& source, const std::filesystem::path& path,
                                                 RecordingEncoder& encoding, OutputPtr& output,
                                                 std::optional<RecordError> file_error) {
    if (auto flushed = encoding.finish(); !flushed && !file_error)
        file_error = record_error(flushed.error(), "writing the last pictures");
    const int trailer = av_write_trailer(output.get());
    auto closed = close_output(output);
    if (!file_error && trailer < 0) file_error = record_error(media_error(trailer), "finishing the file");
    if (!file_error && !closed) file_error = record_error(closed.error(), "closing the file");
    // A file that can't be made plain (no room for the copy) still plays in its fragments: it is kept as
    // it is, and the handle is told why. One whose writing failed part way (a full drive) is closed at
    // its last whole fragment, as the cut-short ones are.
    std::optional<RecordError> unfinished;
    if (!file_error && trailer >= 0 && closed) {
        if (auto plain = make_plain_mp4(path); !plain)
            unfinished = record_error(plain.error(), "making the file plain");
    } else if (file_error) {
        unfinished = file_error;
        if (auto cut = close_at_whole_fragments(path); !cut)
            base::tell_current_thread_failure("a recording cut off part way could not be closed: " +
                                              cut.error().message());
    }
    if (unfinished) {
        base::tell_current_thread_failure("a recording stays in fragments: " + unfinished->detail);
        if (source.counts) source.counts->unfinished = unfinished;
    }
    return file_error;
}

}  // namespace

std::expected<void, RecordError> run_capture(const CaptureSource& source, const std::filesystem::path& path,
                                             const std::atomic<bool>& stop, const base::Sender<StartSignal>& started) {
    auto refuse = [&](RecordError error) -> std::expected<void, RecordError> {
        (void)started.send(std::unexpected(error));
        return std::unexpected(std::move(error));
    };
    const RecordError no_stream = record_sentence(AVERROR_STREAM_NOT_FOUND, source.no_stream_text);

    auto device_r = open_device(source, no_stream);
    if (!device_r) return refuse(device_r.error());
    OpenedDevice device = std::move(*device_r);
    const CodecPtr& decoder = device.decoder;
    auto output_r = open_output_file(path);
    if (!output_r) return refuse(record_error(output_r.error(), "opening " + path.string()));
    OutputPtr output = std::move(*output_r);
    // Held while the file is written, so a look for cut-short recordings leaves this one alone.
    const RecordingFileLock file_lock(path);

    const OutputSize size = source.output_size(decoder->width, decoder->height);
    auto video_r = open_recording_video(source, output.get(), size);
    if (!video_r) return refuse(video_r.error());
    VideoOutput video = std::move(*video_r);

    RecordClock::time_point start = RecordClock::now();
    // A paced capture starts at its first picture too: its grid and the file's ticks are one.
    bool signalled = !source.start_at_first_picture && source.paced_by == nullptr;
    if (signalled) (void)started.send(start);

    // A scaler that can't be made only matters once there is a picture to convert.
    MediaResult<FrameScaler> scalers = new_scaler_pair();
    const AVFrame* coded_look = video.encoder_frame.get();
    CapturePipeline::Convert convert = picture_converter(scalers, coded_look);
    RecordingEncoder encoding(video.encoder, video.stream_index, recorder_detail::kTimeBase, output.get());
    CapturePipeline::Encode encode = [&](AVFrame& converted, std::int64_t tick, bool behind) -> MediaResult<bool> {
        auto done = encoding.encode(converted, tick, behind || (source.counts && source.counts->looks_late.load()));
        if (source.counts) source.counts->encoder_lighter_by.store(encoding.lighter_by());
        return done;
    };
    // A grabbed picture as the device delivers it (four bytes a pixel at most), a converted one in
    // the encoder's 4:2:0 planes.
    const std::uint64_t grabbed_bytes = std::uint64_t(std::max(decoder->width, 1)) * std::max(decoder->height, 1) * 4;
    const std::uint64_t converted_bytes = std::uint64_t(size.width) * size.height * 3 / 2;
    auto pipeline_r = CapturePipeline::start(
        source.threads, std::move(convert), std::move(encode),
        capture_queues(grabbed_bytes, converted_bytes, converted_pictures_memory(machine_memory())));
    if (!pipeline_r) {
        if (!signalled) (void)started.send(std::unexpected(pipeline_r.error()));
        return std::unexpected(pipeline_r.error());
    }
    std::unique_ptr<CapturePipeline> pipeline = std::move(*pipeline_r);
    std::int64_t last_tick = -1;

    // The grab: each picture takes the tick of the instant it was read, so a late encode never moves it.
    auto grab_picture = [&](AVFrame* decoded, RecordClock::time_point grabbed) -> bool {
        if (!signalled) {
            start = grabbed;
            signalled = true;
            (void)started.send(start);
        }
        const std::int64_t tick = recording_tick(std::chrono::duration<double>(grabbed - start).count());
        // Pictures arriving faster than 30 a second share a tick: the first one wins.
        if (tick <= last_tick) return true;
        FramePtr held = make_frame();
        if (!held) return true;
        av_frame_move_ref(held.get(), decoded);
        switch (pipeline->offer(TimedPicture{std::move(held), tick})) {
        case CapturePipeline::Offer::queued: last_tick = tick; return true;
        case CapturePipeline::Offer::dropped: return true;
        case CapturePipeline::Offer::ended: return false;
        }
        return false;
    };

    // Every other thread of the capture has started by now and keeps its own priority.
    recorder_detail::raise_grab_priority();
    std::optional<RecordError> loop_error;
    // A throw while a picture is handed on (out of memory) ends the grab as a failed read does: the
    // file is still finished with what it had, and the failure is its warning.
    auto hand_on = [&](AVFrame* decoded, RecordClock::time_point grabbed) -> bool {
        try {
            if (source.on_picture) source.on_picture(decoded);
            return grab_picture(decoded, grabbed);
        } catch (...) {
            const std::string text = base::current_exception_text();
            base::tell_current_thread_failure(text);
            loop_error = RecordError{thrown_error_code(std::current_exception()),
                                     fmt::format("Grabbing the pictures failed ({}).", text),
                                     {}};
            return false;
        }
    };
    read_device(source, device, stop, hand_on, loop_error);
    // The queued pictures are converted and encoded before the file is finished, with the program's
    // group raised until it is.
    base::GroupRaiseHold finishing(true);
    std::optional<RecordError> file_error;
    if (auto through = pipeline->finish(); !through) file_error = through.error();
    if (source.counts) {
        source.counts->kept.store(pipeline->kept());
        source.counts->dropped.store(pipeline->dropped());
    }
    pipeline.reset();

    // The input ended before its first picture: the starter still gets its one signal.
    if (!signalled) (void)started.send(std::unexpected(file_error.value_or(loop_error.value_or(no_stream))));
    // Finish the file whatever ended the loop, so what was recorded stays playable.
    file_error = finish_recording_file(source, path, encoding, output, std::move(file_error));
    // The file's failure is told before whatever ended the grab (the device's end, say): what the take
    // kept depends on it.
    const std::optional<RecordError> error = file_error ? file_error : loop_error;
    if (error) return std::unexpected(*error);
    return {};
}

CaptureRecorder::CaptureRecorder(std::filesystem::path path, StartTexts texts)
    : path_(std::move(path)), texts_(std::move(texts)) {}

CaptureRecorder::~CaptureRecorder() {
    state_->stop.store(true);
    if (thread_.joinable()) thread_.join();
}

std::expected<void, RecordError> CaptureRecorder::launch(CaptureRecorder& recorder, CaptureBody body) {
    if (auto ready = ffmpeg_init_once(); !ready)
        return std::unexpected(record_sentence(ready.error().code, ready.error().text));
    if (recorder.path_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(recorder.path_.parent_path(), ec);
        if (ec)
            return std::unexpected(RecordError{
                AVERROR(ec.value()),
                fmt::format("making the folder {}: {}", recorder.path_.parent_path().string(), ec.message()),
                {}});
    }
    auto [sender, receiver] = base::Channel<StartSignal>::unbounded();
    auto thread = base::spawn_named(recorder.texts_.thread_name, [state = recorder.state_, body = std::move(body),
                                                                  sender = std::move(sender)]() mutable {
        // A device whose far end goes away (an X server that quits under the grab) fails a write with EPIPE,
        // which ends the recording with a warning; unheld, the same write raises SIGPIPE and ends the whole
        // program. Held for this thread and the stage threads it starts, which take its mask.
        sigset_t pipe_set;
        sigemptyset(&pipe_set);
        sigaddset(&pipe_set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_set, nullptr);
        // The starter learns of a thread that ends without a signal when this sender goes away.
        base::Sender<StartSignal> signal = std::move(sender);
        try {
            auto outcome = body(state->stop, signal);
            if (!outcome) state->error = std::move(outcome.error());
        } catch (...) {
            base::tell_current_thread_failure(base::current_exception_text());
            state->crashed = true;
        }
        signal.reset();
        state->ended.store(true);
    });
    if (!thread) return std::unexpected(recorder_detail::thread_refused(thread.error()));
    recorder.thread_ = std::move(*thread);
    recorder.owns_thread_.store(true);

    std::optional<StartSignal> signal = receiver.recv();
    if (signal && signal->has_value()) {
        recorder.started_ = **signal;
        return {};
    }
    if (signal) return std::unexpected(signal->error());
    recorder.thread_.join();
    recorder.owns_thread_.store(false);
    if (!recorder.state_->crashed && recorder.state_->error) return std::unexpected(*recorder.state_->error);
    return std::unexpected(record_sentence(AVERROR_BUG, recorder.texts_.stopped));
}

std::optional<CameraFrame> CaptureRecorder::preview_frame(std::uint64_t) const { return std::nullopt; }

double CaptureRecorder::elapsed_seconds() const {
    return std::chrono::duration<double>(RecordClock::now() - started_).count();
}

bool CaptureRecorder::has_stopped() const { return owns_thread_.load() && state_->ended.load(); }

std::expected<RecordedFile, RecordError> CaptureRecorder::stop() {
    state_->stop.store(true);
    if (!thread_.joinable()) return RecordedFile{path_, std::nullopt};
    thread_.join();
    owns_thread_.store(false);
    if (state_->crashed) return std::unexpected(record_sentence(AVERROR_BUG, texts_.crashed));
    const std::uint64_t kept = counts_->kept.load();
    const std::uint64_t dropped = counts_->dropped.load();
    const std::optional<RecordError>& unfinished = counts_->unfinished;
    if (state_->error) {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(path_, ec);
        if (!ec && bytes > 0) return RecordedFile{path_, *state_->error, kept, dropped, unfinished};
        return std::unexpected(*state_->error);
    }
    return RecordedFile{path_, std::nullopt, kept, dropped, unfinished};
}

}  // namespace media
