#include "app/vexel/look/reframe.hpp"

#include <algorithm>
#include <optional>

#include "app/shell/app_log.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "base/thread.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/graphics/clip_geometry.hpp"
#include "core/motion/follow_path.hpp"
#include "core/motion/retime.hpp"

namespace app {

namespace reframe_detail {

gui::Task<void> reframe_job_receive(base::Receiver<double> rx, std::shared_ptr<ReframeOutbox> outbox,
                                    gui::WeakEntity<Vexel> view, gui::App& app) {
    for (;;) {
        std::optional<double> progress = co_await gui::receive(rx);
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

// How many frame widths the clip's picture spans at its scale now; none without a known rectangle.
std::optional<double> frame_widths(const core::Project& p, const core::MediaClip& m) {
    const std::optional<core::FrameRect> r = core::clip_frame_rect(p, m, 0.0);
    if (!r || !(r->frame_w > 0.0)) return std::nullopt;
    return r->width / r->frame_w;
}

}  // namespace reframe_detail

void start_reframe(Vexel& v, std::span<const std::string> clip_ids, bool for_short) {
    if (v.clip_tools.reframe_job) return;
    std::vector<ReframeItem> items;
    for (const std::string& id : clip_ids) {
        auto it = v.project.clips.find(id);
        const core::MediaClip* m = it == v.project.clips.end() ? nullptr : it->second.get_if<core::MediaClip>();
        if (m == nullptr) continue;
        auto asset = v.project.assets.find(m->asset_id);
        if (asset == v.project.assets.end()) continue;
        items.push_back({id, asset->second.src, m->source_in, m->source_in + m->duration * m->speed});
    }
    // Without a job Make my Short goes on by itself (it looks for the job after asking).
    if (items.empty() || v.services.app == nullptr) return;

    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto outbox = std::make_shared<ReframeOutbox>();
    auto [tx, rx] = base::Channel<double>::unbounded();
    auto thread = base::spawn_named("reframe", [items = std::move(items), cancel, tools = v.clip_tools.face_tools,
                                                tx = std::move(tx), outbox]() mutable {
        reframe_thread(std::move(items), std::move(cancel), std::move(tools), std::move(tx), std::move(outbox));
    });
    if (!thread) panic("start reframe thread");
    thread->detach();  // it ends by itself once its items are scanned, or soon after a cancel
    ReframeJob job;
    job.cancel = cancel;
    job.for_short = for_short;
    job.receiver = v.services.app->foreground().spawn(
        reframe_detail::reframe_job_receive(std::move(rx), std::move(outbox), v.services.self, *v.services.app));
    v.clip_tools.reframe_job = std::move(job);
}

void reframe_thread(std::vector<ReframeItem> items, std::shared_ptr<std::atomic<bool>> cancel,
                    media::FaceSearchTools tools, base::Sender<double> progress,
                    std::shared_ptr<ReframeOutbox> outbox) {
    const double total = static_cast<double>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (cancel->load() || progress.is_closed()) break;
        const media::FaceJobProgress context{progress, static_cast<double>(i), total};
        auto moments = media::follow_face_path_job(items[i].path, items[i].start, items[i].end, reframe_step, context,
                                                   *cancel, tools);
        {
            std::lock_guard lock(outbox->mutex);
            outbox->results.push_back({items[i].clip_id, moments ? std::move(*moments) : std::vector<media::FacePoint>{}});
        }
    }
    // Leaving drops the sender: the channel closes and the UI side takes the results.
}

void on_reframe_progress(Vexel& v, double progress) {
    if (v.clip_tools.reframe_job) v.clip_tools.reframe_job->progress = progress;
}

void cancel_reframe(Vexel& v) {
    if (v.clip_tools.reframe_job && v.clip_tools.reframe_job->cancel) v.clip_tools.reframe_job->cancel->store(true);
}

void on_reframe_done(Vexel& v, std::vector<ReframeResult> results) {
    if (!v.clip_tools.reframe_job) return;
    ReframeJob& job = *v.clip_tools.reframe_job;
    // This runs inside the receiving task: it is let finish by itself rather than dropped.
    release_job_slot(job.receiver);
    const bool cancelled = job.cancel && job.cancel->load();
    const bool for_short = job.for_short;
    v.clip_tools.reframe_job.reset();
    if (cancelled) {
        if (for_short) short_reframe_ended(v, true);
        return;
    }
    const auto [followed, no_room] = apply_reframe_results(v, results);
    if (for_short) {
        short_reframe_ended(v, false);
        return;
    }
    if (followed > 0) {
        set_status_str(v, reframe_followed_text);
    } else if (no_room > 0) {
        set_status_str(v, reframe_no_room_text);
    } else {
        set_status_str(v, reframe_no_face_text);
        if (v.selection.selected_clip)
            v.clip_tools.reframe_no_face = std::pair(*v.selection.selected_clip, v.project_revision);
    }
}

std::pair<std::size_t, std::size_t> apply_reframe_results(Vexel& v, std::span<const ReframeResult> results) {
    std::size_t followed = 0, no_room = 0;
    edit_with_undo(v, [&](core::Project& p) {
        for (const ReframeResult& r : results) {
            if (r.moments.empty()) continue;
            auto it = p.clips.find(r.clip_id);
            const core::MediaClip* m = it == p.clips.end() ? nullptr : it->second.get_if<core::MediaClip>();
            if (m == nullptr) continue;
            core::MediaClip copy = *m;
            copy.transform.scale = std::max(copy.transform.scale, core::fill_frame_scale(p, copy));
            copy.extra.insert("fillsFrame", core::JsonValue(true));
            const std::optional<double> widths = reframe_detail::frame_widths(p, copy);
            if (!widths || *widths <= 1.02) {
                ++no_room;
                continue;
            }
            core::JsonArray pairs;
            std::vector<core::PathSample> samples;
            for (const media::FacePoint& f : r.moments) {
                const double t = core::clip_time_of_source(copy, f.time);
                if (!(t >= -1e-6 && t <= copy.duration + 1e-6) || !std::isfinite(f.x)) continue;
                pairs.push_back(core::JsonValue(core::JsonArray{core::JsonValue(t), core::JsonValue(f.x)}));
                samples.push_back({t, f.x});
            }
            copy.extra.insert("faceMoments", core::JsonValue(std::move(pairs)));
            const std::vector<core::KeyPoint> keys = core::smooth_follow_path(samples, *widths);
            if (!copy.keyframes && !keys.empty()) copy.keyframes = core::KeyframesMap{};
            core::clip_replace_keyframes(copy, "x", keys);
            it->second = core::Clip(std::move(copy));
            ++followed;
        }
    });
    return {followed, no_room};
}

}  // namespace app
