#pragma once
// Cutting a clip in two and moving a clip's start or end while the rest of it keeps its place in its
// source: trims of one clip, splits, clearing a range of a track, and the timeline's edge drag with its
// limits and the reason it gives when an edge cannot move further.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ops/queries.hpp"

namespace core {

class ClipIndex;

enum class TrimEdge : std::uint8_t { Start, End };

// Moves the clip's start to t; its end stays. Source, ramp, keys, caption words, fades and focus zooms
// follow so the kept part shows what it showed before.
void trim_start_to(Clip& clip, double t);
// Moves the clip's end to t; its start stays.
void trim_end_to(Clip& clip, double t);

// Holds each of the clip's fades (the sound's in and out, the picture's out) to at most `longest`; a
// NaN leaves a fade as it was.
void hold_fades(MediaClip& m, double longest);

// Cuts an existing clip at t; the clip keeps the left part, the returned new clip holds the right part.
std::string split_clip(Project& project, std::string_view clip_id, double t);
// Splits every unlocked clip under the frame-placed time (limited to the given clips and their links when
// `ids` is not empty). Right-hand pieces of one link group share one fresh linkId. Returns the new ids.
std::vector<std::string> split_at(Project& project, double t, std::span<const std::string> ids = {});
// Empties [from, to) of the track: clips inside go, clips across an edge are cut back or split around it.
// `index`, one of a project this one was copied from, finds the clips across the range without a walk.
void clear_track_range(Project& project, std::string_view track_id, double from, double to, const ClipIdSet& keep = {},
                       const ClipIndex* index = nullptr);
// The same, keeping the clips `keep` answers true for.
void clear_track_range_keeping(Project& project, std::string_view track_id, double from, double to,
                               const std::function<bool(const std::string&, const Clip&)>& keep,
                               const ClipIndex* index = nullptr);

// The lowest and highest time the edge of an existing clip may be dragged to.
[[nodiscard]] std::pair<double, double> trim_limits(const Project& project, std::string_view clip_id, TrimEdge edge);
// Why the edge cannot move further: "file", "start" or "neighbour"; none when it can.
[[nodiscard]] std::optional<std::string> trim_block_reason(const Project& project, std::string_view clip_id,
                                                           TrimEdge edge);
// Drags the edge of the clip and its unlocked linked clips by one shift towards t (frame-placed, held to
// every member's limits). Returns the edge's new time.
// Motion presets of trimmed media clips are rebuilt for their new length.
double trim_edge(Project& project, std::string_view clip_id, TrimEdge edge, double t);
// The same, taking along only the linked clips of the same file whose edge is where the clip's is (its
// own sound), not those that only share its link (a title over its first seconds).
double trim_edge_with_edge_links(Project& project, std::string_view clip_id, TrimEdge edge, double t);

}  // namespace core
