#pragma once
// The "Your files" sheet over the stage: its header with the number of files and Done, a hint, and
// the files drawer's large tiles in a wrapping, scrolling list. UI thread.
#include "gui/element.hpp"

namespace app {

struct Vexel;

// The sheet ("media-sheet"), or nothing while it is closed or hidden. Built after the editor's
// main area, whose timeline sets the height the sheet stands above.
[[nodiscard]] gui::AnyElement render_media_sheet(const Vexel& v);

}  // namespace app
