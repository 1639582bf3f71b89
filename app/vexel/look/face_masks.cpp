/*
 * Turns face tracks into masks that follow the faces on one clip, and words the message that
 * reports the outcome. Each face becomes one mask and three keyframe lanes: the first takes the
 * clip's main mask, the others go into an extra list whose order matches the numbers in their lane
 * names. Tone curves go onto a clip through the same undo wrapper, with the clip named by id
 * rather than taken from the selection.
 */
#include "app/vexel/edit/job_results.hpp"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/look_keys.hpp"

// The face-blur and curves results: they store masks and curves through the clip appearance commands.
namespace app {

namespace face_masks_detail {

// Replaces one lane with linear keys, making the clip's keyframe map when it has none.
void replace_lane(core::ClipCommon& clip, std::string_view name, const std::vector<core::KeyPoint>& keys) {
    // An empty lane on a clip without a map leaves it without one.
    if (!clip.keyframes && !keys.empty()) clip.keyframes = core::KeyframesMap{};
    core::clip_replace_keyframes(clip, name, keys);
}

}  // namespace face_masks_detail

void edit_with_undo_face_masks(Vexel& v, std::string_view clip_id, std::span<const core::FaceTrack> tracks,
                               double aspect) {
    // Unusable input stops here, before the undo wrapper is entered.
    if (tracks.empty() || !std::isfinite(aspect) || !(aspect > 0.0)) return;
    edit_with_undo(v, [&](core::Project& p) {
        const auto it = p.clips.find(std::string(clip_id));
        if (it == p.clips.end()) return;
        core::MediaClip* m = it->second.get_if<core::MediaClip>();
        if (m == nullptr) return;
        const std::vector<core::FaceMask> faces = core::face_masks_from_tracks(*m, tracks, aspect);
        if (faces.empty()) return;
        // Nothing of an earlier face blur or a hand-made mask is left.
        store_masks(*m, std::nullopt);
        store_masks(*m, faces.front().mask);
        core::JsonArray more;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            // The first face's lanes carry no number: three faces give maskX, maskX1 and maskX2.
            const std::string n = i == 0 ? std::string() : std::to_string(i);
            face_masks_detail::replace_lane(*m, "maskX" + n, faces[i].x);
            face_masks_detail::replace_lane(*m, "maskY" + n, faces[i].y);
            face_masks_detail::replace_lane(*m, "maskScale" + n, faces[i].scale);
            // Entry k of this list belongs to the lanes numbered k + 1, so it has to be filled in
            // the order of `faces`.
            if (i > 0) more.push_back(faces[i].mask.to_value());
        }
        if (!more.empty()) m->extra.insert(core::look_key::more_masks, core::JsonValue(std::move(more)));
    });
}

std::string face_blur_done_text(std::size_t faces, std::size_t missed, std::size_t frames) {
    // With 2 faces and 3 of 40 spots missed, the text starts "2 faces blurred" and the warning
    // says "3 of 40 spots".
    const std::string who = faces == 1 ? std::string("Face") : fmt::format("{} faces", faces);
    std::string text = fmt::format("{} blurred, following through the clip.", who);
    if (missed > 0) {
        text +=
            fmt::format(" No face was found at {} of {} spots, so the blur may be off there: play through to check.",
                        missed, frames);
    }
    return text;
}

void edit_with_undo_curves(Vexel& v, std::string_view clip_id, const core::Curves& curves) {
    edit_with_undo(v, [&](core::Project& p) { set_clip_curves(p, clip_id, curves); });
}

}  // namespace app
