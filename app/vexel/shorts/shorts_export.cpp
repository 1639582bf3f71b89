// Exporting a Short per ticked moment into a chosen folder, one after another on one thread.
#include "app/vexel/shorts/shorts_export.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/moments_listen.hpp"
#include "app/vexel/voice/voice_clean.hpp"
#include "base/thread.hpp"
#include "core/export/settings.hpp"
#include "core/export/flatten.hpp"
#include "gui/task.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/progress.hpp"
#include "media/export/run.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace fs = std::filesystem;

namespace shorts_export_detail {

constexpr std::string_view shorts_export_kind = "Shorts export";
constexpr std::string_view cleaning_first_text =
    "Cleaning the voice first. The Shorts export starts as soon as it is done.";

gui::Task<void> export_task(base::Receiver<MomentsJobMessage> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                            fs::path folder) {
    for (;;) {
        std::optional<MomentsJobMessage> message = co_await gui::receive(rx);
        if (!message) co_return;
        (void)with_vexel(app, view, [&](Vexel& v) { apply_shorts_export_message(v, *message, folder); });
        if (ends_moments_job(*message)) co_return;
    }
}

// The first source of `project` whose voice clean-up failed during this export's wait, with the
// failure's words; a copy cleaned since counts as cleaned.
std::optional<std::pair<fs::path, std::string>> failed_clean_source(const Vexel& v, const core::Project& project) {
    if (moments_of(v).clean_failures.empty()) return std::nullopt;
    const core::FlatProject flat = core::flatten_compounds(project);
    for (const auto& [id, clip] : flat->clips) {
        const auto* media = clip.get_if<core::MediaClip>();
        if (media == nullptr || !media::voice_clean_amount(*media)) continue;
        const auto asset = flat->assets.find(media->asset_id);
        if (asset == flat->assets.end() || asset->second.src.empty()) continue;
        const fs::path src(asset->second.src);
        const auto failed = moments_of(v).clean_failures.find(src);
        if (failed != moments_of(v).clean_failures.end() && !window_cleaned_copy(v, src)) return *failed;
    }
    return std::nullopt;
}

// Starts the voice clean-ups the Shorts still need and has the export wait for them; false when
// nothing is left to wait for (sources whose clean-up failed in this wait are not waited on again).
bool wait_for_voice_clean(Vexel& v, const fs::path& folder) {
    MomentsState& m = moments_of(v);
    std::vector<fs::path> sources = voice_clean_assets(v);
    std::erase_if(sources, [&](const fs::path& s) { return m.clean_failures.contains(s); });
    if (sources.empty()) return false;
    VoiceCleanWaits& w = voice_waits_of(v);
    if (std::ranges::any_of(w.waiting_jobs, [](const WaitingJob& j) { return j.kind == shorts_export_kind; })) {
        set_status_str(v, export_texts::still_cleaning);
        return true;
    }
    std::vector<fs::path> awaited;
    for (const fs::path& s : sources) {
        // A file already on its way (queued when playing started, say) is waited for, not sent again.
        if (w.awaited.contains(s)) {
            awaited.push_back(s);
            continue;
        }
        if (!w.queue || !w.queue(s)) {
            m.clean_failures.emplace(s, "the voice clean-up isn't running");
            continue;
        }
        w.awaited.insert(s);
        if (w.pending == 0) w.total = w.done = 0;
        ++w.pending;
        ++w.total;
        awaited.push_back(s);
    }
    if (awaited.empty()) return false;
    w.waiting_jobs.push_back(WaitingJob{std::move(awaited), project_of(v).id,
                                        [folder](Vexel& view) { resume_moments_export(view, folder); },
                                        std::string(shorts_export_kind)});
    set_status_str(v, cleaning_first_text);
    return true;
}

}  // namespace shorts_export_detail

bool ends_moments_job(const MomentsJobMessage& message) {
    return std::holds_alternative<MomentsDoneMsg>(message) || std::holds_alternative<MomentsFailedMsg>(message);
}

bool apply_moments_progress(Vexel& v, const MomentsJobMessage& message) {
    const auto* p = std::get_if<MomentsProgressMsg>(&message);
    if (!p) return false;
    if (moments_of(v).job) {
        moments_of(v).job->phase = p->phase;
        moments_of(v).job->done = p->done;
        moments_of(v).job->total = p->total;
        moments_of(v).job->fraction = p->fraction;
    }
    return true;
}

void choose_shorts_folder(Vexel& v) {
    platform::OpenPathsOptions options;
    options.files = false;
    options.directories = true;
    options.prompt = "Export the Shorts here";
    ask_paths_then(
        v, std::move(options),
        [](Vexel& view, std::vector<fs::path> paths) {
            if (!paths.empty()) export_chosen_moments(view, paths.back());
        },
        [](const Vexel& x) { return moments_of(x).window_open; });
}

void export_chosen_moments(Vexel& v, const fs::path& folder) {
    if (moments_out_of_date(v)) {
        moments_of(v).message = std::string(moments_out_of_date_text);
        return;
    }
    if (moments_of(v).job) return;
    moments_of(v).clean_failures.clear();  // a new export tries every clean-up again
    if (moments_need_close_listen(v)) listen_for_moments(v, folder);
    else export_moments(v, folder);
}

namespace {

// The saved Shorts exported into the folder, each as its own job.
void export_saved_moments(Vexel& v, const fs::path& folder, const std::vector<core::Project>& saved) {
    MomentsState& m = moments_of(v);
    if (saved.empty() || m.job || services_of(v).app == nullptr) return;
    constexpr core::Quality quality{1080, 0, core::QualityLevel::Standard, core::ExportFormat::Mp4};
    std::vector<media::ExportJob> jobs;
    std::vector<std::string> left_out;
    for (std::size_t n = 0; n < saved.size(); ++n) {
        const std::string name = core::short_file_name(saved[n].name, n);
        // A Short whose voice could not be cleaned is not exported with the voice as recorded; the
        // others go on, and their numbers stay those of the list.
        if (const auto failed = shorts_export_detail::failed_clean_source(v, saved[n])) {
            left_out.push_back(fmt::format("Couldn't clean the voice of {} ({}), so \"{}\" wasn't exported.",
                                           failed->first.filename().string(), failed->second, name));
            continue;
        }
        // A name already in the folder (an earlier export) or still being written by another export
        // gets " (2)": nothing is overwritten.
        const fs::path output = core::export_output_path(folder / name, quality, media::part_file_held);
        std::vector<media::MixSource> sounds = media::build_mix_sources(saved[n], storage_of(v).voice_clean_folder);
        jobs.push_back(media::build_export_job(saved[n], output, quality, std::move(sounds), std::nullopt));
    }
    if (!left_out.empty()) {
        std::string text;
        for (const std::string& line : left_out) text += line + " ";
        text += "Turn Clean up voice off for it, or try again.";
        m.message = std::move(text);
    }
    if (jobs.empty()) return;
    const std::uint64_t total = jobs.size();
    m.cancel = std::make_shared<std::atomic<bool>>(false);
    auto [tx, rx] = base::Channel<MomentsJobMessage>::unbounded();
    auto thread = start_job_thread(
        v, "moments-export",
        [jobs = std::move(jobs), tx = std::move(tx), cancel = m.cancel, total](std::stop_token stop) mutable {
            StopLink stopped(stop, [cancel] { cancel->store(true); });
            export_shorts_thread(std::move(jobs), std::move(tx), std::move(cancel), total);
        });
    if (!thread) {
        m.message = fmt::format("Couldn't start the job: {}.", thread.error());
        return;
    }
    gui::Task<void> task = services_of(v).app->foreground().spawn(
        shorts_export_detail::export_task(std::move(rx), services_of(v).self, *services_of(v).app, folder));
    m.job = MomentsJob{MomentsPhase::Exporting, 0, total, 0.0, std::move(task)};
}

}  // namespace

void export_moments(Vexel& v, const fs::path& folder) {
    MomentsState& m = moments_of(v);
    if (m.job || services_of(v).app == nullptr) return;
    if (shorts_export_detail::wait_for_voice_clean(v, folder)) return;
    m.message.reset();
    // The Shorts are built (beside the window on a long video) and saved first, then exported.
    save_moment_projects_then(
        v, [folder](Vexel& x, std::vector<core::Project> saved) { export_saved_moments(x, folder, saved); });
}

void resume_moments_export(Vexel& v, const fs::path& folder) {
    if (moments_out_of_date(v)) {
        moments_of(v).message = std::string(moments_out_of_date_text);
        return;
    }
    export_moments(v, folder);
}

void export_shorts_thread(std::vector<media::ExportJob> jobs, base::Sender<MomentsJobMessage> tx,
                          std::shared_ptr<std::atomic<bool>> cancel, std::uint64_t total) {
    media::lower_thread_priority();
    ShortsKeptBeside kept_beside;
    try {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const fs::path target = jobs[i].output;
            std::optional<fs::path> placed;
            jobs[i].place = [&placed](const fs::path& finished, const fs::path& to) {
                return place_finished_export(finished, to, placed);
            };
            // Steps of at least 1% of a Short, and always its end.
            media::ExportProgress progress(
                [&tx, i, total](double share) {
                    (void)tx.send(MomentsProgressMsg{MomentsPhase::Exporting, i, total, std::min(share, 1.0)});
                },
                -1.0);
            const auto result = media::export_video_parallel(std::move(jobs[i]), *cancel, &progress);
            if (placed) kept_beside.emplace_back(std::move(*placed), target);
            if (!result) {
                if (cancel->load()) {
                    (void)tx.send(MomentsFailedMsg{{}, std::move(kept_beside)});
                    return;
                }
                // Told by its code, as the export panel tells it; FFmpeg's words go to app.log.
                write_app_log("a Shorts export failed: " + result.error().message());
                (void)tx.send(MomentsFailedMsg{export_failure_sentence(result.error().code), std::move(kept_beside)});
                return;
            }
        }
        (void)tx.send(MomentsDoneMsg{std::move(kept_beside)});
    } catch (...) {
        log_caught_failure("a Shorts export hit a problem");
        (void)tx.send(MomentsFailedMsg{"Something went wrong while exporting.", std::move(kept_beside)});
    }
}

void apply_shorts_export_message(Vexel& v, const MomentsJobMessage& message, const fs::path& folder) {
    MomentsState& m = moments_of(v);
    if (apply_moments_progress(v, message)) return;
    if (!ends_moments_job(message)) return;
    // Clearing the job drops this task's handle, so move it out first and let it end on its own.
    std::optional<MomentsJob> ended = std::exchange(m.job, std::nullopt);
    if (ended) ended->receiver.detach();
    const auto* done = std::get_if<MomentsDoneMsg>(&message);
    const auto* failed = std::get_if<MomentsFailedMsg>(&message);
    if (done) m.export_folder = folder;
    std::string text;
    if (failed && !failed->text.empty()) text = "The export stopped: " + failed->text;
    for (const auto& [output, taken] : done ? done->kept_beside : failed->kept_beside) {
        write_app_log("a Short's name was written by another export meanwhile: " + taken.string());
        if (!text.empty()) text += ' ';
        text +=
            fmt::format(fmt::runtime(export_texts::taken_text), taken.filename().string(), output.filename().string());
    }
    if (text.empty()) return;
    // The Shorts left out before the start stay said.
    m.message = done && m.message ? *m.message + " " + text : std::move(text);
}

}  // namespace app
