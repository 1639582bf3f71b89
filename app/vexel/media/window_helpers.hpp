#pragma once
// Small operations of the root view that several panels share: the checks before a media item is
// removed from the project and the removal itself, and asking the preview workers for the pictures and
// sound shapes of a new asset. UI thread.
#include <string>
#include <string_view>

#include "core/asset.hpp"

namespace app {

struct Vexel;

// "{}" is the asset's name.
inline constexpr std::string_view remove_media_compound_open_text =
    "Close the compound clip first, then remove \u201c{}\u201d from the whole video.";
inline constexpr std::string_view remove_media_inside_compound_text =
    "\u201c{}\u201d is used inside a compound clip. Open that clip and remove it there first.";
inline constexpr std::string_view remove_media_locked_text =
    "\u201c{}\u201d is used on a locked track. Unlock the track first.";
inline constexpr std::string_view remove_asset_refused_text =
    "\u201c{}\u201d could not be removed (it is on a locked track or inside a compound clip).";
// The name, then empty or " and {n} clip(s) from the video".
inline constexpr std::string_view remove_asset_done_text =
    "Removed \u201c{}\u201d{}. Undo brings it back. Your original file wasn't touched.";

// The media drawer's removal: refused with a sentence while a compound clip is open, when a compound
// clip or a locked track uses the asset; asks first (pending_media_removal) when clips use it; else
// removes it at once. An unknown id does nothing. Never touches the file on disk.
void remove_media(Vexel& v, std::string_view asset_id);
// Removes the asset, the clips using it and the tracks they leave useless as one edit, makes the
// automatic captions again when its words made them, and says what happened. Clears the pending
// question. Never touches the file on disk.
void remove_asset(Vexel& v, std::string_view asset_id);

// The one way the workers are asked for what the timeline shows of an asset whose file exists: its
// sound shape (when it has sound), its poster (a video's at min(duration / 3, 1) s, a picture's at 0),
// and for a video its preview copy and filmstrip. Asked once per asset and file (the import asks for
// each new asset, the timeline for any it finds without); what the view already holds is not asked.
void request_asset_previews(Vexel& v, const core::Asset& asset);

}  // namespace app
