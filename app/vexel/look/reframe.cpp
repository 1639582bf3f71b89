/*
 * Searches chosen media clips for faces on a background thread and makes the picture follow what
 * it finds. start_reframe builds the work list, then starts the thread and a foreground task that
 * listens to it. The thread sends progress over a channel and leaves its tracks in an outbox
 * guarded by a mutex. When its sender goes away the channel closes, and the task moves the tracks
 * out and passes them to on_reframe_done. The job slot in the clip tools state ties these
 * together: it holds the cancel flag, progress and end callback, and while it is full no second
 * job starts.
 */
#include "app/vexel/look/reframe.hpp"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/face_follow.hpp"
#include "media/export/progress.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace reframe_detail {

// The receiver and the outbox come in by value, so the suspended coroutine still has them after
// start_reframe has returned.
gui::Task<void> reframe_job_receive(base::Receiver<double> rx, std::shared_ptr<ReframeOutbox> outbox,
                                    gui::WeakEntity<Vexel> view, gui::App& app) {
    for (;;) {
        std::optional<double> progress = co_await gui::receive(rx);
        // No value means the sender is gone, which happens when reframe_thread returns; by then it
        // has stored its last result, so the outbox can be emptied.
        if (!progress) break;
        if (!with_vexel(app, view, [&](Vexel& v) { on_reframe_progress(v, *progress); })) co_return;
    }
    std::vector<ReframeResult> results;
    {
        std::lock_guard lock(outbox->mutex);
        results = std::move(outbox->results);
    }
    (void)with_vexel(app, view, [&](Vexel& v) { on_reframe_done(v, std::move(results)); });
}

}  // namespace reframe_detail

void start_reframe(Vexel& v, std::span<const std::string> clip_ids, std::function<void(Vexel&, bool)> ended) {
    // A request made while a job runs is dropped and its `ended` is not called. The same holds
    // when no clip qualifies or the thread can't start.
    if (clip_tools_of(v).reframe_job) return;
    std::vector<ReframeItem> items;
    for (const std::string& id : clip_ids) {
        auto it = project_of(v).clips.find(id);
        const core::MediaClip* m = it == project_of(v).clips.end() ? nullptr : it->second.get_if<core::MediaClip>();
        if (m == nullptr) continue;
        auto asset = project_of(v).assets.find(m->asset_id);
        if (asset == project_of(v).assets.end()) continue;
        // The clip's length is in timeline seconds, so speed turns it into source seconds:
        // source_in 10, duration 4 at speed 2 searches 10 to 18.
        items.push_back({id, asset->second.src, m->source_in, m->source_in + m->duration * m->speed});
    }
    // Without a job Make my Short goes on by itself (it looks for the job after asking).
    if (items.empty() || services_of(v).app == nullptr) return;

    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto outbox = std::make_shared<ReframeOutbox>();
    auto [tx, rx] = base::Channel<double>::unbounded();
    auto thread = start_job_thread(v, "reframe",
                                   [items = std::move(items), cancel, tools = clip_tools_of(v).face_tools,
                                    tx = std::move(tx), outbox](std::stop_token stop) mutable {
                                       // A stop request on the thread sets the same flag as
                                       // cancel_reframe, so the search watches one flag. The link
                                       // copies `cancel` before the next statement moves it away.
                                       StopLink stopped(stop, [cancel] { cancel->store(true); });
                                       reframe_thread(std::move(items), std::move(cancel), std::move(tools),
                                                      std::move(tx), std::move(outbox));
                                   });
    if (!thread) {
        set_status(v, fmt::format(fmt::runtime(reframe_start_failed_text), thread.error()));
        return;
    }
    ReframeJob job;
    job.cancel = cancel;
    job.ended = std::move(ended);
    job.receiver = services_of(v).app->foreground().spawn(reframe_detail::reframe_job_receive(
        std::move(rx), std::move(outbox), services_of(v).self, *services_of(v).app));
    clip_tools_of(v).reframe_job = std::move(job);
}

void reframe_thread(std::vector<ReframeItem> items, std::shared_ptr<std::atomic<bool>> cancel,
                    media::FaceSearchTools tools, base::Sender<double> progress,
                    std::shared_ptr<ReframeOutbox> outbox) {
    // Long picture work: the window and playback come first.
    media::lower_thread_priority();
    const double total = static_cast<double>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Nobody takes the results any more: the rest is not worth scanning.
        if (progress.is_closed()) return;
        std::vector<media::FacePoint> moments;
        // After a cancel every clip left still gets its (empty) tracks, without its file being opened.
        if (!cancel->load()) {
            const media::FaceJobProgress context{progress, static_cast<double>(i), total};
            auto found = media::follow_face_path_job(items[i].path, items[i].start, items[i].end, reframe_step, context,
                                                     *cancel, tools);
            // A failed search counts as no face: the clip is still reported, with no points, and
            // the loop goes on to the next one.
            if (found) moments = std::move(*found);
        }
        // Each clip's tracks are handed over as soon as it is done.
        std::lock_guard lock(outbox->mutex);
        outbox->results.push_back({items[i].clip_id, std::move(moments)});
    }
    // Leaving drops the sender: the channel closes and the UI side takes the results.
}

void on_reframe_progress(Vexel& v, double progress) {
    if (clip_tools_of(v).reframe_job) clip_tools_of(v).reframe_job->progress = progress;
}

// This only raises the flag. The slot stays taken until the thread winds down and on_reframe_done
// clears it, so a new job can't start straight after a cancel.
void cancel_reframe(Vexel& v) {
    if (clip_tools_of(v).reframe_job && clip_tools_of(v).reframe_job->cancel)
        clip_tools_of(v).reframe_job->cancel->store(true);
}

void on_reframe_done(Vexel& v, std::vector<ReframeResult> results) {
    if (!clip_tools_of(v).reframe_job) return;
    ReframeJob& job = *clip_tools_of(v).reframe_job;
    // This runs inside the receiving task: it is let finish by itself rather than dropped.
    release_job_slot(job.receiver);
    const bool cancelled = job.cancel && job.cancel->load();
    // The callback is moved out before the reset destroys the job. With the slot already empty
    // when it is called, it can start another job.
    const std::function<void(Vexel&, bool)> ended = std::move(job.ended);
    clip_tools_of(v).reframe_job.reset();
    if (cancelled) {
        if (ended) ended(v, true);
        return;
    }
    std::vector<ClipFaceTrack> tracks;
    tracks.reserve(results.size());
    for (ReframeResult& r : results) {
        ClipFaceTrack& t = tracks.emplace_back(ClipFaceTrack{std::move(r.clip_id), {}});
        t.samples.reserve(r.moments.size());
        for (const media::FacePoint& f : r.moments) t.samples.push_back({f.time, f.x, f.y, f.size});
    }
    const auto [followed, no_room] = apply_face_follow(v, tracks);
    if (ended) {
        ended(v, false);
        return;
    }
    // One clip that follows is enough for the success text, even if others had no room; the
    // no-face text shows only when both counts are zero.
    if (followed > 0) {
        set_status_str(v, reframe_followed_text);
    } else if (no_room > 0) {
        set_status_str(v, reframe_no_room_text);
    } else {
        set_status_str(v, reframe_no_face_text);
        if (selection_of(v).selected_clip)
            clip_tools_of(v).reframe_no_face = std::pair(*selection_of(v).selected_clip, project_revision_of(v));
    }
}

}  // namespace app
