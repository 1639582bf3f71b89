#pragma once
// The track menu, and the one routine that carries any entry of the editor's pop-up menus out (what
// an entry can do is in app/vexel/kit/menu_entries.hpp): closing a gap, pasting or bleeping at a
// time, selecting all, a track's mute, hide, lock, rename and delete, adding an adjustment layer or a
// track, the clip commands and the media item commands.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/shell/storage_settings.hpp"
#include "app/vexel/kit/menu_entries.hpp"
#include "core/track.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view track_deleted_text = "Track deleted. Undo (Ctrl/Cmd+Z) brings it back.";
inline constexpr std::string_view main_track_emptied_text =
    "The main track is emptied (a video needs one to put clips on). Undo (Ctrl/Cmd+Z) brings its clips back.";

// Builds the menu for a right press at window (x, y) and keeps it open in the view.
void open_track_menu(Vexel& v, float x, float y);
// Closes any open menu, then carries the action out. Callers redraw.
void run_menu_action(Vexel& v, MenuAction action);

// The element id (and probe name) of a menu row: "menu-" and the label in lower case, every run of
// other characters than letters and digits one "-", none at either end ("menu-split-at-playhead").
[[nodiscard]] std::string menu_row_id(std::string_view label);

// Deletes the track and its clips as one edit; the only video track stays, emptied.
void edit_with_undo_delete_track(Vexel& v, std::string_view track_id);

}  // namespace app
