#pragma once
// Which clip, and which time inside it, the keyframe commands act on, and the playhead's jumps to the
// previous or next keyframe of that clip (all animated settings together, or one setting). Shared by
// the timeline, the inspector's keyframe buttons and the focus-zoom commands. UI thread.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace app {

struct Vexel;

// The primary selected media clip and the playhead's time inside it, held to 0..duration.
[[nodiscard]] std::optional<std::pair<std::string, double>> selected_clip_time(const Vexel& v);
// To the nearest key time of x, y, scale, rotation, opacity or volume more than 1 ms away.
void jump_to_keyframe(Vexel& v, bool forward);
// To the nearest key of one setting more than 1/60 s away.
void jump_to_setting_keyframe(Vexel& v, std::string_view setting, bool forward);

}  // namespace app
