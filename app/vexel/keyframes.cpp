// Playhead jumps to the keyframes of the selected media clip.
#include "app/vexel/keyframes.hpp"

#include <optional>

#include "app/vexel/appearance.hpp"
#include "app/vexel/appearance_detail.hpp"
#include "app/vexel/clip_labels.hpp"
#include "core/motion/keyframes.hpp"

namespace app {

// Key times count from the clip's start, so m->start is added to turn the one found into a project
// time.
void jump_to_setting_keyframe(Vexel& v, std::string_view property, bool forward) {
    const std::optional<KeyframeTarget> at = playhead_in_selected_clip(v);
    if (!at) return;
    const core::MediaClip* m = appearance_detail::media_by_id(v.project, at->clip_id);
    if (m == nullptr) return;
    if (const auto t = core::adjacent_keyframe_time(*m, property, at->local_time, forward))
        (void)seek_to(v, m->start + *t);
}

void jump_to_keyframe(Vexel& v, bool forward) {
    const std::optional<KeyframeTarget> at = playhead_in_selected_clip(v);
    if (!at) return;
    const core::MediaClip* m = appearance_detail::media_by_id(v.project, at->clip_id);
    if (m == nullptr) return;
    std::optional<double> found;
    // Both directions rely on ascending times: forward stops at the first later key, while
    // backward keeps overwriting until the last earlier one remains. With keys at 1, 2 and 4 and
    // the playhead at 3, forward gives 4 and backward 2.
    for (const double t : core::keyframe_times(*m)) {
        // Without the margin, rounding could make a jump find the key the playhead already stands
        // on.
        if (forward && t > at->local_time + 0.001) {
            found = t;
            break;
        }
        if (!forward && t < at->local_time - 0.001) found = t;
    }
    if (found) (void)seek_to(v, m->start + *found);
}

}  // namespace app
