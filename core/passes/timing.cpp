/*
 * Computes where clips land when others move, and leaves writing the new starts to the caller. For
 * a ripple, main_track_spans records the spans before the edit, and shifted_main_spans compares
 * them with the project afterwards, so the two calls must stand on either side of the change.
 * Starts that follow a shift go through may_follow_shift and one shared helper, while pulled clips
 * go through pull_candidate. The ramp functions resample a speed curve on their own, without the
 * project.
 */
#include "core/passes/timing.hpp"

#include <algorithm>
#include <cmath>

#include "base/float.hpp"

namespace core {

namespace timing_detail {

const Clip* clip_by_id(const Project& project, std::string_view id) { return clip_with_id(project, id); }

// Serves both directions, with sign 1.0 to add the shift and -1.0 to subtract it. Results come in
// the order of the map's ids.
std::vector<ClipStart> shifted(const TimeMap& shifts, const Project& project,
                               std::optional<std::string_view> main_track, double sign) {
    // The editor's frame rate rule: a damaged rate of 0 snaps as 30 instead of making every start NaN.
    const double fps = effective_fps(project);
    std::vector<ClipStart> out;
    for (const auto& [id, shift] : shifts) {
        // This test also rejects ids that name no clip, which is what allows the unchecked
        // dereference below.
        if (!may_follow_shift(id, project, main_track)) continue;
        double start = clip_by_id(project, id)->start() + sign * shift;
        if (!(start >= 0.0)) start = 0.0;  // negatives and NaN
        // Snaps to the nearest frame after the clamp: at 30 fps, a start of 1.0 with a shift of
        // 0.25 gives 37.5 frames, rounded to 38, or about 1.267 s.
        out.push_back({id, base::round_half_away(start * fps) / fps});
    }
    return out;
}

}  // namespace timing_detail

std::optional<ClipSpan> clip_span_of(std::string_view clip_id, const Project& project) {
    const Clip* clip = timing_detail::clip_by_id(project, clip_id);
    if (clip == nullptr) return std::nullopt;
    return ClipSpan{clip->id(), clip->start(), clip->start() + clip->duration()};
}

std::optional<TrackedSpan> track_span_of(const Clip& clip, const Project& project) {
    const Track* track = find_track(project, clip.track_id());
    if (track == nullptr) return std::nullopt;
    return TrackedSpan{clip.track_id(), clip.start(), clip.start() + clip.duration(), track->kind,
                       clip.is<CaptionClip>()};
}

bool may_follow_shift(std::string_view clip_id, const Project& project, std::optional<std::string_view> track_id) {
    const Clip* clip = timing_detail::clip_by_id(project, clip_id);
    if (clip == nullptr) return false;
    const Track* track = find_track(project, clip->track_id());
    // A clip whose track is not found counts as unlocked and may still follow.
    if (track != nullptr && track->locked) return false;
    return !track_id || clip->track_id() != *track_id;
}

bool pull_candidate(std::string_view clip_id, const TextSet& stay, const TextSet& move, std::string_view track_id,
                    const Project& project) {
    if (stay.contains(clip_id)) return false;
    const Clip* clip = timing_detail::clip_by_id(project, clip_id);
    if (clip == nullptr) return false;
    // Clips on other tracks qualify by default; on the given track only those listed in move do.
    // An id in both sets stays, because stay is tested first.
    return clip->track_id() != track_id || move.contains(clip_id);
}

double ramp_point_at(std::size_t i, std::span<const double> old_points, double lo, double hi, double total) {
    const std::size_t m = old_points.size();
    // Lists of fewer than two points must return early: m - 2 below is unsigned and would wrap,
    // and there would be no pair to interpolate.
    if (m == 0) return 1.0;
    if (m == 1) return old_points[0];
    // Held to 0..1, a NaN fraction to 0: j is a valid index and no NaN point is stored.
    double f = (lo + static_cast<double>(i) * (hi - lo) * 0.25) / total;
    f = f > 0.0 ? std::min(f, 1.0) : 0.0;
    // p is the position among the old points. With 5 points, lo 2, hi 6 and total 8, i = 1 gives f
    // = 3 / 8 = 0.375 and p = 1.5, halfway between points 1 and 2.
    const double p = f * static_cast<double>(m - 1);
    // The cap at m - 2 keeps j + 1 in range at the very end: when f is 1, p is m - 1 and the
    // weight becomes 1, which yields the last point.
    const std::size_t j =
        std::min(static_cast<std::size_t>(base::saturating_cast<std::uint64_t>(std::floor(p))), m - 2);
    const double v = old_points[j] + (p - static_cast<double>(j)) * (old_points[j + 1] - old_points[j]);
    return std::clamp(v, 0.2, 5.0);
}

std::vector<ClipSpan> main_track_spans(const Project& project, std::span<const std::string> ids) {
    std::vector<ClipSpan> out;
    out.reserve(ids.size());
    for (const std::string& id : ids) {
        if (auto span = clip_span_of(id, project)) out.push_back(std::move(*span));
    }
    return out;
}

std::vector<TrackedSpan> tracked_spans(const Project& project, std::span<const std::string> ids) {
    std::vector<TrackedSpan> out;
    for (const std::string& id : ids) {
        const Clip* clip = timing_detail::clip_by_id(project, id);
        if (clip == nullptr) continue;
        if (auto span = track_span_of(*clip, project)) out.push_back(std::move(*span));
    }
    return out;
}

std::vector<TimeSpan> tracked_spans_on_track(std::span<const TrackedSpan> spans,
                                             std::optional<std::string_view> track_id) {
    std::vector<TimeSpan> out;
    // No track means no spans, not the spans of all tracks.
    if (!track_id) return out;
    for (const TrackedSpan& s : spans) {
        if (s.track_id == *track_id) out.emplace_back(s.start, s.end);
    }
    return out;
}

std::vector<TrackedSpan> sort_tracked_spans_latest_first(std::vector<TrackedSpan> spans) {
    std::stable_sort(spans.begin(), spans.end(), [](const TrackedSpan& a, const TrackedSpan& b) {
        // Each key decides only when the ones before it are equal: 5..9 comes before 5..7 because
        // it is longer. The total order keeps the sort valid even for NaN.
        if (const auto c = base::total_cmp(a.start, b.start); c != 0) return c > 0;
        if (const auto c = base::total_cmp(a.end - a.start, b.end - b.start); c != 0) return c > 0;
        return a.track_id < b.track_id;
    });
    return spans;
}

std::vector<SpanShift> shifted_main_spans(std::span<const ClipSpan> before, const Project& project) {
    std::vector<SpanShift> out;
    for (const ClipSpan& span : before) {
        // Looked up by the span's own text: a whole track is asked after every move.
        const auto it = project.clips.find(span.id);
        if (it == project.clips.end()) continue;
        // The project already holds the new start: a clip recorded at 10 that now starts at 7.5
        // gives -2.5, stored with its old span. Clips that were deleted have been skipped above.
        const double shift = it->second.start() - span.start;
        if (std::abs(shift) > 1e-6) out.push_back({span.start, span.end, shift});
    }
    return out;
}

std::vector<ClipStart> shifted_starts(const TimeMap& shifts, const Project& project,
                                      std::optional<std::string_view> main_track) {
    return timing_detail::shifted(shifts, project, main_track, 1.0);
}

std::vector<ClipStart> shifted_starts_back(const TimeMap& shifts, const Project& project,
                                           std::optional<std::string_view> main_track) {
    // Not an exact inverse of shifted_starts, because of the clamp and the rounding: a clip at 1
    // shifted by -2 lands on 0, and shifting back gives 2.
    return timing_detail::shifted(shifts, project, main_track, -1.0);
}

std::vector<ClipStart> pull_targets(const Project& project, const TextSet& ids, const TextSet& stay,
                                    const TextSet& move, std::string_view track_id, double gap) {
    std::vector<ClipStart> out;
    for (const std::string& id : ids) {
        if (!pull_candidate(id, stay, move, track_id, project)) continue;
        // pull_candidate has confirmed that the clip exists. With a gap of 1.5, a start of 3
        // becomes 1.5 and a start of 1 stops at 0.
        out.push_back({id, std::max(timing_detail::clip_by_id(project, id)->start() - gap, 0.0)});
    }
    return out;
}

std::vector<double> collect_ramp_points(std::span<const double> old_points, double lo, double hi, double total) {
    std::vector<double> out;
    out.reserve(5);
    // Five points a quarter of the kept part apart, so the first falls on lo and the last on hi.
    for (std::size_t i = 0; i < 5; ++i) out.push_back(ramp_point_at(i, old_points, lo, hi, total));
    return out;
}

void sort_markers(std::vector<Marker>& markers) {
    // Markers with the same time keep their present order.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const Marker& a, const Marker& b) { return base::ieee_total_less(a.time, b.time); });
}

}  // namespace core
