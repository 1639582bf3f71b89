#pragma once
// The workspace's operations on the root view: the drawer pages and the rail that chooses them, the
// Simple edit panel's Bleep button, and the title card's Motion and Accent pop-ups with the guard that
// keeps the press that closed a list from opening it again. UI thread; nothing here builds elements.
#include <array>
#include <cstdint>
#include <string_view>

#include "app/vexel/workspace/workspace_state.hpp"

namespace app {

struct Vexel;

// The pages of the media drawer, as the rail groups them.
enum class DrawerPage : std::uint8_t { Media, Captions, Text, Words, Audio, Stickers, Shapes, Voice };

[[nodiscard]] DrawerPage drawer_page(const Vexel& v);
void set_drawer_page(Vexel& v, DrawerPage page);

struct RailButton {
    std::string_view id;
    std::string_view icon;
    std::string_view label;
    DrawerPage first;   // the page the button opens
    DrawerPage second;  // a sub-page it keeps when it is already active (the first again when none)
};
inline constexpr std::array<RailButton, 6> rail_buttons{{
    {"rail-media", "film", "Media", DrawerPage::Media, DrawerPage::Media},
    {"rail-audio", "music", "Audio", DrawerPage::Audio, DrawerPage::Audio},
    {"rail-stickers", "smile", "Stickers", DrawerPage::Stickers, DrawerPage::Shapes},
    {"rail-captions", "cc", "Captions", DrawerPage::Captions, DrawerPage::Words},
    {"rail-text", "text", "Text", DrawerPage::Text, DrawerPage::Text},
    {"rail-voice", "volume", "Voice", DrawerPage::Voice, DrawerPage::Voice},
}};

[[nodiscard]] bool rail_button_active(const Vexel& v, const RailButton& button);
// Opens the drawer on the button's page (an active button keeps its sub-page).
void rail_click(Vexel& v, const RailButton& button);
// The rail's buttons are compact in a window lower than 1080 px.
[[nodiscard]] bool rail_compact(const Vexel& v);

// The tool strip's click: the drawer closes, so a narrow window shows the side panel, then the tool
// opens, closes or says why it cannot.
void tool_strip_click(Vexel& v, std::uint8_t tool);

// The title card's position presets: the primary title, or every caption when a caption is primary,
// moves to the height `y` (a fraction of the frame), as one edit with undo.
void edit_with_undo_text_position(Vexel& v, double y);

// "Edit its words and layout": the drawer opens on the text page, or stays on its shapes page.
void open_infographic_editor(Vexel& v);

// A click on the Motion or Accent chip at the pointer position: the press that just closed the same
// list from outside (within 1.5 s and 4 px) only clears its record; otherwise the list flips open or
// shut, and opening one list shuts the other.
void popup_chip_click(Vexel& v, PopupList list, float x, float y);
// A press outside an open list shuts it and records the press.
void popup_press_outside(Vexel& v, PopupList list, float x, float y);

}  // namespace app
