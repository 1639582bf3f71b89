#pragma once
// The editor's root state. One Vexel holds the open project and everything the main window shows
// about it, in one member struct per concern; the operations on it are free functions in the
// app/vexel/<room>/<area>.hpp files (`save_project_now(Vexel&)`). Only the UI thread touches it.
//
// Outside services (executors and timers, file windows, the clock) sit in `services`, so a test
// builds a whole Vexel without a window, threads, sound device or QA port: Vexel::for_tests.
// New concerns get a struct of their own here, not loose fields.
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "base/channel.hpp"
#include "base/thread.hpp"
#include "core/graphics/project_summary.hpp"
#include "core/project.hpp"
#include "gui/app.hpp"
#include "gui/focus.hpp"
#include "gui/geometry.hpp"
#include "gui/image.hpp"
#include "gui/task.hpp"
#include "platform/dialogs.hpp"

namespace app {

struct Vexel;
// The rooms' states: the view holds each in a Room, so this header names them without their headers
// and a change to one room's state rebuilds only the files that use it.
struct AppearanceState;
struct AssistantState;
struct BrandState;
struct CaptionsState;
struct ClipToolsState;
struct DrawerState;
struct EditState;
struct EffectsBrowserState;
struct ExportState;
struct GraphicsState;
struct HelpState;
struct InspectorState;
struct LineUpState;
struct MenuBarState;
struct MomentsState;
struct OpeningState;
struct PodcastState;
struct PostsState;
struct PreviewState;
struct ProjectStore;  // app/shell/store.hpp
struct SaveState;     // app/vexel/project/save_state.hpp
struct ScreenRecordingState;
struct ShortcutsState;
struct StageState;
struct StorageState;  // app/shell/storage_settings.hpp
struct TemplatePreview;
struct TemplatesState;
struct TextToolState;
struct TimelineState;
struct UndoStack;  // app/vexel/edit/undo_list.hpp
struct VoiceCleanWaits;
struct VoiceOverState;
struct VoiceState;
struct WorkspaceState;
struct WelcomeTour;  // app/shell/settings_files.hpp
struct WriterState;
class PlaybackSound;      // stage_state.hpp
struct StoreError;        // app/shell/store.hpp
class PreviewCopyEngine;  // app/shell/storage_settings.hpp

// A room's state, on the heap so that this header needs only the state's name. A field is reached as
// `v.captions->words`, the whole state as `*v.captions`; a const view gives a const state.
template <class T>
class Room {
public:
    template <class... Args>
    explicit Room(Args&&... args) : state_(std::make_unique<T>(std::forward<Args>(args)...)) {}

    T* operator->() { return state_.get(); }
    const T* operator->() const { return state_.get(); }
    T& operator*() { return *state_; }
    const T& operator*() const { return *state_; }

private:
    std::unique_ptr<T> state_;
};

// The system's file windows. Each answer arrives once; a dropped sender means "no answer".
class FileWindows {
public:
    virtual ~FileWindows() = default;
    [[nodiscard]] virtual gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions options) = 0;
    [[nodiscard]] virtual gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions options) = 0;
    // Shows a file or folder in the file manager; the reason when the file manager could not be started.
    [[nodiscard]] virtual std::optional<std::string> reveal(const std::filesystem::path& path) = 0;
};

// The desktop's chooser programs (zenity or kdialog), each shown from a thread of its own so the
// UI thread never waits for the person.
[[nodiscard]] std::shared_ptr<FileWindows> system_file_windows();

struct VexelServices {
    gui::App* app = nullptr;                    // executors and timers; none: nothing is scheduled
    gui::WeakEntity<Vexel> self;                // the entity holding this view, for its tasks
    std::shared_ptr<FileWindows> file_windows;  // none: no window can show dialogs
    std::function<std::string()> now_iso8601;
    std::function<std::pair<std::uint16_t, std::uint16_t>()> local_hour_minute;
    std::function<std::optional<std::filesystem::path>()> documents_folder;
    // A new preview picture went on the stage, with a key of the source frames it shows (the QA counters).
    std::function<void(std::uint64_t)> picture_shown;
    // Writes a save's copy of the project (store copy, then project file); none: save_project_files. The
    // result is StoreResult<void>, spelled out so that this header needs only the error's name.
    std::function<std::expected<void, StoreError>(const ProjectStore&, const core::Project&, std::uint64_t)>
        write_project;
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
    std::function<std::expected<void, StoreError>(const ProjectStore&, const core::Project&, std::uint64_t)>
        write_project;
};

// ----- concerns -----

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
    // Raised by every reload; a reload's result is shown only while it is still the newest.
    std::uint64_t list_generation = 0;
    bool deleted_open = false;  // the Recently deleted list is unfolded
    // Card pictures by key ("project:" + id), filled as they are decoded.
    std::map<std::string, gui::Image> thumbnail_cache;
    std::map<std::string, std::pair<std::string, double>> thumbnail_sources;  // key -> file and moment asked
    std::optional<ProjectMenu> project_menu;
    std::optional<std::string> pending_delete;
    // What the rooms above leave to be done each time the open project is replaced (their work on the
    // old one stops), in order; the root view puts them here (leave_project_steps).
    std::vector<std::function<void(Vexel&)>> on_project_replaced;
    // What they start once the person's own project (never a preview) is in the editor, in order.
    std::vector<std::function<void(Vexel&)>> on_project_opened;
    // A preview stands in the editor in place of the person's project (template_preview): it is never
    // saved. Left by the root view with the hooks above; empty: no preview.
    std::function<bool(const Vexel&)> preview_shown;
    // Puts the standing preview away before another project replaces it; the person's own editor is
    // not brought back.
    std::function<void(Vexel&)> drop_preview;
    // Where Home takes the person while a preview stands in the editor (template_preview): the room
    // that opened the preview leaves its way back here as it opens it.
    std::function<void(Vexel&)> leave_preview;
};

struct PlaybackTick {};
// Starts the thread that sends ticks; the default is the "playback-ticks" thread.
using StartTicker = std::function<std::expected<base::Thread, std::string>(base::Sender<PlaybackTick>)>;

struct PlaybackState {
    double playhead = 0.0;  // seconds
    double playback_rate = 1.0;
    bool playing = false;
    bool loop_playback = false;                    // repeat the In-Out part, or the whole project
    bool silent_playback = false;                  // play without any sound (a voice-over is being recorded)
    bool with_sound = false;                       // the running playback plays its sound
    std::optional<gui::Instant> playhead_at;       // when the running playback last put the playhead
    std::optional<gui::Task<void>> playback_task;  // dropping it stops the ticks
    std::shared_ptr<PlaybackSound> sound;          // none: playback is silent
    StartTicker start_ticker;                      // empty: the "playback-ticks" thread
    // A take that plays along (the voice-over) leaves here what Play/pause does while it runs: true
    // when it took the press (the take ended), false to play or pause as usual.
    std::function<bool(Vexel&)> play_pause_taken;
    // The playhead keeps the clock and the sound is brought to it, rather than the playhead waiting
    // for the sound (a voice-over take: the microphone keeps the clock, so what is said lands where
    // the playhead was whatever the sound did).
    bool keep_clock = false;
};

enum class BandPhase : std::uint8_t { Idle, Pressed, Dragging };

// The rubber band dragged over the timeline to select the clips it touches.
struct SelectionBand {
    gui::Point anchor;              // where the press began (window pixels)
    gui::Point pointer;             // the latest pointer position
    std::vector<std::string> base;  // selected whatever the band covers (Ctrl or Shift at the press), ascending
    BandPhase phase = BandPhase::Idle;
};

struct SelectedZoom {
    std::string clip_id;
    std::string zoom_id;
};

struct SelectionState {
    std::optional<std::string> selected_clip;  // the primary selection
    // The further selected clips. Kept in ascending byte order without repeats by the selection
    // operations; readers sort anyway, since older callers append.
    std::vector<std::string> also_selected;
    std::optional<SelectedZoom> selected_zoom;  // a focus-zoom region of a clip
    SelectionBand band;
};

// What a drag of an asset over the timeline would make, drawn by the timeline while it hovers.
struct DropGhost {
    std::uint8_t placement = 0;  // 0 existing track, 1 new track not last, 2 new last track
    std::size_t track_index = 0;
    double start = 0.0;
    double duration = 0.0;
    friend bool operator==(const DropGhost&, const DropGhost&) = default;
};

// The editor's own clipboard of clips (never the system's): whole clip records with the assets
// they use, so a paste into another project keeps its media.
struct ClipClipboard {
    std::vector<core::Clip> clips;  // ascending id
    std::vector<core::Asset> assets;
};

struct ClipCommandState {
    ClipClipboard clipboard;
    std::optional<DropGhost> drop_ghost;
    // One-time hints, shown the first time their situation arises in a run; never cleared.
    bool gap_notice_shown = false;
    bool held_frame_notice_shown = false;
    // The clip whose look "Copy look" took, and the chooser of what "Paste look…" applies.
    std::optional<core::Clip> copied_look;
    bool paste_look_open = false;
    // The parts the paste brings over, kept from one paste to the next.
    std::array<bool, 6> paste_parts{true, true, true, false, false, false};
    // Opens a tool of the tools panel by its number (the workspace's tool gate), for the quick tools;
    // left by the view's creation (install_room_hooks). Empty: nothing opens.
    std::function<void(Vexel&, std::uint8_t)> open_tool;
};

using HistoryState = UndoStack;

enum class EditorMode : std::uint8_t { Simple, Advanced };

struct PanelState {
    EditorMode mode = EditorMode::Simple;
    std::string panel = "media";  // "media", "captions", "text", "words", "audio", "stickers", "infographic", "voice"
    std::size_t caption_words_choice = 1;  // the captions panel's words-at-a-time chip; not saved
    // The field that held the keyboard in the last frame drawn, with that frame's layout and
    // selection: keys_stranded_by_switch holds the keys meant for it once a switch of the layout took
    // it away. A press after it went ends that.
    struct KeysField {
        gui::FocusHandle field;
        std::string layout;
        std::optional<std::string> selection;
    };
    std::optional<KeysField> keys_field;
    std::string layout_drawn;  // layout_key at the last render, and its selection
    std::optional<std::string> selection_drawn;
};

// A flow that waits for files to come in (Make my Short, a moments search, a podcast cut, a template)
// leaves here what follows when an import ends, so the import runs it without knowing the flow.
struct ImportWaiter {
    std::string flow;  // one waiter a flow: leaving another replaces it
    // The flow still waits or runs: it places, frames and announces new files itself, so the plain
    // import's frame step and "Added" message stay out of it. The waiter goes once this is false.
    std::function<bool(const Vexel&)> holds;
    std::function<void(Vexel&, const std::vector<core::Asset>&)> added;  // the new assets, in order
    std::function<void(Vexel&)> none;                                    // not one of the files could be brought in
    std::function<void(Vexel&)> gone;  // the project they were for was closed first (may be empty)
};

// A file window a window of the editor asked for (a dialog, a panel): `asking` says whether that
// window is still open; stopping `stop` closes the file window unanswered.
struct AskedFileWindow {
    std::function<bool(const Vexel&)> asking;
    std::shared_ptr<std::stop_source> stop;
};

// What the import's reading found of one of the project's files, for the version of it read.
struct FileReading {
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    bool readable = true;
};

// The import's reading of the files the project uses, beside the window (app/vexel/media/media_reading).
struct MediaReadingState {
    std::map<std::string, FileReading> by_file;  // by the assets' `src`
    std::string project_id;                      // what the last reading was asked for
    std::uint64_t revision = 0;
    bool running = false;
    bool again = false;     // a reading is owed: the project changed while one ran, or an open held its pictures
    bool tell_all = false;  // a reading for an open: every unreadable file is told, not only new ones
};

// The media drawer: files on their way into the project (one "Adding…" card each), the picture
// sequence job, and the drawer's own switches.
struct ImportState {
    std::vector<ImportWaiter> waiting;  // in the order they were left
    // What the rooms above do when the drawer's files change the project, left by the view's creation
    // (install_room_hooks) so the media room knows none of them; an empty hook does nothing.
    std::function<void(Vexel&)> sticker_added;   // a sticker from the library went in
    std::function<void(Vexel&)> files_relinked;  // missing files were found again at other places
    std::function<void(Vexel&)> files_came_in;   // an import brought at least one file into the project
    // The timeline's pictures, held for an opened project's first picture, were let go: the stage's
    // preview copies, held with them, may start.
    std::function<void(Vexel&)> pictures_released;
    std::uint32_t pending_imports = 0;           // imports that overlap add up
    bool sequence_job_running = false;           // at most one picture-sequence video is made at a time
    bool media_big_view = false;                 // the project's files as big pictures over the preview
    bool titles_expanded = false;                // the title-style grid shows every style
    std::uint8_t sticker_movement = 0;           // the entrance motion given to stickers added from the drawer
    std::vector<AskedFileWindow> asked_windows;  // file windows open for a window of the editor
    MediaReadingState reading;
};

// What the main window's layout works out each frame (the window size itself is kept with the menu
// bar), and the overlays and modes of the main window that have no concern of their own yet.
struct FrameState {
    float work_height = 0.0f;  // the window height less the menu strip when that strip is shown
    float ui_scale = 1.0f;
    bool big_preview = false;
    float timeline_panel_height = 0.0f;  // set by the timeline's render; 0 while none is laid out
    std::uint8_t right_panel_tab = 0;    // 0 Properties, 1 Ask
    bool ask_focus_pending = false;
    bool format_chooser_open = false;
    bool format_menu_open = false;
    bool brand_kit_open = false;
    bool hear_video_while_recording = true;
    std::optional<std::uint8_t> active_tool;
    std::optional<std::string> selection_seen;  // the selection as the last render saw it
    bool selection_changed = false;
    std::optional<bool> ask_seen;  // none until the marker file was looked for
    // Set during a whole render by what shows the moment at the playhead outside the parts playback
    // draws alone (a keyed setting's value, the speed ramp's line, the spoken word, the caption now):
    // playback then draws the window whole, so they follow it.
    mutable bool playhead_shown_outside = false;
};

struct StatusState {
    std::string text;
    std::optional<gui::Instant> shown_at;
    std::optional<gui::Task<void>> task;  // clears the message; dropping it cancels the wait
    bool offers_format = false;           // the message comes with a "Change format" button
};

// The stage's last blend composition, and the images it replaced that the stage still lets go of.
struct BlendCache {
    std::uint64_t key = 0;
    std::optional<gui::Image> image;
    std::vector<gui::Image> retired_images;
    std::uint64_t compositions = 0;
};

// What ties the view to its window: the keyboard focus it gives back after a menu entry, the QA
// port and the UI tasks it owns (dropping the view ends them). The QA port reads the view, so the
// view holds it only as an opaque handle.
struct WindowLinks {
    gui::FocusHandle focus_handle;
    std::shared_ptr<void> qa;
    std::vector<gui::Task<void>> tasks;
    std::vector<gui::Subscription> subscriptions;
};

struct Vexel {
    core::Project project;
    std::uint64_t project_revision = 0;  // raised by every change of the project
    bool interactive = false;            // can show dialogs (a window with file windows)

    Room<ProjectStore> store;
    Room<SaveState> save;
    HomeState home;
    Room<OpeningState> opening;  // a project being read in the background
    PlaybackState playback;
    Room<TimelineState> timeline;
    SelectionState selection;
    Room<HistoryState> history;
    PanelState panels;
    Room<std::optional<TemplatePreview>> template_preview;
    Room<TemplatesState> templates;  // the gallery, samples, the waiting template and the catalog
    StatusState status;
    Room<EditState> edit;
    Room<AppearanceState> appearance;
    Room<TextToolState> text_tool;    // the stage's animation list and its preview
    Room<BrandState> brand;           // the brand kit and its panel
    Room<GraphicsState> graphics;     // the infographic inputs and the one-after-another preview
    Room<ClipToolsState> clip_tools;  // the clip tools' job slots and grading widgets
    Room<InspectorState> inspector;
    ImportState imports;
    Room<DrawerState> drawers;  // the music, stickers and shapes drawers
    Room<MomentsState> moments;
    Room<StorageState> storage;
    ClipCommandState clip_commands;
    Room<StageState> stage;
    Room<MenuBarState> menus;
    Room<ShortcutsState> shortcuts;
    WindowLinks links;
    FrameState frame;
    Room<ExportState> exporting;
    Room<VoiceCleanWaits> voice_waits;
    Room<WorkspaceState> workspace;
    Room<PreviewState> previews;
    Room<EffectsBrowserState> browser;  // the effects and transitions browser
    BlendCache blend_cache;
    Room<WelcomeTour> tour;
    Room<LineUpState> line_up;
    Room<VoiceOverState> voiceover;
    Room<ScreenRecordingState> screen_rec;  // the screen recording's setup, countdown, capture and bar
    Room<VoiceState> voice;                 // text to voice: the drawer's choices, the narration job, the voice pack
    Room<WriterState> writing;              // the AI account, the download question, the shared writer's hooks
    Room<CaptionsState> captions;
    Room<AssistantState> assistant;  // the chat and the control API
    Room<PostsState> posts;          // the posts panel, its job and the download question
    Room<PodcastState> podcast;      // the podcast window and its line-up
    Room<HelpState> help;            // feedback dialogs, notices, the outbox flush, opened links
    VexelServices services;
    // The threads of the rooms' jobs (loudness, narration, posts, listening, ...). Last, so it goes
    // first: letting go of the view asks each to stop and joins it before anything it uses is gone.
    std::unique_ptr<base::ThreadGroup> job_threads = std::make_unique<base::ThreadGroup>();

    Vexel();
    Vexel(Vexel&&) noexcept;
    Vexel& operator=(Vexel&&) = delete;
    ~Vexel();

    // A view with `project` open in the editor (as if just adopted) and the fakes as its services.
    [[nodiscard]] static Vexel for_tests(core::Project project, VexelFakes fakes);
    // The main window's view: the demo project behind Home, the start options, the settings files,
    // the QA port when asked for, and a save at quit. Called once, inside the window's root builder.
    [[nodiscard]] static Vexel create(gui::Window& window, gui::Context<Vexel>& cx);

    // The root element of the main window (every frame).
    gui::AnyElement render(gui::Window& window, gui::Context<Vexel>& cx);

    [[nodiscard]] std::string now_iso8601() const;
    [[nodiscard]] std::pair<std::uint16_t, std::uint16_t> local_hour_minute() const;
};

// Leaves with Home what the rooms above do as the open project changes (HomeState's hooks: the steps
// that end their work on a replaced project, start theirs on an opened one, and the template preview);
// every view gets them once, as it is made.
void leave_project_steps(Vexel& v);
// Leaves with the ground rooms what they ask of the rooms above (the stage's busy box sources in its
// order, the framing offer, the infographic words editor, a drawn focus zoom, the podcast's camera strip,
// the scopes; what the media room's library items and relinks change above), so they know no feature;
// every view gets them once, as it is made (room_hooks.cpp).
void install_room_hooks(Vexel& v);

// Starts `body` on a named thread owned by the view's job_threads. The body ends soon after its
// stop_token is set (it may link the token to its job's own cancel flag with a StopLink). The failure
// text when the system refuses the thread.
[[nodiscard]] std::expected<void, std::string> start_job_thread(Vexel& v, std::string name, base::ThreadBody body,
                                                                std::string failure = {},
                                                                base::ThreadOptions options = {});
// Runs its action (raise a cancel flag, end a child process) when the thread is asked to stop, for
// as long as it lives; at once when the stop was asked before.
using StopLink = std::stop_callback<std::function<void()>>;

// The store the editor keeps for the whole run: the folder of project_store_dir.
[[nodiscard]] ProjectStore editor_project_store();

// A for_tests view held by an entity of `app`, with its own weak handle set for its tasks.
// From now on, after every change of the view, closes the file windows whose window of the editor
// has closed (AskedFileWindow). Every view is made with it, a test's too.
void close_file_windows_with_their_windows(Vexel& v, gui::Context<Vexel>& cx);
[[nodiscard]] gui::Entity<Vexel> new_test_vexel(gui::App& app, core::Project project, VexelFakes fakes);

// Runs `f(vexel)` when the entity still exists, then notifies it; false when it is gone.
template <class F>
bool with_vexel(gui::App& app, const gui::WeakEntity<Vexel>& weak, F&& f) {
    return weak.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
        f(v);
        cx.notify();
    });
}

// What a builder outside the playback parts calls when what it shows follows the playhead.
inline void note_playhead_shown_outside(const Vexel& v) { v.frame.playhead_shown_outside = true; }

}  // namespace app
