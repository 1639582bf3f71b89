// Exporting a Short per ticked moment into a chosen folder, one after another on one thread.
#include "app/vexel/shorts/shorts_export.hpp"

#include <utility>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "base/thread.hpp"
#include "core/export/settings.hpp"
#include "gui/task.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/progress.hpp"
#include "media/export/run.hpp"

namespace app {

namespace fs = std::filesystem;

namespace shorts_export_detail {

gui::Task<void> export_task(base::Receiver<MomentsJobMessage> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                            fs::path folder) {
    for (;;) {
        std::optional<MomentsJobMessage> message = co_await gui::receive(rx);
        if (!message) co_return;
        (void)with_vexel(app, view, [&](Vexel& v) { apply_shorts_export_message(v, *message, folder); });
        if (ends_moments_job(*message)) co_return;
    }
}

}  // namespace shorts_export_detail

bool ends_moments_job(const MomentsJobMessage& message) {
    return std::holds_alternative<MomentsDoneMsg>(message) || std::holds_alternative<MomentsFailedMsg>(message);
}

void choose_shorts_folder(Vexel& v) {
    platform::OpenPathsOptions options;
    options.files = false;
    options.directories = true;
    options.prompt = "Export the Shorts here";
    ask_paths_then(v, std::move(options), [](Vexel& view, std::vector<fs::path> paths) {
        if (!paths.empty()) export_chosen_moments(view, paths.back());
    });
}

void export_chosen_moments(Vexel& v, const fs::path& folder) {
    if (moments_out_of_date(v)) {
        v.moments.message = std::string(moments_out_of_date_text);
        return;
    }
    if (v.moments.job) return;
    export_moments(v, folder);
}

void export_moments(Vexel& v, const fs::path& folder) {
    MomentsState& m = v.moments;
    if (m.job || v.services.app == nullptr) return;
    const std::vector<core::Project> saved = save_moment_projects(v);
    if (saved.empty()) return;
    constexpr core::Quality quality{1080, 0, core::QualityLevel::Standard, core::ExportFormat::Mp4};
    std::vector<media::ExportJob> jobs;
    for (std::size_t n = 0; n < saved.size(); ++n) {
        // A name already in the folder (an earlier export) gets " (2)": nothing is overwritten.
        const fs::path output = core::export_output_path(folder / core::short_file_name(saved[n].name, n), quality);
        std::vector<media::MixSource> sounds = media::build_mix_sources(saved[n], v.storage.voice_clean_folder);
        jobs.push_back(media::build_export_job(saved[n], output, quality, std::move(sounds), std::nullopt));
    }
    const std::uint64_t total = jobs.size();
    m.cancel = std::make_shared<std::atomic<bool>>(false);
    auto [tx, rx] = base::Channel<MomentsJobMessage>::unbounded();
    auto thread = base::spawn_named("moments-export", [jobs = std::move(jobs), tx = std::move(tx), cancel = m.cancel,
                                                       total]() mutable {
        export_shorts_thread(std::move(jobs), std::move(tx), std::move(cancel), total);
    });
    if (!thread) {
        m.message = fmt::format("Couldn't start the job: {}.", thread.error());
        return;
    }
    thread->detach();  // it ends after its last job or at the stop flag
    gui::Task<void> task = v.services.app->foreground().spawn(
        shorts_export_detail::export_task(std::move(rx), v.services.self, *v.services.app, folder));
    m.job = MomentsJob{MomentsPhase::Exporting, 0, total, 0.0, std::move(task)};
}

void export_shorts_thread(std::vector<media::ExportJob> jobs, base::Sender<MomentsJobMessage> tx,
                          std::shared_ptr<std::atomic<bool>> cancel, std::uint64_t total) {
    media::lower_thread_priority();
    try {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            // Steps of at least 1% of a Short, and always its end.
            media::ExportProgress progress(
                [&tx, i, total](double share) {
                    (void)tx.send(MomentsProgressMsg{MomentsPhase::Exporting, i, total, std::min(share, 1.0)});
                },
                -1.0);
            const auto result = media::export_video_parallel(std::move(jobs[i]), *cancel, &progress);
            if (!result) {
                (void)tx.send(MomentsFailedMsg{cancel->load() ? std::string() : result.error().message()});
                return;
            }
        }
        (void)tx.send(MomentsDoneMsg{});
    } catch (...) {
        write_app_log("a Shorts export hit a problem");
        (void)tx.send(MomentsFailedMsg{"Something went wrong while exporting."});
    }
}

void apply_shorts_export_message(Vexel& v, const MomentsJobMessage& message, const fs::path& folder) {
    MomentsState& m = v.moments;
    if (const auto* p = std::get_if<MomentsProgressMsg>(&message)) {
        if (m.job) {
            m.job->phase = p->phase;
            m.job->done = p->done;
            m.job->total = p->total;
            m.job->fraction = p->fraction;
        }
        return;
    }
    if (!ends_moments_job(message)) return;
    // Clearing the job drops this task's handle, so move it out first and let it end on its own.
    std::optional<MomentsJob> ended = std::exchange(m.job, std::nullopt);
    if (ended) ended->receiver.detach();
    if (std::holds_alternative<MomentsDoneMsg>(message)) {
        m.export_folder = folder;
        return;
    }
    const std::string& text = std::get<MomentsFailedMsg>(message).text;
    if (!text.empty()) m.message = "The export stopped: " + text;
}

}  // namespace app
