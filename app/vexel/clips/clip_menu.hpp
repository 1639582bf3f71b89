#pragma once
// The clip's pop-up menu: its entries, built from the selection and the playhead, in two lengths (every
// clip command in Advanced mode; six everyday ones and "More…" in Simple mode). The entries run through
// run_menu_action (track_menu.hpp). UI thread.
#include <string>

#include "app/vexel/kit/menu_entries.hpp"

namespace app {

struct Vexel;

// Opens the clip menu for a right press on `clip_id` at window (x, y): a clip outside the selection
// becomes the only selected clip first. Replaces any open menu.
void open_clip_menu(Vexel& v, std::string clip_id, float x, float y);

// The entries as open_clip_menu builds them from the current selection and playhead.
[[nodiscard]] std::vector<MenuEntry> clip_menu_entries(const Vexel& v, bool full);

}  // namespace app
