#include "app/vexel/project/quit.hpp"
#include "app/qa/qa_state.hpp"
#include "app/vexel/project/project_state.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "app/qa/qa.hpp"
#include "app/qa/qa_port.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/writer/writer_client.hpp"
#include "app/vexel/export/export_size.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "app/shell/data_dir.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/media/media_reading.hpp"
#include "app/vexel/library/drawer_state.hpp"
#include "app/vexel/podcast/podcast_state.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "base/thread.hpp"
#include "captions/model.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/settings_files.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/project/save_state.hpp"
#include "core/media_files.hpp"
#include "core/ops/clip_index.hpp"
#include "core/json.hpp"
#include "gui/escape_layers.hpp"
#include "gui/keys_focus.hpp"
#include "gui/keys_layer.hpp"
#include "gui/frame.hpp"
#include "gui/reach.hpp"
#include "gui/window.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace {

std::string aspect_text(const core::FrameFormat& f) {
    switch (f.kind()) {
    case core::FrameFormat::Kind::Portrait: return "Portrait";
    case core::FrameFormat::Kind::Square: return "Square";
    case core::FrameFormat::Kind::Feed: return "Feed";
    case core::FrameFormat::Kind::Landscape: return "Landscape";
    case core::FrameFormat::Kind::Custom: break;
    }
    return "Custom(" + std::to_string(f.custom_width()) + ", " + std::to_string(f.custom_height()) + ")";
}

std::string panel_text(std::string_view panel) {
    if (panel == "captions") return "Captions";
    if (panel == "text") return "Text";
    if (panel == "words") return "Transcript";
    if (panel == "audio") return "Audio";
    if (panel == "stickers") return "Stickers";
    if (panel == "infographic") return "Infographic";
    if (panel == "voice") return "Voice";
    return "Media";
}

double project_duration(const core::Project& p) {
    double end = 0.0;
    for (const auto& [id, clip] : p.clips) end = std::max(end, clip.start() + clip.duration());
    return end;
}

// The ids of the clips of the bottom-most video track, by start time (equal starts in id order). A
// large project's are written straight off its clip index, already in that order: walking every clip,
// or copying every id, for each state a driver asks for holds the window up.
void write_main_clips(core::JsonWriter& w, const core::Project& p,
                      const std::shared_ptr<const core::ClipIndex>& index) {
    const core::Track* main = nullptr;
    for (const core::Track& t : p.tracks)
        if (t.kind == core::TrackKind::Video) main = &t;
    if (main && index) {
        // A driver asks for the state over and over while the project stands (waiting for its
        // picture, say): the list is written once for each index, which no edit changes.
        struct Written {
            std::weak_ptr<const core::ClipIndex> index;
            std::string track;
            std::string text;
        };
        thread_local Written written;
        if (written.index.lock() != index || written.track != main->id) {
            core::JsonWriter list(core::JsonStyle::compact);
            list.begin_array();
            for (const core::IndexedClip& c : index->track(main->id)) list.write_string(*c.key());
            list.end_array();
            written = {index, main->id, list.take()};
        }
        w.write_json(written.text);
        return;
    }
    w.begin_array();
    if (main) {
        std::vector<std::pair<double, const std::string*>> found;
        for (const auto& [id, clip] : p.clips)
            if (clip.track_id() == main->id) found.emplace_back(clip.start(), &id);
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [start, id] : found) w.write_string(*id);
    }
    w.end_array();
}

// The open tool by its QA name, by tool number.
std::optional<std::string> tool_text(const Vexel& v) {
    static constexpr std::array<std::string_view, 15> names{"Speed",      "Rewind", "Volume",  "Framing", "Look",
                                                            "Transition", "Beats",  "Animate", "Zoom",    "Mask",
                                                            "Cinematic",  "Bubble", "Cursor",  "Crop",    "Effect"};
    const auto tool = frame_of(v).active_tool;
    if (!tool || *tool >= names.size()) return std::nullopt;
    return std::string(names[*tool]);
}

// Where time 0 of the timeline lies: its area's left edge, the margin and the track headers, less
// the scroll.
double time_x0(const Vexel& v) {
    const ProbeRegistry probes = qa_probe_snapshot();
    const auto it = probes.find("timeline");
    const double left = it == probes.end() ? 0.0 : it->second.full.origin.x;
    const double headers = panels_of(v).mode == EditorMode::Advanced ? 194.0 : 100.0;
    return left + 12.0 + headers - timeline_of(v).timeline_scroll_x;
}

// Recordings lie beside the project store folder.
std::filesystem::path recordings_dir(const std::filesystem::path& store) {
    if (auto parent = parent_folder(store)) return *parent / "Recordings";
    return temp_dir() / "Korvane Recordings";
}

// The open export panel's phase: what is chosen, the running file and its progress, the finished file or
// the failure. Null while the panel is closed.
void write_export_object(core::JsonWriter& w, const Vexel& v) {
    if (!exporting_of(v).panel) {
        w.write_null();
        return;
    }
    w.begin_object();
    std::visit(
        [&](const auto& screen) {
            using S = std::decay_t<decltype(screen)>;
            if constexpr (std::is_same_v<S, ExportChoices>) {
                w.member_string("phase", "choose");
            } else if constexpr (std::is_same_v<S, ExportRunning>) {
                w.member_string("phase", "rendering");
                w.member_double("progress", screen.progress);
                w.member_string("path", screen.output.string());
            } else if constexpr (std::is_same_v<S, ExportDone>) {
                w.member_string("phase", "done");
                w.member_string("path", screen.output.string());
                // What the done screen says of files the video was made without, or read with errors.
                if (exporting_of(v).panel->notice) w.member_string("note", *exporting_of(v).panel->notice);
            } else {
                w.member_string("phase", "failed");
                w.member_string("why", screen.message);
                w.member_string("sentence", export_failure_sentence(screen.code));
            }
        },
        exporting_of(v).panel->screen);
    w.end_object();
}

// The window's screen, panels, playback, selection and the assistant's chat.
void write_editor_members(core::JsonWriter& w, const Vexel& v, const core::ClipIndex* index) {
    const core::Project& p = project_of(v);
    w.member_string("screen", home_of(v).editor_open ? "Editor" : "Home");
    // An open under way, or one the launch handed over still to come.
    w.member_bool("opening", opening_of(v).name.has_value() || opening_of(v).handed_over > 0);
    w.member_string("mode", panels_of(v).mode == EditorMode::Advanced ? "Advanced" : "Simple");
    w.member_opt_string("tool", tool_text(v));
    w.member_bool("toolMore", inspector_of(v).show_all_filters);
    w.member_string("panel", panel_text(panels_of(v).panel));
    w.member_bool("playing", playback_of(v).playing);
    w.member_double("playhead", playback_of(v).playhead);
    w.member_double("duration", index ? index->duration() : project_duration(p));
    w.member_opt_string("selection", selection_of(v).selected_clip);
    w.member_uint("alsoSelected", selection_of(v).also_selected.size());
    w.member_opt_string("notice",
                        status_of(v).text.empty() ? std::nullopt : std::optional<std::string>(status_of(v).text));
    w.member_bool("bigPreview", frame_of(v).big_preview);
    w.member_uint("undo", history_of(v).undo.size());
    w.member_uint("redo", history_of(v).redo.size());
    w.member_uint("importing", imports_of(v).pending_imports);
    w.member_bool("chatThinking", assistant_of(v).chat.busy);
    w.member_bool("chatModel",
                  captions::model_file_plausible(app::assistant_model_path(), captions::ModelFormat::Gguf));
    w.member_string("chatTab", frame_of(v).right_panel_tab == 1 ? "Ask" : "Properties");
    // The chat's newest words: a bubble, or what a plan or a results card names and says.
    std::optional<std::string> said;
    if (!assistant_of(v).chat.entries.empty()) {
        const ChatEntry& e = assistant_of(v).chat.entries.back();
        std::string words = e.note.value_or(e.text);
        for (const ResultLine& line : e.outcomes) words += "\n" + line.text;
        said = std::move(words);
    }
    w.member_opt_string("chatSaid", said);
    w.member_opt_double("copying", stage_of(v).preview_copy_progress.empty()
                                       ? std::nullopt
                                       : std::optional<double>(stage_of(v).preview_copy_progress.front().progress));
    w.member_uint("pictures", stage_of(v).laid_out_boxes);
}

// The stage and the timeline: what they show and where.
void write_timeline_members(core::JsonWriter& w, const Vexel& v, const std::shared_ptr<const core::ClipIndex>& index) {
    const core::Project& p = project_of(v);
    // The project's files the import's reading found unreadable, by asset name.
    w.key("unreadable");
    w.begin_array();
    for (const auto& [id, asset] : p.assets)
        if (file_unreadable(v, asset)) w.write_string(asset.name);
    w.end_array();
    // The stage shows the answer to the last list it asked for (the pictures of where the playhead
    // stands), not a late answer shown on the way there.
    const auto& asked = stage_of(v).engine ? stage_of(v).engine->last_layers() : std::vector<media::PreviewLayer>{};
    w.member_bool("stageExact", !asked.empty() && !stage_of(v).shown.images.empty() &&
                                    stage_of(v).shown.layers.size() == asked.size() &&
                                    media::clips_render_equal(stage_of(v).shown.layers, asked, asked.size()));
    w.member_uint("recents", home_of(v).home_projects.size());
    w.member_double("zoom", timeline_of(v).timeline_zoom);
    // The timeline fits the project at its next frame: until then its bars are not where they will be.
    w.member_bool("timelineFitting", timeline_of(v).pending_fit);
    // A file window (a chooser program) is up; its answer has been handed to the window once it is not.
    const auto* watched = dynamic_cast<const WatchedFileWindows*>(services_of(v).file_windows.get());
    w.member_bool("fileWindowOpen", watched != nullptr && watched->showing());
    w.member_double("timeX0", time_x0(v));
    w.member_double("scrollX", timeline_of(v).timeline_scroll_x);
    w.member_double("laneWidth", timeline_geometry(v).view_width);
    // The monotonic clock's seconds when the running playback put the playhead where "playhead" says.
    w.member_opt_double("playheadAt",
                        playback_of(v).playhead_at
                            ? std::optional<double>(
                                  std::chrono::duration<double>(playback_of(v).playhead_at->time_since_epoch()).count())
                            : std::nullopt);
    w.key("mainClips");
    write_main_clips(w, p, index);
}

// Captions, posts, moments, the export and the templates.
void write_job_members(core::JsonWriter& w, const Vexel& v) {
    const ListeningState& listening = captions_of(v).listening;
    w.member_bool("captionsPending", listening.captions_wanted && listening.phase.has_value());
    w.member_opt_string("captionsError", captions_of(v).caption_error);
    w.member_opt_string("transcriptError", listening.message);
    w.key("posts");
    w.begin_array();
    for (const std::string& post : posts_of(v).posts) w.write_string(post);
    w.end_array();
    w.member_opt_string("postsError", posts_of(v).message);
    w.member_uint("moments", moments_of(v).moments.size());
    w.member_opt_string("momentsError", moments_of(v).message);
    w.member_uint("momentsJudged", static_cast<std::uint64_t>(std::ranges::count_if(
                                       moments_of(v).moments, [](const core::Moment& m) { return m.judged; })));
    w.key("export");
    write_export_object(w, v);
    w.member_bool("saved", project_revision_of(v) == save_of(v).saved_revision);
    const std::optional<core::Quality> quality =
        exporting_of(v).panel ? std::optional<core::Quality>(exporting_of(v).panel->quality) : std::nullopt;
    w.member_opt_uint("exportSide", quality ? std::optional<std::uint64_t>(quality->short_side) : std::nullopt);
    w.member_opt_uint("exportFps", quality ? std::optional<std::uint64_t>(quality->fps) : std::nullopt);
    w.member_opt_string("exportFormat",
                        quality ? std::optional<std::string>(core::export_format_name(quality->format)) : std::nullopt);
    w.member_opt_string("exportLevel",
                        quality ? std::optional<std::string>(core::quality_level_name(quality->level)) : std::nullopt);
    w.member_bool("templatePreview", template_preview_of(v).has_value());
    // A preview asked for and still being made: the window changes when it opens.
    w.member_bool("templatePreviewComing", templates_of(v).preview_in_progress);
    w.member_bool("templatePicker", templates_of(v).gallery_open);
    w.member_opt_string("templateCategory", templates_of(v).category);
    w.member_opt_uint("templatePlace", templates_of(v).place ? std::optional<std::uint64_t>(
                                                                   static_cast<std::uint64_t>(*templates_of(v).place))
                                                             : std::nullopt);
    w.member_bool("templateSamples", templates_of(v).sample_apply.has_value());
    w.member_opt_string("previewSound", drawers_of(v).preview_sound
                                            ? std::optional<std::string>(drawers_of(v).preview_sound->file)
                                            : std::nullopt);
}

// The project's name and frame, the busy line and the offers and windows over the editor.
void write_project_members(core::JsonWriter& w, const Vexel& v) {
    const core::Project& p = project_of(v);
    const ListeningState& listening = captions_of(v).listening;
    w.member_string("name", p.name);
    w.member_string("aspect", aspect_text(p.settings.aspect));
    w.member_bool("transcribing", listening.phase.has_value());
    const std::optional<BusyJob> busy = busy_label(v);
    w.member_opt_string("busy", busy ? std::optional<std::string>(busy->text) : std::nullopt);
    w.member_bool("framingOffer", edit_of(v).framing_offer &&
                                      edit_of(v).framing_offer->undo_depth == history_of(v).undo.size() &&
                                      history_of(v).redo.empty());
    w.member_bool("formatUndecided", core::format_undecided(p));
    w.member_opt_uint("tourStep", tour_of(v).tour_step);
    // The samples bar counts while it shows and nothing was done or undone since.
    w.member_bool("sampleBar", templates_of(v).sample_apply && !template_preview_of(v) &&
                                   templates_of(v).sample_apply->after == history_of(v).undo.size() &&
                                   history_of(v).redo.empty());
    w.member_bool("podcastWindow", podcast_of(v).setup.has_value());
    w.member_bool("captionsOptions", captions_of(v).options_open);
}

// Screen and camera recording.
void write_recording_members(core::JsonWriter& w, const Vexel& v) {
    const ScreenRecordingState& rec = screen_rec_of(v);
    const auto choice = [&](bool core::RecordWith::*flag) {
        return rec.pending ? std::optional<bool>((*rec.pending).*flag) : std::nullopt;
    };
    w.member_opt_bool("recordSystem", choice(&core::RecordWith::system));
    w.member_opt_bool("recordMic", choice(&core::RecordWith::mic));
    w.member_opt_bool("recordCursorFx", choice(&core::RecordWith::cursor_fx));
    w.key("cameraNames");
    w.begin_array();
    for (const media::CameraDevice& c : rec.camera.cameras) w.write_string(c.label);
    w.end_array();
    w.member_bool("cameraLooking", rec.camera.looking);
    w.member_opt_uint("cameraPick",
                      rec.camera.chosen ? std::optional<std::uint64_t>(*rec.camera.chosen) : std::nullopt);
    w.member_opt_string("cameraProblem",
                        rec.camera.camera_message ? rec.camera.camera_message : rec.camera.list_message);
    w.member_string("recordingsDir", recordings_dir(store_of(v).dir).string());
    w.member_opt_string("reportDetails",
                        help_of(v).report ? std::optional<std::string>(help_of(v).report->details) : std::nullopt);
    w.member_string("chaptersText", edit_of(v).chapter_text);
    w.member_opt_string("chaptersNote", edit_of(v).chapter_note);
    w.member_opt_string("chaptersError", edit_of(v).chapter_error);
    w.member_bool("cameraLook", rec.camera_look.has_value());
    w.member_bool("recording", rec.active != nullptr);
    w.member_bool("cutShortLooked", rec.looked_for_cut_short);
    // When the first picture came, in seconds of the monotonic clock that every process here
    // shares, so that a test can time what it plays against the recording.
    w.member_opt_double(
        "recordingStart",
        rec.active && rec.active->screen
            ? std::optional<double>(
                  std::chrono::duration<double>(rec.active->screen->started_at().time_since_epoch()).count())
            : std::nullopt);
    // How much each captured sound holds, so that a driver can stop a recording whose sounds are kept.
    w.member_opt_double("recordingMicSeconds", rec.active && rec.active->microphone
                                                   ? std::optional<double>(rec.active->microphone->recorded_seconds())
                                                   : std::nullopt);
    w.member_opt_double("recordingSoundSeconds",
                        rec.active && rec.active->computer_sound
                            ? std::optional<double>(rec.active->computer_sound->recorded_seconds())
                            : std::nullopt);
    w.member_opt_uint("countdown", rec.countdown ? std::optional<std::uint64_t>(rec.countdown->number) : std::nullopt);
    w.key("bar");
    if (rec.hooks && rec.hooks->bar_window && rec.bar_bounds) {
        w.begin_array();
        for (const float f : {rec.bar_bounds->origin.x, rec.bar_bounds->origin.y, rec.bar_bounds->size.width,
                              rec.bar_bounds->size.height})
            w.write_double(f);
        w.end_array();
    } else {
        w.write_null();
    }
}

// Help, posts, the voice-over take, the view's jobs and saving.
void write_status_members(core::JsonWriter& w, const Vexel& v) {
    w.member_bool("zoomBoxArmed", timeline_of(v).focus.zoom_box.mode != ZoomBoxState::Mode::Idle);
    w.member_string("feedbackStage", feedback_stage_text(help_of(v)));
    w.member_bool("helpOpen", shortcuts_of(v).help_open);
    w.member_uint("helpTab", help_of(v).help_tab);
    w.member_uint("postPlatform", posts_of(v).site);
    w.member_bool("postsWriting", posts_of(v).job.has_value());
    w.member_bool("voiceover", voiceover_of(v).recorder != nullptr);
    // How much sound the take holds, so that a driver can wait for a take of some length.
    w.member_opt_double("voiceoverSeconds", voiceover_of(v).recorder
                                                ? std::optional<double>(voiceover_of(v).recorder->recorded_seconds())
                                                : std::nullopt);
    // The view's job threads that have not yet ended: a stopped job's late answer has come once this is 0.
    w.member_uint("jobThreads", job_threads_of(v) ? job_threads_of(v)->running() : 0);
    w.member_string("saveStatus", save_state_label(v));
    w.member_opt_string("exportSize", exporting_of(v).panel ? export_size_text(v) : std::nullopt);
    // The posts panel's busy line and its copy button, for drivers that cannot read labels.
    w.member_opt_string("postsStatus", posts_status_text(v));
    w.member_bool("postsCopied", posts_of(v).copied);
}

}  // namespace

std::string qa_state_reply(const Vexel& v, const gui::Window&) {
    core::JsonWriter w(core::JsonStyle::compact);
    w.begin_object();
    const auto index = current_clip_index(v);
    write_editor_members(w, v, index.get());
    write_timeline_members(w, v, index);
    write_job_members(w, v);
    write_project_members(w, v);
    write_recording_members(w, v);
    write_status_members(w, v);
    w.end_object();
    return w.take();
}

namespace {

// Writes each element under `n` (`n` included, whose reach is `reach`) that listens for input and is
// drawn past its reach.
void walk_reach(const gui::ElementNode& n, gui::Bounds reach, core::JsonWriter& w) {
    if (n.style.display == gui::Display::None) return;
    if (n.interactivity) {
        const gui::Bounds drawn = n.layout.bounds.intersect(n.layout.content_mask);
        const gui::Bounds r = n.layout.bounds.intersect(reach);
        if (!drawn.empty() && (drawn.size.width - r.size.width > 1 || drawn.size.height - r.size.height > 1)) {
            w.begin_object();
            w.member_string("element", n.id ? n.id->text() : n.interactivity->key);
            for (const auto& [name, b] : {std::pair{"drawn", drawn}, std::pair{"reach", r}}) {
                w.key(name);
                w.begin_array();
                w.write_double(b.origin.x);
                w.write_double(b.origin.y);
                w.write_double(b.size.width);
                w.write_double(b.size.height);
                w.end_array();
            }
            w.end_object();
        }
    }
    for (const auto& c : n.children) walk_reach(*c, gui::child_reach(n, reach, *c), w);
}

// Writes the probe name of each element under `n` a person sees as a button and can press now: it
// shows the pointing hand, listens for a click or a left press, is painted where it is seen, and a
// press at the middle of what is seen reaches it.
void walk_presses(const gui::Window& window, const gui::ElementNode& n, core::JsonWriter& w) {
    if (n.style.display == gui::Display::None || n.style.opacity <= 0) return;
    const gui::Interactivity* in = n.interactivity.get();
    const auto* reports = n.find_extension<gui::PaintReports>();
    if (in && reports && n.id && n.style.cursor == gui::Cursor::PointingHand &&
        (!in->click.empty() ||
         std::ranges::any_of(in->mouse_down, [](const auto& d) { return d.first == gui::MouseButton::Left; }))) {
        const gui::Bounds seen = n.layout.bounds.intersect(n.layout.content_mask);
        const gui::Point middle{seen.origin.x + seen.size.width / 2, seen.origin.y + seen.size.height / 2};
        if (!seen.empty() && window.press_reaches(middle, n.id->text()))
            for (const gui::PaintReport& r : reports->list)
                if (r.fn == &report_probe) w.write_string(r.name);
    }
    for (const auto& c : n.children) walk_presses(window, *c, w);
}
}  // namespace

std::string handle_qa_command(const Vexel& v, const gui::Window& window, std::string_view command) {
    // The elements drawn where no press, wheel or hover reaches them (past the box of one around them):
    // {"items":[{"element","drawn":[x,y,w,h],"reach":[x,y,w,h]}]}.
    if (command == "overflow") {
        core::JsonWriter w(core::JsonStyle::compact);
        w.begin_object();
        w.key("items");
        w.begin_array();
        const gui::Frame* f = window.frame();
        if (f && !f->root().children.empty())
            walk_reach(*f->root().children.front(),
                       gui::child_reach(f->root(), gui::root_reach(f->root()), *f->root().children.front()), w);
        w.end_array();
        w.end_object();
        return w.take();
    }
    // The probes of what a person can press now, as buttons: {"items":["name",…]}.
    if (command == "presses") {
        core::JsonWriter w(core::JsonStyle::compact);
        w.begin_object();
        w.key("items");
        w.begin_array();
        if (const gui::Frame* f = window.frame()) walk_presses(window, f->root(), w);
        w.end_array();
        w.end_object();
        return w.take();
    }
    // The front-most scope's controls (the window's own without one) in the order Tab walks them,
    // and the one with the tab focus:
    // {"scope","scopeBox":[x,y,w,h],"stops":[{"element","box":[x,y,w,h],"seen":[x,y,w,h],"field","main"}],
    //  "focused","typing","capturing","front"}.
    if (command == "tabs") {
        // Reading the tab state changes nothing of it; the window keeps it as an extension.
        const gui::TabStops tabs = gui::tab_stops(const_cast<gui::Window&>(window));
        core::JsonWriter w(core::JsonStyle::compact);
        w.begin_object();
        w.member_string("scope", tabs.scope_id.empty() ? tabs.scope_key : tabs.scope_id);
        w.key("scopeBox");
        w.begin_array();
        for (const float x : {tabs.scope_bounds.origin.x, tabs.scope_bounds.origin.y, tabs.scope_bounds.size.width,
                              tabs.scope_bounds.size.height})
            w.write_double(x);
        w.end_array();
        w.key("stops");
        w.begin_array();
        for (const gui::TabStop& stop : tabs.stops) {
            w.begin_object();
            w.member_string("element", stop.id.empty() ? stop.key : stop.id);
            w.key("box");
            w.begin_array();
            w.write_double(stop.bounds.origin.x);
            w.write_double(stop.bounds.origin.y);
            w.write_double(stop.bounds.size.width);
            w.write_double(stop.bounds.size.height);
            w.end_array();
            w.key("seen");
            w.begin_array();
            for (const float x : {stop.seen.origin.x, stop.seen.origin.y, stop.seen.size.width, stop.seen.size.height})
                w.write_double(x);
            w.end_array();
            w.member_bool("field", stop.field);
            w.member_bool("main", stop.main);
            w.end_object();
        }
        w.end_array();
        if (tabs.focused) w.member_uint("focused", *tabs.focused);
        // A text field has the keys: what is typed goes there, not to a binding.
        gui::Window& win = const_cast<gui::Window&>(window);
        const std::optional<gui::FocusHandle> keys = gui::focused(win);
        w.member_bool("typing", keys && *keys != links_of(v).focus_handle && gui::focus_shown(win));
        w.member_bool("capturing", tabs.capturing);
        // What Escape would close now: the element id of the layer drawn in front (none: no layer).
        if (const std::optional<std::string> front = gui::front_layer_id(win)) w.member_string("front", *front);
        w.end_object();
        return w.take();
    }
    return answer_qa_command(command, qa_window_facts(window), &project_of(v),
                             [&] { return qa_state_reply(v, window); });
}

}  // namespace app
