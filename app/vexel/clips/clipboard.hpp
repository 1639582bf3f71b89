#pragma once
// Copy, Cut, Paste and Duplicate of timeline clips through the editor's own clipboard (never the
// system's). Copies carry their linked clips and the assets they use; pasted copies get fresh ids and
// fresh links among themselves. UI thread.
#include <string_view>

namespace app {

struct Vexel;

inline constexpr std::string_view paste_locked_notice =
    "That track is locked, so nothing was pasted into it. Unlock the track to edit it.";

// The selected clips and the clips linked to them, in id order; true when the clipboard now holds any.
// Not an edit: the project is untouched.
bool copy_clips(Vexel& v);
// Copy, then delete the selection when something was copied (emptied tracks stay).
void cut_clips(Vexel& v);
// Pastes the clipboard at the playhead (at the nearest main-track cut when the magnet holds a copied
// main-track clip) as one edit; the pasted clips become the selection.
void paste_clips(Vexel& v);
// Pastes the selected clips again right after themselves; the copies become the selection.
void duplicate_clips(Vexel& v);

}  // namespace app
