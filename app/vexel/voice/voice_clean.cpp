/*
 * Runs the round trip of voice clean-up between the project's clips and the service. Files that
 * need a cleaned copy are queued and counted in the state behind voice_waits_of; a foreground task
 * takes each reply off the channel and hands it to on_voice_clean_reply, which moves the counters,
 * the progress map and the waiting exports along. The busy line is worded from the same counters,
 * so a job must be counted when it is sent and counted out once when it is reported. Without the
 * queue hook that start_voice_cleaning sets, queueing does nothing.
 */
#include "app/vexel/voice/voice_clean.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/shell/storage_settings.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/shell/app_log.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "media/export/job_builder.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace fs = std::filesystem;

namespace voice_clean_reply_detail {

// Applies replies one at a time until the channel closes or with_vexel finds no view. The view is
// held weakly, so this waiting loop does not keep it alive.
gui::Task<void> voice_clean_replies(base::Receiver<VoiceCleanReply> rx, gui::WeakEntity<Vexel> view, gui::App& app) {
    for (;;) {
        auto receiving = gui::receive(rx);
        std::optional<VoiceCleanReply> reply = co_await receiving;
        if (!reply) co_return;  // the service is gone with its view
        if (!with_vexel(app, view, [&](Vexel& v) { on_voice_clean_reply(v, *reply); })) co_return;
    }
}

// One job reported back: it leaves the batch.
void job_reported(Vexel& v, const fs::path& source) {
    // A source counts out just once: a second report finds nothing in awaited and leaves the
    // numbers alone. With three jobs sent, the first report takes pending from 3 to 2 and done
    // from 0 to 1, while total stays 3.
    VoiceCleanWaits& w = voice_waits_of(v);
    if (w.awaited.erase(source) > 0 && w.pending > 0) {
        --w.pending;
        ++w.done;
    }
}

}  // namespace voice_clean_reply_detail

std::optional<fs::path> clip_clean_source(const core::Project& p, const core::Clip& clip) {
    const auto* m = clip.get_if<core::MediaClip>();
    if (m == nullptr || !media::voice_clean_amount(*m)) return std::nullopt;
    const auto asset = p.assets.find(m->asset_id);
    if (asset == p.assets.end() || !asset->second.has_audio || m->audio_muted) return std::nullopt;
    const core::Track* track = p.track_by_id(m->track_id);
    if (track == nullptr || track->muted) return std::nullopt;
    if (asset->second.src.empty()) return std::nullopt;
    fs::path src(asset->second.src);
    // The error_code forms turn an unreachable folder or a vanished file into none instead of an
    // exception.
    std::error_code ec;
    (void)fs::status(src, ec);
    if (ec || !fs::exists(src, ec)) return std::nullopt;
    return src;
}

std::vector<fs::path> voice_clean_sources(const Vexel& v) {
    std::vector<fs::path> out = voice_clean_assets(v);
    // cancel_voice_clean uses this list too, so clips of a file that failed keep their clean-up
    // setting when the rest is cancelled.
    std::erase_if(out, [&](const fs::path& s) { return voice_of(v).clean_failed.contains(s); });
    return out;
}

void start_voice_cleaning(Vexel& v, VoiceCleanIoFactory make_io) {
    auto service = std::make_shared<VoiceCleanService>(
        start_voice_clean_service(storage_of(v).voice_clean_folder, std::move(make_io)));
    // Set even when the thread does not run: queue_voice_cleanups then finds the empty queue hook
    // below and returns.
    edit_of(v).queue_voice_cleanups = [](Vexel& x) { queue_voice_cleanups(x); };
    if (!service->running()) {
        set_status_str(v, "The voice clean-up could not start, so voices play as they were recorded.");
        voice_waits_of(v).queue = {};
        return;
    }
    // Holds the service weakly, so this hook does not prolong its life; once the service is gone
    // the hook answers false and nothing is counted as sent.
    voice_waits_of(v).queue = [weak = std::weak_ptr<VoiceCleanService>(service)](const fs::path& source) {
        const auto held = weak.lock();
        return held && held->queue(source);
    };
    if (services_of(v).app != nullptr)
        services_of(v)
            .app->foreground()
            .spawn(voice_clean_reply_detail::voice_clean_replies(service->replies(), services_of(v).self,
                                                                 *services_of(v).app))
            .detach();
    voice_of(v).clean_service = std::move(service);
}

void queue_voice_cleanups(Vexel& v) {
    VoiceCleanWaits& w = voice_waits_of(v);
    if (!w.queue) return;
    for (const fs::path& source : voice_clean_sources(v)) {
        // A file already on its way keeps its one place in the batch. A refused one is not
        // counted, as no reply would count it out.
        if (w.awaited.contains(source)) continue;
        if (!w.queue(source)) continue;
        w.awaited.insert(source);
        // Nothing pending means the last batch is over, so the numbers start afresh and one new
        // file makes total 1. A file sent while another is pending joins that batch instead.
        if (w.pending == 0) w.total = w.done = 0;
        ++w.pending;
        ++w.total;
    }
}

void on_voice_clean_reply(Vexel& v, const VoiceCleanReply& reply) {
    using Kind = dfnet::VoiceCleanOutcome::Kind;
    const fs::path& source = reply.source;
    // Progress is not an end: the job stays awaited and pending, and the outcome is not looked at.
    if (reply.progress) {
        voice_waits_of(v).progress.insert_or_assign(source, *reply.progress);
        return;
    }
    // Dropped on every outcome, or a finished file's high fraction would stay the maximum that
    // voice_clean_busy_text shows.
    voice_waits_of(v).progress.erase(source);
    switch (reply.outcome.kind) {
    case Kind::Success:
        voice_of(v).clean_failed.erase(source);
        // The cleaned copy is heard at once, where the mix plays: forward at normal speed, with
        // no voice-over recording holding the sound.
        if (playback_of(v).playing && playback_of(v).playback_rate == 1.0 && !playback_of(v).silent_playback)
            undo_detail::restart_sound(v);
        // Counts it done and starts the exports that waited for it.
        on_voice_cleaned(v, {source});
        break;
    case Kind::Cancelled: voice_clean_reply_detail::job_reported(v, source); break;
    case Kind::Failed: {
        voice_clean_reply_detail::job_reported(v, source);
        voice_of(v).clean_failed.insert(source);
        const std::string name = source.filename().string();
        // A failure that came as a code alone is worded by the code; FFmpeg's or the system's words
        // for it go to app.log.
        const std::string why = reply.outcome.code ? failure_reason(*reply.outcome.code) : reply.outcome.message;
        if (reply.outcome.code)
            write_app_log(fmt::format("the voice of {} was not cleaned: {}", name, reply.outcome.message));
        // Every export that waits for this file is dropped unstarted: none goes out with the voice
        // as it was recorded.
        std::string label;
        // The predicate also notes the kind of the first dropped job; a label still empty
        // afterwards selects the sentence for a failure that held no export back.
        std::erase_if(voice_waits_of(v).waiting_jobs, [&](const WaitingJob& job) {
            const bool affected = std::ranges::find(job.sources, source) != job.sources.end();
            if (affected && label.empty()) label = job.kind;
            return affected;
        });
        if (!label.empty())
            set_status(v, fmt::format("Couldn't clean the voice of {} ({}), so the {} didn't start. Turn Clean up "
                                      "voice off for it, or try again.",
                                      name, why, label));
        else
            // The clips keep their setting: choosing it again or an export tries the file once more.
            set_status(v, fmt::format("Couldn't clean the voice of {} ({}). It plays as it was recorded.", name, why));
        break;
    }
    }
}

std::optional<std::string> voice_clean_busy_text(const Vexel& v) {
    const VoiceCleanWaits& w = voice_waits_of(v);
    if (w.pending == 0) return std::nullopt;
    double fraction = 0.0;
    // The furthest file sets the number: fractions 0.2 and 0.42 show 42%.
    for (const auto& [source, f] : w.progress)
        if (std::isfinite(f)) fraction = std::max(fraction, f);
    const long percent = std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0);
    if (w.total < 2) return fmt::format("Cleaning the voice\u2026 {}%", percent);
    // Names the file being worked on, counted from 1: with 1 of 3 done it says 2 of 3. The min
    // keeps the number from passing total.
    return fmt::format("Cleaning the voice {} of {}\u2026 {}%", std::min(w.done, w.total - 1) + 1, w.total, percent);
}

void cancel_voice_clean(Vexel& v) {
    if (voice_of(v).clean_service) voice_of(v).clean_service->cancel_all();
    // Emptied here, before later replies are applied, and kept to choose the closing sentence.
    std::vector<WaitingJob> dropped = std::exchange(voice_waits_of(v).waiting_jobs, {});
    // Clips whose files were still to be cleaned lose their clean-up, as the sentence says; clips of
    // files already cleaned keep it.
    const std::vector<fs::path> sources = voice_clean_sources(v);
    // Collected first and changed in one edit, so a single undo brings the settings back; without
    // such clips no edit is made.
    std::vector<std::string> ids;
    for (const auto& [id, clip] : project_of(v).clips) {
        const std::optional<fs::path> source = clip_clean_source(project_of(v), clip);
        if (source && std::ranges::find(sources, *source) != sources.end()) ids.push_back(id);
    }
    if (!ids.empty())
        edit_with_undo(v, [&](core::Project& p) {
            for (const std::string& id : ids)
                if (auto it = p.clips.find(id); it != p.clips.end()) (void)it->second.extra().remove("denoise");
        });
    // The counters are left to the Cancelled replies, which report every dropped job once; without
    // a service nothing would report them.
    voice_waits_of(v).progress.clear();
    if (!voice_of(v).clean_service) {
        voice_waits_of(v).awaited.clear();
        voice_waits_of(v).pending = 0;
    }
    set_status_str(v, dropped.empty() ? export_texts::cancelled_clean : export_texts::cancelled_export);
}

std::optional<std::filesystem::path> window_cleaned_copy(const Vexel& v, const std::filesystem::path& source) {
    if (voice_of(v).clean_service && voice_of(v).clean_service->shared())
        return cleaned_audio_path(*voice_of(v).clean_service->shared(), source);
    return media::cleaned_audio_path(storage_of(v).voice_clean_folder, source);
}

BusySource voice_clean_busy_source() {
    return busy_job_source(voice_clean_busy_kind, voice_clean_busy_text, cancel_voice_clean, true);
}

}  // namespace app
