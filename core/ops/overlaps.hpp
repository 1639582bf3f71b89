#pragma once
// The clean-up pass that runs after every edit: removes clips whose times are unusable, resets negative
// starts, and moves one offending clip at a time off a track where two clips cover the same time, to the
// nearest track that can take it (or a new one). Packs the main track afterwards when it changed anything.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/ops/queries.hpp"

namespace core {

class ClipIndex;

// What the lane search needs to know of the clip being moved.
struct MovingClipFacts {
    bool adjustment_layer = false;
    std::optional<std::size_t> layer_target;  // track position the layer acts on
    TrackKind track_kind = TrackKind::Video;  // kind of the track it is on now
    std::string_view id;
    double frame_step = 0.0;
    double start = 0.0;
    double end = 0.0;
};

// The frame step below which a clip is too short to count in overlap checks.
[[nodiscard]] double overlap_frame_step(const Project& project);
// Two spans overlap when they share more than 40 ms, or start together and one reaches 40 ms past it.
[[nodiscard]] bool spans_overlap(double a_start, double a_end, double b_start, double b_end);

// The first candidate track position that can take the clip.
[[nodiscard]] std::optional<std::size_t> find_lane_for(std::span<const std::size_t> candidates,
                                                       const MovingClipFacts& clip, const Project& project);

// Whether a clip's start and length can be used at all; the pass removes a clip whose times can't.
[[nodiscard]] bool clip_times_usable(const Clip& clip);

// Returns the number of removals, start resets and moves made.
std::size_t resolve_overlaps(Project& project);

// A project the pass last found nothing to change in: its clips, tracks and frame step, and whether it
// found no two clips of a checked track over each other at all (none passed over on a locked track).
struct SettledOverlaps {
    ClipMap clips;
    std::vector<Track> tracks;
    double step = 0.0;
    bool clean = false;
};
// The pass, passed over when the project has the settled tracks (their ids, order, kinds and locks: a
// renamed or muted track changes nothing it reads) and frame step and its clips differ
// from the settled ones only in clips whose start, length and track are as they were: everything the
// pass reads is as it was, so it would find nothing again. Costs what changed since, not the project.
// Afterwards `settled` holds the project if the pass found nothing to change, else nothing. The caller
// holds no reference into the project's clips: their edits are ended (Project end_edits) when kept.
// With `index`, one of the settled project (a drag's press-time copy when it was settled), a project
// whose clips moved is looked at only on the tracks where clips changed, when the settled one was clean:
// any overlap there is between clips next to each other in track order, one of them changed or next to
// one that left. Only when one is found, or a changed clip's times cannot be used, does the whole pass
// run, so the result is the same. With `index` and no settled project, an index of these very clips
// (its clips() the project's), the project is checked through the index's lists; the whole pass runs
// only when that finds something to change.
std::size_t resolve_overlaps(Project& project, std::optional<SettledOverlaps>& settled,
                             const ClipIndex* index = nullptr);

}  // namespace core
