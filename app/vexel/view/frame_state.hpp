#pragma once
// The main window's layout figures and its overlays and modes that have no concern of their own.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Vexel;

// What the main window's layout works out each frame (the window size itself is kept with the menu
// bar), and the overlays and modes of the main window that have no concern of their own yet.
struct FrameState {
    float work_height = 0.0f;  // the window height less the menu strip when that strip is shown
    float ui_scale = 1.0f;
    bool big_preview = false;
    float timeline_panel_height = 0.0f;  // set by the timeline's render; 0 while none is laid out
    std::uint8_t right_panel_tab = 0;    // 0 Properties, 1 Ask
    bool ask_focus_pending = false;
    bool format_chooser_open = false;
    bool format_menu_open = false;
    bool brand_kit_open = false;
    bool hear_video_while_recording = true;
    std::optional<std::uint8_t> active_tool;
    std::optional<std::string> selection_seen;  // the selection as the last render saw it
    bool selection_changed = false;
    std::optional<bool> ask_seen;  // none until the marker file was looked for
    // Set during a whole render by what shows the moment at the playhead outside the parts playback
    // draws alone (a keyed setting's value, the speed ramp's line, the spoken word, the caption now):
    // playback then draws the window whole, so they follow it.
    mutable bool playhead_shown_outside = false;
};

[[nodiscard]] FrameState& frame_of(Vexel& v);
[[nodiscard]] const FrameState& frame_of(const Vexel& v);

// What a builder outside the playback parts calls when what it shows follows the playhead.
inline void note_playhead_shown_outside(const Vexel& v) { frame_of(v).playhead_shown_outside = true; }

}  // namespace app
