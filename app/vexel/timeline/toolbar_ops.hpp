#pragma once
// What the timeline toolbar does to the view: the magnet (an edit of the project), snapping, the fit
// button that goes back to the view before fitting, the texts of the timecode and the zoom readout,
// the add-track menu and the go-to-time box. UI thread.
#include <string>
#include <string_view>

#include "gui/geometry.hpp"

namespace app {

struct Vexel;

// The magnet button: edit_with_undo_toggle_magnet, then the status line says which way it went.
void toggle_magnet(Vexel& v);
void toggle_snapping(Vexel& v);

// Whole seconds, halves away from zero, as "mm:ss" with minutes never wrapped into hours.
[[nodiscard]] std::string toolbar_time_text(double seconds);
// "<playhead> / <length>".
[[nodiscard]] std::string timecode_text(const Vexel& v);
// The zoom against the fit zoom, in whole percent: "100%" when the whole project fits.
[[nodiscard]] std::string zoom_readout_text(const Vexel& v);

// Within 1 % of the zoom that fits the whole project.
[[nodiscard]] bool timeline_fitted(const Vexel& v);
// Fits the whole project, putting the view aside; clicked again at the fitted, unscrolled view it
// brings the view back.
void fit_timeline_or_restore(Vexel& v);

// The menu of new tracks and the adjustment layer, at `at` in the window.
void open_add_track_menu(Vexel& v, gui::Point at);

}  // namespace app
