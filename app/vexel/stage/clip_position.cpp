/*
 * Finds a clip by id, turns the playhead into time since the clip's start, and lets the clip's
 * type decide whether its keys or only its stored transform set the result.
 */
#include "app/vexel/stage/clip_position.hpp"

#include <tuple>

#include "core/motion/keyframes.hpp"

namespace app {

double linear_keyed_value_at(const core::ClipCommon& clip, double t, std::string_view property, double base) {
    std::vector<core::KeyPoint> keys = core::keyframes_of(clip, property);
    // `keys` is a local copy, so the clip's stored easing stays untouched; keys of 0.2 at 0 s and
    // 0.6 at 2 s give 0.3 at 0.5 s.
    for (core::KeyPoint& k : keys) k.linear = true;
    return core::keyframes_value_at(keys, t).value_or(base);
}

std::pair<double, double> keyframed_xy_at(const core::ClipCommon& clip, const core::Transform& base, double t) {
    return {linear_keyed_value_at(clip, t, "x", base.x), linear_keyed_value_at(clip, t, "y", base.y)};
}

std::optional<ClipTransformAt> clip_transform_at_playhead(const core::Project& project, double playhead,
                                                          std::string_view clip_id) {
    const auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return std::nullopt;
    const core::Clip& clip = it->second;
    // Negative while the playhead is before the clip: playhead 8 with start 10 gives -2.
    const double local = playhead - clip.start();
    std::optional<core::Transform> t;
    if (const auto* m = clip.get_if<core::MediaClip>()) {
        // Not held to the clip's length: before its start the first key values hold.
        t = core::transform_at(*m, local);
    } else if (const auto* text = clip.get_if<core::TextClip>()) {
        // Fills the optional before the next line writes through it; only x and y are then
        // replaced, the rest stays as stored.
        t = text->transform;
        std::tie(t->x, t->y) = keyframed_xy_at(*text, text->transform, local);
    } else if (const auto* caption = clip.get_if<core::CaptionClip>()) {
        t = caption->transform;
    }
    if (!t) return std::nullopt;
    return ClipTransformAt{std::string(clip_id), *t};
}

}  // namespace app
