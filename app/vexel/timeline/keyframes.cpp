/*
 * Turns the playhead into a time inside the primary selected media clip, finds the next key on the
 * asked side and seeks there. Key times count from the clip's start, so the start comes off before
 * the search and goes back on before the seek.
 */
#include "app/vexel/timeline/keyframes.hpp"

#include <algorithm>

#include "app/vexel/timeline/clip_labels.hpp"
#include "core/motion/keyframes.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace keyframes_detail {

const core::MediaClip* selected_media(const Vexel& v) {
    if (!selection_of(v).selected_clip) return nullptr;
    const auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
    return it == project_of(v).clips.end() ? nullptr : it->second.get_if<core::MediaClip>();
}

}  // namespace keyframes_detail

std::optional<std::pair<std::string, double>> selected_clip_time(const Vexel& v) {
    const core::MediaClip* m = keyframes_detail::selected_media(v);
    if (!m) return std::nullopt;
    // For a clip at 10 s lasting 5 s, a playhead at 3 gives 0 and one at 20 gives 5. The inner max
    // matters because std::clamp needs its upper bound at or above the lower.
    const double local = std::clamp(playhead_of(v) - m->start, 0.0, std::max(m->duration, 0.0));
    return std::pair{m->id, local};
}

void jump_to_keyframe(Vexel& v, bool forward) {
    const auto at = selected_clip_time(v);
    if (!at) return;
    const core::MediaClip& m = *keyframes_detail::selected_media(v);
    const double u = at->second;
    const std::vector<double> times = core::keyframe_times(m);
    std::optional<double> found;
    if (forward) {
        // A key at 2.0 may read back as 1.9999999 once the start is added and taken off; the slack
        // keeps the next jump from finding it again.
        const auto it = std::ranges::find_if(times, [&](double k) { return k > u + 0.001; });
        if (it != times.end()) found = *it;
    } else {
        const auto it = std::ranges::find_if(times.rbegin(), times.rend(), [&](double k) { return k < u - 0.001; });
        if (it != times.rend()) found = *it;
    }
    if (found) (void)seek_to(v, m.start + *found);
}

void jump_to_setting_keyframe(Vexel& v, std::string_view setting, bool forward) {
    const auto at = selected_clip_time(v);
    if (!at) return;
    const core::MediaClip& m = *keyframes_detail::selected_media(v);
    if (const auto k = core::adjacent_keyframe_time(m, setting, at->second, forward)) (void)seek_to(v, m.start + *k);
}

}  // namespace app
