#include "media/preview/thumbnails.hpp"

#include "media/export/progress.hpp"
#include "media/video_reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace media {

std::atomic<int64_t> playback_claim_end_ns{0};
std::atomic<int> picture_work_waiting{0};

namespace {
int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Workers held back sleep on this until the end of the claim they saw; a claim cut short wakes
// them. The stage renews its claim sixty times a second, and a renewal only moves the end on.
std::mutex& claim_lock() {
    static std::mutex m;
    return m;
}
std::condition_variable_any& claim_moved() {
    static std::condition_variable_any cv;
    return cv;
}
}  // namespace

void claim_playback(std::chrono::milliseconds for_how_long) {
    const int64_t end = steady_ns() + std::chrono::duration_cast<std::chrono::nanoseconds>(for_how_long).count();
    if (playback_claim_end_ns.exchange(end) <= end) return;
    // Taken before the wake-up, so a worker between its look at the end and its sleep hears it.
    std::lock_guard lock(claim_lock());
    claim_moved().notify_all();
}

void yield_to_playback(const std::stop_token& stop) {
    if (stop.stop_requested() || steady_ns() >= playback_claim_end_ns.load()) return;
    ++picture_work_waiting;
    {
        std::unique_lock lock(claim_lock());
        for (;;) {
            const int64_t end = playback_claim_end_ns.load();
            if (stop.stop_requested() || steady_ns() >= end) break;
            const std::chrono::steady_clock::time_point until{std::chrono::nanoseconds(end)};
            // Woken early by a cut claim or by `stop`; at the end it saw, it looks whether the claim
            // was renewed meanwhile.
            (void)claim_moved().wait_until(lock, stop, until, [&] { return playback_claim_end_ns.load() < end; });
        }
    }
    --picture_work_waiting;
}

void yield_to_playback_while_reading(VideoReader& reader, std::stop_token stop) {
    reader.set_pause_point([stop = std::move(stop)] { yield_to_playback(stop); });
}

std::vector<double> filmstrip_times(double duration) {
    // fmax/fmin pass over a NaN, so an unknown or infinite duration gives one frame at 0.
    const double step = std::fmax(duration / 48.0, 1.0);
    double count_f = std::fmax(std::ceil(duration / step), 1.0);
    if (!std::isfinite(count_f)) count_f = 1.0;
    count_f = std::fmin(count_f, 48.0);  // rounding in duration / step must not add a 49th frame
    const auto count = size_t(count_f);
    const double last = std::fmax(duration - 0.05, 0.0);
    std::vector<double> times;
    times.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = i == 0 ? 0.0 : double(i) * step;  // 0 × an infinite step is no time
        times.push_back(std::isnan(duration) ? t : std::fmin(t, last));
    }
    return times;
}

void thumbnail_worker(base::Receiver<ThumbnailRequest> requests, base::Sender<PreviewImage> replies,
                      std::stop_token stop) {
    lower_thread_priority();  // the stage's decoder and the window come first, as for the filmstrips
    NewestPerKey<ThumbnailRequest> queue;
    while (auto request = queue.next(requests, stop)) {
        yield_to_playback(stop);
        auto reader = VideoReader::open(request->source, 256, 160);
        if (!reader) continue;
        yield_to_playback_while_reading(*reader, stop);
        auto frame = reader->frame_at(request->time);
        if (!frame) continue;
        if (!replies.send(PreviewImage{request->key, frame_to_render_image(std::move(*frame))})) return;
    }
}

void filmstrip_worker(base::Receiver<FilmstripRequest> requests, base::Sender<PreviewImage> replies,
                      std::stop_token stop) {
    lower_thread_priority();
    NewestPerKey<FilmstripRequest> queue;
    while (auto request = queue.next(requests, stop)) {
        auto reader = VideoReader::open(request->source, 160, 100);
        if (!reader) continue;
        yield_to_playback_while_reading(*reader, stop);
        const std::vector<double> times = filmstrip_times(request->duration);
        for (size_t i = 0; i < times.size() && !stop.stop_requested(); ++i) {
            yield_to_playback(stop);
            auto frame = reader->frame_at(times[i]);
            if (!frame) break;
            PreviewImage reply{fmt::format("strip:{}:{}", request->key, i), frame_to_render_image(std::move(*frame))};
            if (!replies.send(std::move(reply))) return;
        }
    }
}

std::expected<std::unique_ptr<ThumbnailThreads>, std::string> start_thumbnail_threads() {
    std::unique_ptr<ThumbnailThreads> threads(new ThumbnailThreads());
    auto [thumb_tx, thumb_rx] = base::Channel<ThumbnailRequest>::unbounded();
    auto [strip_tx, strip_rx] = base::Channel<FilmstripRequest>::unbounded();
    auto [reply_tx, reply_rx] = base::Channel<PreviewImage>::unbounded();
    threads->thumbnails_ = std::move(thumb_tx);
    threads->filmstrips_ = std::move(strip_tx);
    threads->replies_ = std::move(reply_rx);
    auto thumbs = base::spawn_named(
        "thumbnails",
        [rx = std::move(thumb_rx), tx = reply_tx](std::stop_token st) mutable {
            thumbnail_worker(std::move(rx), std::move(tx), std::move(st));
        },
        "start thumbnail thread");
    if (!thumbs) return std::unexpected(thumbs.error());
    threads->thumbnail_thread_ = std::move(*thumbs);
    auto strips = base::spawn_named(
        "filmstrips",
        [rx = std::move(strip_rx), tx = std::move(reply_tx)](std::stop_token st) mutable {
            filmstrip_worker(std::move(rx), std::move(tx), std::move(st));
        },
        "start filmstrip thread");
    if (!strips) return std::unexpected(strips.error());
    threads->filmstrip_thread_ = std::move(*strips);
    return threads;
}

ThumbnailThreads::~ThumbnailThreads() {
    thumbnail_thread_.request_stop();
    filmstrip_thread_.request_stop();
    thumbnails_.reset();
    filmstrips_.reset();
    replies_.reset();
    if (thumbnail_thread_.joinable()) thumbnail_thread_.join();
    if (filmstrip_thread_.joinable()) filmstrip_thread_.join();
}

}  // namespace media
