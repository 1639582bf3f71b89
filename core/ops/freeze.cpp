/*
 * Both edits make their refusing checks before the first change, so a refused call leaves the
 * project as it was. The freeze builds its still from the uncut clip, cuts, makes room and ends
 * with apply_magnet. The replacement rewrites the clip and its linked clips with one shared length
 * and ends with repair_main_track, which needs the layout from before the edit.
 */
#include "core/ops/freeze.hpp"

#include <algorithm>
#include <cmath>

#include "core/motion/keyframes.hpp"
#include "core/ops/follow.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/moves.hpp"
#include "core/ops/speed.hpp"
#include "core/ops/trim.hpp"
#include "core/passes/selection.hpp"

namespace core {

std::optional<std::string> insert_freeze_frame(Project& project, std::string_view clip_id, double t, double length) {
    const auto found = project.clips.find(std::string(clip_id));
    if (found == project.clips.end()) return std::nullopt;
    const auto* m = found->second.get_if<MediaClip>();
    if (m == nullptr) return std::nullopt;
    const auto asset = project.assets.find(m->asset_id);
    if (asset == project.assets.end() || asset->second.kind != AssetKind::Video) return std::nullopt;
    const Track* track = find_track(project, m->track_id);
    // A locked track is left as it is: no cut, no room, and no still laid over its clips.
    if (track == nullptr || track->kind != TrackKind::Video || track->locked) return std::nullopt;

    const double fps = effective_fps(project);
    const double half = 0.5 / fps;
    const double s = m->start;
    const double e = m->start + m->duration;
    // The time asked for is clamped into the clip first, so a time outside it freezes the nearest
    // end.
    const double u = snap_to_frames(std::clamp(t, s, e), fps);
    double p = u;
    // A cut closer than half a frame to an end moves onto that end, so no sliver of a clip is
    // left. At 30 fps half a frame is about 0.0167 s: for a clip from 0 to 2.01 s and t = 2.0, the
    // gap of 0.01 s is smaller, so p becomes 2.01.
    if (u - s < half) {
        p = s;
    } else if (e - u < half) {
        p = e;
    }

    MediaClip still = *m;
    // The source time is worked out from the clip itself, whose speed and ramp the copy gives up
    // in the next lines.
    still.source_in = source_time_at(*m, p);
    still.speed = 1.0;
    still.speed_ramp.reset();
    still.audio_muted = true;
    still.reversed.reset();
    // Without the link, the still is not carried along or changed with the group of the clip it
    // was copied from.
    still.link_id.reset();
    still.transition_in.reset();
    still.fade_in = 0.0;
    still.fade_out = 0.0;
    still.picture_fade_out = 0.0;
    (void)json_map_remove(still.extra, "fadeIn");
    (void)json_map_remove(still.extra, "fadeOut");
    still.keyframes.reset();
    still.focus_zooms.reset();
    (void)json_map_insert(still.extra, "freeze", JsonValue(true));
    still.duration = length_on_frames(length, fps);
    still.start = p;
    std::string id = new_id();
    still.id = id;

    const std::vector<std::string> one{std::string(clip_id)};
    (void)split_at(project, p, one);
    // Room is made before the still enters the map, so the still is not among the clips that could
    // be moved out of its own way.
    make_room(project, still.track_id, p, still.duration);
    project.clips.insert_or_assign(id, Clip(std::move(still)));
    apply_magnet(project);
    return id;
}

bool replace_clip_media(Project& project, std::string_view clip_id, std::string_view asset_id) {
    const auto asset_it = project.assets.find(std::string(asset_id));
    if (asset_it == project.assets.end()) return false;
    const Asset& asset = asset_it->second;
    const auto found = project.clips.find(std::string(clip_id));
    if (found == project.clips.end()) return false;
    const auto* m = found->second.get_if<MediaClip>();
    if (m == nullptr) return false;
    const Track* track = find_track(project, m->track_id);
    if (track == nullptr || track->locked) return false;
    // An image counts as picture here, so it needs a video track just as a video does.
    const TrackKind wanted = asset.kind == AssetKind::Audio ? TrackKind::Audio : TrackKind::Video;
    if (track->kind != wanted) return false;

    // Taken before any length changes: repair_main_track finds the shifts of what lies over the
    // main track by comparing with it.
    const TrackLayout before = main_track_layout(project);
    const double fps = effective_fps(project);
    // Footage lasts its duration divided by the clip's speed, and the clip may shrink to that but
    // does not grow. A 6 s asset at speed 2 lasts 3 s: a 5 s clip becomes 3 s, a 2 s clip stays 2
    // s. An image has no such limit, and a quotient that is not a number keeps the old length.
    const double quotient = asset.duration / m->speed;
    const double kept =
        asset.kind == AssetKind::Image || std::isnan(quotient) ? m->duration : std::min(m->duration, quotient);
    // On whole frames; a clip under half a frame would round to nothing and go, so it keeps its length.
    const double snapped = snap_to_frames(kept, fps);
    const double length = snapped > 0.0 ? snapped : kept;

    std::vector<std::string> members{std::string(clip_id)};
    const std::optional<std::string_view> link =
        m->link_id ? std::optional<std::string_view>(*m->link_id) : std::nullopt;
    // The group is gathered before the loop, which erases clips from the map.
    for (std::string& id : linked_clip_ids(project, clip_id, link)) members.push_back(std::move(id));
    for (const std::string& id : members) {
        Clip& c = project.clips.at(id);
        if (id != clip_id && on_locked_track(project, c)) continue;
        if (id != clip_id && !asset.has_audio) {
            // Only the sound that went with the old footage goes; linked titles or layers stay.
            const Track* t = find_track(project, c.track_id());
            if (c.is<MediaClip>() && t != nullptr && t->kind == TrackKind::Audio) {
                project.clips.erase(id);
                continue;
            }
        }
        auto* member = c.get_if<MediaClip>();
        if (member == nullptr) continue;
        member->asset_id = std::string(asset_id);
        // Each changed member starts at the head of the new asset with the same length, since the
        // old source position, ramp and zooms belonged to the old footage.
        member->source_in = 0.0;
        member->duration = length;
        member->speed_ramp.reset();
        member->focus_zooms.reset();
        member->reversed.reset();
        (void)json_map_remove(member->extra, "freeze");
        hold_fades(*member, length / 2.0);
    }
    repair_main_track(project, before);
    return true;
}

}  // namespace core
