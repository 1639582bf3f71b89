/*
 * Picks the track for a new adjustment layer and returns its id; the layer clip itself is not
 * created here. The wanted span is put on frames first, then tested against the clips of the
 * candidate lanes, and a new marked track is inserted when none is free or reuse is refused.
 */
#include "core/ops/effects_lanes.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "core/passes/overlap.hpp"

namespace core {

// Candidate order decides the preference, since the first free lane wins.
std::optional<std::size_t> free_effects_lane(std::span<const std::size_t> candidates, double start, double end,
                                             const Project& project) {
    for (const std::size_t pos : candidates) {
        const Track& t = project.tracks[pos];
        if (!is_effects_lane(t) || t.locked) continue;
        bool busy = false;
        for (const auto& [id, clip] : project.clips) {
            // Clips without a real length block nothing; the negated test also skips a NaN
            // duration.
            if (clip.track_id() != t.id || !(clip.duration() > 1e-6)) continue;
            // Spans that only touch do not collide: a clip ending at 5.0 leaves the lane free for
            // a layer starting at 5.0.
            if (clip.start() < end - 1e-6 && clip.start() + clip.duration() > start + 1e-6) {
                busy = true;
                break;
            }
        }
        if (!busy) return pos;
    }
    return std::nullopt;
}

std::string add_adjustment_layer(Project& project, std::string_view target_track, double start, double end,
                                 bool always_new) {
    const std::size_t count = project.tracks.size();
    // An unknown target counts as one past the last track.
    const std::size_t target = track_position(project, target_track).value_or(count);
    const double fps = effective_fps(project);
    const double placed_start = snap_to_frames(start, fps);
    // The length is snapped separately from the start, so it is measured from the placed start.
    const double placed_end = placed_start + snap_to_frames(end - placed_start, fps);

    if (!always_new) {
        if (const auto lane = free_effects_lane(order_lanes_before(target), placed_start, placed_end, project)) {
            return project.tracks[*lane].id;
        }
    }

    // A new lane goes in at the position of the nearest effects lane before the target, or at the
    // target itself. With a lane at 1 and the target at 3, it is inserted at 1.
    std::size_t at = target;
    for (std::size_t pos = std::min(target, count); pos > 0; --pos) {
        if (is_effects_lane(project.tracks[pos - 1])) {
            at = pos - 1;
            break;
        }
    }
    // Counted before the new track is marked, so one existing lane gives "Effects 2".
    const auto lanes =
        std::count_if(project.tracks.begin(), project.tracks.end(), [](const Track& t) { return is_effects_lane(t); });
    const std::string id = insert_track(project, TrackKind::Video, at);
    Track& lane = *find_track(project, id);
    lane.name = lanes > 0 ? fmt::format("Effects {}", lanes + 1) : std::string("Effects");
    lane.extra.set("effectsLane", JsonValue(true));
    return id;
}

}  // namespace core
