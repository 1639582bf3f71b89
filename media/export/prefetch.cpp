#include "media/export/prefetch.hpp"

#include "base/thread.hpp"
#include "media/export/progress.hpp"
#include "media/ffmpeg.hpp"

#include <fmt/format.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace media {

namespace {

struct DecoderReady {
    bool raw = false;
    uint32_t width = 0, height = 0;
};

// Notices a source whose pictures end before the length its header states: the reader then holds
// its last picture for every later request, which is right past the real end and a fault before it.
// Whether they ended is known only once no later picture came: pictures that come again after the gap
// were skipped, which is damage in a file the library reported errors for, and a pause of a
// variable-rate source (a screen recording, a phone) in one it did not.
class StopWatch {
public:
    StopWatch(const std::filesystem::path& path, SourceFaultSink told) : path_(path), told_(std::move(told)) {}

    // `asked`: the request's time; `got`: the time of the picture the reader answered with; `errors`:
    // the reader's errors so far (those met opening it included). A gap that ends adds its stretch to
    // `damage` when there were any.
    void check(double asked, double got, double frame_duration, uint64_t errors, ReadDamage& damage) {
        if (gap_ && got > gap_->from - frame_duration / 2) {
            if (errors > 0) damage.add(gap_->from, got, 0);
            gap_.reset();
        }
        // A gap of a second at least: variable-rate sources leave gaps of several frames where
        // nothing is missing.
        const double gap = std::max(2 * frame_duration, 1.0);
        if (gap_ || told_done_ || !told_ || !(asked > got + gap)) return;
        if (!stated_) {
            // Read once, only when a request looks past the pictures: the length the header states,
            // which is all a source cut short still has whole (a full probe refuses such a file).
            auto input = open_input(path_);
            const std::int64_t stated = input ? (*input)->duration : AV_NOPTS_VALUE;
            stated_ = stated != AV_NOPTS_VALUE && stated > 0 ? double(stated) / 1000000.0 : 0.0;
        }
        if (!(asked < *stated_ - 2 * frame_duration)) return;
        gap_ = Gap{got + frame_duration};
    }

    // The reading is over: a gap no picture came after is where the pictures stopped.
    void finish() {
        if (!gap_ || told_done_) return;
        told_done_ = true;
        told_(path_, SourceFault{SourceFault::Kind::stopped, 0, gap_->from, {}});
    }

    // Once, when the source was found written over: the time of the last picture read before.
    void tell_changed(double last_read) {
        if (told_done_ || !told_) return;
        told_done_ = true;
        told_(path_, SourceFault{SourceFault::Kind::changed, 0, last_read, {}});
    }

private:
    struct Gap {
        double from = 0;  // the source time of the first picture missing
    };
    std::filesystem::path path_;
    SourceFaultSink told_;
    std::optional<double> stated_;
    std::optional<Gap> gap_;
    bool told_done_ = false;
};

// The source as the export opened it. The same file written over in place (a copy onto it, a cut)
// shows a new size or modification time, and what the reader takes from it after that belongs to
// another video; a file moved away, deleted or replaced under its name by another one leaves the
// bytes the reader opened as they were.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool written_over(const std::optional<FileStamp>& opened, const std::filesystem::path& path) {
    if (!opened) return false;
    const std::optional<FileStamp> now = file_stamp(path);
    if (!now || now->device != opened->device || now->inode != opened->inode) return false;
    return now->size != opened->size || now->modified.tv_sec != opened->modified.tv_sec ||
           now->modified.tv_nsec != opened->modified.tv_nsec;
}

void prefetch_decoder_thread(const std::filesystem::path& path, uint32_t box_width, uint32_t box_height, bool allow_raw,
                             base::Sender<MediaResult<DecoderReady>> ready, base::Receiver<DecodeRequest> requests,
                             base::Sender<DecodedFrame> frames, SourceFaultSink told) {
    lower_thread_priority();
    const std::optional<FileStamp> stamp = file_stamp(path);
    auto opened = VideoReader::open_at_size(path, box_width, box_height);
    if (!opened) {
        (void)ready.send(std::unexpected(opened.error()));
        return;
    }
    VideoReader reader = std::move(*opened);
    reader.allow_upscale(true);
    const bool raw = allow_raw && !reader.is_tiled() && !reader.is_still();
    DecoderReady answer{raw, 0, 0};
    if (raw) {
        const FrameSize s = reader.decoded_size();
        answer.width = s.width;
        answer.height = s.height;
    } else {
        const FrameSize s = reader.output_size();
        answer.width = s.width;
        answer.height = s.height;
    }
    (void)ready.send(answer);
    ready.reset();

    StopWatch watch(path, told);
    // The pictures answered with that were read with errors, in source seconds.
    SourceFault damaged{SourceFault::Kind::damaged, 0, 0, {}};
    // What was read before the source was found written over is all of it the export uses: a raw
    // decoder gives its last frame again for every later request; a picture one gives nothing, and the
    // decode loop shows the layer's last picture.
    SharedRawFrame last_good;
    double last_good_time = 0;
    bool changed = false;
    while (auto request = requests.recv()) {
        if (changed) {
            if (!frames.send(last_good ? DecodedFrame{last_good} : DecodedFrame{MissingFrame{}})) break;
            continue;
        }
        DecodedFrame reply = MissingFrame{};
        double reply_time = 0;
        if (raw) {
            const auto [held, time] = reader.decode_to(std::max(request->time, 0.0));
            const AVFrame* frame = reader.held_frame();
            if (held && frame != nullptr) {
                FramePtr ref = make_frame();
                if (ref && av_frame_ref(ref.get(), frame) >= 0) {
                    reply = SharedRawFrame(
                        std::make_shared<const RawFrame>(RawFrame{std::move(ref), time, reader.rotation()}));
                    reply_time = time;
                }
            }
        } else {
            if (reader.crop() != request->crop) reader.set_crop(request->crop);
            if (auto picture = reader.frame_at(request->time)) {
                reply = std::move(*picture);
                reply_time = reader.held_time();
            }
        }
        // Looked at after the decode: a change that came during it makes its picture suspect too.
        if (written_over(stamp, path)) {
            changed = true;
            watch.tell_changed(last_good_time);
            if (!frames.send(last_good ? DecodedFrame{last_good} : DecodedFrame{MissingFrame{}})) break;
            continue;
        }
        if (!std::holds_alternative<MissingFrame>(reply)) {
            if (reader.held_frame() != nullptr)
                watch.check(request->time, reply_time, reader.frame_duration(), reader.read_errors(), damaged.damage);
            // A damaged picture spoils every frame of the video it stands for, up to the time asked.
            if (reader.held_damaged())
                damaged.damage.add(reply_time, std::max(request->time, reply_time) + reader.frame_duration(), 0);
            if (const auto* shared = std::get_if<SharedRawFrame>(&reply)) last_good = *shared;
            last_good_time = reply_time;
        }
        if (!frames.send(std::move(reply))) break;
    }
    watch.finish();
    if (told && !damaged.damage.empty()) {
        damaged.damage.add_errors(reader.read_errors());
        told(path, damaged);
    }
}

}  // namespace

MediaResult<PrefetchDecoder> spawn_prefetch_decoder(const std::filesystem::path& path, uint32_t box_width,
                                                    uint32_t box_height, bool allow_raw, SourceFaultSink told) {
    auto [req_tx, req_rx] = base::Channel<DecodeRequest>::unbounded();
    auto [frame_tx, frame_rx] = base::Channel<DecodedFrame>::unbounded();
    auto [ready_tx, ready_rx] = base::Channel<MediaResult<DecoderReady>>::bounded(1);
    auto thread = base::spawn_named("export-decoder", [path, box_width, box_height, allow_raw,
                                                       ready = std::move(ready_tx), requests = std::move(req_rx),
                                                       frames = std::move(frame_tx), told = std::move(told)]() mutable {
        // A throw ends the thread (which logs it); the handles die with the body, so the waiting
        // caller and the decode loop see closed channels.
        prefetch_decoder_thread(path, box_width, box_height, allow_raw, std::move(ready), std::move(requests),
                                std::move(frames), std::move(told));
    });
    if (!thread)
        return std::unexpected(MediaError{AVERROR(EAGAIN), "the export's reading couldn't start: " + thread.error()});
    // A source that does not open ends the thread at once: it is joined when `thread` goes.
    auto reply = ready_rx.recv();
    if (!reply) return fail(AVERROR_BUG);
    if (!*reply) return std::unexpected(reply->error());
    PrefetchDecoder handle;
    handle.thread = std::move(*thread);
    handle.requests = std::move(req_tx);
    handle.frames = std::move(frame_rx);
    handle.width = (*reply)->width;
    handle.height = (*reply)->height;
    handle.raw = (*reply)->raw;
    return handle;
}

}  // namespace media
