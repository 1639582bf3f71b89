/*
 * Applies a clip's speed ramp to the things timed against its source. has_speed_ramp decides
 * between plain division by speed and the ramp tables, which are given speed times duration as the
 * source span. Focus zooms are moved by going from old clip time to a source offset and from there
 * to new clip time, while tracked points start from source time and need only the second half of
 * that path.
 */
#include "core/motion/retime.hpp"

#include <algorithm>
#include <cmath>

#include "core/motion/ramp.hpp"

namespace core {

namespace retime_detail {

constexpr RampPreset ramp_preset_table[] = {
    {"hero", "Hero moment", "Normal, a slow-motion moment in the middle, normal again", {1, 1, 0.25, 1, 1}},
    {"slow-fast", "Slow \u2192 fast", "Starts in slow motion and speeds away", {0.4, 0.5, 1, 2, 3}},
    {"fast-slow", "Fast \u2192 slow", "Rushes in and settles into slow motion", {3, 2, 1, 0.5, 0.4}},
    {"bullet", "Bullet time", "Fast in, a long slow-motion stretch, fast out", {1.6, 0.3, 0.3, 0.3, 1.6}},
    {"montage", "Montage", "Fast, slower in the middle, fast", {2.5, 2.5, 0.6, 2.5, 2.5}},
    {"flash-in", "Flash in", "Speeds in, then normal", {3, 2, 1, 1, 1}},
    {"flash-out", "Flash out", "Normal, then speeds away", {1, 1, 1, 2, 3}},
};

}  // namespace retime_detail

std::span<const RampPreset> ramp_presets() { return retime_detail::ramp_preset_table; }

bool has_speed_ramp(const MediaClip& clip) { return clip.speed_ramp && clip.speed_ramp->size() >= 2; }

std::optional<std::string_view> ramp_preset_of(const MediaClip& clip) {
    if (!clip.speed_ramp || clip.speed_ramp->size() != 5) return std::nullopt;
    const std::vector<double>& p = *clip.speed_ramp;
    for (const RampPreset& preset : retime_detail::ramp_preset_table) {
        bool same = true;
        for (std::size_t i = 0; i < 5; ++i) same = same && std::fabs(p[i] - preset.points[i]) < 1e-6;
        if (same) return preset.id;
    }
    return std::nullopt;
}

double clip_time_of_source(const MediaClip& clip, double source_time) {
    if (!has_speed_ramp(clip)) return (source_time - clip.source_in) / clip.speed;
    return ramp_source_to_clip(*clip.speed_ramp, clip.speed * clip.duration, clip.duration,
                               source_time - clip.source_in);
}

// Ramp points are spread over the source, not over clip time, so t is first turned into a source
// fraction and the factor is read there.
double speed_at(const MediaClip& clip, double t) {
    if (!has_speed_ramp(clip)) return clip.speed;
    const double span = clip.speed * clip.duration;
    const double s = ramp_clip_to_source(*clip.speed_ramp, span, clip.duration, t);
    return ramp_factor_at(*clip.speed_ramp, s / std::max(span, 1e-9));
}

// Needs the old speed, duration and ramp, so `before` must be copied ahead of the change. Offsets
// count from the clip's source start, and source_in takes no part. Without ramps, going from speed
// 1 and duration 10 to speed 2 and duration 5 moves a zoom at 4..6 to 2..3.
void retime_focus_zooms(MediaClip& clip, const MediaClip& before) {
    if (!clip.focus_zooms || clip.focus_zooms->empty()) return;
    const double d = clip.duration;
    const bool old_ramp = has_speed_ramp(before);
    const bool new_ramp = has_speed_ramp(clip);
    const double old_span = before.speed * before.duration;
    const double new_span = clip.speed * clip.duration;
    const auto map = [&](double t) {
        const double s =
            old_ramp ? ramp_clip_to_source(*before.speed_ramp, old_span, before.duration, t) : t * before.speed;
        return new_ramp ? ramp_source_to_clip(*clip.speed_ramp, new_span, d, s) : s / std::max(clip.speed, 1e-9);
    };
    for (FocusZoom& z : *clip.focus_zooms) {
        // The start is settled first because the end is held against the new start, so a zoom
        // never ends before it begins. One that falls wholly past the clip's end shrinks to zero
        // length there.
        z.start = std::min(std::max(map(z.start), 0.0), d);
        z.end = std::min(std::max(map(z.end), z.start), d);
        for (PathPoint& p : z.path) p.t = map(p.t);
    }
}

std::vector<ClipSample> tracked_samples_to_clip(std::span<const TrackedPoint> points, const MediaClip& clip,
                                                double visible_width, double visible_height, double typical_size) {
    const bool reversed = clip.reversed.value_or(false);
    std::vector<ClipSample> out;
    out.reserve(points.size());
    for (const TrackedPoint& p : points) {
        ClipSample s;
        // Reversed playback shows the earliest source moment last: with duration 4, source_in 10
        // and speed 2, a point at 12 lands at 4 - 1 = 3.
        s.t = reversed ? clip.duration - (p.t - clip.source_in) / clip.speed : clip_time_of_source(clip, p.t);
        // Shifts by the cropped edge, then stretches to the visible part: x 0.5 with left 0.25 and
        // visible width 0.5 gives 0.5. An object inside the cropped border comes out below 0 or
        // above 1. The visible sizes are divisors and must not be zero.
        s.x = (p.x - clip.crop.left) / visible_width;
        s.y = (p.y - clip.crop.top) / visible_height;
        // A NaN size stays NaN, so the caller can drop the sample.
        s.size = std::isnan(p.size) ? p.size : std::clamp(p.size / typical_size, 0.2, 5.0);
        out.push_back(s);
    }
    return out;
}

double typical_tracked_size(std::span<const TrackedPoint> points) {
    std::vector<double> sizes;
    sizes.reserve(points.size());
    // NaN sizes are left out because they have no order and would make the sort undefined.
    for (const TrackedPoint& p : points)
        if (!std::isnan(p.size)) sizes.push_back(p.size);
    if (sizes.empty()) return 0.001;
    std::ranges::sort(sizes);
    // For sizes 0.1, 0.2, 0.3 and 0.4 index 2 gives 0.3. The floor below keeps the result usable
    // as the divisor in tracked_samples_to_clip.
    const double middle = sizes[sizes.size() / 2];
    return middle > 0.001 ? middle : 0.001;
}

}  // namespace core
