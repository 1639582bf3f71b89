#pragma once
// What the person has picked on the timeline: one primary clip and further clips, or a gap, or a
// focus-zoom region; the rubber band that selects the clips it touches; selecting everything after
// the playhead; and the short name of the selection. View state only: never saved, never undone.
// UI thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/edit/selected_clips.hpp"
#include "gui/geometry.hpp"
#include "core/track.hpp"

namespace app {

struct Vexel;

// selected_clip_ids: with the other selection basics in edit/undo.hpp.
// A click on a clip's transition bar: the clip alone is selected and its Transition tool opens (the
// Tools tab in Advanced mode), without the tool's applicability check, since the bar shows there is one.
void open_clip_transition(Vexel& v, const std::string& clip_id);
// A tool just opened brings its choices into view: the side panel leaves Ask for Properties, and
// Advanced mode's inspector shows its Tools tab.
void show_tool_choices(Vexel& v);

// toggle_clip_selection (Ctrl- or Shift-click): with the selection basics in edit/undo.hpp.
// A press on a clip: with Ctrl or Shift (`toggle`) it toggles the clip; a plain press on a selected
// clip makes it the primary and keeps the group selected for dragging; otherwise it selects only it.
void press_clip_selection(Vexel& v, const std::string& clip_id, bool toggle);
// Every clip not on a locked track; the smallest id becomes primary.
void select_all(Vexel& v);
// Every clip starting at the playhead or later (1 µs of slack), the earliest first.
void select_forward(Vexel& v);

// "Nothing selected", "Video clip", "Photo", "Adjustment layer", "Music", "Title", "Infographic",
// "Shape or arrow", "Caption", "Shape" or "Bleep": the primary clip's noun.
[[nodiscard]] std::string selection_noun(const Vexel& v);
// The noun for one clip; "{n} pieces" when two or more are all text clips, else "{n} things".
[[nodiscard]] std::string selection_label(const Vexel& v);

// A press on empty timeline space: the band starts there; with Ctrl or Shift (`keep`) the current
// selection stays selected whatever the band covers, without them the selection is cleared.
void begin_selection_band(Vexel& v, gui::Point at, bool keep);
// Pointer moves while the band is pressed or dragging; the selection is rebuilt from the band.
void update_selection_band(Vexel& v, float x, float y);
void end_selection_band(Vexel& v);
// The timeline scrolled itself by `dx` pixels during the band: the anchor stays on the same content and
// the band is evaluated again at the last pointer position.
void scroll_selection_band(Vexel& v, float dx);

}  // namespace app
