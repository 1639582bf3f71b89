
#include "app/shell/settings_files.hpp"
#include "app/vexel/assistant/ask_job.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/shorts/moments_listen.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/help/help_state.hpp"
#include "app/vexel/help/tour.hpp"
#include "app/vexel/library/free_library.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/media/media_reading.hpp"
#include "app/vexel/podcast/podcast_state.hpp"
#include "app/vexel/recording/recording_quit.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/preview_copies.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/timeline/beats.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "app/vexel/voice/noise.hpp"
#include "app/vexel/voice/text_to_voice.hpp"
#include "app/vexel/voice/voice_clean.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/home_state.hpp"

namespace app {

// A unit of its own, above the rooms: vexel.cpp stays small enough for the edit-sequence test's build.
void install_room_hooks(Vexel& v) {
    set_playback_start_step(stop_library_preview);
    // The keys' edits that wait behind a moved clip drag let it go first.
    edit_of(v).release_drag = release_clip_drag;
    StageHooks& stage = stage_of(v).hooks;
    // Listening reports its progress as face following does, so it comes right after it.
    stage.busy = {reframe_busy_source(),      listening_busy_source(),   clip_tools_busy_source(), beat_busy_source(),
                  noise_listen_busy_source(), voice_clean_busy_source(), narration_busy_source()};
    stage.framing_offer_shows = framing_offer_shows;
    stage.edit_infographic_words = open_infographic_editor;
    stage.add_focus_zoom = [](Vexel& view, const core::FocusBox& box) {
        (void)edit_with_undo_add_focus_zoom(view, box);
    };
    stage.camera_strip_hidden = [](const Vexel& view) { return podcast_of(view).strip_hidden; };
    stage.scopes_shown = [](const Vexel& view) { return clip_tools_of(view).scope_mode != scope_none; };
    // A sticker goes in from the drawer, which closes to show where it went.
    imports_of(v).sticker_added = [](Vexel& view) { workspace_of(view).drawer_open = false; };
    // The library reads its lists again after a sticker or music pack is installed from the catalog.
    templates_of(v).pack_installed = reload_library_lists;
    // The export panel checks the files again at its next drawing.
    imports_of(v).files_relinked = [](Vexel& view) {
        if (exporting_of(view).panel) exporting_of(view).panel->last_file_check.reset();
    };
    // The assistant's writer stops for an export once its request ends, and for the writer's one-shot
    // runs and listening, which want its memory.
    exporting_of(v).free_processor = stop_writer;
    clip_commands_of(v).open_tool = open_tool;
    imports_of(v).pictures_released = [](Vexel& view) {
        request_project_preview_copies(view);
        settle_read_digests(view);
    };
    save_of(v).quit_held = [](Vexel& view, gui::App& app) { return recording_holds_quit(view, app, std::nullopt); };
    exporting_of(v).review_due = [](Vexel& view) { help_of(view).review_card_shown = true; };
    exporting_of(v).make_tall = [](Vexel& view) { set_frame_format(view, core::FrameFormat::Portrait); };
    writing_of(v).stop_serving = stop_writer;
    // What each flow that asks before a model download does with the answer.
    writing_of(v).follow_ups = {{DownloadAction::StartTranscript, listening_download_follow_up()},
                                {DownloadAction::FindMoments, find_moments_download_follow_up()},
                                {DownloadAction::WritePosts, posts_download_follow_up()},
                                {DownloadAction::ListenForMoments, moments_listen_download_follow_up()}};
    // The Write, the moments search and the Short that wait on listening go on or end with it.
    captions_of(v).hooks.heard = [](Vexel& view, bool stopped) {
        posts_after_listening(view);
        if (stopped) return;
        moments_listening_ended(view);
        short_listening_ended(view);
    };
    captions_of(v).hooks.waiting_ended = [](Vexel& view, std::string_view why, WaitEnd how) {
        posts_listening_ended(view, how == WaitEnd::Failed ? std::optional<std::string>(why) : std::nullopt);
        moments_wait_ended(view, why, how == WaitEnd::Refused);
    };
    captions_of(v).hooks.awaited = [](const Vexel& view) { return moments_of(view).short_step != ShortStep::None; };
    // The first project of a run that has not seen the tour starts it.
    home_of(v).on_project_opened = {
        [](Vexel& view) { (void)start_tour_with_first_project(tour_of(view), store_of(view).dir); },
        // Its files are read as the import reads them, and those it would refuse told.
        [](Vexel& view) { read_project_media(view, true); }};
    // A tour step whose action the person did moves on.
    install_tour_hooks(v);
}

}  // namespace app
