/*
 * Turns the clicks of a screen recording into zoom boxes on the clip that shows it. Clicks are
 * grouped in source time; a group's first and last times are then mapped to clip time, padded,
 * limited to the clip and given a box around the mean click position. A following zoom also
 * receives a smoothed, thinned pointer path. Zooms may still overlap here; focus_plan_of separates
 * them when a plan is built.
 */
#include "core/motion/auto_zoom.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

#include "core/ids.hpp"
#include "core/motion/cursor_fx.hpp"
#include "core/motion/cursor_track.hpp"
#include "core/motion/ramp.hpp"
#include "core/passes/zoom_lists.hpp"

namespace core {

namespace auto_zoom_detail {

constexpr double group_gap = 1.5;
constexpr double group_radius = 0.22;
constexpr double lead_in = 0.2;
constexpr double lead_out = 1.2;
constexpr double shortest = 0.3;
constexpr double box_side = 0.5555555555555556;  // 5/9: zoom 1.8
constexpr double box_half = 0.2777777777777778;  // 5/18
// The largest left or top edge that keeps the box inside the picture: 1 - 5/9.
constexpr double box_room = 0.4444444444444444;  // 4/9
constexpr double ease_time = 0.6;
constexpr double path_sigma = 0.35;
constexpr double path_spacing = 0.1;

double hold(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

}  // namespace auto_zoom_detail

std::vector<ClickGroup> group_clicks(const std::vector<Click>& clicks) {
    using namespace auto_zoom_detail;
    std::vector<Click> sorted = clicks;
    // strong_order ranks NaN times as well, so the comparator stays a valid ordering for every
    // input.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Click& a, const Click& b) { return std::strong_order(a.t, b.t) < 0; });
    std::vector<ClickGroup> groups;
    // Running sums for the newest group alone; they restart whenever a group is added.
    double sum_x = 0.0;
    double sum_y = 0.0;
    for (const Click& c : sorted) {
        if (!groups.empty()) {
            ClickGroup& g = groups.back();
            // The distance is taken from the moving mean: after clicks at x = 0.2 and 0.4 the mean
            // is 0.3, so one at 0.53 opens a new group though it is 0.13 from the last click.
            if (c.t - g.last_time <= group_gap && std::hypot(c.x - g.centre_x, c.y - g.centre_y) <= group_radius) {
                g.last_time = c.t;
                g.count += 1;
                sum_x += c.x;
                sum_y += c.y;
                g.centre_x = sum_x / static_cast<double>(g.count);
                g.centre_y = sum_y / static_cast<double>(g.count);
                continue;
            }
        }
        groups.push_back({c.t, c.t, c.x, c.y, 1});
        sum_x = c.x;
        sum_y = c.y;
    }
    return groups;
}

std::vector<FocusZoom> focus_zooms_from_clicks(const CursorTrack& track, const MediaClip& clip, bool follow) {
    using namespace auto_zoom_detail;
    std::vector<FocusZoom> zooms;
    for (const ClickGroup& g : group_clicks(track_clicks(track))) {
        const std::optional<double> a = clip_time_at_source(clip, g.first_time);
        const std::optional<double> b = clip_time_at_source(clip, g.last_time);
        if (!a || !b) continue;  // the clip does not show both ends of the group
        // A reversed clip shows the last click first, hence min and max.
        const double start = std::max(std::min(*a, *b) - lead_in, 0.0);
        const double end = std::fmin(std::max(*a, *b) + lead_out, clip.duration);
        // A click at 9.95 in a 10 s clip gives 9.75..10, which is too short. The negated test also
        // drops a NaN length.
        if (!(end - start >= shortest)) continue;
        FocusZoom z;
        z.id = new_id();
        z.start = start;
        z.end = end;
        // A centre at 0.9 would put the edge at 0.622; it is held to 0.444 and the box ends at 1.
        z.x = hold(g.centre_x - box_half, 0.0, box_room);
        z.y = hold(g.centre_y - box_half, 0.0, box_room);
        z.w = box_side;
        z.h = box_side;
        z.zoom_in = ease_time;
        z.zoom_out = ease_time;
        z.ease = ZoomEase::Normal;
        z.automatic = true;
        z.follow = follow;
        // The path also covers both eases, because the aim point is read during them too.
        if (follow) z.path = cursor_follow_path(track, clip, start - ease_time, end + ease_time);
        zooms.push_back(std::move(z));
    }
    std::stable_sort(zooms.begin(), zooms.end(),
                     [](const FocusZoom& x, const FocusZoom& y) { return std::strong_order(x.start, y.start) < 0; });
    return zooms;
}

std::vector<PathPoint> cursor_follow_path(const CursorTrack& track, const MediaClip& clip, double from, double to) {
    using namespace auto_zoom_detail;
    const std::vector<CursorSample> samples =
        track.samples.size() > 2 ? smoothed_cursor_samples(track.samples, 3.0 * path_sigma, path_sigma) : track.samples;
    std::vector<PathPoint> points;
    for (const CursorSample& s : follow_samples(samples, clip, from, to)) points.push_back({s.t, s.x, s.y});
    std::stable_sort(points.begin(), points.end(),
                     [](const PathPoint& a, const PathPoint& b) { return std::strong_order(a.t, b.t) < 0; });
    std::vector<PathPoint> kept;
    for (const PathPoint& p : points) {
        // Measured from the last point kept: times 0, 0.06, 0.12, 0.18, 0.24 leave 0, 0.12, 0.24.
        if (kept.empty() || p.t - kept.back().t >= path_spacing) kept.push_back(p);
    }
    return kept;
}

}  // namespace core
