#include "app/vexel/look/speed_ramp.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/graphics/clip_geometry.hpp"
#include "core/motion/ramp.hpp"
#include "core/ops/clip_index.hpp"
#include "core/motion/retime.hpp"
#include "core/ops/bleeps.hpp"
#include "core/ops/overlaps.hpp"
#include "core/ops/speed.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace speed_ramp_detail {

// The points the graph shows and edits: the ramp, or five copies of the even speed.
std::vector<double> ramp_working_points(const core::MediaClip& clip) {
    if (core::has_speed_ramp(clip)) return *clip.speed_ramp;
    return std::vector<double>(5, std::clamp(clip.speed, 0.2, 5.0));
}

double ramp_held_fraction(float at, float origin, float size) {
    const double f = (static_cast<double>(at) - origin) / std::max(static_cast<double>(size), 1.0);
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

}  // namespace speed_ramp_detail

using namespace speed_ramp_detail;

double ramp_level(double speed) { return (std::log(speed) + std::log(5.0)) / std::log(25.0); }

RampGraphInputs ramp_graph_inputs(const core::MediaClip& clip, double playhead) {
    RampGraphInputs in;
    const std::vector<double> points = ramp_working_points(clip);
    in.curve = core::speed_ramp_curve_points(points);
    const std::size_t n = points.size();
    for (std::size_t k = 0; k < n; ++k) {
        const double x = n > 1 ? static_cast<double>(k) / static_cast<double>(n - 1) : 0.0;
        in.handles.push_back({static_cast<float>(x), static_cast<float>(ramp_level(std::clamp(points[k], 0.2, 5.0)))});
    }
    const double duration = std::max(clip.duration, 0.0);
    double local = std::clamp(playhead - clip.start, 0.0, duration);
    if (!std::isfinite(local)) local = 0.0;
    const double span = std::max(clip.speed * duration, 1e-9);
    const double f = core::source_offset_at(clip, local) / span;
    in.playhead = std::isfinite(f) ? static_cast<float>(std::clamp(f, 0.0, 1.0)) : 0.0f;
    return in;
}

void apply_ramp_preset(Vexel& v, std::string_view id) {
    if (auto points = speed_ramp_preset(id)) edit_with_undo_speed_ramp(v, points);
}

void note_ramp_graph(Vexel& v, GraphBounds bounds) { inspector_of(v).graphs.ramp_bounds = bounds; }

void ramp_graph_press(Vexel& v, float x, float y, int click_count) {
    if (!selection_of(v).selected_clip) return;
    // A drag whose release was never seen becomes its own entry before anything else happens.
    (void)finish_ramp_drag(v);
    if (click_count >= 2) {
        edit_with_undo_speed_ramp(v, std::nullopt);
        return;
    }
    const GraphBounds& b = inspector_of(v).graphs.ramp_bounds;
    const auto point = static_cast<std::size_t>(std::lround(4.0 * ramp_held_fraction(x, b.left, b.width)));
    commit_pending_drags(v);
    const auto& kept = stage_of(v).kept_index;
    inspector_of(v).graphs.ramp_drag =
        RampDrag{*selection_of(v).selected_clip, project_of(v), point, kept ? kept->index : nullptr};
    ramp_graph_drag(v, y);
}

void ramp_graph_drag(Vexel& v, float y) {
    if (!inspector_of(v).graphs.ramp_drag) return;
    const RampDrag& drag = *inspector_of(v).graphs.ramp_drag;
    const GraphBounds& b = inspector_of(v).graphs.ramp_bounds;
    const double a = 1.0 - ramp_held_fraction(y, b.top, b.height);
    double s = std::exp(a * std::log(25.0) - std::log(5.0));
    // Near 1x snaps to exactly normal speed; elsewhere steps of 0.05.
    s = std::abs(s - 1.0) < 0.07 ? 1.0 : std::round(20.0 * s) / 20.0;
    const core::MediaClip* m = appearance_detail::media_by_id(drag.before, drag.clip_id);
    if (m == nullptr) return;
    std::vector<double> points;
    if (core::has_speed_ramp(*m)) {
        points = *m->speed_ramp;
        points.resize(5, 1.0);
    } else {
        points.assign(5, std::clamp(m->speed, 0.2, 5.0));
    }
    points[std::min<std::size_t>(drag.point, 4)] = s;
    retime_drag_move(v, drag.before, drag.clip_id, [&](core::Project& p, core::RetimeScope scope) {
        core::apply_ramp(p, drag.clip_id, points, scope);
    });
}

bool retime_drag_beside(const Vexel& v) {
    return services_of(v).app != nullptr && project_of(v).clips.size() >= edit_beside_from;
}

void retime_drag_move(Vexel& v, const core::Project& before, std::string_view clip_id, const Retime& retime) {
    if (!retime_drag_beside(v)) {
        core::Project next = before;
        retime(next, core::RetimeScope::whole);
        project_of(v) = std::move(next);
    } else {
        // The clips this retime changes, as they were at the press; nothing else has moved.
        for (const std::string& id : core::with_linked_clips(before, clip_id)) {
            const auto was = before.clips.find(id);
            const auto now = project_of(v).clips.find(id);
            if (was != before.clips.end() && now != project_of(v).clips.end()) project_of(v).clips.at(id) = was->second;
        }
        retime(project_of(v), core::RetimeScope::clips_alone);
    }
    ++project_revision_of(v);
    // The shown picture's clip records no longer match the retimed clip.
    stage_of(v).shown.layers.clear();
}

void end_retime_drag_beside(Vexel& v, core::Project before, std::function<void(core::Project&)> whole) {
    // What was shown while the drag lasted goes; the whole retime lands from the press-time project.
    const bool changed = changed_since(project_of(v), before);
    project_of(v) = std::move(before);
    if (!changed) return;
    ++project_revision_of(v);
    stage_of(v).shown.layers.clear();
    edit_beside(v, std::move(whole));
}

bool finish_ramp_drag(Vexel& v) {
    if (!inspector_of(v).graphs.ramp_drag) return false;
    core::Project before = std::move(inspector_of(v).graphs.ramp_drag->before);
    const std::shared_ptr<const core::ClipIndex> drawn = std::move(inspector_of(v).graphs.ramp_drag->drawn);
    const std::string clip_id = std::move(inspector_of(v).graphs.ramp_drag->clip_id);
    inspector_of(v).graphs.ramp_drag.reset();
    if (retime_drag_beside(v)) {
        const core::MediaClip* m = appearance_detail::media_by_id(project_of(v), clip_id);
        std::optional<std::vector<double>> points;
        if (m != nullptr) points = m->speed_ramp.optional();
        end_retime_drag_beside(v, std::move(before), [clip_id, points](core::Project& p) {
            if (points) core::apply_ramp(p, clip_id, points);
        });
        return true;
    }
    finish_graph_drag(v, std::move(before), drawn.get());
    return true;
}

void finish_graph_drag(Vexel& v, core::Project before, const core::ClipIndex* drawn) {
    // A retimed clip may now overlap its neighbours and move the words under the captions; settled
    // here so one Undo takes back the drag and what it moved. The selection is left as it is. As after
    // any edit, the pass looks only at what changed since the settled project (`drawn` answers for the
    // rest when it is that one's index).
    (void)core::resolve_overlaps(project_of(v), edit_of(v).settled_overlaps, drawn);
    refresh_auto_captions(v, before);
    // The passes are over and hold no reference into the clips: copies share them again.
    core::end_edits(project_of(v));
    if (!changed_since(project_of(v), before)) return;
    history_of(v).push_untrimmed(std::move(before), project_of(v));
    ++project_revision_of(v);
}

}  // namespace app
