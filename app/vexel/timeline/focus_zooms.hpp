#pragma once
// Focus zooms from the view's side: the selected zoom, arming a box on the preview, adding a zoom at
// the playhead, Auto zoom on clicks from a screen recording's cursor track, stepping a zoom's factor,
// its ease and follow; and the zoom tool's slow zooms over whole clips. Each change of the project is
// one edit with undo. UI thread.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/clip.hpp"
#include "core/cursor.hpp"
#include "core/motion/focus_edit.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view no_clicks_to_zoom_text = "No clicks to zoom on in this part of the clip.";

// The clip's recorded cursor track (its asset's "cursorTrack" file), read once and kept; a file that
// cannot be read is tried again next time.
[[nodiscard]] std::shared_ptr<const core::CursorTrack> cursor_track_of_clip(Vexel& v, const core::Clip& clip);
[[nodiscard]] bool clip_has_cursor_clicks(Vexel& v, const core::Clip& clip);

// Selects the zoom, making its clip the only selected clip unless it is the primary one already.
void select_focus_zoom(Vexel& v, const std::string& clip_id, const std::string& zoom_id);
// The selected zoom while its clip is the primary selection and still holds it.
[[nodiscard]] std::optional<std::pair<core::Clip, core::FocusZoom>> selected_focus_zoom(const Vexel& v);

// Arm the next box on the preview: a new zoom (needs a primary media clip), or the selected zoom's box.
void start_new_zoom_box(Vexel& v);
void start_zoom_box_redraw(Vexel& v);
// "Zoom here" and the zoom tool's spot card: an armed box is cancelled, else a new one is armed.
void toggle_zoom_box(Vexel& v);

// Adds a 2 s zoom on the box at the playhead in the primary media clip and selects it.
std::optional<std::string> edit_with_undo_add_focus_zoom(Vexel& v, const core::FocusBox& box);
// Replaces the primary clip's automatic zooms by zooms on its recorded clicks; says how many.
std::size_t edit_with_undo_auto_focus_zooms(Vexel& v);
// Steps the selected zoom's factor by `step` (±0.25), landing on a quarter.
void edit_with_undo_focus_zoom_step(Vexel& v, double step);
void edit_with_undo_focus_zoom_ease(Vexel& v, core::ZoomEase ease);
void edit_with_undo_focus_zoom_follow(Vexel& v, bool on);

// The zoom tool's amounts, in the order of its chips.
struct SlowZoomAmount {
    std::string_view label;
    double factor;
};
inline constexpr SlowZoomAmount slow_zoom_amounts[3] = {{"Gentle", 1.1}, {"Normal", 1.2}, {"Strong", 1.4}};

// A slow zoom in or out over each target clip (not sound, not a missing asset).
void apply_slow_zoom(Vexel& v, bool zoom_in);
// Remembers the amount and gives it to the targets that have a slow zoom.
void set_slow_zoom_amount(Vexel& v, double amount);
// Takes the slow zoom and every focus zoom off the targets; ends an armed box and the zoom selection.
void remove_zoom(Vexel& v);

}  // namespace app
