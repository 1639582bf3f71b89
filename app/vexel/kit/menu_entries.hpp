#pragma once
// The editor's one pop-up menu: what an entry can do. The clip, track, add-track and media menus all
// build their lines from this same closed set, and one routine (run_menu_action) carries any of them
// out, so the rooms that fill a menu need not know the room that runs it.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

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
    enum class Kind : std::uint8_t {
        AddAtPlayhead,
        InsertAtPlayhead,
        AddToEnd,
        AddSound,
        PutOnTop,
        Replace,
        PointToFile,
        SmoothPreview,
        Remove
    };
    Kind kind = Kind::AddAtPlayhead;
    std::string asset_id;
    std::uint8_t value = 0;  // the smooth-preview choice
};

// The clip menu's entries act on the selection and the playhead.
struct Split {};
struct Cut {};
struct Copy {};
struct Paste {};
struct Duplicate {};
struct Delete {};
struct RippleDelete {};
struct ExtractAudio {};
struct Unlink {};
struct FreezeFrame {};
struct PlayBackwards {};
struct ToggleHidden {};
struct More {};  // the short menu's last entry: the same menu again with every entry
struct MakeCompound {};
struct OpenCompound {};
struct BreakApart {};
struct BleepHere {};
struct Group {};
struct CopyLook {};
struct PasteLook {};
struct ReplaceWith {
    std::string clip_id;  // empty when nothing was selected
};
}  // namespace menu_action

using MenuAction =
    std::variant<menu_action::CloseGap, menu_action::PasteAt, menu_action::BleepAt, menu_action::SelectAll,
                 menu_action::ToggleTrackMute, menu_action::ToggleTrackHidden, menu_action::ToggleTrackLock,
                 menu_action::RenameTrack, menu_action::DeleteTrack, menu_action::AddAdjustmentLayer,
                 menu_action::AddTrack, menu_action::Split, menu_action::Cut, menu_action::Copy, menu_action::Paste,
                 menu_action::Duplicate, menu_action::Delete, menu_action::RippleDelete, menu_action::ExtractAudio,
                 menu_action::Unlink, menu_action::FreezeFrame, menu_action::PlayBackwards, menu_action::ToggleHidden,
                 menu_action::More, menu_action::MakeCompound, menu_action::OpenCompound, menu_action::BreakApart,
                 menu_action::BleepHere, menu_action::Group, menu_action::CopyLook, menu_action::PasteLook,
                 menu_action::ReplaceWith, menu_action::AssetCommand>;

struct MenuEntry {
    std::optional<std::string> label;  // none: a separator
    std::optional<MenuAction> action;
    std::string key_hint;
    bool enabled = true;
    bool danger = false;
};

}  // namespace app
