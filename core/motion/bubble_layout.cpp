/*
 * Places the camera bubble in the frame and works out when it must give way to a zoom. Positions
 * are fractions of the frame, while sizes start from its shorter side, so lengths are divided by
 * width and height separately to keep the bubble square in pixels. set_camera_bubble stores the
 * settings in the clip and derives crop and transform from them; set_camera_bubbles repeats that
 * from the stored settings. BubbleDodge compares the bubble's box with a plan's zooms once, and
 * hide_at then combines those answers with the plan's current phase.
 */
#include "core/look_keys.hpp"
#include "core/motion/bubble_layout.hpp"

#include <algorithm>
#include <cmath>

#include "core/passes/zoom_lists.hpp"

namespace core {

namespace bubble_layout_detail {

// Left and right are fractions of the frame's width, top and bottom of its height.
struct Margins {
    double left, top, right, bottom;
};

Margins margins_of(FrameFormat format) {
    switch (format.kind()) {
    case FrameFormat::Kind::Portrait: return {0.05, 0.1, 0.14, 0.2};
    case FrameFormat::Kind::Square: return {0.05, 0.05, 0.05, 0.05};
    case FrameFormat::Kind::Feed: return {0.05, 0.04, 0.05, 0.1};
    case FrameFormat::Kind::Landscape: return {0.0225, 0.04, 0.0225, 0.04};
    case FrameFormat::Kind::Custom: break;
    }
    const auto [w, h] = format.frame_size();
    const double fw = w;
    const double fh = h;
    // One pixel gap for all four sides: a custom 2000 x 1000 frame gives 40, which is 0.02 of the
    // width and 0.04 of the height.
    const double g = std::min(fw, fh) * (fw >= fh ? 0.04 : 0.05);
    return {g / fw, g / fh, g / fw, g / fh};
}

double hold(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

}  // namespace bubble_layout_detail

bool has_bubble(const ClipCommon& clip) { return clip.extra.contains(core::look_key::bubble); }

std::pair<double, double> bubble_center(const Bubble& bubble, FrameFormat format) {
    // An explicit position wins over the corner and is used as it is, without margins or limits.
    if (bubble.at) return {(*bubble.at)[0], (*bubble.at)[1]};
    const auto [w, h] = format.frame_size();
    const double fw = w;
    const double fh = h;
    const double d = std::min(fw, fh) * Bubble::size_factor(bubble.size);
    const bubble_layout_detail::Margins m = bubble_layout_detail::margins_of(format);
    const bool left = bubble.corner == Bubble::Corner::TopLeft || bubble.corner == Bubble::Corner::BottomLeft;
    const bool top = bubble.corner == Bubble::Corner::TopLeft || bubble.corner == Bubble::Corner::TopRight;
    // The margin runs to the bubble's edge, so half its size is added to reach the centre. With
    // the 2000 x 1000 frame above and a size factor of 0.2, d is 200 and a top left bubble sits at
    // (0.07, 0.14).
    const double x = left ? m.left + 0.5 * d / fw : 1.0 - m.right - 0.5 * d / fw;
    const double y = top ? m.top + 0.5 * d / fh : 1.0 - m.bottom - 0.5 * d / fh;
    return {x, y};
}

std::array<double, 4> bubble_layout_rect(const Bubble& bubble, FrameFormat format) {
    const auto [cx, cy] = bubble_center(bubble, format);
    const auto [w, h] = format.frame_size();
    const double fw = w;
    const double fh = h;
    const double half = std::min(fw, fh) * Bubble::size_factor(bubble.size) * 0.5;
    return {cx - half / fw, cy - half / fh, cx + half / fw, cy + half / fh};
}

// Inverts the pan formula in set_camera_bubble, so both must change together. For 1280 x 720 at
// zoom 1 the cut is 720 wide and can shift by 0.21875 either way; cx = 0.6 gives a horizontal pan
// of about 0.457.
std::pair<double, double> bubble_pan_for_center(std::uint32_t width, std::uint32_t height, double zoom, double cx,
                                                double cy) {
    using bubble_layout_detail::hold;
    const double w = width == 0 ? 1.0 : width;
    const double h = height == 0 ? 1.0 : height;
    const double z = hold(zoom, 1.0, 3.0);
    const double s = std::min(w, h) / z;
    const double ex = (1.0 - s / w) * 0.5;
    const double ey = (1.0 - s / h) * 0.5;
    // When the cut fills this axis there is no room to move, and dividing by it would blow up; the
    // pan is 0.
    const double px = ex <= 1e-9 ? 0.0 : hold((cx - 0.5) / ex, -1.0, 1.0);
    const double py = ey <= 1e-9 ? 0.0 : hold((cy - 0.5) / ey, -1.0, 1.0);
    return {px, py};
}

bool set_camera_bubble(Project& project, std::string_view clip_id, const Bubble& bubble) {
    using bubble_layout_detail::hold;
    const auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return false;
    const MediaClip* media = it->second.get_if<MediaClip>();
    if (media == nullptr) return false;
    // A track id that is not found does not block the change; a locked track does.
    if (const Track* track = project.track_by_id(media->track_id); track != nullptr && track->locked) return false;

    double w = 1280.0;
    double h = 720.0;
    if (const auto asset = project.assets.find(media->asset_id); asset != project.assets.end()) {
        w = std::max(1.0, static_cast<double>(asset->second.width.value_or(1280)));
        h = std::max(1.0, static_cast<double>(asset->second.height.value_or(720)));
    }
    const FrameFormat format = project.settings.aspect;
    const auto [fw, fh] = format.frame_size();

    // Edits go to a copy that replaces the stored clip at the end, after the checks that can
    // return false.
    MediaClip clip = *media;
    Bubble::store_in_clip(clip, bubble);
    clip.transform.rotation = 0.0;
    clip.transform.opacity = 1.0;
    if (bubble.shape == Bubble::Shape::Off) {
        clip.crop = Crop{};
        clip.transform.x = 0.5;
        clip.transform.y = 0.5;
        const double sx = fw / w;
        const double sy = fh / h;
        // Ratio of the factor that covers the frame to the one that fits inside it; equal aspect
        // ratios give 1.
        clip.transform.scale = std::max(sx, sy) / std::min(sx, sy);
    } else {
        // Side of the square cut in source pixels: the shorter side at zoom 1, a third of it at
        // zoom 3.
        const double z = hold(bubble.zoom, 1.0, 3.0);
        const double s = std::min(w, h) / z;
        const double px = hold(bubble.pan[0], -1.0, 1.0);
        const double py = hold(bubble.pan[1], -1.0, 1.0);
        // Pan spans just the room left beside the cut, which keeps the crop values from going
        // below 0. For 1280 x 720 at zoom 1, pan 0 crops 0.21875 from left and right; pan 1 crops
        // 0.4375 from the left and nothing from the right.
        const double cx = 0.5 + (1.0 - s / w) * px * 0.5;
        const double cy = 0.5 + (1.0 - s / h) * py * 0.5;
        clip.crop.top = cy - s / (2.0 * h);
        clip.crop.right = 1.0 - cx - s / (2.0 * w);
        clip.crop.bottom = 1.0 - cy - s / (2.0 * h);
        clip.crop.left = cx - s / (2.0 * w);
        const auto [x, y] = bubble_center(bubble, format);
        clip.transform.x = x;
        clip.transform.y = y;
        clip.transform.scale = Bubble::size_factor(bubble.size) / 0.86;
    }
    it->second = Clip(std::move(clip));
    return true;
}

void set_camera_bubbles(Project& project) {
    // A false result is ignored: a bubble on a locked track keeps its old layout and the loop goes
    // on.
    for (const BubbleEntry& entry : camera_bubbles(project))
        (void)set_camera_bubble(project, entry.clip_id, entry.bubble);
}

BubbleDodge BubbleDodge::make(double start, double end, std::shared_ptr<const FocusPlan> plan,
                              const std::array<double, 4>& box) {
    BubbleDodge dodge;
    dodge.start = start;
    dodge.end = end;
    const auto [x0, y0, x1, y1] = box;
    // The floor keeps the threshold above 0, so an empty box counts as not covered.
    const double area = std::max((x1 - x0) * (y1 - y0), 1e-9);
    if (plan) {
        for (const FocusZoom& z : plan->zooms) {
            const double ox = std::max(std::min(x1, z.x + z.w) - std::max(x0, z.x), 0.0);
            const double oy = std::max(std::min(y1, z.y + z.h) - std::max(y0, z.y), 0.0);
            // One entry per zoom in plan order, since hide_at looks them up by the phase's
            // indices. A box of area 0.04 needs an overlap of 0.004.
            dodge.covers.push_back(ox * oy >= 0.1 * area);
        }
    }
    dodge.plan = std::move(plan);
    return dodge;
}

double BubbleDodge::hide_at(double t) const {
    if (!plan || t < start || t >= end) return 0.0;
    const auto o = [this](std::size_t k) { return k < covers.size() && covers[k] ? 1.0 : 0.0; };
    // The plan runs in clip time, so the clip's start on the timeline is taken off.
    const FocusPhase phase = focus_phase_at(*plan, t - start);
    switch (phase.kind) {
    case FocusPhase::Kind::None: return 0.0;
    case FocusPhase::Kind::In: return phase.a * o(phase.i);
    case FocusPhase::Kind::Hold: return o(phase.i);
    case FocusPhase::Kind::Out: return (1.0 - phase.a) * o(phase.i);
    // Blends the two answers: if both zooms cover the bubble it stays hidden through the move, and
    // from covered to uncovered a quarter of the way gives 0.75.
    case FocusPhase::Kind::Between: return o(phase.i) + phase.a * (o(phase.j) - o(phase.i));
    }
    return 0.0;
}

}  // namespace core
