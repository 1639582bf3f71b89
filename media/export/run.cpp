/*
 * Runs an export from a request to a finished file. The video is written under a claimed temporary
 * name and moved to its final name only when the run has succeeded; any other ending removes it. A
 * job with sound alone is encoded on the calling thread. Otherwise the decode loop plans frames
 * where it was called and sends them to the draw threads, which pass pictures to one writer
 * thread, while a fixed number of tokens limits how many frames are under way. The stages end by
 * closing their channels in order, so the sequence of resets and joins matters.
 */
#include "media/export/run.hpp"

#include "base/exception_text.hpp"
#include "base/thread.hpp"
#include "base/thread_failure.hpp"
#include "media/export/decode_loop.hpp"
#include "media/export/render.hpp"
#include "media/export/timing.hpp"
#include "media/export/writer.hpp"

#include <fmt/format.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

namespace media {

namespace {

// Zero means not pinned, and the count is then worked out from the processors. The value belongs
// to the whole process, so a pinned one holds for later exports until 0 is stored again.
std::atomic<uint32_t> g_test_workers{0};
std::atomic<int> g_test_bands{0};

// What a catch-all in the export caught, kept as the engine's own failure with its message.
MediaError caught_failure(std::string_view where) {
    // Reads the exception being handled, so this may only be called from inside a catch block.
    return MediaError{AVERROR_BUG, fmt::format("{} failed: {}", where, base::current_exception_text())};
}

uint32_t run_workers() {
    const uint32_t pinned = g_test_workers.load();
    return pinned != 0 ? pinned : worker_thread_count();
}

// The sound-only path: AAC blocks straight into the container, no threads.
MediaResult<void> run_sound_only(ExportJob& job, const std::atomic<bool>& cancel, ExportProgress* progress) {
    auto output = open_output_file(job.output);
    if (!output) return std::unexpected(output.error());
    auto audio = add_encoder_stream(output->get());
    if (!audio) return std::unexpected(audio.error());
    int rc = avformat_write_header(output->get(), nullptr);
    if (rc < 0) return fail(rc);
    const double total_d = job.duration * 48000.0;
    int64_t total = 0;
    // Converting a double outside int64_t's range is undefined, so the ends are handled first: NaN
    // and negative lengths give 0 samples and the loop below doesn't run, while huge ones stop at
    // the maximum. A duration of 2.5 s gives 120000 samples.
    if (!std::isnan(total_d)) {
        total = total_d >= 9.2233720368547758e18 ? std::numeric_limits<int64_t>::max()
                : total_d <= 0                   ? 0
                                                 : int64_t(total_d);
    }
    Mix mix = Mix::create(std::move(job.sounds), 48000, std::max(job.start, 0.0));
    mix.set_unreadable_sink(job.unreadable);
    // Two floats per sample, one for each channel: a frame size of 1024 needs 2048.
    std::vector<float> buffer(2 * size_t(audio->frame_size), 0.0f);
    const AVRational tb{1, 48000};
    while (audio->samples_sent < total) {
        // Cancelling is noticed between blocks and leaves the container without its trailer;
        // export_video_parallel then removes the part file.
        if (cancel.load(std::memory_order_acquire)) return fail(AVERROR_EXIT);
        auto sent = encode_mix_audio(*audio, mix, buffer);
        if (!sent) return sent;
        auto written = encode_and_write(audio->encoder.get(), audio->stream_index, tb, output->get());
        if (!written) return written;
        // Sound goes out in blocks, so the last one can pass the total and the ratio is capped at
        // 1. The total can't be zero here, since the loop wouldn't have been entered.
        if (progress) progress->report(std::min(double(audio->samples_sent) / double(total), 1.0));
    }
    // A null frame tells the encoder that no more input comes. It may still hold packets, which
    // have to be drained into the file before the trailer is written.
    rc = avcodec_send_frame(audio->encoder.get(), nullptr);
    if (rc < 0) return fail(rc);
    auto written = encode_and_write(audio->encoder.get(), audio->stream_index, tb, output->get());
    if (!written) return written;
    rc = av_write_trailer(output->get());
    if (rc < 0) return fail(rc);
    auto closed = close_output(*output);
    if (!closed) return closed;
    if (progress) progress->finish();
    return {};
}

struct ScopeSettings {
    VideoOutputSettings writer;
    uint64_t total_frames = 1;
    uint32_t workers = 1;
    double fps = 30;
};

// The threads started here refer to this function's locals and to the job, so once the writer
// runs, every way out must pass the joins at the end. That is why failures of the loop are kept in
// variables instead of being returned at once.
MediaResult<void> export_threads_scope(const ExportJob& job, ScopeSettings s, base::Pool* pool,
                                       const std::atomic<bool>& cancel, ExportProgress* progress) {
    auto [work_tx, work_rx] = base::Channel<FrameJob>::unbounded();
    auto [drawn_tx, drawn_rx] = base::Channel<DrawnFrame>::unbounded();
    // Counted from the workers asked for, which are then lowered to it: with 8 workers and 3
    // tokens, only 3 draw threads start. The band count below uses the lowered number, so
    // processors freed this way can go to conversion.
    const uint64_t token_count = export_token_count(s.workers, s.writer.width, s.writer.height);
    // Each draw thread keeps a few canvases of its own: no more of them than frames in flight.
    s.workers = uint32_t(std::min<uint64_t>(s.workers, token_count));
    const int pinned_bands = g_test_bands.load();
    const int bands = pinned_bands != 0 ? pinned_bands : export_convert_bands(s.workers, base::available_processors());
    auto [token_tx, token_rx] = base::Channel<ExportToken>::bounded(token_count);
    // The channel holds exactly this many tokens, so none of these sends finds it full.
    for (uint64_t i = 0; i < token_count; ++i) (void)token_tx.try_send(ExportToken{});
    auto [ready_tx, ready_rx] = base::Channel<ReadyAnswer>::bounded(1);
    // Copied now because the writer's settings are moved into its thread below.
    const uint32_t W = s.writer.width, H = s.writer.height;

    // Written by the writer thread without a lock, as is writer_crashed; both may be read only
    // after the writer is joined.
    MediaResult<void> writer_result;
    std::optional<MediaError> writer_crashed;
    auto writer = base::spawn_named(
        "export-writer", [&, settings = std::move(s.writer), total = s.total_frames, frames = std::move(drawn_rx),
                          tokens = std::move(token_tx), ready = std::move(ready_tx)]() mutable {
            try {
                writer_result = export_writer_thread(std::move(settings), total, std::move(frames), std::move(tokens),
                                                     std::move(ready));
            } catch (...) {
                writer_crashed = caught_failure("the export's writer");
            }
        });
    // A refused thread reads as the computer being too busy; the details keep the reason.
    if (!writer)
        return std::unexpected(MediaError{AVERROR(EAGAIN), "the export's writer couldn't start: " + writer.error()});
    // The draw threads need the encoder's pixel format; the first frames' sources are opened and
    // decoded on their own threads while the writer opens the encoder, so the first picture is ready
    // when the encoder is.
    std::vector<base::Thread> draws;
    // Handed to the decode loop, which decides when to call it. It waits for the writer's answer,
    // which is either the pixel format the draw threads need or the reason the encoder didn't
    // open. No answer at all means the writer ended without giving one.
    auto start_drawing = [&]() -> MediaResult<void> {
        auto answer = ready_rx.recv();
        if (!answer) return fail(AVERROR_BUG);
        if (!*answer) return std::unexpected(answer->error());
        const AVPixelFormat pixel_format = **answer;
        for (uint32_t i = 0; i < s.workers; ++i) {
            // A frame this thread took would never reach the writer, which would wait for it forever: the
            // failure goes to the writer instead, and it ends the export with it.
            auto thread = base::spawn_named_watched(
                fmt::format("export-draw-{}", i),
                [&job, W, H, pixel_format, pool, bands, rx = work_rx, tx = drawn_tx]() mutable {
                    export_draw_thread(job.layers, job.draw_text, W, H, pixel_format, pool, std::move(rx),
                                       std::move(tx), bands, job.unreadable);
                },
                [told = drawn_tx](const std::string& text) {
                    (void)told.send(DrawnFrame{
                        0, std::unexpected(MediaError{AVERROR_BUG, "drawing the export's pictures failed: " + text})});
                });
            if (!thread) {
                // Threads already started stay in the list and are joined below like the rest.
                work_rx.reset();
                return std::unexpected(
                    MediaError{AVERROR(EAGAIN), "the export's drawing couldn't start: " + thread.error()});
            }
            draws.push_back(std::move(*thread));
        }
        // Each draw thread has its own receiver on the shared queue. Dropping this one leaves them
        // as the only holders, so an idle copy here can't keep the queue's receiving side open.
        work_rx.reset();
        return {};
    };

    MediaResult<void> loop;
    std::optional<MediaError> loop_crashed;
    try {
        DecodeLoopOutput out{W, H, s.fps};
        loop = export_decode_loop(job, out, int64_t(std::min<uint64_t>(s.total_frames, uint64_t(INT64_MAX))), cancel,
                                  progress, work_tx, token_rx, int64_t(s.workers) + 2, start_drawing);
    } catch (...) {
        loop_crashed = caught_failure("the export's frame planning");
    }
    // The order matters. Closing the work channel lets the draw threads run out of frames and end.
    // Only after they are joined is this function's last sender of drawn pictures dropped, which
    // tells the writer that no more will come. Joining the writer before that could wait forever
    // after a loop that stopped early.
    work_tx.reset();
    token_rx.reset();
    for (auto& d : draws) d.join();
    drawn_tx.reset();
    writer->join();
    // The loop's failure comes before the writer's, so a cancelled or failed plan is reported as
    // itself and not as whatever the writer made of the missing frames.
    if (loop_crashed) return std::unexpected(std::move(*loop_crashed));
    if (!loop) return loop;
    if (writer_crashed) return std::unexpected(std::move(*writer_crashed));
    return writer_result;
}

// Between the run's readers and its caller: each file's first fault is passed on at once and its
// later ones dropped (a missing file fails for every layer, sound and frame); the damage read in each
// file is gathered from all its readers, pictures and sound, and passed on once the video is whole.
class FaultGate {
public:
    explicit FaultGate(UnreadableSource out) : shared_(std::make_shared<Shared>()) { shared_->out = std::move(out); }

    // What the readers are given; empty when nobody listens.
    [[nodiscard]] UnreadableSource sink() const {
        if (!shared_->out) return {};
        // The callback holds a share of the state, so it stays valid in copies that outlive the
        // gate, and all copies count against the same list of files.
        return [shared = shared_](const std::filesystem::path& file, const SourceFault& fault) {
            {
                std::lock_guard hold(shared->lock);
                // Damage never enters the list of told files, so a damaged file can still have its
                // first other fault passed on.
                if (fault.kind == SourceFault::Kind::damaged) {
                    shared->damage[file].add(fault.damage);
                    return;
                }
                if (!shared->told.insert(file).second) return;
            }
            // Called after the lock is released, so a slow listener doesn't hold up the other
            // readers. It can therefore be entered from several threads at once, for different
            // files.
            shared->out(file, fault);
        };
    }

    // Takes the gathered damage out under the lock, so a second call tells nothing. When nobody
    // listens, the sink is empty and no damage was gathered, so the empty callback is never
    // called.
    void tell_damage() const {
        std::map<std::filesystem::path, ReadDamage> damage;
        {
            std::lock_guard hold(shared_->lock);
            damage.swap(shared_->damage);
        }
        for (auto& [file, read] : damage)
            shared_->out(file, SourceFault{SourceFault::Kind::damaged, 0, 0, std::move(read)});
    }

private:
    struct Shared {
        std::mutex lock;
        std::set<std::filesystem::path> told;
        std::map<std::filesystem::path, ReadDamage> damage;
        UnreadableSource out;
    };
    std::shared_ptr<Shared> shared_;
};

}  // namespace

std::optional<MediaError> export_job_refusal(const ExportJob& job) {
    // NaN has to be caught here, because it would pass the comparison with zero below.
    if (!std::isfinite(job.duration) || job.duration > kLongestExport) {
        return MediaError{AVERROR(EINVAL), std::string(kTooLongToExport)};
    }
    if (job.duration <= 0) return MediaError{AVERROR(EINVAL), std::string(kNothingToExport)};
    std::error_code ec;
    // With an error code the check doesn't throw; a path that can't be examined counts as no
    // folder and isn't refused here.
    if (std::filesystem::is_directory(job.output, ec)) {
        return MediaError{AVERROR(EISDIR), "There's a folder with that name already. Choose another file name."};
    }
    return std::nullopt;
}

void set_export_workers_for_tests(uint32_t workers) { g_test_workers.store(workers); }

void set_export_convert_bands_for_tests(int bands) { g_test_bands.store(bands); }

// Two processors are set aside and those left after one per draw thread are shared out as extra
// bands. With 16 processors and 4 workers, 10 are spare, 10 / 4 gives 2, and each conversion gets
// 3 bands. With 8 and 6 nothing is spare and it stays at 1. An unknown count is taken as 2.
int export_convert_bands(uint32_t workers, std::optional<size_t> processors) {
    const int64_t cores = int64_t(processors.value_or(2));
    const int64_t draws = std::max<int64_t>(workers, 1);
    const int64_t spare = cores - 2 - draws;
    return int(std::clamp<int64_t>(1 + (spare > 0 ? spare / draws : 0), 1, 4));
}

uint32_t worker_thread_count() {
    const auto n = base::available_processors();
    if (!n) return 2;
    // Leaves two processors free: 8 give 6 workers, and 3 or fewer give 1.
    return *n > 3 ? uint32_t(*n - 2) : 1;
}

// As many canvases of four bytes per pixel as the memory budget holds, but at least 2 and at most
// twice the workers. The upper limit is never below 4, which keeps the clamp's bounds in order. An
// empty canvas would divide by zero and gets the upper limit.
uint64_t export_token_count(uint32_t workers, uint32_t width, uint32_t height) {
    const uint64_t most = std::max<uint64_t>(4, 2 * uint64_t(workers));
    const uint64_t frame = uint64_t(width) * height * 4;
    if (frame == 0) return most;
    return std::clamp<uint64_t>(kFramesInFlightBytes / frame, 2, most);
}

int64_t export_total_frames(double fps, double duration) {
    const double v = fps * duration;
    if (std::isnan(v)) return 1;
    const double r = std::round(v);
    if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    return std::max<int64_t>(r < 1 ? 1 : int64_t(r), 1);
}

MediaResult<void> run_export_job(ExportJob job, const std::atomic<bool>& cancel, ExportProgress* progress,
                                 base::Pool* pool) {
    // Clears the lowest bit, so 1921 becomes 1920: 4:2:0 pictures store colour at half the width
    // and height and need even sizes.
    job.width &= ~1u;
    job.height &= ~1u;
    if (job.fps_num == 0) job.fps_num = 1;
    if (job.fps_den == 0) job.fps_den = 1;
    const double fps = double(job.fps_num) / double(job.fps_den);
    if (job.audio_only) return run_sound_only(job, cancel, progress);
    const int64_t total = export_total_frames(fps, job.duration);
    ScopeSettings s;
    s.total_frames = uint64_t(total);
    s.workers = run_workers();
    s.fps = fps;
    s.writer.bitrate = job.bitrate;
    s.writer.output = job.output;
    // The writer owns the sounds from here on; the job passed along below still supplies the
    // layers and texts, but no longer these.
    s.writer.sounds = std::move(job.sounds);
    s.writer.width = job.width;
    s.writer.height = job.height;
    s.writer.fps_num = job.fps_num;
    s.writer.fps_den = job.fps_den;
    s.writer.encoder = job.encoder;
    s.writer.quantizer = job.quantizer;
    s.writer.written = job.written;
    s.writer.start = std::max(job.start, 0.0);
    s.writer.codec = job.codec;
    s.writer.unreadable = job.unreadable;
    return export_threads_scope(job, std::move(s), pool, cancel, progress);
}

MediaResult<void> export_video_parallel(ExportJob job, const std::atomic<bool>& cancel, ExportProgress* progress) {
    if (auto ready = ffmpeg_init_once(); !ready) return std::unexpected(ready.error());
    if (auto refused = export_job_refusal(job)) return std::unexpected(std::move(*refused));
    // The final path, the way of placing it and the listener are taken out of the job before it is
    // redirected to the part file and moved into the run.
    const std::filesystem::path final_path = job.output;
    const PlaceFinished place = job.place;
    auto claimed = PartFile::claim(final_path);
    if (!claimed) return fail(AVERROR(claimed.error().value()));
    PartFile part = std::move(*claimed);
    job.output = part.path();
    const FaultGate faults(std::move(job.unreadable));
    job.unreadable = faults.sink();
    const auto started = std::chrono::steady_clock::now();

    const uint32_t workers = run_workers();
    base::Pool::Options options;
    options.threads = workers + 1;
    options.name_prefix = "export-pixels-";
    options.on_thread_enter = [] { lower_pool_thread_priority(); };
    options.on_thread_leave = [] { restore_thread_priority(); };
    auto pool = base::Pool::create(std::move(options));

    MediaResult<void> result;
    auto body = [&] {
        // Moves the job away, so it can run only once: on the pool, or on the calling thread with
        // no pool when one couldn't be created.
        try {
            result = run_export_job(std::move(job), cancel, progress, pool ? &*pool : nullptr);
        } catch (...) {
            // A broken invariant inside the run: reported as the engine's own failure, never thrown on.
            result = std::unexpected(caught_failure("the export"));
        }
    };
    if (pool) {
        pool->run(body);
    } else {
        body();
    }
    pool = std::unexpected(std::string());  // releases the pool's threads

    if (ExportTimingCounters* timing = export_timing()) {
        export_timing_report(*timing,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    if (result) {
        const std::error_code ec = part.move_to(final_path, place);
        if (!ec) {
            // Damage is told only once the video is in place, so a failed or cancelled export
            // doesn't report it.
            faults.tell_damage();
            return {};
        }
        const std::string line = fmt::format("couldn't move the finished video into place: {}\n", ec.message());
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        part.remove();
        return fail(AVERROR(ec.value() != 0 ? ec.value() : 5));
    }
    part.remove();
    return result;
}

MediaResult<void> export_test_video(const std::filesystem::path& out, std::optional<std::string> encoder,
                                    uint32_t width, uint32_t height, double duration, uint8_t codec) {
    ExportJob job;
    job.output = out;
    job.duration = duration;
    job.encoder = std::move(encoder);
    job.width = width;
    job.height = height;
    job.fps_num = 30;
    // Zero is replaced by 1 in run_export_job, so this is 30 fps.
    job.fps_den = 0;
    job.codec = codec;
    const std::atomic<bool> never{false};
    return export_video_parallel(std::move(job), never, nullptr);
}

}  // namespace media
