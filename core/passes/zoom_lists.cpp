/*
 * Prepares focus zooms, cursor paths and camera bubbles as plain lists. focus_plan_zooms works out
 * how much of the picture a crop leaves and hands that size down to zoom_in_crop, which maps one
 * zoom at a time. Cursor samples go through two independent steps: follow_samples turns source
 * times into clip times through clip_time_at_source, and smoothed_cursor_samples averages
 * positions over neighbours in time, for which its input must be sorted by time.
 */
#include "core/passes/zoom_lists.hpp"

#include <algorithm>
#include <cmath>

#include "base/float.hpp"
#include "core/motion/ramp.hpp"
#include "core/motion/retime.hpp"

namespace core {

namespace zoom_lists_detail {

// Held to 0..1; a value that is not a number is held to 0, so no NaN reaches the picture.
double unit(double v) { return std::min(1.0, std::max(0.0, v)); }

// A visible fraction of at least 0.02 (also when the crop's numbers are not numbers).
double visible(double fraction) { return fraction > 0.02 ? fraction : 0.02; }

}  // namespace zoom_lists_detail

void sort_focus_zooms(std::vector<FocusZoom>& zooms) {
    std::stable_sort(zooms.begin(), zooms.end(),
                     [](const FocusZoom& a, const FocusZoom& b) { return base::ieee_total_less(a.start, b.start); });
}

void remove_focus_zoom(std::vector<FocusZoom>& zooms, std::string_view zoom_id) {
    std::erase_if(zooms, [&](const FocusZoom& z) { return z.id == zoom_id; });
}

FocusZoom zoom_in_crop(const FocusZoom& zoom, const Crop& crop, double cw, double ch) {
    using zoom_lists_detail::unit;
    FocusZoom out = zoom;
    out.x = unit((zoom.x - crop.left) / cw);
    out.y = unit((zoom.y - crop.top) / ch);
    out.w = std::max(unit((zoom.x + zoom.w - crop.left) / cw) - out.x, 0.01);
    out.h = std::max(unit((zoom.y + zoom.h - crop.top) / ch) - out.y, 0.01);
    for (PathPoint& p : out.path) {
        p.x = unit((p.x - crop.left) / cw);
        p.y = unit((p.y - crop.top) / ch);
    }
    return out;
}

std::vector<FocusZoom> focus_zooms_in_crop(std::span<const FocusZoom> zooms, const Crop& crop, double cw, double ch) {
    std::vector<FocusZoom> out;
    out.reserve(zooms.size());
    for (const FocusZoom& z : zooms) out.push_back(zoom_in_crop(z, crop, cw, ch));
    return out;
}

std::vector<FocusZoom> focus_plan_zooms(std::span<const FocusZoom> zooms, const Crop& crop) {
    const double cw = zoom_lists_detail::visible(1.0 - crop.left - crop.right);
    const double ch = zoom_lists_detail::visible(1.0 - crop.top - crop.bottom);
    return focus_zooms_in_crop(zooms, crop, cw, ch);
}

CursorSample smoothed_sample_at(std::span<const CursorSample> samples, std::size_t j, double w, double sigma) {
    const double tj = samples[j].t;
    double sum = 0.0;
    double sx = 0.0;
    double sy = 0.0;
    const auto add = [&](const CursorSample& s) {
        const double u = (s.t - tj) / sigma;
        // A sample's weight falls with its distance in time: 1 at tj itself, about 0.61 one sigma
        // away. Sample j counts with weight 1 for any w of zero or more, so the sum is then not
        // zero.
        const double e = std::exp(-0.5 * u * u);
        sum += e;
        sx += e * s.x;
        sy += e * s.y;
    };
    // The samples are sorted, so the window is the run around j.
    for (std::size_t k = j + 1; k-- > 0;) {
        if (samples[k].t < tj - w) break;
        if (samples[k].t <= tj + w) add(samples[k]);
    }
    for (std::size_t k = j + 1; k < samples.size(); ++k) {
        if (samples[k].t > tj + w) break;
        if (samples[k].t >= tj - w) add(samples[k]);
    }
    return {tj, sx / sum, sy / sum};
}

std::vector<CursorSample> smoothed_cursor_samples(std::span<const CursorSample> samples, double w, double sigma) {
    std::vector<CursorSample> out;
    out.reserve(samples.size());
    // Averages are taken from the raw samples, never from smoothed ones, so the order of the loop
    // does not affect the result.
    for (std::size_t j = 0; j < samples.size(); ++j) out.push_back(smoothed_sample_at(samples, j, w, sigma));
    return out;
}

// With source_in 10, duration 4 and speed 2 the clip uses 8 source seconds. Source time 13 is 3
// into them and gives clip time 1.5, or 2.5 when reversed; source time 19 is past the end and
// gives none.
std::optional<double> clip_time_at_source(const MediaClip& clip, double source_time) {
    const double x = source_time - clip.source_in;
    const double span = clip.duration * clip.speed;
    // The small tolerance admits times that rounding pushed just past an end; the final clamp
    // brings them back into the clip.
    if (x < -1e-9 || x > span + 1e-9) return std::nullopt;
    double t = has_speed_ramp(clip) ? ramp_source_to_clip(*clip.speed_ramp, span, clip.duration, x)
                                    : x / std::max(clip.speed, 1e-9);
    if (clip.reversed.value_or(false)) t = clip.duration - t;
    return std::min(std::max(t, 0.0), clip.duration);
}

std::vector<CursorSample> follow_samples(std::span<const CursorSample> samples, const MediaClip& clip, double lo,
                                         double hi) {
    using zoom_lists_detail::unit;
    std::vector<CursorSample> out;
    for (const CursorSample& s : samples) {
        const std::optional<double> c = clip_time_at_source(clip, s.t);
        // Written as a negated range test so that a NaN clip time is dropped too. With lo 2 and hi
        // 5, clip times 1.7 to 5.3 pass.
        if (!c || !(lo - 0.3 <= *c && *c <= hi + 0.3)) continue;
        out.push_back({*c, unit(s.x), unit(s.y)});
    }
    return out;
}

std::vector<BubbleEntry> camera_bubbles(const Project& project) {
    std::vector<BubbleEntry> out;
    for (const auto& [id, clip] : project.clips) {
        if (!clip.is<MediaClip>()) continue;
        if (std::optional<Bubble> b = clip.bubble()) out.push_back({id, *b});
    }
    return out;
}

}  // namespace core
