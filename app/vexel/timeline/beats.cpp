/*
 * Finds the beats of the selected song away from the UI thread and marks them on the timeline, and
 * makes the cuts on those beats. find_beats checks the selection and starts a thread running
 * run_beat_job, whose outcome crosses a one-slot channel to a UI task; that task hands it to
 * apply_beat_result. The task's handle in the timeline state doubles as the "running" flag, so
 * clearing it both frees the button and stops the job. Cutting shares none of this and goes
 * through edit_beside_with.
 */
#include "app/vexel/timeline/beats.hpp"

#include <cmath>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "app/vexel/kit/failure_causes.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "base/thread.hpp"
#include "media/export/progress.hpp"
#include "core/ops/beats.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace beats_detail {

// Asks the beat job to stop when it goes. The waiting task holds it as a parameter, so the stop comes
// whenever the task is dropped, even before it first ran.
class StopWhenDropped {
public:
    explicit StopWhenDropped(std::stop_source source) noexcept : source_(std::move(source)) {}
    StopWhenDropped(StopWhenDropped&&) noexcept = default;  // the moved-from one stops nothing
    StopWhenDropped& operator=(StopWhenDropped&&) = delete;
    ~StopWhenDropped() { (void)source_.request_stop(); }

private:
    // Shares its stop state with the copy the thread holds. Without a state, as with
    // watch_beat_job's default argument, the request in the destructor does nothing.
    std::stop_source source_;
};

// The receiver and the stopper are taken by value so that they live in the coroutine's frame while
// it is suspended; the view is held weakly, so waiting does not keep it alive.
gui::Task<void> wait_for_beats(base::Receiver<BeatOutcome> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                               BeatClipTiming timing, StopWhenDropped) {
    auto receiving = gui::receive(rx);
    std::optional<BeatOutcome> outcome = co_await receiving;
    (void)with_vexel(app, view, [&](Vexel& v) { apply_beat_result(v, outcome, timing); });
}

}  // namespace beats_detail

void run_beat_job(const std::filesystem::path& path, double seconds, base::Sender<BeatOutcome> tx,
                  std::stop_token stop) {
    // Preset to an error so that the catch-all branch, which has no message to read, still sends a
    // sentence.
    BeatOutcome outcome = std::unexpected(std::string("the beat finder hit a problem"));
    try {
        media::lower_thread_priority();
        auto found = media::detect_beats_in_file(path, seconds, stop);
        // Returning here destroys the sender unused. This also covers a stop that came just as the
        // analysis finished.
        if (stop.stop_requested()) return;  // stopped: nobody waits for the answer
        if (found) outcome = std::move(*found);
        else outcome = std::unexpected(failure_reason(found.error().code));
    } catch (const std::exception& e) {
        log_caught_failure("the beat finder hit a problem");
        // This text ends up in the status line, after beats_read_error_prefix.
        outcome = std::unexpected(std::string(e.what()));
    } catch (...) {
        log_caught_failure("the beat finder hit a problem");
    }
    (void)tx.send(std::move(outcome));
}

bool beat_job_running(const Vexel& v) { return timeline_of(v).beat_job.has_value(); }

void find_beats(Vexel& v) {
    const auto& sel = selection_of(v).selected_clip;
    // No selection, a selected id that is no longer in the project and a clip that is not media
    // all end as a null `m`, and so get the same hint.
    const auto it = sel ? project_of(v).clips.find(*sel) : project_of(v).clips.end();
    const core::MediaClip* m = it != project_of(v).clips.end() ? it->second.get_if<core::MediaClip>() : nullptr;
    if (m == nullptr) {
        set_status_str(v, beats_click_song_text);
        return;
    }
    const auto asset = project_of(v).assets.find(m->asset_id);
    if (asset == project_of(v).assets.end() || beat_job_running(v)) return;
    std::error_code ec;
    const std::filesystem::path path = asset->second.src;
    (void)std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(path, ec)) {
        set_status_str(v, asset->second.has_audio ? beats_file_missing_text : beats_no_sound_text);
        return;
    }
    if (!asset->second.has_audio) {
        set_status_str(v, beats_no_sound_text);
        return;
    }
    if (services_of(v).app == nullptr) return;
    // Copied now because the clip can be moved, trimmed or deleted while the job listens. An unset
    // `reversed` counts as false.
    const BeatClipTiming timing{m->start, m->duration, m->source_in, m->speed, m->reversed.value_or(false)};
    auto [tx, rx] = base::Channel<BeatOutcome>::bounded(1);
    const double seconds = asset->second.duration;
    // The job's own stop, set by the busy line's Stop as well as by the view going.
    std::stop_source job_stop;
    // The path and length are captured by value since the thread outlives this call. Copying
    // job_stop still leaves one shared stop state, so the source moved into watch_beat_job below
    // reaches this thread.
    auto thread =
        start_job_thread(v, "beats", [path, seconds, tx = std::move(tx), job_stop](std::stop_token view_stop) mutable {
            // Passes the view's stop on to the job's, so run_beat_job has a single token to watch.
            // The link must live until that call returns.
            const StopLink view_going(view_stop, [job_stop]() mutable { (void)job_stop.request_stop(); });
            run_beat_job(path, seconds, std::move(tx), job_stop.get_token());
        });
    if (!thread) {
        set_status(v, fmt::format(fmt::runtime(beats_start_failed_text), thread.error()));
        return;
    }
    watch_beat_job(v, std::move(rx), timing, std::move(job_stop));
}

void watch_beat_job(Vexel& v, base::Receiver<BeatOutcome> rx, const BeatClipTiming& timing, std::stop_source job_stop) {
    // Made before the check for an app, so that the early return also stops the thread already
    // started.
    beats_detail::StopWhenDropped stops_the_job(std::move(job_stop));
    if (services_of(v).app == nullptr) return;
    gui::App& app = *services_of(v).app;
    timeline_of(v).beat_job = app.foreground().spawn(
        beats_detail::wait_for_beats(std::move(rx), services_of(v).self, app, timing, std::move(stops_the_job)));
}

void apply_beat_result(Vexel& v, const std::optional<BeatOutcome>& outcome, const BeatClipTiming& timing) {
    // Let go of before any of the returns below, since beat_job_running reads this slot and a slot
    // left filled would block the next search.
    release_job_slot(timeline_of(v).beat_job);
    // A job that ended without an answer changes nothing; only its slot is let go, so a new search
    // can start.
    if (!outcome) return;
    if (!*outcome) {
        set_status(v, std::string(beats_read_error_prefix) + outcome->error());
        return;
    }
    const media::BeatAnalysis& found = **outcome;
    if (timing.reversed) {
        set_status_str(v, beats_reversed_text);
        return;
    }
    if (found.beats.empty()) {
        set_status_str(v, beats_no_steady_text);
        return;
    }
    // Beats are found in the file's own time; the clip's start, trim and speed place them on the
    // timeline.
    const std::vector<double> times =
        core::beat_times_on_timeline(found.beats, timing.start, timing.source_in, timing.speed, timing.duration);
    edit_with_undo_beat_markers(v, times);
    // Counts the placed times, not all the beats found. The tempo is scaled by the clip's speed:
    // 120 BPM played at 1.5 reads as 180 BPM.
    set_status(v, fmt::format("Marked {} beat{} ({:.0f} BPM). Clips now snap to them.", times.size(),
                              times.size() == 1 ? "" : "s", found.tempo * timing.speed));
}

// Dropping the task destroys its StopWhenDropped, which signals the thread. The slot is empty at
// once, so a new search may start while the old thread is still winding down.
void stop_beat_job(Vexel& v) { timeline_of(v).beat_job.reset(); }

void cut_to_beats_clicked(Vexel& v, std::size_t every) {
    // The edit sees only the project it is given, and its count is passed on to the second
    // function for the status. `every` is captured by value, so neither function depends on this
    // call's locals.
    edit_beside_with<std::size_t>(
        v, [every](core::Project& p) { return core::cut_to_beats(p, every); },
        [](Vexel& x, std::size_t& changed) { set_status(x, cut_to_beats_status(changed)); });
}

std::string cut_to_beats_status(std::size_t count) {
    if (count == 0) return std::string(nothing_to_change_text);
    if (count == 1) return "1 clip now cuts on the beat.";
    return fmt::format("{} clips now cut on the beat.", count);
}

BusySource beat_busy_source() {
    return busy_job_source(
        beat_busy_kind,
        [](const Vexel& v) { return beat_job_running(v) ? std::optional(std::string(beat_busy_text)) : std::nullopt; },
        stop_beat_job, false);
}

}  // namespace app
