#pragma once
// The screen recording's setup window (its option rows, the camera choice, the stop note and
// "Start recording") and the main window's banner while a recording runs.
#include <functional>
#include <string_view>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// One large tick-box row; its id is also its probe name.
gui::Div record_option_row(std::string_view id, std::string_view label, bool ticked,
                           gui::Interactivity::ClickFn on_click);
// One grey note under the rows.
gui::Div setup_note_line(std::string_view text);

// The setup window with its scrim; nothing while it is closed.
gui::AnyElement render_record_setup(const Vexel& v);
// "Recording your screen" with its Stop button; nothing while no recording runs.
gui::AnyElement render_recording_banner(const Vexel& v);

}  // namespace app
