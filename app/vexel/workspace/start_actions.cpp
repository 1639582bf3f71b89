/*
 * Carries out the start options by calling the same editing functions the window uses.
 * run_start_actions opens the files at once, then sets separate timers for the listening and for
 * the tool, while apply_start_menu opens parts of the window directly. The delayed steps hold a
 * weak handle to the view and go through with_vexel. A tool word acts on the first clip of the
 * main track, so its result depends on what the project holds when the timer fires.
 */
#include "app/vexel/workspace/start_actions.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/clips/clip_menu.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/drop.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/media/media.hpp"
#include "app/shell/settings_files.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace start_actions_detail {

// Kept in step with the branches of apply_start_tool: a word missing here is refused before its
// branch is reached, and a word present only here would open the framing tool and report success.
constexpr std::array<std::string_view, 11> tool_words{
    "speed", "volume", "effect", "fill", "menu", "look", "overlay", "headline", "captions", "cinematic", "transition"};

std::vector<std::string> main_track_clips(const Vexel& v) {
    // A project without a main track gives an empty list, which the callers' checks treat like a
    // track without clips.
    const std::optional<std::string> track = core::main_track_id(project_of(v));
    return track ? core::track_clip_ids(project_of(v), *track) : std::vector<std::string>{};
}

// The tool becomes the open one (another open tool closes first).
void show_tool(Vexel& v, Tool tool) {
    // Cleared first so that open_tool starts with no tool open, whatever was showing before.
    frame_of(v).active_tool.reset();
    open_tool(v, static_cast<std::uint8_t>(tool));
}

// The view and the step are taken by value, so both live in the coroutine across the wait. The app
// is held by reference and has to outlive it.
gui::Task<void> after_delay(gui::WeakEntity<Vexel> view, gui::App& app, std::function<void(Vexel&)> step) {
    co_await app.foreground().timer(start_action_delay);
    (void)with_vexel(app, view, step);
}

}  // namespace start_actions_detail

bool open_start_files(Vexel& v, const std::vector<std::filesystem::path>& paths, std::string_view panel) {
    // Without files no project is started and the panel word is ignored, "words" included.
    if (paths.empty()) return false;
    // The project comes before the import, so that the files land in the new one.
    start_new_project(v, start_kind::undecided);
    import_files(v, paths);
    if (panel == "stickers" || panel == "audio" || panel == "words") panels_of(v).panel = std::string(panel);
    return panel == "words";
}

bool apply_start_tool(Vexel& v, std::string_view tool) {
    using namespace start_actions_detail;
    // Checked before the selection is touched, which is what lets an unknown word change nothing.
    if (std::find(tool_words.begin(), tool_words.end(), tool) == tool_words.end()) return false;
    const std::vector<std::string> clips = main_track_clips(v);
    // The whole selection is replaced, so nothing chosen earlier is left to be edited along with
    // the first clip.
    selection_of(v) = SelectionState{};
    if (!clips.empty()) selection_of(v).selected_clip = clips.front();

    if (tool == "speed") {
        show_tool(v, Tool::Speed);
        return true;
    }
    if (tool == "volume") {
        show_tool(v, Tool::Volume);
        return true;
    }
    if (tool == "effect") {
        show_tool(v, Tool::Effects);
        // The tool opens even with no clip selected; the effect is added only when there is one to
        // take it.
        if (selection_of(v).selected_clip) edit_with_undo_effect(v, core::ClipEffect{});
        return true;
    }
    // Every other word starts from the framing tool, as a person would.
    show_tool(v, Tool::FitFill);
    if (tool == "fill") {
        edit_with_undo_fill_frame(v, true);
    } else if (tool == "menu") {
        if (selection_of(v).selected_clip) {
            // Closes the framing tool opened just above, so the clip menu stands alone.
            frame_of(v).active_tool.reset();
            // At the timeline's 1 s mark, on the first lane.
            const TimelineGeometry g = timeline_geometry(v);
            // The difference of the two lane_x values is the width of one second at the current
            // zoom, counted from the left edge of the lanes.
            open_clip_menu(v, *selection_of(v).selected_clip, g.lanes_left() + g.lane_x(1.0) - g.lane_x(0.0),
                           g.bounds.origin.y + 70.0f);
        }
    } else if (tool == "look") {
        show_tool(v, Tool::Filters);
        if (selection_of(v).selected_clip) edit_with_undo_vintage_look(v);
    } else if (tool == "overlay") {
        // The first image in the order of the asset map is added, and the loop stops there; a
        // project without images gets no overlay.
        for (const auto& [id, asset] : project_of(v).assets) {
            if (asset.kind != core::AssetKind::Image) continue;
            add_asset_at_playhead(v, id);
            break;
        }
    } else if (tool == "headline") {
        edit_with_undo_headline_layout(v);
    } else if (tool == "captions") {
        // The model and the trained flag are set before make_captions, so that this run uses them.
        panels_of(v).panel = "captions";
        // The fast model: a start option never waits on a large download.
        captions_of(v).settings.model = SpeechModel::Tiny;
        captions_of(v).settings.trained = false;
        make_captions(v);
    } else if (tool == "cinematic") {
        show_tool(v, Tool::Cinematic);
        edit_with_undo_cinematic(v);
    } else if (tool == "transition") {
        // A transition needs a clip before it, so the second clip takes it. With the clip starting
        // at 4.0 s, the playhead goes to 4.5 s, the end of the 0.5 s asked for.
        if (clips.size() >= 2) {
            selection_of(v).selected_clip = clips[1];
            edit_with_undo_transition_in(v, core::TransitionKind::Slide, 0.5, false);
            show_tool(v, Tool::Transition);
            // The clip is looked up after the edit, so its start is the one the edit left.
            const core::Clip& second = project_of(v).clips.at(clips[1]);
            (void)seek_to(v, second.common().start + 0.5);
        }
    }
    // True means the word was known, not that something changed: "transition" with a single clip
    // also ends here.
    return true;
}

void apply_start_menu(Vexel& v, const StartOptions& options) {
    // The options are independent of each other, so several parts can be opened by one start.
    if (options.format_menu) frame_of(v).format_menu_open = true;
    if (options.export_panel) open_export_panel(v);
    if (options.templates_page) open_template_gallery(v, std::nullopt);
    if (options.brand_page) frame_of(v).brand_kit_open = true;
    if (options.help_overlay) shortcuts_of(v).help_open = true;
}

void run_start_actions(Vexel& v, const StartOptions& options) {
    using namespace start_actions_detail;
    const bool listen = open_start_files(v, options.open_paths, options.panel);
    if (services_of(v).app == nullptr) return;
    gui::App& app = *services_of(v).app;
    // The listening and the tool wait on timers of their own with the same delay; neither waits
    // for the other to finish.
    if (listen)
        app.foreground().spawn(after_delay(services_of(v).self, app, [](Vexel& x) { start_transcript(x); })).detach();
    if (!options.tool.empty())
        app.foreground()
            .spawn(after_delay(services_of(v).self, app,
                               [tool = options.tool](Vexel& x) { (void)apply_start_tool(x, tool); }))
            .detach();
}

}  // namespace app
