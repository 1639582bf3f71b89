#pragma once
// The editor's root state. One Vexel holds the open project and everything the main window shows
// about it, in one member struct per concern; the operations on it are free functions in the
// app/vexel/<room>/<area>.hpp files (`save_project_now(Vexel&)`). Only the UI thread touches it.
//
// Outside services (executors and timers, file windows, the clock) sit in `services`, so a test
// builds a whole Vexel without a window, threads, sound device or QA port: Vexel::for_tests.
// New concerns get a struct of their own in their room, not loose fields.
//
// The view holds every concern in a Room, so this header only names their types; a file reaches a
// concern through its accessor (`playback_of(v)`, `timeline_of(v)`), declared beside the concern's
// type, and needs this header only to make or move a whole view.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace base {
class ThreadGroup;
}
namespace core {
struct Project;
}
namespace gui {
class AnyElement;
class Window;
template <class T>
class Context;
}  // namespace gui

namespace app {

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

struct BlendCache;
struct ClipCommandState;
struct FrameState;
struct HomeState;
struct ImportState;
struct PanelState;
struct PlaybackState;
struct SelectionState;
struct StatusState;
struct VexelFakes;
struct VexelServices;
struct WindowLinks;
using HistoryState = UndoStack;

struct Vexel {
    Room<core::Project> project;
    std::uint64_t project_revision = 0;  // raised by every change of the project
    bool interactive = false;            // can show dialogs (a window with file windows)

    Room<ProjectStore> store;
    Room<SaveState> save;
    Room<HomeState> home;
    Room<OpeningState> opening;  // a project being read in the background
    Room<PlaybackState> playback;
    Room<TimelineState> timeline;
    Room<SelectionState> selection;
    Room<HistoryState> history;
    Room<PanelState> panels;
    Room<std::optional<TemplatePreview>> template_preview;
    Room<TemplatesState> templates;  // the gallery, samples, the waiting template and the catalog
    Room<StatusState> status;
    Room<EditState> edit;
    Room<AppearanceState> appearance;
    Room<TextToolState> text_tool;    // the stage's animation list and its preview
    Room<BrandState> brand;           // the brand kit and its panel
    Room<GraphicsState> graphics;     // the infographic inputs and the one-after-another preview
    Room<ClipToolsState> clip_tools;  // the clip tools' job slots and grading widgets
    Room<InspectorState> inspector;
    Room<ImportState> imports;
    Room<DrawerState> drawers;  // the music, stickers and shapes drawers
    Room<MomentsState> moments;
    Room<StorageState> storage;
    Room<ClipCommandState> clip_commands;
    Room<StageState> stage;
    Room<MenuBarState> menus;
    Room<ShortcutsState> shortcuts;
    Room<WindowLinks> links;
    Room<FrameState> frame;
    Room<ExportState> exporting;
    Room<VoiceCleanWaits> voice_waits;
    Room<WorkspaceState> workspace;
    Room<PreviewState> previews;
    Room<EffectsBrowserState> browser;  // the effects and transitions browser
    Room<BlendCache> blend_cache;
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
    Room<VexelServices> services;
    // The threads of the rooms' jobs (loudness, narration, posts, listening, ...). Last, so it goes
    // first: letting go of the view asks each to stop and joins it before anything it uses is gone.
    std::unique_ptr<base::ThreadGroup> job_threads;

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

}  // namespace app
