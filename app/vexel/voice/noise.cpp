/*
 * Shows and carries out the noise choice for clips with sound. set_noise_reduction splits its
 * targets: voice clips get a denoise record and are queued for clean-up, while plain clips without
 * a usable profile have one learned on a job thread. That thread sends its answer over a channel
 * to noise_watch, which hands it to on_noise_result for the edit. The noise_listen_job number in
 * the voice state ties these together: non-zero while an answer is awaited, it blocks a second
 * listening, feeds the busy line and lets a late answer be recognised and dropped.
 */
#include "app/vexel/voice/noise.hpp"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "app/shell/app_log.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/voice/loudness.hpp"
#include "app/vexel/voice/voice_clean.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/kit/failure_causes.hpp"
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "media/denoise.hpp"
#include "media/export/job_builder.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace fs = std::filesystem;

namespace noise_detail {

// Copied out of the project before the thread starts, so the thread does not read the project
// itself. The start and end are places in the source file, not on the timeline.
struct NoiseListenJob {
    std::string clip_id;
    fs::path source;
    double source_start = 0.0;
    double source_end = 0.0;
};

struct NoiseListenDone {
    std::vector<NoiseResult> results;
};

// The clip's own `denoise.amount`, whatever the engine.
std::optional<float> current_amount(const core::MediaClip& clip) {
    const core::JsonValue* d = clip.extra.find("denoise");
    if (d == nullptr || !d->is_object()) return std::nullopt;
    const core::JsonValue* a = d->as_object().find("amount");
    if (a == nullptr || !a->is_number()) return std::nullopt;
    return static_cast<float>(a->as_double());
}

// True while clean-up is asked for but still owed: the clip can be heard, its source file exists,
// and that source has neither a cleaned copy nor a noted failure. Without the failure test the
// chip would go on showing "Cleaning" after a clean-up that went wrong.
bool clip_needs_clean_up(const Vexel& v, const core::MediaClip& clip) {
    if (!media::voice_clean_amount(clip)) return false;
    const auto asset = project_of(v).assets.find(clip.asset_id);
    if (asset == project_of(v).assets.end() || !asset->second.has_audio || clip.audio_muted) return false;
    const fs::path src(asset->second.src);
    std::error_code ec;
    if (!fs::exists(src, ec)) return false;
    return !window_cleaned_copy(v, src) && !voice_of(v).clean_failed.contains(src);
}

gui::Task<void> noise_watch(base::Receiver<NoiseListenDone> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                            std::uint64_t job, float amount) {
    auto receiving = gui::receive(rx);
    std::optional<NoiseListenDone> done = co_await receiving;
    (void)with_vexel(app, view, [&](Vexel& v) {
        if (voice_of(v).noise_listen_job != job) return;  // stopped, or another listening since
        // The channel closed without an answer, as when the view's stop made the thread return
        // early; clearing the job lets a new listening begin.
        if (!done) {
            voice_of(v).noise_listen_job = 0;
            return;
        }
        on_noise_result(v, done->results, amount);
    });
}

}  // namespace noise_detail

bool noise_listening(const Vexel& v) { return voice_of(v).noise_listen_job != 0; }

void on_noise_result(Vexel& v, std::span<const NoiseResult> results, float amount) {
    voice_of(v).noise_listen_job = 0;  // first, so a failure never blocks the next listening
    std::string error;
    edit_with_undo_noise_settings(v, results, amount, error);
    if (error.empty()) set_status_str(v, noise_reduced_text);
    else set_status(v, "Couldn't read the sound: " + error);
}

std::array<NoiseChip, 3> noise_chips(const Vexel& v, const core::Clip& whole) {
    static const core::MediaClip none;
    const core::MediaClip* m = whole.get_if<core::MediaClip>();
    const core::MediaClip& clip = m != nullptr ? *m : none;
    const std::optional<float> current = noise_detail::current_amount(clip);
    const bool clean_up_on = media::voice_clean_amount(clip).has_value();
    const bool non_speech = core::clip_is_non_speech(project_of(v), whole);
    // A speech clip that carries an amount without voice clean-up lights none of the three chips:
    // the first needs there to be no amount, and this flag holds back the other two.
    const bool speech_flag = current && !non_speech && !clean_up_on;
    const bool cleaning = noise_listening(v) || noise_detail::clip_needs_clean_up(v, clip);
    std::array<NoiseChip, 3> chips{{
        {"noise-off", "No noise reduction", std::nullopt, false},
        {"noise-light", non_speech ? "Reduce noise" : "Clean up voice", 0.5f, false},
        {"noise-strong", "Strong", 0.85f, false},
    }};
    if (!current) {
        chips[0].chosen = true;
    } else {
        for (std::size_t i = 1; i < chips.size(); ++i) {
            NoiseChip& c = chips[i];
            if (clean_up_on) {
                // With clean-up on, the record holds the strength set_noise_reduction wrote, not
                // the chip's own amount, so the chip's amount is turned into that strength before
                // comparing.
                const float t = *c.amount == 0.5f ? 0.82f : 0.97f;
                c.chosen = std::fabs(*current - t) < 0.001f;
            } else {
                c.chosen = !speech_flag && std::fabs(*current - *c.amount) < 0.001f;
            }
        }
    }
    if (cleaning) chips[1].label = "Cleaning\u2026";
    return chips;
}

void set_noise_reduction(Vexel& v, bool on, float amount, bool plain_only) {
    std::vector<std::string> targets;
    for (const auto& [id, m] : sound_clip_targets(v)) targets.push_back(id);
    if (targets.empty()) return;
    if (!on) {
        edit_with_undo(v, [&](core::Project& p) {
            for (const std::string& id : targets) (void)p.clips.at(id).extra().remove("denoise");
        });
        return;
    }
    std::vector<std::string> plain, voice;
    for (const std::string& id : targets) {
        const bool non_speech = core::clip_is_non_speech(project_of(v), project_of(v).clips.at(id));
        (plain_only || non_speech ? plain : voice).push_back(id);
    }
    if (!voice.empty()) {
        // NaN fails the greater-than test, so it is checked by itself and gives 0.97. The chips'
        // amounts fall either side of the limit: 0.5 becomes 0.82 and 0.85 becomes 0.97.
        // noise_chips looks for these two values, so a change here must be made there too.
        const float clean_amount = std::isnan(amount) || amount > 0.675f ? 0.97f : 0.82f;
        for (const std::string& id : voice) {
            const auto* m = project_of(v).clips.at(id).get_if<core::MediaClip>();
            // Forgets an earlier failure for this source; clip_needs_clean_up would otherwise go
            // on answering that nothing is owed.
            voice_of(v).clean_failed.erase(fs::path(project_of(v).assets.at(m->asset_id).src));
        }
        edit_with_undo(v, [&](core::Project& p) {
            for (const std::string& id : voice) {
                core::JsonObject d;
                d.set("amount", core::JsonValue(clean_amount));
                d.set("engine", core::JsonValue("vexel"));
                p.clips.at(id).extra().set("denoise", core::JsonValue(std::move(d)));
            }
        });
        queue_voice_cleanups(v);
    }
    if (plain.empty()) return;
    std::vector<noise_detail::NoiseListenJob> jobs;
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : plain) {
            core::Clip& clip = p.clips.at(id);
            auto* m = clip.get_if<core::MediaClip>();
            core::JsonValue* d = clip.extra().find("denoise");
            // A clip that already has a profile and no voice clean-up takes the new amount at
            // once, without another listening.
            if (d != nullptr && d->is_object() && d->as_object().contains("bands") && !media::voice_clean_amount(*m)) {
                d->as_object().set("amount", core::JsonValue(amount));
                continue;
            }
            const auto asset = p.assets.find(m->asset_id);
            if (asset == p.assets.end()) continue;
            // Speed changes how much of the source the clip covers: source_in 10, duration 4 and
            // speed 2 give 10 to 18.
            jobs.push_back({id, asset->second.src, m->source_in, m->source_in + m->duration * m->speed});
        }
    });
    if (jobs.empty()) return;
    // Tested after the edit above, so clips that already had a profile keep their new amount even
    // when listening to the others is refused.
    if (noise_listening(v)) {
        set_status_str(v, still_listening_text);
        return;
    }
    if (services_of(v).app == nullptr) return;
    auto [tx, rx] = base::Channel<noise_detail::NoiseListenDone>::unbounded();
    // The job's own stop, set by the busy line's Stop as well as by the view going.
    std::stop_source job_stop;
    auto thread = start_job_thread(
        v, "noise-listen", [jobs = std::move(jobs), tx = std::move(tx), job_stop](std::stop_token view_stop) mutable {
            const StopLink view_going(view_stop, [job_stop]() mutable { (void)job_stop.request_stop(); });
            const std::stop_token stop = job_stop.get_token();
            noise_detail::NoiseListenDone done;
            try {
                for (const noise_detail::NoiseListenJob& job : jobs) {
                    auto bands = media::learn_noise_profile(job.source, job.source_start, job.source_end, stop);
                    if (stop.stop_requested()) return;  // stopped: nobody waits for the answer
                    if (bands) done.results.push_back({job.clip_id, std::move(*bands), {}});
                    else done.results.push_back({job.clip_id, std::nullopt, failure_reason(bands.error().code)});
                }
            } catch (...) {
                // Results gathered before the exception stay in done and are still sent, so the
                // watcher gets an answer and the job is cleared.
                log_caught_failure("a noise measurement hit a problem");
            }
            (void)tx.send(std::move(done));
        });
    if (!thread) {
        set_status(v, fmt::format("The background noise could not be measured ({}).", thread.error()));
        return;
    }
    // The counter is not reset when the job is cleared, so a stopped listening's late answer does
    // not match the number of a newer one.
    const std::uint64_t job = ++voice_of(v).noise_listen_counter;
    voice_of(v).noise_listen_job = job;
    voice_of(v).noise_listen_stop = std::move(job_stop);
    services_of(v)
        .app->foreground()
        .spawn(noise_detail::noise_watch(std::move(rx), services_of(v).self, *services_of(v).app, job, amount))
        .detach();
}

void stop_noise_listen(Vexel& v) {
    // Cleared without waiting for the thread to end, so the busy line goes at once and noise_watch
    // drops whatever still arrives.
    voice_of(v).noise_listen_job = 0;
    (void)voice_of(v).noise_listen_stop.request_stop();
}

BusySource noise_listen_busy_source() {
    return busy_job_source(
        noise_listen_busy_kind,
        [](const Vexel& v) {
            return noise_listening(v) ? std::optional(std::string(noise_listen_busy_text)) : std::nullopt;
        },
        stop_noise_listen, false);
}

}  // namespace app
