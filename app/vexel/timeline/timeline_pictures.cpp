/*
 * Asks for each asset's pictures and sound peaks once, and files the replies in the timeline's
 * maps as they arrive. The request functions mark an asset as asked, start the worker threads on
 * first need and post the request; coroutines spawned on the app's foreground executor then wait
 * for replies and write them into the view. The asked sets, the thread handles and the maps all
 * live in the timeline state. An asked key joins asset id and source path, so an asset that is
 * given another file is asked for again.
 */
#include "app/vexel/timeline/timeline_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

#include "app/shell/app_log.hpp"
#include "gui/task.hpp"
#include "media/preview/thumbnails.hpp"
#include "media/preview/waveforms.hpp"

namespace app {

namespace timeline_pictures_detail {

// A reply without an image changes nothing, so a picture already stored under that key stays; a
// reply with one replaces it.
void take_picture(Vexel& v, const media::PreviewImage& reply) {
    if (!reply.image) return;
    const auto bytes = reply.image->pixels();
    v.timeline.thumbnails.insert_or_assign(
        reply.key, gui::Image::from_bgra({reply.image->width(), reply.image->height(), bytes}));
}

gui::Task<void> picture_loop(gui::WeakEntity<Vexel> view, gui::App& app, base::Receiver<media::PreviewImage> replies) {
    for (;;) {
        std::optional<media::PreviewImage> reply = co_await gui::receive(replies);
        if (!reply) co_return;
        // The view is held weakly, so this loop does not keep it alive. The coroutine ends when
        // the view is gone or when the channel has no more replies to give.
        const bool alive = with_vexel(app, view, [&](Vexel& v) {
            take_picture(v, *reply);
            // A filmstrip arrives as a burst: what queued meanwhile goes into the same redraw.
            while (auto more = replies.try_recv()) take_picture(v, *more);
        });
        if (!alive) co_return;
    }
}

gui::Task<void> waveform_loop(gui::WeakEntity<Vexel> view, gui::App& app, base::Receiver<media::WaveformReply> replies) {
    for (;;) {
        std::optional<media::WaveformReply> reply = co_await gui::receive(replies);
        if (!reply) co_return;
        const bool alive = with_vexel(app, view, [&](Vexel& v) {
            // A reply without peaks is dropped, and since its key stays in the asked set the file
            // is not tried again.
            if (reply->peaks) v.timeline.waveforms.insert_or_assign(reply->key, reply->peaks);
        });
        if (!alive) co_return;
    }
}

// Peaks of every asset with sound, once per asset and file; the thread starts with the first.
void request_waveforms(Vexel& v) {
    TimelineState& tl = v.timeline;
    for (const auto& [id, asset] : v.project.assets) {
        if (!asset.has_audio || asset.src.empty()) continue;
        std::string key = id + "|" + asset.src;
        if (tl.waveforms_asked.contains(key)) continue;
        // Marked before the file is checked, so a source that is missing now costs one look at the
        // disk and not one per call.
        tl.waveforms_asked.insert(std::move(key));
        std::error_code ec;
        if (!std::filesystem::is_regular_file(asset.src, ec)) continue;
        if (!tl.waveform_thread) {
            auto started = media::start_waveform_thread();
            if (!started) panic(started.error());
            tl.waveform_thread = std::move(*started);
            // Detached because no handle is kept: the loop ends by itself, on a closed channel or
            // a dead view.
            v.services.app->foreground()
                .spawn(waveform_loop(v.services.self, *v.services.app, tl.waveform_thread->replies()))
                .detach();
        }
        (void)tl.waveform_thread->request({id, asset.src});
    }
}

}  // namespace timeline_pictures_detail

double poster_time(double duration) {
    // A NaN, infinite, zero or negative duration falls back to the start of the video. Otherwise
    // 10 s gives 1.0 and 1.5 s gives 0.75.
    if (!std::isfinite(duration) || duration <= 0.0) return 0.0;
    return std::min(1.0, duration / 2.0);
}

void start_picture_threads(Vexel& v) {
    TimelineState& tl = v.timeline;
    // The early return keeps one set of threads and one reply loop, so callers can call this
    // before every request.
    if (tl.picture_threads || v.services.app == nullptr) return;
    auto started = media::start_thumbnail_threads();
    if (!started) panic(started.error());
    tl.picture_threads = std::move(*started);
    v.services.app->foreground()
        .spawn(timeline_pictures_detail::picture_loop(v.services.self, *v.services.app, tl.picture_threads->replies()))
        .detach();
}

bool request_picture(Vexel& v, media::ThumbnailRequest request) {
    if (v.services.app == nullptr) return false;
    start_picture_threads(v);
    return v.timeline.picture_threads->request_thumbnail(std::move(request));
}

void request_timeline_pictures(Vexel& v) {
    if (v.services.app == nullptr) return;
    timeline_pictures_detail::request_waveforms(v);
    TimelineState& tl = v.timeline;
    for (const auto& [id, asset] : v.project.assets) {
        if (asset.kind == core::AssetKind::Audio || asset.src.empty()) continue;
        std::string key = id + "|" + asset.src;
        if (tl.pictures_asked.contains(key)) continue;
        tl.pictures_asked.insert(std::move(key));
        std::error_code ec;
        if (!std::filesystem::is_regular_file(asset.src, ec)) continue;
        start_picture_threads(v);
        const bool video = asset.kind == core::AssetKind::Video;
        (void)tl.picture_threads->request_thumbnail({id, asset.src, video ? poster_time(asset.duration) : 0.0});
        // The filmstrip needs the duration as well as the source; a photo gets its poster alone,
        // taken at time 0.
        if (video) (void)tl.picture_threads->request_filmstrip({id, asset.src, asset.duration});
    }
}

}  // namespace app
