/*
 * Lines a recording up with a reference clip by listening to both files on a worker thread, then
 * shifting the recording on the timeline. sync_audio gives the worker copies of what it needs, so
 * the worker does not read the view; its one outcome goes through a channel to a UI task, which
 * passes it to on_sync_outcome and, when the match is strong enough, on to apply_sync_result. The
 * sync_job slot is filled from the task's start until the outcome is handled, and a second run is
 * refused meanwhile.
 */
#include "app/vexel/sync_audio.hpp"

#include <cmath>
#include <filesystem>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/vexel/quick_tools.hpp"
#include "app/vexel/status.hpp"
#include "app/vexel/undo.hpp"
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "core/ops/drag.hpp"
#include "gui/task.hpp"
#include "media/export/progress.hpp"
#include "media/sync.hpp"

namespace app {

namespace sync_audio_detail {

gui::Task<void> wait_for_sync(base::Receiver<SyncOutcome> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                              ClipSoundSource reference, ClipSoundSource recording) {
    auto receiving = gui::receive(rx);
    std::optional<SyncOutcome> got = co_await receiving;
    (void)with_vexel(app, view, [&](Vexel& v) {
        // A worker that ended without a word still frees the slot, so another line-up can start.
        if (!got) {
            v.clip_commands.sync_job.reset();
            return;
        }
        on_sync_outcome(v, reference, recording, *got);
    });
}

}  // namespace sync_audio_detail

// A copy of the clip's place and file as they are now. None when the clip is gone, is not a media
// clip or has lost its asset, so a caller can use it both to start a run and to see whether the
// clip survived it.
std::optional<ClipSoundSource> clip_sound_source(const Vexel& v, const std::string& clip_id) {
    const auto c = v.project.clips.find(clip_id);
    if (c == v.project.clips.end()) return std::nullopt;
    const core::MediaClip* m = c->second.get_if<core::MediaClip>();
    if (m == nullptr) return std::nullopt;
    const auto a = v.project.assets.find(m->asset_id);
    if (a == v.project.assets.end()) return std::nullopt;
    return ClipSoundSource{m->id, a->second.src, m->track_id, m->source_in, m->start};
}

bool sync_listening(const Vexel& v) { return v.clip_commands.sync_job.has_value(); }

void sync_audio(Vexel& v) {
    if (sync_listening(v)) return set_status(v, "Sync audio: already listening.");
    const auto pair = sync_audio_pair(v);
    if (const std::string* why = std::get_if<std::string>(&pair)) return set_status(v, fmt::format("Sync audio: {}.", *why));
    const auto& [reference_id, recording_id] = std::get<std::pair<std::string, std::string>>(pair);
    std::optional<ClipSoundSource> reference = clip_sound_source(v, reference_id);
    std::optional<ClipSoundSource> recording = clip_sound_source(v, recording_id);
    if (!reference || !recording) return;
    std::error_code ec;
    // With the error code passed in, a path that can't be checked counts as not found instead of
    // throwing.
    if (!std::filesystem::exists(reference->path, ec) || !std::filesystem::exists(recording->path, ec))
        return set_status(v, "Sync audio: one of the files can't be found.");
    if (!v.services.app) return;
    // Room for one outcome is enough, since the worker sends exactly once.
    auto [tx, rx] = base::Channel<SyncOutcome>::bounded(1);
    auto thread = base::spawn_named(
        "sync-audio", [ref = *reference, rec = *recording, tx = std::move(tx)]() mutable {
            media::lower_thread_priority();
            SyncOutcome outcome;
            auto measured = media::measure_sync_offset(ref.path, ref.source_in, rec.path, rec.source_in,
                                                       sync_listen_seconds);
            // Three results are told apart: an error fills failure, a match fills offset and
            // strength, and a measurement without a match leaves both failure and offset empty,
            // which on_sync_outcome reports as no common sound.
            if (!measured) outcome.failure = measured.error().message();
            else if (*measured) {
                outcome.offset = (*measured)->offset_seconds;
                outcome.strength = (*measured)->confidence;
            }
            (void)tx.send(std::move(outcome));
        },
        "start sync thread");
    if (!thread) panic("start sync thread");
    v.clip_commands.sync_thread = std::move(*thread);
    set_status(v, "Listening to both sounds to line them up…");
    v.clip_commands.sync_job = v.services.app->foreground().spawn(sync_audio_detail::wait_for_sync(
        std::move(rx), v.services.self, *v.services.app, std::move(*reference), std::move(*recording)));
}

void on_sync_outcome(Vexel& v, const ClipSoundSource& reference, const ClipSoundSource& recording,
                     const SyncOutcome& outcome) {
    // Freed before anything else, so that whichever way this returns, another run can start.
    v.clip_commands.sync_job.reset();
    if (outcome.failure) return set_status(v, "Couldn't read the sound: " + *outcome.failure);
    // A NaN strength fails the comparison too.
    if (outcome.offset && std::isfinite(*outcome.offset) && outcome.strength >= sync_min_strength)
        return apply_sync_result(v, reference, recording, *outcome.offset);
    set_status(v, "Couldn't find the same sound in both clips. They need to have recorded the same thing at the same "
                  "time.");
}

void apply_sync_result(Vexel& v, const ClipSoundSource& reference, const ClipSoundSource& recording, double offset) {
    const std::optional<ClipSoundSource> ref_now = clip_sound_source(v, reference.id);
    const std::optional<ClipSoundSource> rec_now = clip_sound_source(v, recording.id);
    // The offset was measured from these in-points, so a trimmed clip makes it stale. The in-point
    // is a plain copy and is compared exactly; the start is allowed a tiny rounding difference.
    const auto moved = [](const ClipSoundSource& then, const ClipSoundSource& now) {
        return std::abs(now.start - then.start) > 1e-6 || now.source_in != then.source_in;
    };
    if (!ref_now || !rec_now || moved(reference, *ref_now) || moved(recording, *rec_now))
        return set_status(v, "Sync audio: the clips changed while listening. Try again.");
    // The offset counts from the reference's start: with the reference at 4.0 s, an offset of -1.5
    // puts the recording at 2.5 s, and one now at 3.0 s moves by -0.5, reported as 0.50 s earlier.
    const double new_start = ref_now->start + offset;
    if (new_start < 0.0)
        return set_status(v, fmt::format("Sync audio: the recording would have to start {:.1f} s before the timeline "
                                         "begins. Move both clips later first.",
                                         -new_start));
    const double delta = new_start - rec_now->start;
    // Under a millisecond nothing is edited, so no undo step is made.
    if (std::abs(delta) < 0.001) return set_status(v, "Already in sync.");
    std::vector<std::string> group{recording.id};
    // Clips sharing the recording's link move by the same amount and keep their distance from it.
    const std::optional<std::string>& link = v.project.clips.at(recording.id).link_id();
    if (link)
        for (const auto& [id, c] : v.project.clips)
            if (id != recording.id && c.link_id() == link) group.push_back(id);
    // The whole group is checked before the edit, so a locked linked clip stops the move rather
    // than being left behind.
    for (const std::string& id : group)
        if (core::clip_is_locked(v.project, id))
            return set_status(v, "Sync audio: the recording is on a locked track. Unlock it first.");
    std::vector<core::ShiftPlacement> placements;
    for (const std::string& id : group) {
        const core::Clip& c = v.project.clips.at(id);
        placements.push_back({id, c.track_id(), c.start() + delta});
    }
    edit_with_undo(v, [&](core::Project& p) { core::shift_clips(p, placements); });
    set_status(v, fmt::format("Lined up: the recording moved {:.2f} s {}. Undo puts it back.", std::abs(delta),
                              delta > 0.0 ? "later" : "earlier"));
}

}  // namespace app
