/*
 * Turns face positions measured in source time into horizontal keyframes in clip time.
 * apply_face_follow does this for a batch of tracks and stores the raw positions on each clip;
 * refollow_face later rebuilds the path from those stored positions. Both keep only samples within
 * the clip's present length and smooth them for the width the picture has on the frame.
 */
#include "app/vexel/look/face_follow.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "app/vexel/edit/undo.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/forms/number_lists.hpp"
#include "core/look_keys.hpp"
#include "core/motion/follow_path.hpp"
#include "core/motion/keyframes.hpp"
#include "core/motion/retime.hpp"

namespace app {

namespace face_follow_detail {

// [[source time, face position], …]; null when a number cannot be written.
core::JsonValue face_moments(const core::FaceTrack& samples) {
    core::JsonArray out;
    out.reserve(samples.size());
    for (const core::FaceSample& s : samples) {
        // One bad number gives up the whole list, so a partly written track is never stored.
        if (!std::isfinite(s.source_time) || !std::isfinite(s.x)) return core::JsonValue();
        core::JsonArray moment;
        moment.reserve(2);
        moment.emplace_back(s.source_time);
        moment.emplace_back(s.x);
        out.emplace_back(std::move(moment));
    }
    return core::JsonValue(std::move(out));
}

}  // namespace face_follow_detail

FaceFollowCounts apply_face_follow(Vexel& v, std::span<const ClipFaceTrack> tracks) {
    FaceFollowCounts counts;
    edit_with_undo(v, [&](core::Project& p) {
        for (const ClipFaceTrack& track : tracks) {
            if (track.samples.empty()) continue;
            const auto it = p.clips.find(track.clip_id);
            if (it == p.clips.end() || !it->second.is<core::MediaClip>()) continue;
            // All changes go to a copy that is written back at the end, so a clip skipped at any
            // later step keeps its old scale, position and keys.
            core::MediaClip copy = *it->second.get_if<core::MediaClip>();

            const double cover = core::fill_frame_scale(p, copy);
            if (cover > copy.transform.scale) copy.transform.scale = cover;  // a clip zoomed further stays so
            copy.extra.set(core::look_key::fills_frame, core::JsonValue(true));
            copy.transform.y = 0.5;
            // Measured on the copy after the scale is raised, so the path is made for the framing
            // the clip will have. A width of 1.02 or less is counted as no room; 1.5 goes on.
            const std::optional<double> room = core::clip_width_on_frame(p, copy);
            if (!room) continue;
            if (*room <= face_follow_min_room) {
                ++counts.no_room;
                continue;
            }

            std::vector<core::PathSample> seen;
            for (const core::FaceSample& s : track.samples) {
                const double t = core::clip_time_of_source(copy, s.source_time);
                // On a 5 second clip a sample at -0.5 is dropped, while one at 5.0000005 is kept
                // as rounding error.
                if (t >= -1e-6 && t <= copy.duration + 1e-6) seen.push_back(core::PathSample{t, s.x});
            }
            const std::vector<core::KeyPoint> path = core::smooth_follow_path(seen, *room);
            if (path.empty()) continue;

            // Every sample is stored, even those outside the clip now, and in source time, so a
            // later change of trim can still use them.
            copy.extra.set("faceMoments", face_follow_detail::face_moments(track.samples));
            copy.transform.x = path.front().v;
            core::set_keyframes(copy, "x", path);
            it->second = core::Clip(std::move(copy));
            ++counts.applied;
        }
    });
    return counts;
}

bool refollow_face(const core::Project& p, core::MediaClip& clip) {
    const std::vector<std::array<double, 2>> moments = core::clip_face_moments(core::Clip(clip));
    const std::size_t keys = core::keyframes_of(clip, "x").size();
    if (clip.extra.contains("pinned")) return false;
    // With stored positions one x key is enough to count as following. Without them it takes three
    // keys and no motion preset, so two hand-set keys are left alone.
    if (moments.empty() ? (clip.extra.contains("motionPreset") || keys < 3) : keys == 0) return false;
    const std::optional<double> room = core::clip_width_on_frame(p, clip);
    if (!room) return false;
    std::vector<core::PathSample> seen;
    for (const auto& [source_time, x] : moments) {
        const double t = core::clip_time_of_source(clip, source_time);
        if (t >= -1e-6 && t <= clip.duration + 1e-6) seen.push_back(core::PathSample{t, x});
    }
    const std::vector<core::KeyPoint> path = core::smooth_follow_path(seen, *room);
    if (!path.empty()) {
        clip.transform.x = path.front().v;
        core::set_keyframes(clip, "x", path);
        // False covers a rebuilt path as well as an untouched clip.
        return false;
    }
    // No path can be made, so the keys, the offset and the stored positions go together; leftover
    // keys would still pan the clip.
    core::set_keyframes(clip, "x", {});
    clip.transform.x = 0.5;
    clip.extra.remove("faceMoments");
    return true;
}

}  // namespace app
