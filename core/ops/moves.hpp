#pragma once
// Moving many clips of one track at once, with the clips linked to them on other tracks: the checked move
// that every such edit ends in, opening room at a time and closing a gap.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ops/queries.hpp"
#include "core/passes/timing.hpp"

namespace core {

class ClipIndex;

// A clip's id and the start it is to get.
using PlannedMove = ClipStart;

// Moves the clips of the working track as planned; partners on other tracks move only where they land
// clear (checked on audio tracks, on the main track and, with check_video, on other video tracks). A
// partner on the magnetic main track stays for the magnet to place. Clips on locked tracks never move.
// With `index`, one of a project this one was copied from, the tracks to check are read through it
// rather than walked; the result is the same.
void apply_clip_moves(Project& project, std::string_view working_track, const std::vector<PlannedMove>& moves,
                      bool check_video, const ClipIndex* index = nullptr);
// A planned move of a clip of the project held by reference, for moves of so many clips that finding
// each by its id costs more than the move. `id` is the clip's id (its key in the map), read when an
// index is given.
struct PlannedClipMove {
    Clip* clip = nullptr;
    double start = 0.0;
    const std::string* id = nullptr;
    // The clip's track, start and duration as they stand, when the planner has just read them: a long
    // move's records lie all over memory, and each look into one again is a miss. The track is then
    // the project's own id of it where the project has that track.
    struct Read {
        const std::string* track = nullptr;
        double start = 0.0;
        double duration = 0.0;
    };
    std::optional<Read> read;
};
void apply_clip_moves(Project& project, std::string_view working_track, std::span<const PlannedClipMove> moves,
                      bool check_video, const ClipIndex* index = nullptr);

// Pushes the clips of the track that start at `at` (within half a frame) or later by `length`, with their
// linked clips; the main track's followers go along.
void make_room(Project& project, std::string_view track_id, double at, double length);
// Pulls the clips after an empty span [from, to) of the track earlier, at most up to the end of a kept clip
// that starts before them.
void close_gap_keeping(Project& project, std::string_view track_id, double from, double to, const ClipIdSet& keep);
// Whether close_gap_keeping would move anything.
[[nodiscard]] bool gap_would_close(const Project& project, std::string_view track_id, double from, double to,
                                   const ClipIdSet& keep);
void close_gap(Project& project, std::string_view track_id, double from, double to);

}  // namespace core
