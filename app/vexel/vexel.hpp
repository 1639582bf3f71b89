#pragma once
// The editor's root state. One Vexel holds the open project and everything the main window shows
// about it, in one member struct per concern; the operations on it are free functions in the
// app/vexel/<area>.hpp files (`save_project_now(Vexel&)`). Only the UI thread touches it.
//
// Outside services (executors and timers, file windows, the clock) sit in `services`, so a test
// builds a whole Vexel without a window, threads, sound device or QA port: Vexel::for_tests.
// New concerns get a struct of their own here, not loose fields.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/storage_settings.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/appearance_state.hpp"
#include "app/vexel/edit_state.hpp"
#include "app/vexel/moments.hpp"
#include "core/graphics/project_summary.hpp"
#include "core/project.hpp"
#include "gui/app.hpp"
#include "gui/task.hpp"
#include "platform/dialogs.hpp"

namespace app {

struct Vexel;

// The system's file windows. Each answer arrives once; a dropped sender means "no answer".
class FileWindows {
public:
    virtual ~FileWindows() = default;
    [[nodiscard]] virtual gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions options) = 0;
    [[nodiscard]] virtual gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions options) = 0;
    // Shows a file or folder in the file manager; failures are not reported.
    virtual void reveal(const std::filesystem::path& path) = 0;
};

// The desktop's chooser programs (zenity or kdialog), each shown from a thread of its own so the
// UI thread never waits for the person.
[[nodiscard]] std::shared_ptr<FileWindows> system_file_windows();

struct VexelServices {
    gui::App* app = nullptr;        // executors and timers; none: nothing is scheduled
    gui::WeakEntity<Vexel> self;    // the entity holding this view, for its tasks
    std::shared_ptr<FileWindows> file_windows;  // none: no window can show dialogs
    std::function<std::string()> now_iso8601;
    std::function<std::pair<std::uint16_t, std::uint16_t>()> local_hour_minute;
    std::function<std::optional<std::filesystem::path>()> documents_folder;
};

// What a test puts in place of the real services.
struct VexelFakes {
    std::filesystem::path store_dir;  // empty: the editor's own store folder (project_store_dir)
    gui::App* app = nullptr;
    std::shared_ptr<FileWindows> file_windows;
    std::function<std::string()> now_iso8601;  // default: the real clock
    std::function<std::pair<std::uint16_t, std::uint16_t>()> local_hour_minute;
    std::optional<std::filesystem::path> documents_folder;
    std::shared_ptr<PreviewCopyEngine> preview_engine;
    std::filesystem::path usual_preview_folder = "/cache/Preview copies";
    std::filesystem::path voice_clean_folder;
};

// ----- concerns -----

struct SaveState {
    std::uint64_t saved_revision = 0;  // project_revision at the last save or the last point needing none
    bool save_failed = false;
    std::optional<std::pair<std::uint16_t, std::uint16_t>> last_saved_at;  // local hour and minute
    std::optional<gui::Task<void>> pending_autosave;  // dropping it cancels the autosave
};

struct ProjectMenu {
    std::string id;
    float x = 0.0f;
    float y = 0.0f;
};

struct HomeState {
    bool editor_open = false;  // a project is shown rather than Home
    std::vector<core::ProjectSummary> home_projects;
    std::vector<core::ProjectSummary> deleted_projects;
    bool lists_stale = false;  // reloaded when Home is drawn next
    std::optional<ProjectMenu> project_menu;
    std::optional<std::string> pending_delete;
};

struct PlaybackState {
    double playhead = 0.0;  // seconds
    double playback_rate = 1.0;
    bool playing = false;
};

struct TimelineState {
    float timeline_zoom = 60.0f;  // pixels per second
    float timeline_scroll_x = 0.0f;
    float timeline_scroll_y = 0.0f;
    bool pending_fit = false;  // fit the timeline to the window at the next frame
};

struct SelectionState {
    std::optional<std::string> selected_clip;  // the primary selection
    std::vector<std::string> also_selected;    // in selection order, no repeats
};

using HistoryState = UndoStack;

enum class EditorMode : std::uint8_t { Simple, Advanced };

struct PanelState {
    EditorMode mode = EditorMode::Simple;
    std::string panel = "media";  // "media", "captions", "text", "words", "audio", "stickers", "infographic", "voice"
    std::size_t caption_words_choice = 1;  // the captions panel's words-at-a-time chip; not saved
};

// What a template preview put aside: the project and history that come back when it ends.
struct TemplatePreview {
    core::Project project;
    HistoryState history;
};

// Files handed to the editor to import into the open project; the media import takes them in order.
struct ImportState {
    std::vector<std::filesystem::path> waiting;
};

struct StatusState {
    std::string text;
    std::optional<gui::Instant> shown_at;
    std::optional<gui::Task<void>> task;  // clears the message; dropping it cancels the wait
    bool offers_format = false;           // the message comes with a "Change format" button
};

// The storage page of the settings panel and the caches it clears.
struct StorageState {
    StoragePage page;  // without an engine, the preview-copy steps are skipped
    std::filesystem::path voice_clean_folder;
    bool export_active = false;  // an export runs or waits: cleaned voices are in use
};

struct Vexel {
    core::Project project;
    std::uint64_t project_revision = 0;  // raised by every change of the project
    bool interactive = false;            // can show dialogs (a window with file windows)

    ProjectStore store;
    SaveState save;
    HomeState home;
    PlaybackState playback;
    TimelineState timeline;
    SelectionState selection;
    HistoryState history;
    PanelState panels;
    std::optional<TemplatePreview> template_preview;
    StatusState status;
    EditState edit;
    AppearanceState appearance;
    ImportState imports;
    MomentsState moments = MomentsState::default_state();
    StorageState storage;
    VexelServices services;

    // A view with `project` open in the editor (as if just adopted) and the fakes as its services.
    [[nodiscard]] static Vexel for_tests(core::Project project, VexelFakes fakes);

    [[nodiscard]] std::string now_iso8601() const;
    [[nodiscard]] std::pair<std::uint16_t, std::uint16_t> local_hour_minute() const;
};

// The store the editor keeps for the whole run: the folder of project_store_dir.
[[nodiscard]] ProjectStore editor_project_store();

// A for_tests view held by an entity of `app`, with its own weak handle set for its tasks.
[[nodiscard]] gui::Entity<Vexel> new_test_vexel(gui::App& app, core::Project project, VexelFakes fakes);

// Runs `f(vexel)` when the entity still exists, then notifies it; false when it is gone.
template <class F>
bool with_vexel(gui::App& app, const gui::WeakEntity<Vexel>& weak, F&& f) {
    return weak.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
        f(v);
        cx.notify();
    });
}

}  // namespace app
