// Each member's accessor, out of line so that its callers need only the view's name.
#include "app/vexel/vexel.hpp"

#include "app/shell/settings_files.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/clips/line_up_state.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/graphics/graphics_state.hpp"
#include "app/vexel/help/help_state.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/library/drawer_state.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "app/vexel/podcast/podcast_state.hpp"
#include "app/vexel/posts/posts_state.hpp"
#include "app/vexel/project/project_state.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/view/blend_cache.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "base/thread.hpp"
#include "core/project.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/vexel/view/interactive.hpp"
#include "app/vexel/view/playhead.hpp"

namespace app {

// Hands out references to the parts of a view, so that callers can work with one concern while
// knowing the view only by name. Accessors come in pairs: a mutable view yields a mutable
// reference, a const view a const one. Most of them take a concern out of its Room with one
// dereference; the plain members, and the playhead inside the playback state, are returned
// directly. Nothing is copied, created, locked or checked here, so a returned reference is
// borrowed from the view and must not outlive it. Changing a part through its reference runs no
// further step, and whatever has to follow the change is the caller's work.
core::Project& project_of(Vexel& v) { return *v.project; }
// The const here comes from Room's const operator*. A bare unique_ptr would give a mutable project
// even from a const view, so a function that takes a const Vexel& relies on Room to keep it from
// editing the project.
const core::Project& project_of(const Vexel& v) { return *v.project; }
// The counter does not watch the project: a write through project_of leaves it as it was, so code
// that edits the project has to see that the counter is raised as well. Otherwise anything that
// compares revisions takes the changed project for the old one.
std::uint64_t& project_revision_of(Vexel& v) { return v.project_revision; }
// This is a reference to the live counter, not a snapshot. To notice a later change, copy the
// value: with the counter at 7, a stored copy still says 7 after a raise to 8, while a stored
// reference says 8 and the comparison finds no difference.
const std::uint64_t& project_revision_of(const Vexel& v) { return v.project_revision; }
// The flag lies in the view itself rather than on the heap, so a reference to it belongs to this
// one view object and does not follow the view when it is moved.
bool& interactive_of(Vexel& v) { return v.interactive; }
const bool& interactive_of(const Vexel& v) { return v.interactive; }
ProjectStore& store_of(Vexel& v) { return *v.store; }
const ProjectStore& store_of(const Vexel& v) { return *v.store; }
StorageState& storage_of(Vexel& v) { return *v.storage; }
const StorageState& storage_of(const Vexel& v) { return *v.storage; }
WelcomeTour& tour_of(Vexel& v) { return *v.tour; }
const WelcomeTour& tour_of(const Vexel& v) { return *v.tour; }
SaveState& save_of(Vexel& v) { return *v.save; }
const SaveState& save_of(const Vexel& v) { return *v.save; }
OpeningState& opening_of(Vexel& v) { return *v.opening; }
const OpeningState& opening_of(const Vexel& v) { return *v.opening; }
TimelineState& timeline_of(Vexel& v) { return *v.timeline; }
const TimelineState& timeline_of(const Vexel& v) { return *v.timeline; }
// HistoryState in the view is an alias of UndoStack, so this returns the very type the Room holds,
// without a conversion.
UndoStack& history_of(Vexel& v) { return *v.history; }
const UndoStack& history_of(const Vexel& v) { return *v.history; }
// The dereference takes off only the Room; the optional inside may still be empty. Test it before
// reading the preview. Assigning to it or resetting it through this reference changes what the
// view itself holds.
std::optional<TemplatePreview>& template_preview_of(Vexel& v) { return *v.template_preview; }
const std::optional<TemplatePreview>& template_preview_of(const Vexel& v) { return *v.template_preview; }
TemplatesState& templates_of(Vexel& v) { return *v.templates; }
const TemplatesState& templates_of(const Vexel& v) { return *v.templates; }
EditState& edit_of(Vexel& v) { return *v.edit; }
const EditState& edit_of(const Vexel& v) { return *v.edit; }
AppearanceState& appearance_of(Vexel& v) { return *v.appearance; }
const AppearanceState& appearance_of(const Vexel& v) { return *v.appearance; }
TextToolState& text_tool_of(Vexel& v) { return *v.text_tool; }
const TextToolState& text_tool_of(const Vexel& v) { return *v.text_tool; }
BrandState& brand_of(Vexel& v) { return *v.brand; }
const BrandState& brand_of(const Vexel& v) { return *v.brand; }
GraphicsState& graphics_of(Vexel& v) { return *v.graphics; }
const GraphicsState& graphics_of(const Vexel& v) { return *v.graphics; }
ClipToolsState& clip_tools_of(Vexel& v) { return *v.clip_tools; }
const ClipToolsState& clip_tools_of(const Vexel& v) { return *v.clip_tools; }
InspectorState& inspector_of(Vexel& v) { return *v.inspector; }
const InspectorState& inspector_of(const Vexel& v) { return *v.inspector; }
DrawerState& drawers_of(Vexel& v) { return *v.drawers; }
const DrawerState& drawers_of(const Vexel& v) { return *v.drawers; }
MomentsState& moments_of(Vexel& v) { return *v.moments; }
const MomentsState& moments_of(const Vexel& v) { return *v.moments; }
StageState& stage_of(Vexel& v) { return *v.stage; }
const StageState& stage_of(const Vexel& v) { return *v.stage; }
MenuBarState& menus_of(Vexel& v) { return *v.menus; }
const MenuBarState& menus_of(const Vexel& v) { return *v.menus; }
ShortcutsState& shortcuts_of(Vexel& v) { return *v.shortcuts; }
const ShortcutsState& shortcuts_of(const Vexel& v) { return *v.shortcuts; }
ExportState& exporting_of(Vexel& v) { return *v.exporting; }
const ExportState& exporting_of(const Vexel& v) { return *v.exporting; }
VoiceCleanWaits& voice_waits_of(Vexel& v) { return *v.voice_waits; }
const VoiceCleanWaits& voice_waits_of(const Vexel& v) { return *v.voice_waits; }
WorkspaceState& workspace_of(Vexel& v) { return *v.workspace; }
const WorkspaceState& workspace_of(const Vexel& v) { return *v.workspace; }
PreviewState& previews_of(Vexel& v) { return *v.previews; }
const PreviewState& previews_of(const Vexel& v) { return *v.previews; }
EffectsBrowserState& browser_of(Vexel& v) { return *v.browser; }
const EffectsBrowserState& browser_of(const Vexel& v) { return *v.browser; }
// Separate from the podcast's line-up, which is part of the state that podcast_of returns.
LineUpState& line_up_of(Vexel& v) { return *v.line_up; }
const LineUpState& line_up_of(const Vexel& v) { return *v.line_up; }
// Recorded voice-over, text to voice (voice_of) and the voice cleaning waits (voice_waits_of) have
// a Room each, despite the similar names; resetting one leaves the others as they were.
VoiceOverState& voiceover_of(Vexel& v) { return *v.voiceover; }
const VoiceOverState& voiceover_of(const Vexel& v) { return *v.voiceover; }
ScreenRecordingState& screen_rec_of(Vexel& v) { return *v.screen_rec; }
const ScreenRecordingState& screen_rec_of(const Vexel& v) { return *v.screen_rec; }
VoiceState& voice_of(Vexel& v) { return *v.voice; }
const VoiceState& voice_of(const Vexel& v) { return *v.voice; }
WriterState& writing_of(Vexel& v) { return *v.writing; }
const WriterState& writing_of(const Vexel& v) { return *v.writing; }
CaptionsState& captions_of(Vexel& v) { return *v.captions; }
const CaptionsState& captions_of(const Vexel& v) { return *v.captions; }
AssistantState& assistant_of(Vexel& v) { return *v.assistant; }
const AssistantState& assistant_of(const Vexel& v) { return *v.assistant; }
PostsState& posts_of(Vexel& v) { return *v.posts; }
const PostsState& posts_of(const Vexel& v) { return *v.posts; }
PodcastState& podcast_of(Vexel& v) { return *v.podcast; }
const PodcastState& podcast_of(const Vexel& v) { return *v.podcast; }
HelpState& help_of(Vexel& v) { return *v.help; }
const HelpState& help_of(const Vexel& v) { return *v.help; }
// Returns the owning pointer itself, not the group, because this member is no Room and can be
// null. Check it before use. A caller can also put a group in or reset it through this reference,
// and a reset destroys the group the pointer held.
std::unique_ptr<base::ThreadGroup>& job_threads_of(Vexel& v) { return v.job_threads; }
// Const covers only the pointer here: it cannot be replaced, but the group it points to is still
// mutable, unlike a state reached through a Room.
const std::unique_ptr<base::ThreadGroup>& job_threads_of(const Vexel& v) { return v.job_threads; }

// The hooks kept in this state are std::function objects that may be empty, and calling an empty
// one throws std::bad_function_call, so test a single hook such as preview_shown before calling
// it.
HomeState& home_of(Vexel& v) { return *v.home; }
const HomeState& home_of(const Vexel& v) { return *v.home; }
PlaybackState& playback_of(Vexel& v) { return *v.playback; }
const PlaybackState& playback_of(const Vexel& v) { return *v.playback; }
// A shortcut to one field: playback_of(v).playhead is the same double, so a write through either
// is seen through both. Since this reads a member instead of just passing a reference on, it needs
// the full definition of PlaybackState.
double& playhead_of(Vexel& v) { return v.playback->playhead; }
const double& playhead_of(const Vexel& v) { return v.playback->playhead; }
// FrameState's selection_seen is a separate record of what the last render saw; a change made
// through this reference does not update it.
SelectionState& selection_of(Vexel& v) { return *v.selection; }
const SelectionState& selection_of(const Vexel& v) { return *v.selection; }
PanelState& panels_of(Vexel& v) { return *v.panels; }
const PanelState& panels_of(const Vexel& v) { return *v.panels; }
StatusState& status_of(Vexel& v) { return *v.status; }
const StatusState& status_of(const Vexel& v) { return *v.status; }
ImportState& imports_of(Vexel& v) { return *v.imports; }
const ImportState& imports_of(const Vexel& v) { return *v.imports; }
ClipCommandState& clip_commands_of(Vexel& v) { return *v.clip_commands; }
const ClipCommandState& clip_commands_of(const Vexel& v) { return *v.clip_commands; }
WindowLinks& links_of(Vexel& v) { return *v.links; }
const WindowLinks& links_of(const Vexel& v) { return *v.links; }
FrameState& frame_of(Vexel& v) { return *v.frame; }
// note_playhead_shown_outside sets its flag through this const overload, which works only because
// playhead_shown_outside is declared mutable. The other fields stay read-only here.
const FrameState& frame_of(const Vexel& v) { return *v.frame; }
// A new cache has key 0 and no image, so the key alone does not show that a composition is there;
// the optional image has to be checked too.
BlendCache& blend_cache_of(Vexel& v) { return *v.blend_cache; }
const BlendCache& blend_cache_of(const Vexel& v) { return *v.blend_cache; }
VexelServices& services_of(Vexel& v) { return *v.services; }
const VexelServices& services_of(const Vexel& v) { return *v.services; }

}  // namespace app
