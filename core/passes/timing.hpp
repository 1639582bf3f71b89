#pragma once
// Timing data of the ripple, shift and trim edits: spans of the main track and of deleted clips,
// the shift each main-track clip made, the new starts of the clips that follow a shift or a pulled
// gap, the ramp points of a trimmed clip, and the marker order. Float keys compare by IEEE 754 total
// order; sorts are stable. Helpers that need existing ids skip an id that names no clip.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/passes/id_sets.hpp"
#include "core/passes/overlap.hpp"

namespace core {

struct TrackedSpan {
    std::string track_id;
    double start = 0.0;
    double end = 0.0;
    TrackKind track_kind = TrackKind::Video;
    bool is_caption = false;
    friend bool operator==(const TrackedSpan&, const TrackedSpan&) = default;
};

struct SpanShift {
    double old_start = 0.0;
    double old_end = 0.0;
    double shift = 0.0;  // new start - old start
    friend bool operator==(const SpanShift&, const SpanShift&) = default;
};

struct ClipStart {
    std::string id;
    double start = 0.0;
    friend bool operator==(const ClipStart&, const ClipStart&) = default;
};

// Steps.
// (id, start, start + duration); none for an id that names no clip.
[[nodiscard]] std::optional<ClipSpan> clip_span_of(std::string_view clip_id, const Project& project);
// None when no track has the clip's trackId.
[[nodiscard]] std::optional<TrackedSpan> track_span_of(const Clip& clip, const Project& project);
// False when the clip's track is found and locked; else true when no track is given or the clip is
// not on it. False for an id that names no clip.
[[nodiscard]] bool may_follow_shift(std::string_view clip_id, const Project& project,
                                    std::optional<std::string_view> track_id);
// Not in `stay`; and off the track or in `move`. False for an id that names no clip.
[[nodiscard]] bool pull_candidate(std::string_view clip_id, const TextSet& stay, const TextSet& move,
                                  std::string_view track_id, const Project& project);
// Point i (0..4) of the new ramp over the kept source part lo..hi of a source `total` long.
[[nodiscard]] double ramp_point_at(std::size_t i, std::span<const double> old_points, double lo, double hi,
                                   double total);

[[nodiscard]] std::vector<ClipSpan> main_track_spans(const Project& project, std::span<const std::string> ids);
[[nodiscard]] std::vector<TrackedSpan> tracked_spans(const Project& project, std::span<const std::string> ids);
[[nodiscard]] std::vector<TimeSpan> tracked_spans_on_track(std::span<const TrackedSpan> spans,
                                                           std::optional<std::string_view> track_id);
// Later start first; then longer first; then smaller trackId first.
[[nodiscard]] std::vector<TrackedSpan> sort_tracked_spans_latest_first(std::vector<TrackedSpan> spans);
// One shift per span whose clip still exists and moved by more than 1e-6 s.
[[nodiscard]] std::vector<SpanShift> shifted_main_spans(std::span<const ClipSpan> before, const Project& project);
// start + shift (or - shift), NaN and negatives to 0, on the frame grid; clips that may follow only.
[[nodiscard]] std::vector<ClipStart> shifted_starts(const TimeMap& shifts, const Project& project,
                                                    std::optional<std::string_view> main_track);
[[nodiscard]] std::vector<ClipStart> shifted_starts_back(const TimeMap& shifts, const Project& project,
                                                         std::optional<std::string_view> main_track);
// (id, max(start - gap, 0)) for each pull candidate, ascending; no frame rounding.
[[nodiscard]] std::vector<ClipStart> pull_targets(const Project& project, const TextSet& ids, const TextSet& stay,
                                                  const TextSet& move, std::string_view track_id, double gap);
// ramp_point_at for i = 0..4.
[[nodiscard]] std::vector<double> collect_ramp_points(std::span<const double> old_points, double lo, double hi,
                                                      double total);
void sort_markers(std::vector<Marker>& markers);

}  // namespace core
