#pragma once
// The export panel's operations on the root view: opening and closing it, the checks before an
// export, the Save window and the chosen file, the export job on its "export" thread with the UI task
// that brings its progress and outcome back, the source file check on its "export-files" thread, the
// exports that wait for voice clean-up, and what each of the panel's buttons does.
//
// Contract: every function runs on the UI thread and never redraws by itself; the callers (click
// handlers, tasks through with_vexel) redraw. Background results first check that the panel is still
// open (and, for the export, still running), so a late result changes nothing.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/vexel/export/export_state.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "base/channel.hpp"
#include "media/export/export_job.hpp"

namespace app {

struct Vexel;

// ----- opening and closing -----

// A fresh panel on the choices screen with the default platform of the project's frame format;
// playback stops and the one-time HEVC probe starts when it has not run.
void open_export_panel(Vexel& v);
// Sets a running export's cancel flag and waits for its thread, then drops the panel.
void close_export_panel(Vexel& v);
// Escape: closes the panel on its choices screen only; true when it did.
bool dismiss_export_panel(Vexel& v);
// The export shortcut: opens the panel only over a project and when none is open; true when it did.
bool on_export_video_action(Vexel& v);

// ----- checks -----

struct SourceFile {
    std::string id;
    std::string name;
    std::filesystem::path path;
};
// Each media asset the export would read, once, in clip order (built-in content and adjustment layers
// left out).
[[nodiscard]] std::vector<SourceFile> export_source_files(const Vexel& v);
// The same, read from a project already flattened.
[[nodiscard]] std::vector<SourceFile> export_source_files(const core::Project& flat);
// The entries whose file cannot be opened for reading, in order, and those whose file is among
// `unreadable` (the import's reading found them unreadable), marked so.
[[nodiscard]] std::vector<MissingFile> unreadable_sources(std::vector<SourceFile> files,
                                                          const std::set<std::string>& unreadable = {});
// The files the import's reading of the project found unreadable.
[[nodiscard]] std::set<std::string> files_read_unreadable(const Vexel& v);
// Why an export cannot start: nothing on the timeline, or source files that cannot be read.
[[nodiscard]] std::optional<std::string> export_blocker(const Vexel& v);
// The same, with the sources read from the view's project already flattened.
[[nodiscard]] std::optional<std::string> export_blocker(const Vexel& v, const core::Project& flat);

// Starts the "export-files" check when none runs and the last one is older than 3 s or was made for
// another revision. Called while the choices screen is drawn.
void start_file_check(Vexel& v);
// A finished check; true when the panel's list changed (the caller redraws then).
bool on_file_check_result(Vexel& v, std::vector<MissingFile> missing, std::uint64_t revision);

// "Find it…" of a missing file: asks for the file and points the asset at it (one undo step).
void find_missing_file(Vexel& v, const std::string& asset_id);

// ----- Save window and chosen file -----

// The folder the Save window starts in: Videos, else Downloads, else home, else the temporary folder.
[[nodiscard]] std::filesystem::path export_save_folder();
// Checks, then asks for a path through the view's file windows; the answer starts the export.
void open_save_window(Vexel& v);
// A chosen path: its ending may change the format (and leave a notice for the done screen), then
// the export starts. `picked` is the chosen type's format; none means the panel's.
void export_to_chosen_file(Vexel& v, std::filesystem::path path, std::optional<core::ExportFormat> picked);

// ----- the export job -----

struct ExportProgressMsg {
    double fraction = 0.0;
};
struct ExportFailedMsg {
    std::string text;  // the engine's words, for app.log and the panel's details
    int code = 0;      // what the sentence is chosen by (export_failure_sentence)
};
// A source the export could not use in full, as a sentence ("beach.mp4 couldn't be read from 0:12;
// its last picture was held.").
struct ExportNoteMsg {
    std::string text;
};
// The finished video went beside `taken`, another export's, to `output`.
struct ExportKeptBesideMsg {
    std::filesystem::path output;
    std::filesystem::path taken;
};
using ExportMsg = std::variant<ExportProgressMsg, ExportFailedMsg, ExportNoteMsg, ExportKeptBesideMsg>;

// Refuses, waits for voice clean-up, or starts the "export" thread and puts the panel on its running
// screen (opening a panel first when none is open). The project is flattened once, here: the checks,
// the clean-up wait and the job all read that copy.
void start_export(Vexel& v, std::filesystem::path path);
// The "export" thread's body: builds the job, runs the engine and reports progress, then 1.0 or the failure.
void export_thread_main(std::function<media::ExportJob()> build_job, base::Sender<ExportMsg> sender, CancelFlag cancel,
                        bool test_panic);
void on_export_progress(Vexel& v, double fraction);
// The job's end: back to choices after a stop, else the failed or done screen.
void on_export_finished(Vexel& v, std::optional<std::string> failure, bool reached_end, int code = 0);
// A running export's note on a source: into app.log, and onto the panel's note under the result.
void on_export_note(Vexel& v, std::string text);
// The finished video could not go to its name, which another export wrote meanwhile: it is at `output`.
void on_export_kept_beside(Vexel& v, std::filesystem::path output, std::filesystem::path taken);
// The finished file onto `target` only while no other export has put one there since the press;
// otherwise beside it, under the next free name (`placed` then tells which). Any thread.
[[nodiscard]] std::error_code place_finished_export(const std::filesystem::path& finished,
                                                    const std::filesystem::path& target,
                                                    std::optional<std::filesystem::path>& placed);

// ----- voice clean-up waits -----

// Sources of clips that ask for voice clean-up and have no cleaned copy yet, each once.
[[nodiscard]] std::vector<std::filesystem::path> voice_clean_assets(const Vexel& v);
// The same, read from the view's project already flattened.
[[nodiscard]] std::vector<std::filesystem::path> voice_clean_assets(const Vexel& v, const core::Project& flat);
// Clean-ups that finished: the jobs whose sources are all done run (their project still open) or go.
void on_voice_cleaned(Vexel& v, const std::vector<std::filesystem::path>& sources);

// support.json after a finished export: the count, the first-use time, the one rating prompt and the
// one review card.
void note_finished_export(Vexel& v, std::uint64_t unix_seconds);

// ----- the panel's buttons -----

void on_export_stop_click(Vexel& v);
void on_export_keep_click(Vexel& v);
void on_export_stop_close_click(Vexel& v);
void on_export_close_click(Vexel& v);
void on_export_x_click(Vexel& v);
// True when the press closed the panel (nothing happens while an export runs).
bool on_export_scrim_click(Vexel& v);
void on_export_details_click(Vexel& v);
// The done screen's question when another export wrote the chosen name meanwhile: keep theirs (this
// video goes), keep this one beside it, or put this one in its place.
void on_export_keep_theirs_click(Vexel& v);
void on_export_keep_both_click(Vexel& v);
void on_export_replace_theirs_click(Vexel& v);
void on_export_retry_click(Vexel& v);
void on_export_reveal_click(Vexel& v, const std::filesystem::path& output);
void on_platform_click(Vexel& v, std::size_t index);
void on_other_platform_click(Vexel& v);
void on_sound_only_click(Vexel& v);
void on_more_click(Vexel& v);
void on_range_click(Vexel& v, bool whole_video);
// Replaces the panel's quality (the detail pills and cards).
void set_export_quality(Vexel& v, core::Quality quality);
// "Make it 9:16": the project turns Portrait (one undo step) and the chosen platform is applied again.
void on_make_tall_click(Vexel& v);

// The chosen preset of the open panel, none for "Other / custom" or a closed panel.
[[nodiscard]] const PlatformPreset* chosen_preset(const Vexel& v);

}  // namespace app
