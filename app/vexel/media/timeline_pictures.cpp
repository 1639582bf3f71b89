/*
 * Brings clip pictures, filmstrips and sound peaks from background threads into the maps kept with
 * the view. A request starts the threads it needs, and a detached foreground task receives their
 * replies and stores them by key. While a hold is set, the timeline's requests ask for nothing;
 * releasing it asks for everything put off, including an owed media reading. A thread that can't
 * start is told on the status line and leaves its pointer empty, which is what lets a later call
 * try again.
 */
#include "app/vexel/media/timeline_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ranges>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/media/media_reading.hpp"
#include "app/vexel/media/window_helpers.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/media_files.hpp"
#include "media/preview/thumbnails.hpp"
#include "media/preview/waveforms.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace timeline_pictures_detail {

// One reply channel serves both the timeline and Home, so the key's prefix decides which map gets
// the picture. A reply without an image is dropped and leaves what the map already holds.
void take_picture(Vexel& v, const media::PreviewImage& reply) {
    if (!reply.image) return;
    const auto bytes = reply.image->pixels();
    gui::Image image = gui::Image::from_bgra({reply.image->width(), reply.image->height(), bytes});
    if (reply.key.starts_with(home_picture_prefix)) {
        // A card's picture that comes after its project left Home is not kept.
        const std::string_view id = std::string_view(reply.key).substr(home_picture_prefix.size());
        const auto& listed = home_of(v).home_projects;
        if (std::ranges::any_of(listed, [&](const core::ProjectSummary& e) { return e.id == id; }))
            home_of(v).thumbnail_cache.insert_or_assign(reply.key, std::move(image));
        return;
    }
    timeline_of(v).thumbnails.insert_or_assign(reply.key, std::move(image));
}

// Runs until the receive yields nothing or the view is gone, as nothing else holds this detached
// task. A reply without peaks stores nothing, but its key stays in `waveforms_asked`, so that
// asset and file are not asked again.
gui::Task<void> waveform_loop(gui::WeakEntity<Vexel> view, gui::App& app,
                              base::Receiver<media::WaveformReply> replies) {
    for (;;) {
        std::optional<media::WaveformReply> reply = co_await gui::receive(replies);
        if (!reply) co_return;
        const bool alive = with_vexel(app, view, [&](Vexel& v) {
            if (reply->peaks) timeline_of(v).waveforms.insert_or_assign(reply->key, reply->peaks);
        });
        if (!alive) co_return;
    }
}

// The "thumbnails" and "filmstrips" threads, started with the first picture asked of them; the view's
// picture senders are pointed at them then. None when the system refuses them: the pictures are not
// made, the person reads why, and the next ask tries again.
media::ThumbnailThreads* picture_threads(Vexel& v) {
    TimelineState& tl = timeline_of(v);
    if (!tl.picture_threads) {
        auto started = media::start_thumbnail_threads();
        if (!started) {
            set_status(v, fmt::format(fmt::runtime(pictures_start_failed_text), started.error()));
            return nullptr;
        }
        tl.picture_threads = std::move(*started);
        // The threads are stored before this because the task takes its replies from them. It is
        // spawned once per start, as later calls find `picture_threads` set and skip the whole
        // block.
        services_of(v)
            .app->foreground()
            .spawn(take_pictures(services_of(v).self, *services_of(v).app, tl.picture_threads->replies()))
            .detach();
        // The senders hold the threads, which live as long as the view.
        std::shared_ptr<media::ThumbnailThreads> threads = tl.picture_threads;
        stage_of(v).asset_previews.thumbnail = [threads](media::ThumbnailRequest r) {
            return threads->request_thumbnail(std::move(r));
        };
        stage_of(v).asset_previews.filmstrip = [threads](media::FilmstripRequest r) {
            return threads->request_filmstrip(std::move(r));
        };
    }
    // The caller gets a plain pointer and owns nothing; the shared pointer in the timeline state
    // keeps the threads alive.
    return tl.picture_threads.get();
}

}  // namespace timeline_pictures_detail

gui::Task<void> take_pictures(gui::WeakEntity<Vexel> view, gui::App& app, base::Receiver<media::PreviewImage> replies) {
    for (;;) {
        std::optional<media::PreviewImage> reply = co_await gui::receive(replies);
        if (!reply) co_return;
        const bool alive = with_vexel(app, view, [&](Vexel& v) {
            // This reply counts as the first of the turn, so the loop below starts at 1 and takes
            // at most seven more: 20 replies already queued go in as 8, 8 and 4.
            timeline_pictures_detail::take_picture(v, *reply);
            // A filmstrip arrives as a burst: what queued meanwhile goes into the same redraw.
            for (int n = 1; n < pictures_per_turn; ++n) {
                auto more = replies.try_recv();
                if (!more) break;
                timeline_pictures_detail::take_picture(v, *more);
            }
        });
        // The rest of a long burst waits: the next receive goes on at a later turn, after a redraw.
        if (!alive) co_return;
    }
}

void request_waveform(Vexel& v, const core::Asset& asset) {
    if (services_of(v).app == nullptr || !asset.has_audio || asset.src.empty()) return;
    TimelineState& tl = timeline_of(v);
    // The path is part of the key, so an asset pointed at another file counts as new and its peaks
    // are asked again.
    std::string key = asset.id + "|" + asset.src;
    if (tl.waveforms_asked.contains(key)) return;
    // Marked before the file is checked, so a file that can't be used is looked up on disk once
    // for this path, not at every request.
    tl.waveforms_asked.insert(std::move(key));
    if (!core::source_file_usable(asset.src)) return;
    start_waveforms(v);
    // Not asked again while the thread can't start: a later ask of this asset tries once more.
    if (!tl.waveform_thread) {
        // The key is built again because the first one was moved into the set.
        tl.waveforms_asked.erase(asset.id + "|" + asset.src);
        return;
    }
    (void)tl.waveform_thread->request({asset.id, asset.src});
}

void start_waveforms(Vexel& v) {
    TimelineState& tl = timeline_of(v);
    if (tl.waveform_thread || services_of(v).app == nullptr) return;
    auto started = media::start_waveform_thread();
    if (!started) {
        set_status(v, fmt::format(fmt::runtime(waveforms_start_failed_text), started.error()));
        return;
    }
    tl.waveform_thread = std::move(*started);
    services_of(v)
        .app->foreground()
        .spawn(timeline_pictures_detail::waveform_loop(services_of(v).self, *services_of(v).app,
                                                       tl.waveform_thread->replies()))
        .detach();
}

void start_picture_threads(Vexel& v) {
    if (services_of(v).app != nullptr) (void)timeline_pictures_detail::picture_threads(v);
}

// False also when the threads could not be started, in which case the status line has already been
// set.
bool request_picture(Vexel& v, media::ThumbnailRequest request) {
    if (services_of(v).app == nullptr) return false;
    media::ThumbnailThreads* threads = timeline_pictures_detail::picture_threads(v);
    return threads != nullptr && threads->request_thumbnail(std::move(request));
}

void request_timeline_pictures(Vexel& v) {
    if (services_of(v).app == nullptr) return;
    // A hold that has run out is ended here, by whichever request comes next, as no timer does it.
    // With the limit of 1000 ms, a request after 400 ms returns with nothing asked and one after
    // 1200 ms releases, which calls back into this function to do the asking.
    if (const auto& held = timeline_of(v).pictures_held_since) {
        if (std::chrono::steady_clock::now() - *held < timeline_pictures_most_held) return;
        release_timeline_pictures(v);
        return;
    }
    for (const auto& [id, asset] : project_of(v).assets) request_asset_previews(v, asset);
}

// Holding again while already held restarts the time from now.
void hold_timeline_pictures(Vexel& v) { timeline_of(v).pictures_held_since = std::chrono::steady_clock::now(); }

void release_timeline_pictures(Vexel& v) {
    if (!timeline_of(v).pictures_held_since) return;
    // Cleared before anything is asked: with the hold still set, the request below would return
    // early or, once the limit has passed, call this function again without end. The media reading
    // also refuses to start while it is set.
    timeline_of(v).pictures_held_since.reset();
    request_timeline_pictures(v);
    release_media_reading(v);
    if (imports_of(v).pictures_released) imports_of(v).pictures_released(v);
}

void request_home_pictures(Vexel& v) {
    if (services_of(v).app == nullptr) return;
    for (const core::ProjectSummary& entry : home_of(v).home_projects) {
        if (!entry.thumbnail) continue;
        std::string key = std::string(home_picture_prefix) + entry.id;
        // A project whose first picture changed since its card was made is asked again.
        const auto asked = home_of(v).thumbnail_sources.find(key);
        const bool same_source = asked != home_of(v).thumbnail_sources.end() && asked->second == *entry.thumbnail;
        // Skipped only when the source is unchanged and its picture has arrived; an unchanged
        // source alone is not enough.
        if (same_source && home_of(v).thumbnail_cache.contains(key)) continue;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(entry.thumbnail->first, ec)) continue;
        // Reached only once the new source is known to be a regular file, so a card whose new
        // source is gone keeps its old picture.
        if (!same_source) home_of(v).thumbnail_cache.erase(key);
        // Recording the source before the threads are known to run does no harm: if they fail to
        // start, the cache still lacks the key and the next call asks again.
        home_of(v).thumbnail_sources.insert_or_assign(key, *entry.thumbnail);
        media::ThumbnailThreads* threads = timeline_pictures_detail::picture_threads(v);
        // Leaves the loop altogether, since the remaining cards need the same threads and each
        // would repeat the failed start.
        if (threads == nullptr) return;
        (void)threads->request_thumbnail({std::move(key), entry.thumbnail->first, entry.thumbnail->second});
    }
}

}  // namespace app
