/*
 * Computes positions and shapes for clips, lines and graphs, without changing the project or clip
 * it reads. A bent line goes through a chain: line_curve turns fractions of the frame into pixel
 * points, sample_line_curve makes a polyline of them, and curve_points_box and curve_points_hit
 * work on such a polyline. The speed ramp and keyframe graphs are sampled at even steps into
 * points from 0 to 1 on both axes.
 */
#include "core/graphics/clip_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "core/forms/layer_steps.hpp"
#include "core/motion/keyframes.hpp"
#include "core/motion/ramp.hpp"

namespace core {

namespace clip_geometry_detail {

// The pointer refers into project.assets, so it must not be kept once that entry is removed.
const Asset* find_asset(const Project& project, const std::string& id) {
    const auto it = project.assets.find(id);
    return it == project.assets.end() ? nullptr : &it->second;
}

}  // namespace clip_geometry_detail

std::optional<HeadlineScale> headline_clip_scale(const Project& project, double frame_aspect, const MediaClip& clip) {
    // The layout shows each picture over a blurred copy of itself.
    const std::optional<double> scale = blur_fill_scale(project, clip, frame_aspect);
    if (!scale) return std::nullopt;
    return HeadlineScale{clip.id, *scale};
}

std::optional<FrameRect> clip_frame_rect(const Project& project, const MediaClip& clip, double t) {
    const Asset* asset = clip_geometry_detail::find_asset(project, clip.asset_id);
    if (asset == nullptr) return std::nullopt;
    const auto [fw, fh] = project.settings.aspect.frame_size();
    const double W = fw;
    const double H = fh;
    // Opposite crops may add up to 1 or more; the floor of 2 percent keeps the kept part positive
    // and the divisions below defined.
    const double kw = std::max(1.0 - clip.crop.left - clip.crop.right, 0.02);
    const double kh = std::max(1.0 - clip.crop.top - clip.crop.bottom, 0.02);
    // An asset with neither side stored is taken as 16 by 9. Only the ratio matters, since the fit
    // below rescales it.
    const double aw = asset->width ? *asset->width : 16.0;
    const double ah = asset->height ? *asset->height : 9.0;
    const double cw = kw * aw;
    const double ch = kh * ah;
    const Transform tr = transform_at(clip, t);
    const double wide = W / cw;
    const double high = H / ch;
    // The smaller ratio makes the whole cropped picture fit the frame before the clip's own scale
    // applies. A 1920x1080 picture in a 1080x1920 frame has ratios 0.5625 and 1.78, so at scale 1
    // it measures 1080 by 607.5.
    const double fit = tr.scale * (std::isnan(high) ? wide : std::min(wide, high));
    return FrameRect{W, H, W * tr.x, H * tr.y, cw * fit, ch * fit, tr.rotation};
}

std::vector<Keyframe> keyframes_from_points(std::span<const KeyPoint> points) {
    std::vector<Keyframe> out;
    out.reserve(points.size());
    for (const KeyPoint& p : points) {
        Keyframe k;
        k.t = p.t;
        k.v = p.v;
        k.extra.set("linear", JsonValue(true));
        out.push_back(std::move(k));
    }
    return out;
}

Asset demo_asset(std::string id, AssetKind kind, std::string name, double duration) {
    Asset a;
    // The source text must be built before the id is moved away on the next line.
    a.src = "local:" + id;
    a.id = std::move(id);
    a.name = std::move(name);
    a.kind = kind;
    a.duration = duration;
    if (kind == AssetKind::Video) {
        a.width = 1920;
        a.height = 1080;
    }
    a.has_audio = true;
    return a;
}

// Keeps the order of the pairs, and an id listed twice comes out twice.
std::vector<std::string> placed_copy_ids(std::span<const CopyPair> pairs, const Project& project) {
    std::vector<std::string> out;
    for (const CopyPair& pair : pairs) {
        if (project.clips.contains(pair.copy_id)) out.push_back(pair.copy_id);
    }
    return out;
}

std::vector<CurvePoint> speed_ramp_curve_points(std::span<const double> factors) {
    constexpr double ln5 = 1.6094379124341003;
    constexpr double two_ln5 = 3.2188758248682006;
    std::vector<CurvePoint> out;
    out.reserve(41);
    for (int i = 0; i <= 40; ++i) {
        const double u = i / 40.0;
        // The clamp keeps the logarithm finite and the height below within 0 to 1.
        const double f = std::clamp(ramp_factor_at(factors, u), 0.2, 5.0);
        // The height is logarithmic, so slowing down and speeding up by the same factor lie
        // equally far from the middle: 0.2 maps to 0, 1 to 0.5, 2 to about 0.72 and 5 to 1.
        out.push_back({static_cast<float>(u), static_cast<float>((std::log(f) + ln5) / two_ln5)});
    }
    return out;
}

LineCurve line_curve(float x, float y, float dx, float dy, float bend, float width, float height) {
    // Scaling to pixels comes first, because the sideways offset below is at a right angle only
    // when both axes use the same unit.
    const CurvePoint s{x * width, y * height};
    const CurvePoint v{dx * width, dy * height};
    const CurvePoint e{s[0] + v[0], s[1] + v[1]};
    // The control point is the midpoint moved sideways by bend times the line's length. A
    // horizontal line of 100 pixels with bend 0.5 has it 50 pixels off, and the curve itself
    // passes 25 pixels off; bend 0 gives a straight line.
    const CurvePoint c{(s[0] + e[0]) / 2.0f - v[1] * bend, (s[1] + e[1]) / 2.0f + v[0] * bend};
    return LineCurve{s, e, c};
}

// Evaluates the quadratic Bezier curve at n + 1 even steps of its parameter, both ends included; n
// = 0 gives just the start point.
std::vector<CurvePoint> sample_line_curve(const LineCurve& curve, std::size_t n) {
    std::vector<CurvePoint> out;
    out.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        const float t = n == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(n);
        const float u = 1.0f - t;
        const float a = u * u;
        const float b = 2.0f * u * t;
        const float c = t * t;
        out.push_back({a * curve.start[0] + b * curve.control[0] + c * curve.end[0],
                       a * curve.start[1] + b * curve.control[1] + c * curve.end[1]});
    }
    return out;
}

CurveBox curve_points_box(std::span<const CurvePoint> points) {
    if (points.empty()) return CurveBox{{0.0f, 0.0f}, {1.0f, 1.0f}};
    float x0 = points[0][0], x1 = points[0][0], y0 = points[0][1], y1 = points[0][1];
    for (const CurvePoint& p : points) {
        x0 = std::min(x0, p[0]);
        x1 = std::max(x1, p[0]);
        y0 = std::min(y0, p[1]);
        y1 = std::max(y1, p[1]);
    }
    // The box is stored as centre and size. Each side is at least 1, so a level or upright line
    // still has an area.
    return CurveBox{{(x0 + x1) / 2.0f, (y0 + y1) / 2.0f}, {std::max(x1 - x0, 1.0f), std::max(y1 - y0, 1.0f)}};
}

bool curve_points_hit(std::span<const CurvePoint> points, CurvePoint pointer, float reach) {
    // Writing the test as i + 1 < size avoids unsigned wrap on an empty list; fewer than two
    // points never hit.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const CurvePoint a = points[i];
        const CurvePoint b = points[i + 1];
        const float abx = b[0] - a[0];
        const float aby = b[1] - a[1];
        // The floor avoids dividing by zero when two neighbouring points coincide.
        const float len2 = std::max(abx * abx + aby * aby, 1e-6f);
        // Position of the pointer's nearest point along the segment; the clamp holds it between
        // the two ends, so the reach is round past them.
        const float t = std::clamp(((pointer[0] - a[0]) * abx + (pointer[1] - a[1]) * aby) / len2, 0.0f, 1.0f);
        const float px = a[0] + abx * t - pointer[0];
        const float py = a[1] + aby * t - pointer[1];
        if (std::hypot(px, py) <= reach) return true;
    }
    return false;
}

std::vector<CurvePoint> keyframe_graph_points(const MediaClip& clip, std::string_view property, double duration,
                                              std::pair<double, double> range) {
    const auto [lo, hi] = range;
    std::vector<CurvePoint> out;
    out.reserve(65);
    for (int i = 0; i <= 64; ++i) {
        // The step is 1/64, which a double holds exactly, so the last sample falls on the full
        // duration.
        const double u = i * 0.015625;
        const double v = value_at(clip, property, duration * u);
        // With a range of 0 to 2 a value of 0.5 lands at 0.25. A range whose ends are equal
        // divides by zero, and every point then goes to 0 through the finite check.
        const double y = (v - lo) / (hi - lo);
        // A value that is no number (a broken key) lies on the bottom edge rather than off the graph.
        out.push_back({static_cast<float>(u), static_cast<float>(std::isfinite(y) ? std::clamp(y, 0.0, 1.0) : 0.0)});
    }
    return out;
}

}  // namespace core
