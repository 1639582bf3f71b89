/*
 * Builds the pop-up menus for media items and new tracks, opens the rename box, and carries out
 * the media item's commands. The asset and track menus are lists of entries, each holding an
 * action, placed in the timeline state at the pointer. A chosen asset action reaches
 * run_asset_command, which turns it into a project edit, a file question or a preview setting.
 * Edits may land after the call returns, so the work handed to them owns its ids and times and
 * looks things up again by id. Selecting a clip, asking for preview copies and raising the removal
 * question wait for the landed edit.
 */
#include "app/vexel/media/asset_menu.hpp"

#include <filesystem>
#include <memory>
#include <utility>

#include "app/shell/storage_settings.hpp"
#include "app/shell/storage_tasks.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/media/relink.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/media_files.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/selection.hpp"
#include "media/preview/copy_map.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace asset_menu_detail {

using Command = menu_action::AssetCommand;
using Kind = Command::Kind;

// Copies the id into the action, so the entry stays usable after the asset or the caller's text is
// gone. The value carries a SmoothPreview choice as a byte, which run_asset_command casts back;
// the other commands leave it at 0.
MenuEntry line(std::string label, Kind kind, std::string_view asset_id, bool enabled = true, std::uint8_t value = 0) {
    MenuEntry e;
    e.label = std::move(label);
    e.action = Command{kind, std::string(asset_id), value};
    e.enabled = enabled;
    return e;
}

// Gives null for an unknown id. The pointer leads into the project's own map, so it must not be
// kept across an edit that may erase the asset.
const core::Asset* find_asset(const core::Project& p, std::string_view id) {
    const auto it = p.assets.find(std::string(id));
    return it == p.assets.end() ? nullptr : &it->second;
}

// The adjustment layer and sources starting with "local:" are answered before the file check, so
// the menu never calls them missing.
bool file_missing(const core::Asset& a) {
    if (a.id == core::adjustment_layer_asset || a.src.starts_with("local:")) return false;
    return !core::source_file_usable(a.src);
}

bool used_on_timeline(const core::Project& p, std::string_view asset_id) {
    return !core::clip_ids_of_asset(p, asset_id).empty();
}

// Takes the place of whatever context menu was stored before, so one menu at most is open here.
void open_menu(Vexel& v, std::vector<MenuEntry> entries, float x, float y) {
    auto menu = std::make_shared<ContextMenu>();
    menu->entries = std::move(entries);
    menu->origin = gui::Point{x, y};
    timeline_of(v).context_menu = std::move(menu);
}

// One edit that adds a clip of the asset; the new clip becomes the only selected one. A push of later
// clips walks them all: on a large project the edit is worked out beside the window, so `add` holds
// what it uses, and the clip is selected once it has landed.
void add_with(Vexel& v, std::function<core::AddResult(core::Project&)> add) {
    using Id = std::optional<std::string>;
    // The edit hands its result to the second function as an optional id: empty when nothing was
    // added, so the selection is then left alone.
    edit_beside_with<Id>(
        v,
        [add = std::move(add)](core::Project& p) {
            core::AddResult id = add(p);
            if (id) frame_on_main_track(p, *id);
            return id ? Id(std::move(*id)) : Id();
        },
        [](Vexel& x, Id& added) {
            // The clip is looked for again in the open project, since selecting an id that is no
            // longer there would leave the selection pointing at nothing.
            if (added && project_of(x).clips.contains(*added)) select_only(x, *added);
        });
}

// The storage page as its timed tasks reach it.
StoragePage& storage_page_of(Vexel& v) { return storage_of(v).page; }

// The preview-copy engine asked afresh for a video whose smooth-preview choice changed; while it still
// makes copies, a task lets the preview settle and measures the folder again.
void ask_preview_copies(Vexel& v, const std::string& id, SmoothPreview choice) {
    // Runs once the edit has landed, so the asset is found again by id and may be gone by then.
    // What the engine knew of the source is forgotten before a new request is made. Off makes no
    // request and also drops the progress rows for that file, while Automatic and On ask again.
    StoragePage& page = storage_of(v).page;
    if (!page.engine) return;
    const auto asset = project_of(v).assets.find(id);
    if (asset == project_of(v).assets.end()) return;
    page.engine->forget_source(asset->second.src);
    if (choice == SmoothPreview::Off)
        std::erase_if(stage_of(v).preview_copy_progress,
                      [&](const PreviewCopyProgress& r) { return media::path_eq(r.path, asset->second.src); });
    if (choice != SmoothPreview::Off) (void)request_preview_copy(page, asset->second);
    page.settings.used = page.engine->measure(page.engine->folder());
    // The later measuring is only worth a task while copies are being made; with none in progress,
    // the size taken just above stands.
    if (page.engine->jobs_in_progress() > 0 && services_of(v).app) {
        services_of(v)
            .app->foreground()
            .spawn(storage_settle_task<Vexel>(services_of(v).self, *services_of(v).app, &storage_page_of))
            .detach();
    }
}

}  // namespace asset_menu_detail

using namespace asset_menu_detail;

// The value in each entry is the choice itself, so the order of the lines can change without
// changing what they do. With Off as the current choice, the second line reads "✓ Smooth preview:
// Off" and the other two have no tick.
std::vector<MenuEntry> smooth_preview_menu_items(const core::Asset* asset) {
    if (asset == nullptr || asset->kind != core::AssetKind::Video) return {};
    const SmoothPreview current = smooth_preview_choice(*asset);
    std::vector<MenuEntry> out;
    for (const auto& [choice, name] :
         {std::pair{SmoothPreview::Automatic, "Automatic"}, {SmoothPreview::Off, "Off"}, {SmoothPreview::On, "On"}}) {
        std::string label = std::string(choice == current ? "✓ " : "") + "Smooth preview: " + name;
        out.push_back(line(std::move(label), Kind::SmoothPreview, asset->id, true, static_cast<std::uint8_t>(choice)));
    }
    // A default-made entry is the separator, here closing the group before the remove line.
    out.emplace_back();
    return out;
}

// Every check comes before the single write, so a false answer leaves the project untouched. Only
// sound against not-sound is compared: a video clip can take another asset that isn't Audio, but a
// sound asset is refused. Nothing but the asset id changes, so the clip keeps its other values.
// The menu runs this on a copy to decide whether its line is enabled, and the command runs it on
// the real project.
bool replace_clip_asset(core::Project& p, std::string_view clip_id, std::string_view asset_id) {
    const auto it = p.clips.find(std::string(clip_id));
    if (it == p.clips.end()) return false;
    auto* m = it->second.get_if<core::MediaClip>();
    const core::Asset* to = find_asset(p, asset_id);
    const core::Asset* from = m ? find_asset(p, m->asset_id) : nullptr;
    if (m == nullptr || to == nullptr || from == nullptr) return false;
    const bool sound_to = to->kind == core::AssetKind::Audio;
    const bool sound_from = from->kind == core::AssetKind::Audio;
    if (sound_to != sound_from) return false;
    m->asset_id = std::string(asset_id);
    return true;
}

void set_smooth_preview(Vexel& v, std::string_view asset_id, SmoothPreview choice) {
    const auto found = project_of(v).assets.find(std::string(asset_id));
    // Stopping when the choice is already set avoids an undo step that changes nothing and a
    // needless restart of the preview copies.
    if (found == project_of(v).assets.end() || smooth_preview_choice(found->second) == choice) return;
    // The id is copied because the caller's view may not outlive an edit that lands later.
    const std::string id(asset_id);
    // The edit wrapper also prunes the selection and hands playing sound the new project; the engine is
    // asked once the edit has landed.
    edit_beside(
        v,
        [id, choice](core::Project& p) {
            if (auto it = p.assets.find(id); it != p.assets.end()) (void)set_asset_smooth_preview(it->second, choice);
        },
        [id, choice](Vexel& x) { ask_preview_copies(x, id, choice); });
}

// Works for an id the project doesn't know as well: asset is then null, so the lines that depend
// on its kind are disabled and no smooth-preview lines appear.
void open_asset_menu(Vexel& v, std::string_view asset_id, float x, float y) {
    const core::Asset* asset = find_asset(project_of(v), asset_id);
    const bool audio = asset && asset->kind == core::AssetKind::Audio;
    const bool known = asset != nullptr;
    std::vector<MenuEntry> out;
    out.push_back(line("Add at playhead", Kind::AddAtPlayhead, asset_id));
    out.push_back(
        line("Insert at the playhead (push the rest later)", Kind::InsertAtPlayhead, asset_id, known && !audio));
    out.push_back(line("Add to the end", Kind::AddToEnd, asset_id));
    out.push_back(line("Add only its sound", Kind::AddSound, asset_id,
                       known && asset->kind == core::AssetKind::Video && asset->has_audio));
    out.push_back(line("Put on top of the video", Kind::PutOnTop, asset_id, known && !audio));
    bool replaceable = false;
    if (selection_of(v).selected_clip) {
        // Tries the replacement on a copy of the project, so the line is enabled by the very rule
        // the command follows and the open project stays as it is.
        core::Project trial = project_of(v);
        replaceable = replace_clip_asset(trial, *selection_of(v).selected_clip, asset_id);
    }
    out.push_back(line("Replace the selected clip", Kind::Replace, asset_id, replaceable));
    const bool missing = known && file_missing(*asset);
    out.push_back(
        line(missing ? "Find this missing file…" : "Point to a different file…", Kind::PointToFile, asset_id));
    for (MenuEntry& e : smooth_preview_menu_items(asset)) out.push_back(std::move(e));
    // The longer label with its "…" matches what Remove does when clips use the asset: it raises a
    // question instead of removing at once.
    MenuEntry remove =
        line(used_on_timeline(project_of(v), asset_id) ? "Remove from project and video…" : "Remove from project",
             Kind::Remove, asset_id);
    remove.danger = true;
    out.push_back(std::move(remove));
    open_menu(v, std::move(out), x, y);
}

// Each track line carries its kind in the action, while the adjustment layer has an action of its
// own below the separator, because it isn't one of the track kinds offered here.
void open_add_track_menu(Vexel& v, float x, float y) {
    const auto track = [](std::string label, core::TrackKind kind) {
        MenuEntry e;
        e.label = std::move(label);
        e.action = menu_action::AddTrack{kind};
        return e;
    };
    std::vector<MenuEntry> out;
    out.push_back(track("Video track (videos, photos, stickers)", core::TrackKind::Video));
    out.push_back(track("Text track (titles)", core::TrackKind::Text));
    out.push_back(track("Audio track (music, voice, sound effects)", core::TrackKind::Audio));
    out.emplace_back();
    MenuEntry adjustment;
    adjustment.label = "Adjustment layer (colour for everything under it)";
    adjustment.action = menu_action::AddAdjustmentLayer{};
    out.push_back(std::move(adjustment));
    open_menu(v, std::move(out), x, y);
}

// Closes the project menu first, so the box doesn't share the screen with it. An empty id means
// the open project.
void begin_rename(Vexel& v, std::optional<std::string> project_id, float x, float y) {
    home_of(v).project_menu.reset();
    // A new box: the next render fills its field with the current name.
    edit_of(v).pending_rename = PendingRename{std::move(project_id), x, y};
}

// The id is a reference into the command, so each function handed on captures its own copy; the
// command may be gone when that function runs.
void run_asset_command(Vexel& v, const menu_action::AssetCommand& c) {
    const std::string& id = c.asset_id;
    switch (c.kind) {
    case Kind::AddAtPlayhead: edit_with_undo_add_asset_at_playhead(v, id); break;
    case Kind::InsertAtPlayhead: edit_with_undo_insert_asset(v, id); break;
    case Kind::AddToEnd:
        add_with(v, [id](core::Project& p) { return core::add_asset_clip(p, id, std::nullopt, std::nullopt); });
        break;
    case Kind::AddSound: {
        // The playhead is read now, not inside the edit, so the clip lands where the playhead
        // stood at the click even if playback moves it on meanwhile.
        const double t = playhead_of(v);
        add_with(v, [id, t](core::Project& p) { return core::add_sound_clip(p, id, t); });
        break;
    }
    case Kind::PutOnTop: {
        const double t = playhead_of(v);
        add_with(v, [id, t](core::Project& p) { return core::add_overlay_clip(p, id, t); });
        break;
    }
    case Kind::Replace: {
        // The selection can have changed since the menu was opened, so it is asked again. The fit
        // of the asset is also checked again inside the edit, and a refusal there changes nothing.
        if (!selection_of(v).selected_clip) break;
        edit_beside(v, [clip = *selection_of(v).selected_clip, id](core::Project& p) {
            (void)replace_clip_asset(p, clip, id);
        });
        break;
    }
    case Kind::PointToFile: {
        platform::OpenPathsOptions options;
        options.files = true;
        options.prompt = "Use this file";
        ask_paths_then(v, std::move(options), [id](Vexel& x, std::vector<std::filesystem::path> paths) {
            // An empty list means no file was chosen, and the asset keeps its source. Otherwise
            // the first path is used.
            if (!paths.empty()) relink_missing_file(x, id, paths.front());
        });
        break;
    }
    case Kind::SmoothPreview: set_smooth_preview(v, id, static_cast<SmoothPreview>(c.value)); break;
    case Kind::Remove:
        // Whether clips use it is asked of every clip: on a large project with the edit, beside the window.
        edit_beside_with<bool>(
            v,
            [id](core::Project& p) {
                // Asked again here, not taken from the menu's label, since clips may have been
                // added or removed in between. True leaves the project unchanged and leads to the
                // question; an unused asset is erased right away.
                if (used_on_timeline(p, id)) return true;
                p.assets.erase(id);
                return false;
            },
            [id](Vexel& x, bool used) {
                // Clips use it: the removal waits for the person's yes.
                if (used) edit_of(x).pending_media_removal = id;
            });
        break;
    }
}

}  // namespace app
