#pragma once
// Where a clip's picture sits in the frame, the point lists the panels draw their curves from, and
// a few small record builders of the timeline and the demo project.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/asset.hpp"
#include "core/keyframe.hpp"
#include "core/motion/key_point.hpp"
#include "core/project.hpp"

namespace core {

// The scale of the headline layout for one media clip: the cropped picture in the middle of the
// frame with room above and below. None for a missing or audio asset, or one without a stored size.
struct HeadlineScale {
    std::string clip_id;
    double scale = 1.0;
};
[[nodiscard]] std::optional<HeadlineScale> headline_clip_scale(const Project& project, double frame_aspect,
                                                               const MediaClip& clip);

// The clip's cropped picture on the output frame at time t, in frame pixels.
struct FrameRect {
    double frame_w = 0.0;
    double frame_h = 0.0;
    double centre_x = 0.0;
    double centre_y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double rotation = 0.0;  // the transform's, unchanged
};
// None when the clip's asset is not in the project. An asset of unknown size counts as 16:9.
[[nodiscard]] std::optional<FrameRect> clip_frame_rect(const Project& project, const MediaClip& clip, double t);

// Keyframes to store for a property: every one linear, whatever the points' own flag.
[[nodiscard]] std::vector<Keyframe> keyframes_from_points(std::span<const KeyPoint> points);

// The demo project's media: the source is "local:" and the id; videos are 1920 x 1080.
[[nodiscard]] Asset demo_asset(std::string id, AssetKind kind, std::string name, double duration);

// A clip copied by a drag: the source clip's id, then its copy's id.
struct CopyPair {
    std::string source_id;
    std::string copy_id;
};
// The copy ids that name clips of the project, in pair order (repeats kept).
[[nodiscard]] std::vector<std::string> placed_copy_ids(std::span<const CopyPair> pairs, const Project& project);

// ----- curves of the panels, as (x, y) points in 32-bit floats -----

using CurvePoint = std::array<float, 2>;

// The speed ramp on a logarithmic scale: 41 points, x = i / 40, y 0 at speed 0.2, 0.5 at 1, 1 at 5.
[[nodiscard]] std::vector<CurvePoint> speed_ramp_curve_points(std::span<const double> factors);

// A line graphic's quadratic curve in canvas pixels: start, end, control.
struct LineCurve {
    CurvePoint start{};
    CurvePoint end{};
    CurvePoint control{};
};
// The curve of a line graphic of offset (dx, dy) and bend at clip position (x, y) on a W x H canvas.
[[nodiscard]] LineCurve line_curve(float x, float y, float dx, float dy, float bend, float width, float height);
// n + 1 points at t = i / n; the last is the end exactly. n = 0 gives the start alone.
[[nodiscard]] std::vector<CurvePoint> sample_line_curve(const LineCurve& curve, std::size_t n);
// The selection box of sampled points: centre and size, each side at least 1 pixel.
struct CurveBox {
    CurvePoint centre{};
    CurvePoint size{};
};
[[nodiscard]] CurveBox curve_points_box(std::span<const CurvePoint> points);
// Whether the pointer lies within `reach` pixels of one of the chords between consecutive points.
[[nodiscard]] bool curve_points_hit(std::span<const CurvePoint> points, CurvePoint pointer, float reach = 10.0f);

// The keyframe graph: 65 points, x = i / 64, y the property's value over `duration` scaled into
// (lo, hi) and held to 0..1 (a value that is not finite there gives 0).
[[nodiscard]] std::vector<CurvePoint> keyframe_graph_points(const MediaClip& clip, std::string_view property,
                                                            double duration, std::pair<double, double> range);

}  // namespace core
