/*
 * Computes how the picture is placed and scaled at a moment, given a clip's focus zooms.
 * focus_plan_of turns the zooms into a sorted list without overlaps, and focus_phase_at relies on
 * that order to tell whether a moment is before, in, between or after zooms. focus_view_at takes
 * that phase and blends between the base view and the rectangles from focus_zoom_rect. Times are
 * in clip seconds, and positions are fractions of the frame or of the picture.
 */
#include "core/motion/focus.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <numbers>

#include "core/clip.hpp"
#include "core/passes/zoom_lists.hpp"

namespace core {

namespace focus_detail {

// The argument order matters: with the constants first, a NaN comes out as 0.
double hold01(double v) { return std::min(1.0, std::max(0.0, v)); }

// The aim point of a following zoom at time t: the path position there, interpolated between points.
std::pair<double, double> path_at(const std::vector<PathPoint>& path, double t) {
    // The path must hold at least one point and be sorted by time; before its first and after its
    // last point the aim stands still.
    if (t <= path.front().t) return {path.front().x, path.front().y};
    const auto it =
        std::lower_bound(path.begin(), path.end(), t, [](const PathPoint& p, double value) { return p.t < value; });
    if (it == path.end()) return {path.back().x, path.back().y};
    const PathPoint& b = *it;
    const PathPoint& a = *(it - 1);
    const double u = (t - a.t) / std::max(b.t - a.t, 1e-9);
    return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
}

FocusView blend(const FocusView& from, const FocusView& to, double a) {
    return {from.x + a * (to.x - from.x), from.y + a * (to.y - from.y), from.scale + a * (to.scale - from.scale)};
}

}  // namespace focus_detail

std::optional<FocusPlan> focus_plan_of(std::span<const FocusZoom> zooms, const Crop& crop, double extent_x,
                                       double extent_y) {
    if (zooms.empty()) return std::nullopt;
    FocusPlan plan;
    plan.extent_x = extent_x;
    plan.extent_y = extent_y;
    plan.zooms = focus_plan_zooms(zooms, crop);
    // Sorting has to come before the loop below, which compares a zoom with the one before it.
    sort_focus_zooms(plan.zooms);
    double previous_end = std::numeric_limits<double>::lowest();
    for (FocusZoom& z : plan.zooms) {
        // The earlier zoom keeps its time: 1..4 and 3..5 become 1..4 and 4..5. One lying wholly
        // inside the earlier zoom shrinks to zero length but stays in the list.
        z.start = std::max(z.start, previous_end);
        z.end = std::max(z.end, z.start);
        previous_end = z.end;
    }
    return plan;
}

std::optional<FocusPlan> focus_plan(const MediaClip& clip, double extent_x, double extent_y) {
    if (!clip.focus_zooms || clip.focus_zooms->empty()) return std::nullopt;
    return focus_plan_of(*clip.focus_zooms, clip.crop, extent_x, extent_y);
}

// The share of the frame taken by the cropped picture when fitted inside it. A 1920 x 1080 source
// in a 1080 x 1920 frame has k = 0.5625 and fills the width but about 0.316 of the height.
std::pair<double, double> focus_extent(double source_w, double source_h, const Crop& crop, double frame_w,
                                       double frame_h) {
    // The lower limit keeps the size above 0 when the crops meet or overlap, as it is a divisor
    // below.
    const double vw = source_w * std::clamp(1.0 - crop.left - crop.right, 0.02, 1.0);
    const double vh = source_h * std::clamp(1.0 - crop.top - crop.bottom, 0.02, 1.0);
    const double k = std::min(frame_w / vw, frame_h / vh);
    return {k * vw / frame_w, k * vh / frame_h};
}

// All curves run from 0 to 1 and pass 0.5 at the middle. At p = 0.25 Gentle gives about 0.146,
// Normal 0.0625 and Snappy 0.0156.
double focus_ease(ZoomEase ease, double p) {
    p = focus_detail::hold01(p);
    switch (ease) {
    case ZoomEase::Gentle: return 0.5 - 0.5 * std::cos(std::numbers::pi * p);
    case ZoomEase::Snappy: {
        if (p < 0.5) return 16.0 * p * p * p * p * p;
        const double q = 2.0 - 2.0 * p;
        return 1.0 - 0.5 * q * q * q * q * q;
    }
    case ZoomEase::Normal: break;
    }
    if (p < 0.5) return 4.0 * p * p * p;
    const double q = 2.0 - 2.0 * p;
    return 1.0 - 0.5 * q * q * q;
}

FocusPhase focus_phase_at(const FocusPlan& plan, double t) {
    using Kind = FocusPhase::Kind;
    const std::vector<FocusZoom>& z = plan.zooms;
    if (z.empty()) return {};
    const auto it =
        std::upper_bound(z.begin(), z.end(), t, [](double value, const FocusZoom& zoom) { return value < zoom.start; });
    // Index of the first zoom that starts after t; the one before it, if there is one, has already
    // started.
    const std::size_t j = static_cast<std::size_t>(it - z.begin());
    if (j == z.size()) {
        const std::size_t last = z.size() - 1;
        const FocusZoom& l = z[last];
        if (t <= l.end) return {Kind::Hold, last, last, 0.0};
        if (t < l.end + l.zoom_out) {
            const double a = l.zoom_out <= 1e-9 ? 1.0 : focus_ease(l.ease, (t - l.end) / l.zoom_out);
            return {Kind::Out, last, last, a};
        }
        return {};
    }
    const FocusZoom& next = z[j];
    if (j == 0) {
        if (next.zoom_in <= 1e-9 || t <= next.start - next.zoom_in) return {};
        return {Kind::In, j, j, focus_ease(next.ease, (t - (next.start - next.zoom_in)) / next.zoom_in)};
    }
    const std::size_t i = j - 1;
    const FocusZoom& prev = z[i];
    if (t <= prev.end) return {Kind::Hold, i, i, 0.0};
    const double gap = next.start - prev.end;
    // The two eases do not fit in the gap, so the view goes straight from one zoom to the next
    // with the next one's curve. With eases of 0.6 s a gap of 1 s does this; a gap of 1.5 s eases
    // out, rests at the base view for 0.3 s and eases in.
    if (prev.zoom_out + next.zoom_in > gap) {
        const double a = gap <= 1e-9 ? 1.0 : focus_ease(next.ease, (t - prev.end) / gap);
        return {Kind::Between, i, j, a};
    }
    if (t < prev.end + prev.zoom_out) {
        const double a = prev.zoom_out <= 1e-9 ? 1.0 : focus_ease(prev.ease, (t - prev.end) / prev.zoom_out);
        return {Kind::Out, i, i, a};
    }
    if (t > next.start - next.zoom_in) {
        const double a =
            next.zoom_in <= 1e-9 ? 1.0 : focus_ease(next.ease, (t - (next.start - next.zoom_in)) / next.zoom_in);
        return {Kind::In, j, j, a};
    }
    return {};
}

FocusView focus_zoom_rect(const FocusPlan& plan, std::size_t index, double t, const FocusView& base) {
    const FocusZoom& zoom = plan.zooms[index];
    const double dx = base.scale * plan.extent_x;
    const double dy = base.scale * plan.extent_y;
    // Edges of the picture's visible part: base.x and base.y are its centre, and whatever lies
    // outside 0..1 is off the frame.
    const double near_x = std::max(base.x - dx / 2.0, 0.0);
    const double far_x = std::min(base.x + dx / 2.0, 1.0);
    const double near_y = std::max(base.y - dy / 2.0, 0.0);
    const double far_y = std::min(base.y + dy / 2.0, 1.0);
    // With nothing visible, or no size to divide by, the view stays as it is.
    if (far_x <= near_x || far_y <= near_y || dx <= 0.0 || dy <= 0.0) return base;

    const double zx = ((far_x - near_x) / dx) / std::max(zoom.w, 1e-6);
    const double zy = ((far_y - near_y) / dy) / std::max(zoom.h, 1e-6);
    // The smaller factor lets the whole box fit on both axes. A 5/9 box in a picture that fills
    // the frame gives 1.8.
    double z = std::isnan(zy) ? zx : std::min(zx, zy);
    z = std::min(6.0, std::max(1.0, z));

    double aim_x = zoom.x + zoom.w / 2.0;
    double aim_y = zoom.y + zoom.h / 2.0;
    // Following replaces the aim point alone; the zoom factor still comes from the box.
    if (zoom.follow && !zoom.path.empty()) std::tie(aim_x, aim_y) = focus_detail::path_at(zoom.path, t);

    // Centre the aim point, but keep the zoomed picture covering the whole visible part of the frame.
    const auto place = [z](double d, double near, double far, double aim) {
        const double half = d * z / 2.0;
        const double centre = (near + far) / 2.0 - d * z * (aim - 0.5);
        // With d = 1, z = 1.8 and an aim of 0.9 the centre would be -0.22, leaving a gap on the
        // right; it is held at 0.1, and the picture then reaches from -0.8 to 1.
        return std::min(near + half, std::max(far - half, centre));
    };
    return {place(dx, near_x, far_x, aim_x), place(dy, near_y, far_y, aim_y), base.scale * z};
}

FocusView focus_view_at(const FocusPlan& plan, double t, const FocusView& base) {
    using Kind = FocusPhase::Kind;
    const FocusPhase phase = focus_phase_at(plan, t);
    switch (phase.kind) {
    case Kind::None: return base;
    // The target is worked out at t as well, so a following zoom keeps tracking the pointer while
    // it eases.
    case Kind::In: return focus_detail::blend(base, focus_zoom_rect(plan, phase.i, t, base), phase.a);
    case Kind::Hold: return focus_zoom_rect(plan, phase.i, t, base);
    case Kind::Out: return focus_detail::blend(focus_zoom_rect(plan, phase.i, t, base), base, phase.a);
    case Kind::Between:
        return focus_detail::blend(focus_zoom_rect(plan, phase.i, t, base), focus_zoom_rect(plan, phase.j, t, base),
                                   phase.a);
    }
    return base;
}

double zoom_factor(const FocusZoom& zoom) {
    // The factor for a picture that fills the frame: a box of 0.5 x 0.25 gives 2, not 4. The
    // limits match those in focus_zoom_rect.
    const double z = std::min(1.0 / std::max(zoom.w, 1e-6), 1.0 / std::max(zoom.h, 1e-6));
    return std::min(6.0, std::max(1.0, z));
}

double focus_max_zoom(std::span<const FocusZoom> zooms) {
    // Starting at 1 makes an empty list report no magnification.
    double best = 1.0;
    for (const FocusZoom& z : zooms) {
        const double f = zoom_factor(z);
        if (!std::isnan(f) && f > best) best = f;
    }
    return best;
}

}  // namespace core
