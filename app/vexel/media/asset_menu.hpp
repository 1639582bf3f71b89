#pragma once
// The pop-ups that open at the pointer: a media item's menu, the menu that adds a track, and the box
// that renames a project. They fill the context menu (or the rename state) the main window shows;
// the media item's commands are carried out by run_asset_command. UI thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/storage_settings.hpp"
#include "app/vexel/kit/menu_entries.hpp"
#include "core/project.hpp"

namespace app {

struct Vexel;

// The three "Smooth preview: …" lines of a video asset (the current one ticked) and a separator;
// nothing for other assets or none.
[[nodiscard]] std::vector<MenuEntry> smooth_preview_menu_items(const core::Asset* asset);
// Sets a video's smooth-preview choice as one undoable edit (none when it already has it), then asks
// the preview-copy engine afresh for that video; while the engine still makes copies, a task lets the
// preview settle and measures the folder again.
void set_smooth_preview(Vexel& v, std::string_view asset_id, SmoothPreview choice);

void open_asset_menu(Vexel& v, std::string_view asset_id, float x, float y);
void open_add_track_menu(Vexel& v, float x, float y);
// The open project's name box (no id) or a stored project's, at the pointer.
void begin_rename(Vexel& v, std::optional<std::string> project_id, float x, float y);

// Gives the media clip another asset of a kind that fits (a picture for a picture or a video, a sound
// for a sound); false, with nothing changed, otherwise.
bool replace_clip_asset(core::Project& p, std::string_view clip_id, std::string_view asset_id);

void run_asset_command(Vexel& v, const menu_action::AssetCommand& command);

}  // namespace app
