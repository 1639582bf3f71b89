#pragma once
// What a media clip's bar shows over its picture strip: the waveform shaped by the clip's volume and
// volume keys, the volume line with its grip, the fade wedges and handles, the keyframe marks and the
// strip of focus zooms with their wings and end handles. Laid out in the bar's own box (x 0 is the
// clip's start) and rebuilt at every render.
#include <memory>
#include <vector>

#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/clip.hpp"
#include "core/focus_zoom.hpp"
#include "core/motion/key_point.hpp"
#include "gui/element.hpp"
#include "gui/paint.hpp"

namespace app {

struct Vexel;

struct CurveCanvasInput {
    std::vector<core::KeyPoint> volume_keys;          // clip-local times, as stored
    std::shared_ptr<const std::vector<float>> peaks;  // 20 a second of source time
    double duration = 0.0;
    double source_in = 0.0;
    double speed = 1.0;
    gui::Rgba fill;
    float pixels_per_second = 1.0f;
    float gain = 1.0f;     // 0 for a muted clip
    float height = 16.0f;  // at least 1
    bool reversed = false;
};

// The filled outline of the waveform in `box`, in 3 px columns, only those inside `visible`.
[[nodiscard]] gui::Path waveform_path(const CurveCanvasInput& in, const gui::Bounds& box, const gui::Bounds& visible);
// The canvas that paints it (placed by the caller).
[[nodiscard]] gui::Canvas timeline_curve_canvas(CurveCanvasInput in);

// The volume band's top in a lane of height `lane` for a clip volume (1.0 = 100 %).
[[nodiscard]] float volume_band_top(double volume, float lane);

// A zoom's easing wing: no id, a probe named "<prefix>-<zoom id>".
[[nodiscard]] gui::Div focus_zoom_wing(const core::FocusZoom& zoom, gui::Rgba color, float left, float width,
                                       std::string_view prefix);
[[nodiscard]] gui::Div focus_zoom_edge_handle(const std::string& clip_id, const std::string& zoom_id, DragEdge side,
                                              const gui::WeakEntity<Vexel>& view);

// Adds the overlays of a media clip to its bar, in their drawing order.
void add_media_overlays(gui::Div& bar, const Vexel& v, const TimelineGeometry& g, const core::Clip& clip,
                        const TimelineRow& row, bool selected);

}  // namespace app
