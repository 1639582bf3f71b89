/*
 * Runs video export for the open project, from the panel's choices to the finished file and what
 * the person sees afterwards. A press passes the Save window, the source checks and any wait for
 * voice clean-up, and then start_export hands a job of its own data to a worker thread. That
 * thread reports through a channel, and a foreground task turns the messages into changes of the
 * panel's screen, so view state is changed on the window's side alone. The cancel flag is shared
 * by the panel, the worker and the thread, and raising it asks the encoder to stop. The outcome is
 * settled once the channel closes, by on_export_finished, from the flag, any failure and whether
 * progress reached 1.0.
 */
#include "app/vexel/export/export.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <set>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "base/exception_text.hpp"
#include "base/unicode.hpp"
#include "app/shell/data_dir.hpp"
#include "app/shell/file_guard.hpp"
#include "app/shell/project_files.hpp"
#include "app/shell/support_memory.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/export/export_size.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/project/project_file.hpp"
#include "core/export/flatten.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/media_files.hpp"
#include "core/ops/queries.hpp"
#include "dfnet/clean_job.hpp"
#include "media/export/encoder.hpp"
#include "app/vexel/voice/voice_clean.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/progress.hpp"
#include "media/export/run.hpp"
#include "media/ffmpeg_resources.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace fs = std::filesystem;

// ----- the worker -----

void ExportWorker::start(base::Thread thread, CancelFlag cancel) {
    // The old export is stopped while the worker still holds its thread and flag; once the two
    // moves below have replaced them, the worker could no longer reach it.
    stop();
    thread_ = std::move(thread);
    cancel_ = std::move(cancel);
}

namespace export_detail {

// The platform comes first because the quality is derived from it. The format is then set to Mp4
// whatever the default quality or the platform suggests, so a new panel does not inherit an
// earlier choice such as sound only.
ExportPanel fresh_panel(const core::Project& project) {
    ExportPanel panel;
    const core::FrameFormat& format = project.settings.aspect;
    panel.platform = default_platform_index(format);
    panel.quality = quality_for_platform(format, panel.platform, core::DEFAULT_QUALITY);
    panel.quality.format = core::ExportFormat::Mp4;
    return panel;
}

bool is_running(const ExportPanel& panel) { return std::holds_alternative<ExportRunning>(panel.screen); }

// Raises the flag and leaves the screen alone: the panel stays on ExportRunning until the thread
// has ended and on_export_finished sees the flag.
void set_cancel_if_running(ExportPanel& panel) {
    if (auto* running = std::get_if<ExportRunning>(&panel.screen); running && running->cancel)
        running->cancel->store(true);
}

// Carries the export thread's messages to the view in the order they were sent. The outcome is
// collected in the three locals and handed over once, after the loop, because a failure or a
// progress of 1.0 alone does not yet mean that the thread is done.
gui::Task<void> export_job_task(base::Receiver<ExportMsg> rx, gui::WeakEntity<Vexel> view, gui::App& app) {
    std::optional<std::string> failure;
    int code = 0;
    bool reached_end = false;
    for (;;) {
        auto receiving = gui::receive(rx);
        std::optional<ExportMsg> msg = co_await receiving;
        // The end of the channel, not a message, ends the loop. It comes when the thread's sender
        // and its copies in the job's callbacks are gone.
        if (!msg) break;
        if (const auto* p = std::get_if<ExportProgressMsg>(&*msg)) {
            // Remembered apart from failure: should a failure follow a progress of 1.0,
            // on_export_finished still counts the export as failed.
            if (p->fraction >= 1.0) reached_end = true;
            const double fraction = p->fraction;
            (void)with_vexel(app, view, [&](Vexel& v) { on_export_progress(v, fraction); });
        } else if (auto* note = std::get_if<ExportNoteMsg>(&*msg)) {
            (void)with_vexel(app, view, [&](Vexel& v) { on_export_note(v, std::move(note->text)); });
        } else if (auto* beside = std::get_if<ExportKeptBesideMsg>(&*msg)) {
            (void)with_vexel(app, view, [&](Vexel& v) {
                on_export_kept_beside(v, std::move(beside->output), std::move(beside->taken));
            });
        } else {
            // What is left here must be an ExportFailedMsg, as std::get throws on another
            // alternative. A message type added to ExportMsg needs a branch of its own above.
            failure = std::get<ExportFailedMsg>(*msg).text;
            code = std::get<ExportFailedMsg>(*msg).code;
        }
    }
    (void)with_vexel(app, view, [&](Vexel& v) { on_export_finished(v, std::move(failure), reached_end, code); });
}

// `revision` is the project's revision when the check began. The result is filed under it, so an
// edit made during the check makes the next start_file_check look again instead of taking this
// answer as current.
gui::Task<void> file_check_task(base::Receiver<std::vector<MissingFile>> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                                std::uint64_t revision) {
    auto receiving = gui::receive(rx);
    std::optional<std::vector<MissingFile>> result = co_await receiving;
    if (!result) co_return;
    (void)view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
        if (on_file_check_result(v, std::move(*result), revision)) cx.notify();
    });
}

bool export_panel_open(const Vexel& v) { return exporting_of(v).panel.has_value(); }

// The answer has three layers, peeled in order: no answer at all, an error from the window, and an
// empty path for a cancel. Only a real path reaches export_to_chosen_file.
gui::Task<void> save_window_task(gui::OneShot<platform::PathAnswer> answer, gui::WeakEntity<Vexel> view, gui::App& app,
                                 core::ExportFormat picked, std::stop_token owned) {
    std::optional<platform::PathAnswer> got = co_await answer;
    // A Save window the export panel asked for and outlived starts nothing.
    bool lands = true;
    (void)with_vexel(app, view, [&](Vexel& v) { lands = file_window_answer_lands(v, owned); });
    if (!lands || !got) co_return;  // nobody answered: as if cancelled
    platform::PathAnswer result = std::move(*got);
    if (!result) {
        write_app_log("the Save window could not be opened");
        const std::string why = result.error();
        (void)with_vexel(app, view, [&](Vexel& v) {
            // Without a chooser program the sentence says which programs are missing.
            if (why == platform::kNoChooserSentence) set_status(v, "The Save window couldn't open: " + why + ".");
            else set_status_str(v, export_texts::save_window_failed);
        });
        co_return;
    }
    if (!*result) co_return;  // cancelled
    fs::path chosen = std::move(**result);
    (void)with_vexel(app, view, [&](Vexel& v) { export_to_chosen_file(v, std::move(chosen), picked); });
}

// Takes the asset's id and not a reference, since the project can be edited while the window is
// open. The id is looked up again when the answer lands.
gui::Task<void> find_file_task(gui::OneShot<platform::PathsAnswer> answer, gui::WeakEntity<Vexel> view, gui::App& app,
                               std::string asset_id, std::stop_token owned) {
    std::optional<platform::PathsAnswer> got = co_await answer;
    (void)with_vexel(app, view, [&](Vexel& v) {
        if (!file_window_answer_lands(v, owned)) return;
        // The order matters: each test looks one layer deeper and may only be made once the layer
        // before it is known to hold something.
        if (!got || !*got || !**got || (**got)->empty()) return;  // no answer, a failure, or cancelled
        const fs::path chosen = (**got)->front();
        if (!project_of(v).assets.contains(asset_id)) return;
        // Going through edit_with_undo makes the new path one undoable change; picking the path
        // the asset already has leaves no undo entry.
        edit_with_undo(v, [&](core::Project& p) {
            if (auto it = p.assets.find(asset_id); it != p.assets.end()) it->second.src = chosen.string();
        });
        // The list is checked again at the next drawing.
        if (exporting_of(v).panel) exporting_of(v).panel->last_file_check.reset();
    });
}

// Opens the path for reading without following it into a folder; closes it at once.
bool readable_file(const fs::path& path) {
    // O_NONBLOCK keeps the open from waiting on a named pipe that nobody writes to, and O_CLOEXEC
    // keeps the descriptor out of programs started meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    // The read below asks for zero bytes, so nothing is stored here; the call is made for its
    // error result.
    char probe = 0;
    // A folder opens for reading on this system but cannot be read.
    const bool ok = ::read(fd, &probe, 0) >= 0 && !fs::is_directory(path);
    ::close(fd);
    return ok;
}

// Gives none for a missing value, an empty path, a path that does not exist and one that is not a
// folder, so callers can fall through to their next choice. The error_code form keeps a file
// system error from throwing.
std::optional<fs::path> existing_folder(std::optional<fs::path> folder) {
    std::error_code ec;
    if (folder && !folder->empty() && fs::is_directory(*folder, ec)) return folder;
    return std::nullopt;
}

}  // namespace export_detail

using namespace export_detail;

// ----- opening and closing -----

void open_export_panel(Vexel& v) {
    playback_of(v).playback_rate = 1.0;
    if (playback_of(v).playing) {
        // Cleared before the hook runs, so that the hook finds playback already stopped.
        playback_of(v).playing = false;
        if (edit_of(v).restart_sound) edit_of(v).restart_sound(v);
    }
    // A probe starts only while no result is known and no probe thread is held, so opening the
    // panel again during a probe does not start a second one. The panel does not wait for it.
    if (!media::hevc_probe_result() && !exporting_of(v).hevc_probe.joinable()) {
        auto probe = base::spawn_named("hevc-probe", [] { (void)media::export_hevc_encoder_found(); });
        // Without the probe the panel still opens; HEVC is offered once a later opening has checked.
        if (probe) exporting_of(v).hevc_probe = std::move(*probe);
        else set_status(v, fmt::format(fmt::runtime(export_texts::hevc_check_failed), probe.error()));
    }
    // A panel left running keeps its export going only through its cancel flag: opening afresh stops it.
    if (exporting_of(v).panel) close_export_panel(v);
    // Has to come after the close above, which resets the panel and also puts its size figures
    // into kept_sizes; the new panel is filled from those just below.
    exporting_of(v).panel = fresh_panel(project_of(v));
    // The figures of this project as it stands now; those of an older revision are dropped.
    if (exporting_of(v).sizes_project == project_of(v).id) {
        // The bar is part of the match, so that one revision's number cannot pass for the tail of
        // another: for revision 12 the ending is \"|12\", which a key ending in \"|112\" does not
        // have.
        const std::string revision = "|" + std::to_string(project_revision_of(v));
        for (const auto& [key, bytes] : exporting_of(v).kept_sizes)
            if (key.ends_with(revision)) exporting_of(v).panel->size.cache.emplace(key, bytes);
    }
    if (exporting_of(v).panel_opened) exporting_of(v).panel_opened(v);
}

// Ends whatever the panel has under way before the panel goes, because the flags that stop the
// export and the size estimate are reached through it.
void close_export_panel(Vexel& v) {
    if (exporting_of(v).panel) {
        set_cancel_if_running(*exporting_of(v).panel);
        if (is_running(*exporting_of(v).panel)) {
            // export_active is cleared here as well as in on_export_finished, which returns early
            // when there is no panel and so would leave it set after a close.
            exporting_of(v).worker.stop();
            storage_of(v).export_active = false;
        }
        // Raised while the panel still holds the pointer to this flag; after the reset below the
        // estimate could not be told through it.
        exporting_of(v).panel->size_stop->store(true);
        // Kept for the next opening together with the project's id. Figures of older revisions are
        // kept too and filtered out by open_export_panel.
        exporting_of(v).kept_sizes = exporting_of(v).panel->size.cache;
        exporting_of(v).sizes_project = project_of(v).id;
    }
    exporting_of(v).panel.reset();
    exporting_of(v).rate_prompt = false;
}

// Refuses while an export runs, so this way of closing cannot stop one. The result says whether a
// panel was closed.
bool dismiss_export_panel(Vexel& v) {
    if (!exporting_of(v).panel || is_running(*exporting_of(v).panel)) return false;
    close_export_panel(v);
    return true;
}

bool on_export_video_action(Vexel& v) {
    // An open panel is left alone: open_export_panel would close it first and so stop an export
    // running in it.
    if (!home_of(v).editor_open || exporting_of(v).panel) return false;
    open_export_panel(v);
    return true;
}

// Null without a panel, and also when the index lies past the list, which is how
// on_other_platform_click marks a platform that has no preset.
const PlatformPreset* chosen_preset(const Vexel& v) {
    if (!exporting_of(v).panel) return nullptr;
    const auto list = platform_presets(project_of(v).settings.aspect);
    return exporting_of(v).panel->platform < list.size() ? &list[exporting_of(v).panel->platform] : nullptr;
}

// ----- checks -----

std::vector<SourceFile> export_source_files(const Vexel& v) {
    return export_source_files(*core::flatten_compounds(project_of(v)));
}

// Lists each media asset once, however many clips use it: three clips cut from one recording give
// one entry. The list holds copies, so it can be handed to another thread.
std::vector<SourceFile> export_source_files(const core::Project& flat) {
    std::vector<SourceFile> out;
    std::set<std::string> seen;
    for (const auto& [id, clip] : flat.clips) {
        const auto* media = clip.get_if<core::MediaClip>();
        if (media == nullptr) continue;
        const auto asset = flat.assets.find(media->asset_id);
        // A clip whose asset is not in the project is passed over here, so it does not appear
        // among the missing files.
        if (asset == flat.assets.end()) continue;
        const core::Asset& a = asset->second;
        if (a.id == "adjustment-layer" || a.src.starts_with("local:") || !seen.insert(a.id).second) continue;
        out.push_back(SourceFile{a.id, a.name, fs::path(a.src)});
    }
    return out;
}

// The flag in the result tells two cases apart: false for a file that cannot be used or opened
// now, true for one that opens but was found unreadable when it was read earlier. This touches the
// disk once or more per file, which is why the panel's repeated check runs it on a thread.
std::vector<MissingFile> unreadable_sources(std::vector<SourceFile> files, const std::set<std::string>& unreadable) {
    std::vector<MissingFile> out;
    for (SourceFile& f : files) {
        if (!core::source_file_usable(f.path.string()) || !readable_file(f.path))
            out.push_back(MissingFile{std::move(f.id), std::move(f.name), false});
        else if (unreadable.contains(f.path.string()))
            out.push_back(MissingFile{std::move(f.id), std::move(f.name), true});
    }
    return out;
}

// Keyed by the source text as it stands; unreadable_sources compares it with the asset's path as
// text, so another spelling of the same file does not match.
std::set<std::string> files_read_unreadable(const Vexel& v) {
    std::set<std::string> out;
    for (const auto& [src, reading] : imports_of(v).reading.by_file)
        if (!reading.readable) out.insert(src);
    return out;
}

std::optional<std::string> export_blocker(const Vexel& v) {
    return export_blocker(v, *core::flatten_compounds(project_of(v)));
}

// Looks at the files afresh instead of using the panel's list, which can be some seconds old.
// Works in the caller's thread and gives none when nothing stands in the way.
std::optional<std::string> export_blocker(const Vexel& v, const core::Project& flat) {
    // Written as \"not greater than zero\" so that a length that is not a number is refused as
    // well.
    if (!(core::duration(project_of(v)) > 0.0)) return std::string(export_texts::nothing_to_export);
    const std::vector<MissingFile> missing = unreadable_sources(export_source_files(flat), files_read_unreadable(v));
    return missing_files_message(missing);
}

void start_file_check(Vexel& v) {
    if (!exporting_of(v).panel || !services_of(v).app) return;
    ExportPanel& panel = *exporting_of(v).panel;
    // One check at a time for a panel; on_file_check_result clears the mark when the answer lands.
    if (panel.file_check_running) return;
    const gui::Instant now = services_of(v).app->foreground().state()->now();
    // The pause counts from when the last result landed and holds for the same revision only. Two
    // seconds after a result nothing starts, from three seconds on a new check does, and an edit
    // that changes the revision allows one at once.
    if (panel.last_file_check && panel.last_file_check->first == project_revision_of(v) &&
        now - panel.last_file_check->second < std::chrono::seconds(3))
        return;
    auto [tx, rx] = base::Channel<std::vector<MissingFile>>::bounded(1);
    // The captures are worked out here, before the thread starts, so the thread reads its own list
    // and set and never the view.
    auto thread = base::spawn_named(
        "export-files",
        [files = export_source_files(v), unreadable = files_read_unreadable(v), tx = std::move(tx)]() mutable {
            (void)tx.send(unreadable_sources(std::move(files), unreadable));
        });
    if (!thread) {
        set_status(v, fmt::format(fmt::runtime(export_texts::file_check_failed), thread.error()));
        return;
    }
    exporting_of(v).files_thread = std::move(*thread);
    // Set only once the thread has started; after a failed start it stays off, and a later call
    // can try again.
    panel.file_check_running = true;
    panel.file_check_handle = services_of(v).app->foreground().spawn(
        file_check_task(std::move(rx), services_of(v).self, *services_of(v).app, project_revision_of(v)));
}

// True only when the list of missing files changed, which is what makes file_check_task redraw.
bool on_file_check_result(Vexel& v, std::vector<MissingFile> missing, std::uint64_t revision) {
    if (!exporting_of(v).panel) return false;
    ExportPanel& panel = *exporting_of(v).panel;
    panel.file_check_running = false;
    const gui::Instant now = services_of(v).app ? services_of(v).app->foreground().state()->now() : gui::Clock::now();
    // Recorded even when the list is the same, or the pause in start_file_check would not begin
    // and checks would follow one another without a break.
    panel.last_file_check = std::pair(revision, now);
    if (missing == panel.missing_files) return false;
    panel.missing_files = std::move(missing);
    return true;
}

void find_missing_file(Vexel& v, const std::string& asset_id) {
    const auto asset = project_of(v).assets.find(asset_id);
    if (asset == project_of(v).assets.end() || !services_of(v).file_windows || !services_of(v).app) return;
    platform::OpenPathsOptions options;
    options.prompt = "Find " + asset->second.name;
    options.start_folder = existing_folder(fs::path(asset->second.src).parent_path());
    if (exporting_of(v).panel) options.stop = own_file_window(v, export_panel_open);
    // Copied before the options are moved into the request below; find_file_task needs the token
    // to tell whether the answer still belongs to an open panel.
    const std::stop_token owned = options.stop;
    auto answer = services_of(v).file_windows->ask_paths(std::move(options));
    services_of(v)
        .app->foreground()
        .spawn(find_file_task(std::move(answer), services_of(v).self, *services_of(v).app, asset_id, owned))
        .detach();
}

// ----- Save window -----

fs::path export_save_folder() {
    // Tries the videos folder, then the downloads folder, each only if it exists, then HOME as it
    // is set, and last the temporary folder, so there is always a path to start from.
    if (auto f = existing_folder(xdg_user_dir("VIDEOS"))) return *f;
    if (auto f = existing_folder(xdg_user_dir("DOWNLOAD"))) return *f;
    if (auto home = env_text("HOME"); home && !home->empty()) return fs::path(*home);
    return temp_dir();
}

void open_save_window(Vexel& v) {
    // Asked before the window opens, so nobody picks a name for an export that cannot start.
    if (auto why = export_blocker(v)) {
        set_status(v, std::move(*why));
        return;
    }
    if (exporting_of(v).panel) exporting_of(v).panel->notice.reset();
    const core::ExportFormat format =
        exporting_of(v).panel ? exporting_of(v).panel->quality.format : core::DEFAULT_QUALITY.format;
    if (!services_of(v).file_windows || !services_of(v).app) {
        set_status_str(v, export_texts::save_window_failed);
        return;
    }
    platform::NewPathOptions options;
    options.folder = export_save_folder();
    options.suggested_name = default_export_file_name(project_of(v).name, format);
    options.prompt = "Export video";
    const std::vector<core::SaveFileType> types = core::save_window_types(media::hevc_probe_result());
    for (const core::SaveFileType& t : types) options.types.push_back({std::string(t.label), std::string(t.ending)});
    options.selected = core::selected_save_type(types, format);
    // The desktop choosers answer with the path alone, never the type picked in them: the type the
    // window started on stands for it, and the chosen name's ending then decides.
    const core::ExportFormat picked = types.empty() ? format : types[options.selected].format.value_or(format);
    if (exporting_of(v).panel) options.stop = own_file_window(v, export_panel_open);
    const std::stop_token owned = options.stop;
    auto answer = services_of(v).file_windows->ask_new_path(std::move(options));
    services_of(v)
        .app->foreground()
        .spawn(save_window_task(std::move(answer), services_of(v).self, *services_of(v).app, picked, owned))
        .detach();
}

void export_to_chosen_file(Vexel& v, fs::path path, std::optional<core::ExportFormat> picked) {
    const core::ExportFormat current =
        exporting_of(v).panel ? exporting_of(v).panel->quality.format : core::ExportFormat::Mp4;
    // The picked type, or else the panel's current format, goes in beside the name's ending. What
    // comes back is the format to use and, where there is one, a sentence for the panel.
    auto [format, notice] = core::format_for_file_ending(path, picked.value_or(current), media::hevc_probe_result());
    if (format != current) {
        // Stored before the check below, so a refused export still leaves the panel on the format
        // the name asked for.
        if (exporting_of(v).panel) exporting_of(v).panel->quality.format = format;
        if (auto why = export_blocker(v)) {
            set_status(v, std::move(*why));
            return;
        }
        if (format == core::ExportFormat::ProRes && !notice) notice = std::string(export_texts::prores_notice);
    }
    // Assigned even when there is no notice, which clears the one from an earlier try.
    if (exporting_of(v).panel) exporting_of(v).panel->notice = std::move(notice);
    start_export(v, std::move(path));
}

// ----- the export job -----

void start_export(Vexel& v, fs::path path) {
    // The checks, the clean-up wait and the job all read this one flattened project.
    core::FlatProject flat = core::flatten_compounds(project_of(v));
    // Asked again although the Save window asked already: files can go while that window is open,
    // and an export that waited for voice clean-up comes back through here much later.
    if (auto why = export_blocker(v, *flat)) {
        set_status(v, std::move(*why));
        return;
    }
    // A writer model may hold gigabytes the export can use: the room that runs it frees them once
    // its request ends.
    if (exporting_of(v).free_processor) exporting_of(v).free_processor(v);
    // With sources still to be cleaned, nothing is exported in this call. They are queued, a
    // waiting job is left behind, and on_voice_cleaned calls start_export again once none of them
    // is awaited.
    if (std::vector<fs::path> sources = voice_clean_assets(v, *flat); !sources.empty()) {
        const bool waiting =
            std::ranges::any_of(voice_waits_of(v).waiting_jobs, [](const WaitingJob& j) { return j.kind == "export"; });
        // One export may wait at a time; a second press is answered with a sentence and leaves the
        // first one waiting.
        if (waiting) {
            set_status_str(v, export_texts::still_cleaning);
            return;
        }
        VoiceCleanWaits& w = voice_waits_of(v);
        for (const fs::path& s : sources) {
            // A file already on its way (queued when playing started, say) is counted once.
            if (!w.awaited.insert(s).second) continue;
            if (w.queue && w.queue(s)) {
                // With nothing pending, the counts belong to a batch that is over. After 2 of 2
                // done, one new file therefore shows as 0 of 1 and not as 2 of 3.
                if (w.pending == 0) w.total = w.done = 0;
                ++w.pending;
                ++w.total;
            }
        }
        // Keeps the path and the project's id but not the flattened project, so the export that
        // follows flattens and checks the project as it is by then.
        w.waiting_jobs.push_back(WaitingJob{std::move(sources), project_of(v).id,
                                            [path = std::move(path)](Vexel& view) { start_export(view, path); },
                                            "export"});
        return;
    }
    if (!services_of(v).app) return;  // no executor: nothing can receive the job's messages

    // A copy, so choices made in the panel afterwards do not reach the export that is starting.
    const core::Quality quality = exporting_of(v).panel ? exporting_of(v).panel->quality : core::DEFAULT_QUALITY;
    // A name another export is writing now counts as taken, as a file there would.
    fs::path output = core::export_output_path(path, quality, media::part_file_held);
    // No range means the whole project. The marked range counts unless a panel says whole video,
    // so an export started without a panel follows the marks too.
    std::optional<std::pair<double, double>> range;
    if (!(exporting_of(v).panel && exporting_of(v).panel->whole_video)) range = marked_range(v);
    // The length is judged before anything is built: a project too long to export may also be too big to
    // build a job for in reasonable time.
    const double length = range ? range->second - range->first : core::duration(project_of(v));
    // With a range from 10 to 25 the length judged is 15, however long the project is. The test is
    // written so that a length that is not a number is refused.
    if (!(length <= media::kLongestExport)) {
        set_status_str(v, media::kTooLongToExport);
        return;
    }

    // The job (layers, sounds, the painter's copy) is built on the export thread: it is linear in the
    // clips but still too slow for the window on a large project.
    auto build_job = [project = std::move(flat).take(), output, quality, range,
                      clean = storage_of(v).voice_clean_folder]() {
        // Reads the closure's own project, which was taken out of `flat`, so the person can go on
        // editing while the job is built. `flat` must not be used after that.
        std::vector<media::MixSource> sounds = media::build_mix_sources(project, clean);
        return media::build_export_job(project, output, quality, std::move(sounds), range);
    };
    // Shared by the thread, the worker and the panel's ExportRunning, so any of them may go first
    // and the flag still lives for the others.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    // Unbounded, so the export thread does not have to wait for the window to take a progress
    // message.
    auto [tx, rx] = base::Channel<ExportMsg>::unbounded();
    // Read and cleared in one step, so it applies to this export alone.
    const bool test_panic = std::exchange(exporting_of(v).test_panic, false);
    // One export at a time: an earlier one still running is stopped first.
    exporting_of(v).worker.stop();
    auto thread = base::spawn_named(
        "export", [build_job = std::move(build_job), tx = std::move(tx), cancel, test_panic]() mutable {
            export_thread_main(std::move(build_job), std::move(tx), std::move(cancel), test_panic);
        });
    if (!thread) {
        set_status(v, fmt::format(fmt::runtime(export_texts::export_start_failed), thread.error()));
        return;
    }
    exporting_of(v).worker.start(std::move(*thread), cancel);
    storage_of(v).export_active = true;

    gui::Task<void> task = services_of(v).app->foreground().spawn(
        export_job_task(std::move(rx), services_of(v).self, *services_of(v).app));
    // An export started without a panel gets one to show its progress. The quality put in is the
    // one the job was given, not the one fresh_panel would choose.
    if (!exporting_of(v).panel) {
        exporting_of(v).panel = fresh_panel(project_of(v));
        exporting_of(v).panel->platform = 0;
        exporting_of(v).panel->quality = quality;
    }
    ExportPanel& panel = *exporting_of(v).panel;
    stop_size_estimate(panel);
    panel.screen = ExportRunning{std::move(output), services_of(v).app->foreground().state()->now(), cancel, 0.0};
    // The handle is kept in the panel instead of being detached, which ties the receiving task to
    // the panel it reports to.
    panel.job_handle = std::move(task);
}

// Runs on the export thread and speaks to the window through `sender` alone. Each way out of the
// try block, a thrown exception included, sends a message that tells the outcome; returning then
// drops the sender and lets export_job_task finish.
void export_thread_main(std::function<media::ExportJob()> build_job, base::Sender<ExportMsg> sender, CancelFlag cancel,
                        bool test_panic) {
    media::lower_thread_priority();
    try {
        if (test_panic) panic("the export was asked to panic (test)");
        media::ExportJob job = build_job();
        // The callback holds its own copy of the sender. The channel stays open as long as such a
        // copy lives, so one kept beyond this function would hold back on_export_finished.
        job.unreadable = [sender](const fs::path& file, const media::SourceFault& fault) {
            if (fault.kind == media::SourceFault::Kind::damaged)
                write_app_log(fmt::format("{} was read with {} errors in {} stretches", file.string(),
                                          fault.damage.errors(), fault.damage.stretches().size()));
            (void)sender.send(ExportNoteMsg{export_source_note(file.filename().string(), fault)});
        };
        media::ExportProgress progress([sender](double f) { (void)sender.send(ExportProgressMsg{f}); }, 0.0);
        // Copied now because the job is moved into the export call below, after which its output
        // may no longer be read.
        const fs::path target = job.output;
        // Filled through the reference in job.place only when the video had to go to another name,
        // so it must outlive the export call.
        std::optional<fs::path> placed;
        job.place = [&placed](const fs::path& finished, const fs::path& to) {
            return place_finished_export(finished, to, placed);
        };
        auto result = media::export_video_parallel(std::move(job), *cancel, &progress);
        // Goes out before the channel closes, so the running screen already names the video's real
        // place when on_export_finished copies it into ExportDone.
        if (result && placed) (void)sender.send(ExportKeptBesideMsg{*placed, target});
        // Sent on success whatever the encoder last reported: on_export_finished calls an export
        // done only if 1.0 was seen.
        if (result) (void)sender.send(ExportProgressMsg{1.0});
        else (void)sender.send(ExportFailedMsg{result.error().message(), result.error().code});
    } catch (...) {
        // The panel's details and app.log both keep what was caught.
        const std::string what = base::current_exception_text();
        write_app_log("an export hit a problem: " + what);
        (void)sender.send(ExportFailedMsg{std::string(export_texts::crashed) + " (" + what + ")"});
    }
}

void on_export_note(Vexel& v, std::string text) {
    write_app_log("an export note: " + text);
    if (!exporting_of(v).panel || !std::holds_alternative<ExportRunning>(exporting_of(v).panel->screen)) return;
    std::optional<std::string>& notice = exporting_of(v).panel->notice;
    // Notes are joined, not replaced, so a second faulty file does not hide the first, nor the
    // notice about the format set when the name was chosen.
    notice = notice ? *notice + " " + text : std::move(text);
}

// Moves the finished file to the wanted name, or to a numbered one beside it when that name has
// been written meanwhile, so the other file is not overwritten. `placed` is set only in the second
// case; an empty error code means success in both.
std::error_code place_finished_export(const fs::path& finished, const fs::path& target,
                                      std::optional<fs::path>& placed) {
    // The name was free at the press (export_output_path): one there now is another export's.
    const std::error_code ec = move_if_unchanged(finished, target, SeenFile{});
    // Both a plain success and an error other than a taken name end here; only a taken name goes
    // on to the numbered ones.
    if (ec != changed_elsewhere()) return ec;
    auto kept = move_to_free_name(finished, [&](unsigned n) { return core::numbered_export_path(target, n); });
    if (!kept) return kept.error();
    placed = std::move(*kept);
    return {};
}

void on_export_kept_beside(Vexel& v, fs::path output, fs::path taken) {
    write_app_log("an export's name was written by another export meanwhile: " + taken.string());
    if (!exporting_of(v).panel) return;
    if (auto* running = std::get_if<ExportRunning>(&exporting_of(v).panel->screen)) {
        // `output` is where the video really is and `taken` the name that was asked for. A set
        // `taken` is what later makes kept_beside offer the choice between the two files.
        running->output = std::move(output);
        running->taken = std::move(taken);
    }
}

void on_export_progress(Vexel& v, double fraction) {
    if (!exporting_of(v).panel) return;
    if (auto* running = std::get_if<ExportRunning>(&exporting_of(v).panel->screen)) running->progress = fraction;
}

// Settles the screen from three facts, with a stop looked at before a failure. Flag raised and no
// finished file: back to the choices, even if the encoder reported the stop as a failure. Flag
// raised but 1.0 seen and no failure: done, since the file is in place.
void on_export_finished(Vexel& v, std::optional<std::string> failure, bool reached_end, int code) {
    if (!exporting_of(v).panel) return;
    ExportPanel& panel = *exporting_of(v).panel;
    auto* running = std::get_if<ExportRunning>(&panel.screen);
    // A screen that is no longer running has been settled already, so a late end changes nothing.
    if (running == nullptr) return;
    storage_of(v).export_active = false;
    // A stop that came after the file was finished and moved into place saved it after all: say so.
    const bool finished = reached_end && !failure;
    if (running->cancel && running->cancel->load() && !finished) {
        panel.screen = ExportChoices{};
        panel.confirm_stop = false;
        set_status_str(v, export_texts::stopped);
    } else if (failure) {
        write_app_log("an export failed: " + *failure);
        panel.screen = ExportFailed{std::move(*failure), code};
    } else if (reached_end) {
        // The new ExportDone copies both paths before the assignment destroys the ExportRunning
        // that `running` points into; `running` must not be read after this line.
        panel.screen = ExportDone{running->output, running->taken};
        write_app_log("an export finished");
        const auto secs =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        // A clock set before 1970 gives a negative count, which would turn into a huge unsigned
        // number; 0 is passed instead, and note_finished_export reads 0 as no time known.
        note_finished_export(v, secs > 0 ? std::uint64_t(secs) : 0);
    } else {
        // The channel closed with neither a failure nor a progress of 1.0, so the export cannot be
        // called done.
        panel.screen = ExportFailed{std::string(export_texts::unfinished)};
        write_app_log("an export failed");
    }
}

// ----- voice clean-up waits -----

std::vector<fs::path> voice_clean_assets(const Vexel& v) {
    return voice_clean_assets(v, *core::flatten_compounds(project_of(v)));
}

// An empty result lets start_export go on at once; otherwise these are the files it waits for.
std::vector<fs::path> voice_clean_assets(const Vexel& v, const core::Project& flat) {
    std::vector<fs::path> out;
    for (const auto& [id, clip] : flat.clips) {
        const std::optional<fs::path> source = clip_clean_source(flat, clip);
        // Each file once, and none whose cleaned copy is already there; `out` is the set of those taken.
        if (source) (void)core::needs_cleaning_once(*source, window_cleaned_copy(v, *source).has_value(), out);
    }
    return out;
}

void on_voice_cleaned(Vexel& v, const std::vector<fs::path>& sources) {
    VoiceCleanWaits& w = voice_waits_of(v);
    for (const fs::path& s : sources) {
        // Only files somebody waits for are counted, and the second test keeps `pending` from
        // going below zero.
        if (w.awaited.erase(s) > 0 && w.pending > 0) {
            --w.pending;
            ++w.done;
        }
    }
    // Ready jobs are taken out of the list before any of them runs, because an action may be
    // start_export, which can add to waiting_jobs while it is being walked.
    std::vector<WaitingJob> ready;
    std::erase_if(w.waiting_jobs, [&](WaitingJob& job) {
        // A job waits for all its sources: one that needs A and B stays when A is reported and
        // becomes ready when B is.
        const bool done = std::ranges::none_of(job.sources, [&](const fs::path& s) { return w.awaited.contains(s); });
        if (done) ready.push_back(std::move(job));
        return done;
    });
    // A job whose project is no longer the open one is dropped without running, so it cannot
    // export a different project.
    for (WaitingJob& job : ready)
        if (job.project_id == project_of(v).id && job.action) job.action(v);
}

// Counts the export in a small file in the data folder and decides whether a prompt is due. Each
// prompt is marked as shown in the same record, so it does not come again after a restart.
void note_finished_export(Vexel& v, std::uint64_t unix_seconds) {
    if (!storage_of(v).page.data_folder) return;
    const fs::path file = support_memory_path(*storage_of(v).page.data_folder);
    Memory m = load_memory(file);
    ++m.exports;
    // 0 stands for not set, so a time of 0 leaves it open for a later export to fill in.
    if (m.first_seen == 0) m.first_seen = unix_seconds;
    // With update checks switched off, exports are still counted but neither prompt appears.
    if (!update_check_switched_off()) {
        if (m.exports >= 3 && !m.review_done && !m.rate_link_shown) {
            m.rate_link_shown = true;
            exporting_of(v).rate_prompt = true;
        }
        // The review card comes once, three days or more after the first start, never in a run that crashed.
        if (!crash_happened.load() && m.exports >= 3 && !m.review_done && !m.review_asked && m.first_seen != 0 &&
            m.first_seen <= unix_seconds && unix_seconds - m.first_seen >= 259200) {
            // Reached from the third export on, when at least 259200 seconds have passed: first
            // seen at 1000000, the earliest is 1259200. The comparison ahead of the subtraction
            // keeps a clock set back from wrapping round to a huge age.
            m.review_asked = true;
            if (exporting_of(v).review_due) exporting_of(v).review_due(v);
        }
    }
    (void)save_memory(m, file);
}

// ----- the panel's buttons -----

void on_export_stop_click(Vexel& v) {
    if (exporting_of(v).panel) set_cancel_if_running(*exporting_of(v).panel);
}

void on_export_keep_click(Vexel& v) {
    if (exporting_of(v).panel) exporting_of(v).panel->confirm_stop = false;
}

void on_export_stop_close_click(Vexel& v) {
    // Closing removes the panel before the export's end is reported, so on_export_finished will
    // not say that it was stopped; the next line does.
    close_export_panel(v);
    set_status_str(v, export_texts::stopped);
}

void on_export_close_click(Vexel& v) { close_export_panel(v); }

void on_export_x_click(Vexel& v) {
    // A running export is not closed at once: the panel asks first, and on_export_stop_close_click
    // or on_export_keep_click answers.
    if (exporting_of(v).panel && is_running(*exporting_of(v).panel)) exporting_of(v).panel->confirm_stop = true;
    else close_export_panel(v);
}

// A click beside the panel does nothing while an export runs, so a stray click cannot stop it.
bool on_export_scrim_click(Vexel& v) {
    if (exporting_of(v).panel && is_running(*exporting_of(v).panel)) return false;
    close_export_panel(v);
    return true;
}

void on_export_details_click(Vexel& v) {
    if (exporting_of(v).panel) exporting_of(v).panel->show_error_details = !exporting_of(v).panel->show_error_details;
}

namespace export_detail {
// The done screen whose video went beside another export's; none otherwise.
ExportDone* kept_beside(Vexel& v) {
    // The pointer leads into the panel's screen and is good only until the screen is replaced or
    // the panel closed.
    auto* done = exporting_of(v).panel ? std::get_if<ExportDone>(&exporting_of(v).panel->screen) : nullptr;
    return done && done->taken ? done : nullptr;
}
}  // namespace export_detail

void on_export_keep_theirs_click(Vexel& v) {
    ExportDone* done = kept_beside(v);
    if (!done) return;
    std::error_code ec;
    // Deletes the video this export made and leaves the other one. A file that is already gone is
    // no error here, so the choice still goes through.
    fs::remove(done->output, ec);
    // On failure `taken` stays set, so the question remains on the screen and can be answered
    // again.
    if (ec) {
        set_status(v, fmt::format(fmt::runtime(export_texts::keep_theirs_failed), file_name_text(done->output)));
        return;
    }
    // From here on the done screen stands for the other export's file, which is now the one to
    // show in its folder.
    done->output = *done->taken;
    done->taken.reset();
}

void on_export_keep_both_click(Vexel& v) {
    // Both files stay where they are; clearing `taken` just ends the question.
    if (ExportDone* done = kept_beside(v)) done->taken.reset();
}

void on_export_replace_theirs_click(Vexel& v) {
    ExportDone* done = kept_beside(v);
    if (!done) return;
    std::error_code ec;
    // A rename puts the new video in the other's place in one step, with no moment when the name
    // is missing. If it fails, the paths and the question stay as they were.
    fs::rename(done->output, *done->taken, ec);
    if (ec) {
        set_status(v, fmt::format(fmt::runtime(export_texts::replace_theirs_failed), file_name_text(*done->taken)));
        return;
    }
    done->output = *done->taken;
    done->taken.reset();
}

void on_export_retry_click(Vexel& v) {
    // Only the screen changes, so the platform, quality and range chosen before are still there
    // for the next try.
    if (exporting_of(v).panel && !std::holds_alternative<ExportChoices>(exporting_of(v).panel->screen))
        exporting_of(v).panel->screen = ExportChoices{};
}

void on_export_reveal_click(Vexel& v, const fs::path& output) {
    if (!services_of(v).file_windows) return;
    // A value here is the reason for a failure; none means the folder was shown.
    if (auto failed = services_of(v).file_windows->reveal(output))
        set_status(v, "Couldn't show the folder: " + *failed + ".");
}

// The index may be one past the presets, for another platform. The present quality is passed in as
// the starting point for the new one.
void on_platform_click(Vexel& v, std::size_t index) {
    if (!exporting_of(v).panel) return;
    exporting_of(v).panel->platform = index;
    exporting_of(v).panel->quality =
        quality_for_platform(project_of(v).settings.aspect, index, exporting_of(v).panel->quality);
}

void on_other_platform_click(Vexel& v) {
    if (!exporting_of(v).panel) return;
    // The list's size is one past its last index: with four presets this stores 4, for which
    // chosen_preset gives null.
    on_platform_click(v, platform_presets(project_of(v).settings.aspect).size());
}

void on_sound_only_click(Vexel& v) {
    if (exporting_of(v).panel) exporting_of(v).panel->quality.format = core::ExportFormat::Audio;
}

void on_more_click(Vexel& v) {
    if (exporting_of(v).panel) exporting_of(v).panel->more_open = !exporting_of(v).panel->more_open;
}

void on_range_click(Vexel& v, bool whole_video) {
    if (exporting_of(v).panel) exporting_of(v).panel->whole_video = whole_video;
}

void set_export_quality(Vexel& v, core::Quality quality) {
    if (exporting_of(v).panel) exporting_of(v).panel->quality = quality;
}

void on_make_tall_click(Vexel& v) {
    // The pictures are refitted for the tall frame like any other change of format; the frame it reads and
    // the quality that follows it are those an edit still being made beside the window leaves.
    edit_after_drag(v, [](Vexel& x) {
        if (project_of(x).settings.aspect != core::FrameFormat::Portrait && exporting_of(x).make_tall)
            exporting_of(x).make_tall(x);
        // The second wait is needed because the change above may itself be worked out beside the
        // window; read any earlier, the frame format could still be the old one. The panel is
        // looked up again, as it may have closed by then.
        edit_after_drag(x, [](Vexel& y) {
            if (exporting_of(y).panel)
                exporting_of(y).panel->quality = quality_for_platform(
                    project_of(y).settings.aspect, exporting_of(y).panel->platform, exporting_of(y).panel->quality);
        });
    });
}

}  // namespace app
