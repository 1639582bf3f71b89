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

// The bytes a raw frame holds in its buffers.
uint64_t raw_frame_bytes(const RawFrame& raw) {
    uint64_t sum = 0;
    if (!raw.frame) return 0;
    for (const AVBufferRef* buf : raw.frame->buf)
        if (buf != nullptr) sum += buf->size;
    return sum;
}

void prefetch_decoder_thread(const std::filesystem::path& path, uint32_t box_width, uint32_t box_height, bool allow_raw,
                             base::Sender<MediaResult<DecoderReady>> ready, base::Receiver<DecodeRequest> requests,
                             base::Sender<DecodedFrame> frames, SourceFaultSink told,
                             std::shared_ptr<DecodedPictureStore> store) {
    lower_thread_priority();
    const std::optional<FileStamp> stamp = file_stamp(path);
    // A file the store has decoded raw before is opened only when a picture is missing from it.
    const std::optional<FrameSize> known = store && allow_raw ? store->raw_size(path) : std::nullopt;
    std::optional<VideoReader> reader;
    const auto open_reader = [&]() -> MediaResult<void> {
        auto opened = VideoReader::open_at_size(path, box_width, box_height);
        if (!opened) return std::unexpected(opened.error());
        reader.emplace(std::move(*opened));
        reader->allow_upscale(true);
        return {};
    };
    DecoderReady answer{true, 0, 0};
    if (known) {
        answer.width = known->width;
        answer.height = known->height;
    } else {
        if (auto opened = open_reader(); !opened) {
            (void)ready.send(std::unexpected(opened.error()));
            return;
        }
        answer.raw = allow_raw && !reader->is_tiled() && !reader->is_still();
        const FrameSize s = answer.raw ? reader->decoded_size() : reader->output_size();
        answer.width = s.width;
        answer.height = s.height;
        if (answer.raw && store) store->keep_raw_size(path, s);
    }
    const bool raw = answer.raw;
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
    bool changed = false, open_failed = false;
    while (auto request = requests.recv()) {
        if (changed) {
            if (!frames.send(last_good ? DecodedFrame{last_good} : DecodedFrame{MissingFrame{}})) break;
            continue;
        }
        DecodedFrame reply = MissingFrame{};
        double reply_time = 0;
        bool decoded = false;
        if (raw) {
            const double at = std::max(request->time, 0.0);
            SharedRawFrame kept = store ? store->raw_frame(path, at) : nullptr;
            // A file known from the store is opened at its first missing picture.
            if (!kept && !reader && !open_failed) open_failed = !open_reader().has_value();
            if (kept) {
                reply_time = kept->time;
                reply = std::move(kept);
            } else if (reader) {
                const auto [held, time] = reader->decode_to(at);
                const AVFrame* frame = reader->held_frame();
                if (held && frame != nullptr) {
                    FramePtr ref = make_frame();
                    if (ref && av_frame_ref(ref.get(), frame) >= 0) {
                        auto shared =
                            std::make_shared<const RawFrame>(RawFrame{std::move(ref), time, reader->rotation()});
                        if (store && !reader->held_damaged()) store->keep_raw_frame(path, at, shared);
                        reply = SharedRawFrame(std::move(shared));
                        reply_time = time;
                        decoded = true;
                    }
                }
            }
        } else {
            if (reader->crop() != request->crop) reader->set_crop(request->crop);
            if (auto picture = reader->frame_at(request->time)) {
                reply = std::move(*picture);
                reply_time = reader->held_time();
                decoded = true;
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
            if (decoded && reader->held_frame() != nullptr)
                watch.check(request->time, reply_time, reader->frame_duration(), reader->read_errors(), damaged.damage);
            // A damaged picture spoils every frame of the video it stands for, up to the time asked.
            if (decoded && reader->held_damaged())
                damaged.damage.add(reply_time, std::max(request->time, reply_time) + reader->frame_duration(), 0);
            if (const auto* shared = std::get_if<SharedRawFrame>(&reply)) last_good = *shared;
            last_good_time = reply_time;
        }
        if (!frames.send(std::move(reply))) break;
    }
    watch.finish();
    if (told && !damaged.damage.empty() && reader) {
        damaged.damage.add_errors(reader->read_errors());
        told(path, damaged);
    }
}

}  // namespace

std::optional<FrameSize> DecodedPictureStore::raw_size(const std::filesystem::path& path) const {
    std::lock_guard hold(lock_);
    const auto it = sizes_.find(path);
    if (it == sizes_.end()) return std::nullopt;
    return it->second;
}

void DecodedPictureStore::keep_raw_size(const std::filesystem::path& path, FrameSize size) {
    std::lock_guard hold(lock_);
    sizes_.emplace(path, size);
}

SharedRawFrame DecodedPictureStore::raw_frame(const std::filesystem::path& path, double time) const {
    std::lock_guard hold(lock_);
    const auto it = raw_.find(std::make_pair(path, time));
    return it == raw_.end() ? nullptr : it->second;
}

void DecodedPictureStore::keep_raw_frame(const std::filesystem::path& path, double time, const SharedRawFrame& frame) {
    if (!frame) return;
    std::lock_guard hold(lock_);
    auto key = std::make_pair(path, time);
    if (raw_.contains(key) || !take_bytes(raw_frame_bytes(*frame))) return;
    raw_.emplace(std::move(key), frame);
}

std::shared_ptr<const BgraFrame> DecodedPictureStore::still(const std::filesystem::path& path, double time,
                                                            uint32_t width, uint32_t height) const {
    std::lock_guard hold(lock_);
    const auto it = stills_.find(std::make_tuple(path, time, width, height));
    return it == stills_.end() ? nullptr : it->second;
}

void DecodedPictureStore::keep_still(const std::filesystem::path& path, double time, uint32_t width, uint32_t height,
                                     const std::shared_ptr<const BgraFrame>& picture) {
    if (!picture) return;
    std::lock_guard hold(lock_);
    auto key = std::make_tuple(path, time, width, height);
    if (stills_.contains(key) || !take_bytes(picture->data.size())) return;
    stills_.emplace(std::move(key), picture);
}

uint64_t DecodedPictureStore::bytes() const {
    std::lock_guard hold(lock_);
    return bytes_;
}

bool DecodedPictureStore::take_bytes(uint64_t bytes) {
    if (bytes > most_bytes_ - bytes_) return false;
    bytes_ += bytes;
    return true;
}

MediaResult<PrefetchDecoder> spawn_prefetch_decoder(const std::filesystem::path& path, uint32_t box_width,
                                                    uint32_t box_height, bool allow_raw, SourceFaultSink told,
                                                    std::shared_ptr<DecodedPictureStore> store) {
    auto [req_tx, req_rx] = base::Channel<DecodeRequest>::unbounded();
    auto [frame_tx, frame_rx] = base::Channel<DecodedFrame>::unbounded();
    auto [ready_tx, ready_rx] = base::Channel<MediaResult<DecoderReady>>::bounded(1);
    auto thread =
        base::spawn_named("export-decoder", [path, box_width, box_height, allow_raw, ready = std::move(ready_tx),
                                             requests = std::move(req_rx), frames = std::move(frame_tx),
                                             told = std::move(told), store = std::move(store)]() mutable {
            // A throw ends the thread (which logs it); the handles die with the body, so the waiting
            // caller and the decode loop see closed channels.
            prefetch_decoder_thread(path, box_width, box_height, allow_raw, std::move(ready), std::move(requests),
                                    std::move(frames), std::move(told), std::move(store));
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
