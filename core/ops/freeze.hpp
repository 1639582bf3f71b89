#pragma once
// Edits that change what a media clip shows: holding one frame of a video clip as a still, and pointing a
// media clip (with its linked clips) at another asset.

#include <optional>
#include <string>
#include <string_view>

#include "core/ops/queries.hpp"

namespace core {

// Cuts the video clip at the frame nearest t, moves what follows on its track later and puts a still of
// that frame there for `length` (on frames, at least one frame). The still's id; none when refused (not a
// video clip on an unlocked video track).
std::optional<std::string> insert_freeze_frame(Project& project, std::string_view clip_id, double t, double length);
// Points the clip and its linked media clips at the asset. False, with nothing changed, when the asset or
// clip is missing, the clip's track is locked or does not suit the asset. With a silent asset the clip's
// linked sound clips are removed.
bool replace_clip_media(Project& project, std::string_view clip_id, std::string_view asset_id);

}  // namespace core
