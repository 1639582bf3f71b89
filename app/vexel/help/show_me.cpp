/*
 * Carries out a help card's jump: the overlay closes, the editor moves to the place the target
 * number names, and a button there may be ringed. show_me first drops the previous ring and its
 * timer, then goes through tests that each return, so a later test relies on the earlier ones
 * having taken their numbers. point_at keeps the ringed id and its countdown task side by side in
 * the shortcuts state, and forget_point_later clears both when the time is up.
 */
#include "app/vexel/help/show_me.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/help/support.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace show_me_detail {

void leave_for_home(Vexel& v) {
    if (home_of(v).editor_open) go_home(v);
}

// The view is held weakly, so a pending countdown does not keep it alive.
gui::Task<void> forget_point_later(gui::WeakEntity<Vexel> view, gui::App& app) {
    co_await app.foreground().timer(show_me_point_lifetime);
    (void)with_vexel(app, view, [](Vexel& v) {
        // This code runs inside the very task the field holds. Detaching first lets the coroutine
        // reach its end; the reset then only empties the field instead of destroying a task that
        // is still running.
        if (shortcuts_of(v).show_me_point_task) {
            shortcuts_of(v).show_me_point_task->detach();
            shortcuts_of(v).show_me_point_task.reset();
        }
        shortcuts_of(v).show_me_point.reset();
    });
}

void point_at(Vexel& v, std::string id) {
    shortcuts_of(v).show_me_point = std::move(id);
    // The old countdown goes before a new one starts, or it would clear the new point too early:
    // with points set at 0 and 3000 ms, the second lasts until 7000 ms, not 4000.
    shortcuts_of(v).show_me_point_task.reset();
    if (services_of(v).app)
        shortcuts_of(v).show_me_point_task =
            services_of(v).app->foreground().spawn(forget_point_later(services_of(v).self, *services_of(v).app));
}

// The main-track media clip under the playhead, else the first; with `after_cut`, one that has a
// clip just before it (the clip at the playhead when it has, else the first that has).
std::optional<std::string> clip_to_show(const Vexel& v, bool after_cut) {
    const std::optional<std::string> main = core::main_track_id(project_of(v));
    if (!main) return std::nullopt;
    std::vector<std::pair<double, std::string>> clips;
    for (const auto& [id, c] : project_of(v).clips)
        if (c.track_id() == *main && c.is<core::MediaClip>()) clips.emplace_back(c.start(), id);
    // Pairs sort by start and then by id, so the search runs in timeline order whatever order the
    // project's clips come in.
    std::ranges::sort(clips);
    const auto fits = [&](const std::string& id) {
        return !after_cut || clip_just_before(v, project_of(v).clips.at(id));
    };
    const double t = playhead_of(v);
    for (const auto& [start, id] : clips) {
        const core::Clip& c = project_of(v).clips.at(id);
        // The end is exclusive: a clip at 2 s lasting 3 s covers 2 up to but not including 5, so
        // at exactly 5 the clip that starts there is chosen.
        if (start <= t && t < start + c.duration() && fits(id)) return id;
    }
    for (const auto& [start, id] : clips)
        if (fits(id)) return id;
    // With after_cut and no clip that has a neighbour before it, the first clip is still returned,
    // so the tool can open. Nothing is returned only when the main track holds no media clip.
    return clips.empty() ? std::nullopt : std::optional(clips.front().second);
}

}  // namespace show_me_detail

using namespace show_me_detail;

void show_me(Vexel& v, std::uint8_t target) {
    shortcuts_of(v).help_open = false;
    shortcuts_of(v).capture.cancel();
    shortcuts_of(v).show_me_point.reset();
    shortcuts_of(v).show_me_point_task.reset();
    if (target == 10 || target == 11) {
        leave_for_home(v);
        if (target == 10) open_template_gallery(v, std::nullopt);
        else open_brand_panel(v);
        return;
    }
    if (target == 0 || target >= show_me_blank) {
        leave_for_home(v);
        if (target == show_me_blank || target == show_me_short)
            point_at(v, target == show_me_blank ? "start-blank" : "start-short");
        return;
    }
    // What is left here is 1 to 9, 12 and 13, the targets that work inside an open project.
    if (!home_of(v).editor_open) {
        set_status_str(v, support_texts::open_project_first);
        return;
    }
    if (target <= 7) {
        // The drawer's pages in the order of the targets; leaving Audio ends a library sound.
        constexpr DrawerPage pages[] = {DrawerPage::Media, DrawerPage::Captions, DrawerPage::Text,  DrawerPage::Words,
                                        DrawerPage::Audio, DrawerPage::Stickers, DrawerPage::Shapes};
        // Read with the same index as pages, so both tables must keep the same order and length.
        // Target 4 opens pages[3], Words, but rings tabs[3], the Captions button; Shapes likewise
        // rings the Stickers button.
        constexpr const char* tabs[] = {"rail-media", "rail-captions", "rail-text",    "rail-captions",
                                        "rail-audio", "rail-stickers", "rail-stickers"};
        // An open tool's panel stands where the drawer's page would show; the page is what was asked.
        frame_of(v).active_tool.reset();
        set_drawer_page(v, pages[target - 1]);
        workspace_of(v).drawer_open = true;
        point_at(v, tabs[target - 1]);
        return;
    }
    if (target == 8) {
        // Only a real change of mode closes the open tool; in Advanced already, it stays open.
        if (panels_of(v).mode != EditorMode::Advanced) frame_of(v).active_tool.reset();
        panels_of(v).mode = EditorMode::Advanced;
        point_at(v, "mode-advanced");
        return;
    }
    if (target == show_me_zoom_tool || target == show_me_transition_tool) {
        const bool transition = target == show_me_transition_tool;
        const std::optional<std::string> clip = clip_to_show(v, transition);
        if (!clip) {
            set_status_str(v, show_me_needs_clip_text);
            return;
        }
        // The selection is in place before open_tool runs, and a tool that is already active is
        // not opened a second time.
        select_only(v, *clip);
        const std::uint8_t tool = static_cast<std::uint8_t>(transition ? Tool::Transition : Tool::Zoom);
        if (frame_of(v).active_tool != tool) open_tool(v, tool);
        point_at(v, transition ? "ctx-transition" : "ctx-zoom");
        return;
    }
    open_export_panel(v);
}

}  // namespace app
