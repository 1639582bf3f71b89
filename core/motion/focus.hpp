#pragma once
// Playback side of focus zooms: a clip's zooms mapped into its cropped picture and made consecutive
// (FocusPlan), what the zooms do at a clip-local time (FocusPhase), and the view they give.
//
// A FocusPlan is immutable once made; preview and export threads read one plan at once without locks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/focus_zoom.hpp"
#include "core/transform.hpp"

namespace core {

struct MediaClip;

// The placement focus zooms change: the centre of the clip's cropped picture as fractions of the output
// frame, and the clip's scale.
struct FocusView {
    double x = 0.5;
    double y = 0.5;
    double scale = 1.0;
    friend bool operator==(const FocusView&, const FocusView&) = default;
};

struct FocusPlan {
    // Copies of the clip's zooms, boxes and paths in fractions of the cropped picture, sorted by start,
    // each starting no earlier than the previous one ends.
    std::vector<FocusZoom> zooms;
    // Size of the cropped picture on the frame at scale 1, as fractions of the frame.
    double extent_x = 1.0;
    double extent_y = 1.0;
};

struct FocusPhase {
    enum class Kind : std::uint8_t { None, In, Hold, Out, Between };
    Kind kind = Kind::None;
    std::size_t i = 0;  // the zoom easing in/out or held; the earlier zoom of a pan
    std::size_t j = 0;  // the later zoom of a pan
    double a = 0.0;     // eased progress of in, out and between
    friend bool operator==(const FocusPhase&, const FocusPhase&) = default;
};

// The plan of a list of zooms under a crop; none for an empty list.
[[nodiscard]] std::optional<FocusPlan> focus_plan_of(std::span<const FocusZoom> zooms, const Crop& crop,
                                                     double extent_x, double extent_y);
// The plan of a media clip; none when it has no zooms.
[[nodiscard]] std::optional<FocusPlan> focus_plan(const MediaClip& clip, double extent_x, double extent_y);

// The extent a caller passes to focus_plan: the visible part of a source_w x source_h picture under the
// crop, fitted whole into a frame_w x frame_h frame, as fractions of the frame.
[[nodiscard]] std::pair<double, double> focus_extent(double source_w, double source_h, const Crop& crop, double frame_w,
                                                     double frame_h);

[[nodiscard]] FocusPhase focus_phase_at(const FocusPlan& plan, double t);
// Eased progress: p held to 0..1, then gentle (cosine), normal (cubic in-out) or snappy (quintic in-out).
[[nodiscard]] double focus_ease(ZoomEase ease, double p);
// The view of zoom `index` (< plan.zooms.size()) at clip time t over the base view.
[[nodiscard]] FocusView focus_zoom_rect(const FocusPlan& plan, std::size_t index, double t, const FocusView& base);
// The view to draw at clip time t over the base view (the clip's keyframed x, y and scale there).
[[nodiscard]] FocusView focus_view_at(const FocusPlan& plan, double t, const FocusView& base);

// How far a zoom's box zooms, measured against the whole picture: held to 1..6.
[[nodiscard]] double zoom_factor(const FocusZoom& zoom);
// The deepest zoom of a list, at least 1 (1 for none); factors that are not numbers are skipped.
[[nodiscard]] double focus_max_zoom(std::span<const FocusZoom> zooms);

}  // namespace core
