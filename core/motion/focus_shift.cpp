/*
 * Rebuilds a clip's zoom list after a trim, working on copies and swapping in the survivors at the
 * end.
 */
#include "core/motion/focus_shift.hpp"

#include <algorithm>
#include <vector>

namespace core {

namespace {

// A zoom this close to the clip's edge would have no time left to ease in or out.
constexpr double focus_shift_edge_margin = 0.05;

}  // namespace

void shift_focus_zooms(MediaClip& clip, double d) {
    if (!clip.focus_zooms) return;
    std::vector<FocusZoom> kept;
    kept.reserve(clip.focus_zooms->size());
    // Cutting 3 s turns a zoom at 2..5 into 0..2, while one at 1..3 ends at 0 and is dropped.
    for (FocusZoom z : *clip.focus_zooms) {
        z.start -= d;
        z.end -= d;
        for (PathPoint& p : z.path) p.t -= d;
        if (z.end <= focus_shift_edge_margin) continue;
        z.start = std::max(z.start, 0.0);
        kept.push_back(std::move(z));
    }
    if (kept.empty()) {
        clip.focus_zooms.reset();
    } else {
        clip.focus_zooms = std::move(kept);
    }
}

void fit_focus_zooms(MediaClip& clip) {
    if (!clip.focus_zooms) return;
    const double d = clip.duration;
    std::vector<FocusZoom> kept;
    kept.reserve(clip.focus_zooms->size());
    for (FocusZoom z : *clip.focus_zooms) {
        // At duration 10 a zoom starting at 9.96 goes and 9..12 ends at 10; the negated test also
        // drops a NaN start.
        if (!(z.start < d - focus_shift_edge_margin)) continue;
        z.end = std::min(z.end, d);
        kept.push_back(std::move(z));
    }
    if (kept.empty()) {
        clip.focus_zooms.reset();
    } else {
        clip.focus_zooms = std::move(kept);
    }
}

}  // namespace core
