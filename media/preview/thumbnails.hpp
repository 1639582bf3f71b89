#pragma once
// The "thumbnails" and "filmstrips" threads: still pictures of media assets and strips of small
// frames along a video, made off the UI thread and answered on one shared reply channel.
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "media/preview/render_image.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

namespace media {

// Background picture work (preview copies, thumbnails, filmstrips, waveforms) steps aside while
// playback runs or the person scrubs the playhead or drags a clip: the stage renews its claim each
// frame it plays and the timeline each pointer step, and a claim not renewed runs out by itself, so
// a stopped or vanished stage never holds the workers.
void claim_playback(std::chrono::milliseconds for_how_long = std::chrono::milliseconds(250));
// Until when the claim holds, in nanoseconds of the steady clock (0 when none was made).
extern std::atomic<std::int64_t> playback_claim_end_ns;
// Returns at once when no claim holds; otherwise sleeps until it runs out (renewed, until the new
// end), it is cut short, or `stop` is asked.
void yield_to_playback(const std::stop_token& stop);
// How many threads wait in yield_to_playback now; the tests read it.
extern std::atomic<int> picture_work_waiting;

class VideoReader;
// Makes the reader's decoding background picture work: it yields to playback before each packet it
// reads, not only between the pictures asked of it, since one picture far past its key frame can
// take longer than a whole scrub.
void yield_to_playback_while_reading(VideoReader& reader, std::stop_token stop);

struct ThumbnailRequest {
    std::string key;
    std::filesystem::path source;
    double time = 0;
};

struct FilmstripRequest {
    std::string key;
    std::filesystem::path source;
    double duration = 0;
};

// A picture for the UI: a thumbnail under its request's key, a filmstrip frame under
// "strip:<key>:<index>".
struct PreviewImage {
    std::string key;
    SharedRenderImage image;
};

// Times of a filmstrip's frames: step = max(duration / 48, 1 s), count = max(ceil(duration / step), 1),
// frame i at min(i × step, max(duration − 0.05, 0)) (i × step when the duration is not a number).
[[nodiscard]] std::vector<double> filmstrip_times(double duration);

// Requests waiting for a worker. A newer request under the same key replaces the waiting one, so a
// burst of requests for one asset (the person scrubbing or scrolling) costs one answer, the newest.
template <class Request>
class NewestPerKey {
public:
    // The next request to serve: waits for one when none is waiting; none once the channel is closed
    // and nothing waits, or when `stop` is requested.
    std::optional<Request> next(const base::Receiver<Request>& requests, const std::stop_token& stop) {
        if (waiting_.empty()) {
            // Asleep until a request, the close or the stop: an idle editor's workers never wake.
            auto got = requests.recv(stop);
            if (!got) return std::nullopt;
            add(std::move(*got));
        }
        while (auto more = requests.try_recv()) add(std::move(*more));
        if (stop.stop_requested()) return std::nullopt;
        Request front = std::move(waiting_.front());
        waiting_.pop_front();
        return front;
    }

private:
    void add(Request r) {
        std::erase_if(waiting_, [&](const Request& w) { return w.key == r.key; });
        waiting_.push_back(std::move(r));
    }
    std::deque<Request> waiting_;
};

// Thread bodies. Each ends when its request channel is closed, a reply cannot be delivered, or
// `stop` is requested.
void thumbnail_worker(base::Receiver<ThumbnailRequest> requests, base::Sender<PreviewImage> replies,
                      std::stop_token stop = {});
void filmstrip_worker(base::Receiver<FilmstripRequest> requests, base::Sender<PreviewImage> replies,
                      std::stop_token stop = {});

// The two threads with their channels. Dropping it closes the channels and waits for both threads
// (each ends after the request in hand).
class ThumbnailThreads {
public:
    ThumbnailThreads(const ThumbnailThreads&) = delete;
    ThumbnailThreads& operator=(const ThumbnailThreads&) = delete;
    ~ThumbnailThreads();

    bool request_thumbnail(ThumbnailRequest r) const { return thumbnails_.send(std::move(r)); }
    bool request_filmstrip(FilmstripRequest r) const { return filmstrips_.send(std::move(r)); }
    [[nodiscard]] const base::Receiver<PreviewImage>& replies() const { return replies_; }

private:
    friend std::expected<std::unique_ptr<ThumbnailThreads>, std::string> start_thumbnail_threads();
    ThumbnailThreads() = default;
    base::Sender<ThumbnailRequest> thumbnails_;
    base::Sender<FilmstripRequest> filmstrips_;
    base::Receiver<PreviewImage> replies_;
    base::Thread thumbnail_thread_;
    base::Thread filmstrip_thread_;
};

// Starts "thumbnails" (normal priority) and "filmstrips" (below normal). The error begins
// "start thumbnail thread" or "start filmstrip thread".
[[nodiscard]] std::expected<std::unique_ptr<ThumbnailThreads>, std::string> start_thumbnail_threads();

}  // namespace media
