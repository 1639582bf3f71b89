#pragma once
// The timeline's context menu and the messages that it and the track header buttons send: closing
// a gap, pasting or bleeping at a time, selecting all, a track's mute, hide, lock, rename and
// delete, and adding an adjustment layer or a track.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/vexel/vexel.hpp"
#include "core/track.hpp"

namespace app {

namespace menu_action {
struct CloseGap {
    std::string track_id;
    double start = 0.0;
    double end = 0.0;
};
struct PasteAt {
    double time = 0.0;
};
struct BleepAt {
    double time = 0.0;
};
struct SelectAll {};
struct ToggleTrackMute {
    std::string track_id;
};
struct ToggleTrackHidden {
    std::string track_id;
};
struct ToggleTrackLock {
    std::string track_id;
};
struct RenameTrack {
    std::string track_id;
};
struct DeleteTrack {
    std::string track_id;
};
struct AddAdjustmentLayer {};
struct AddTrack {
    core::TrackKind kind = core::TrackKind::Video;
};
// A line of a media item's menu (app/vexel/asset_menu.hpp).
struct AssetCommand {
    enum class Kind : std::uint8_t { AddAtPlayhead, InsertAtPlayhead, AddToEnd, AddSound, PutOnTop, Replace, PointToFile,
                                     SmoothPreview, Remove };
    Kind kind = Kind::AddAtPlayhead;
    std::string asset_id;
    std::uint8_t value = 0;  // the smooth-preview choice
};
}  // namespace menu_action

using MenuAction =
    std::variant<menu_action::CloseGap, menu_action::PasteAt, menu_action::BleepAt, menu_action::SelectAll,
                 menu_action::ToggleTrackMute, menu_action::ToggleTrackHidden, menu_action::ToggleTrackLock,
                 menu_action::RenameTrack, menu_action::DeleteTrack, menu_action::AddAdjustmentLayer,
                 menu_action::AddTrack, menu_action::AssetCommand>;

struct MenuEntry {
    std::optional<std::string> label;  // none: a separator
    std::optional<MenuAction> action;
    std::string key_hint;
    bool enabled = true;
    bool danger = false;
};

inline constexpr std::string_view track_deleted_text = "Track deleted. Undo (Ctrl/Cmd+Z) brings it back.";
inline constexpr std::string_view main_track_emptied_text =
    "The main track is emptied (a video needs one to put clips on). Undo (Ctrl/Cmd+Z) brings its clips back.";

// Builds the menu for a right press at window (x, y) and keeps it open in the view.
void open_track_menu(Vexel& v, float x, float y);
// Closes any open menu, then carries the action out.
void run_menu_action(Vexel& v, const MenuAction& action);

// Deletes the track and its clips as one edit; the only video track stays, emptied.
void edit_with_undo_delete_track(Vexel& v, std::string_view track_id);

}  // namespace app
