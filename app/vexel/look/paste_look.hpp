#pragma once
// Copy and paste look: "Copy look" keeps a whole copy of the primary media clip, and the paste dialog
// brings the parts the person ticks (colour, framing, crop, sound, speed, transition) onto every
// selected clip as one undoable edit. The copy and the ticks last as long as the editor runs.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace app {

struct Vexel;

struct PasteLookPart {
    std::string_view key;
    std::string_view label;
    bool start;  // ticked in a fresh editor
};
inline constexpr std::array<PasteLookPart, 6> paste_look_parts{{
    {"colour", "Colour and filter", true},
    {"framing", "Size, position and rotation", true},
    {"crop", "Crop", true},
    {"sound", "Volume and fades", false},
    {"speed", "Speed", false},
    {"transition", "Transition in", false},
}};
inline constexpr std::string_view look_copied_notice = "Look copied. Select clips and press ⌥⌘V to paste it.";

// Copies the primary selected clip when it is a media clip; false (the earlier copy kept) otherwise.
[[nodiscard]] bool copy_look(Vexel& v);
// The copy action: copy_look and, when it worked, the status line saying how to paste.
void copy_look_command(Vexel& v);
// Opens the dialog when there is a copied look and a selection; nothing otherwise.
void open_paste_look(Vexel& v);
void close_paste_look(Vexel& v);
// A check row's click: flips one part.
void on_paste_part_click(Vexel& v, std::size_t index);
// The title of the dialog for the current selection.
[[nodiscard]] std::string paste_look_title(const Vexel& v);
// Apply: closes the dialog and pastes the ticked parts onto the selected clips (the source clip
// itself is left alone) as one edit. With nothing ticked it does nothing and the dialog stays.
void apply_paste_look(Vexel& v);

}  // namespace app
