/*
 * Turns one animated setting of the selected media clip into a 0..1 graph, and turns pointer
 * positions on that graph back into keyframes. The state between calls sits in the inspector's
 * graphs: the chosen property, the bounds last noted and the open drag. Bounds have to be noted
 * before a press, since presses and drags are measured against them. A single press opens a drag
 * that holds the project as it was, each move rewrites one key in the live project, and finishing
 * compares the two to make one undo entry.
 */
#include "app/vexel/look/keygraph.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/speed_ramp.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/graphics/clip_geometry.hpp"
#include "core/motion/presets.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace keygraph_detail {

constexpr KeyGraphProperty key_graph_rows[] = {
    {"scale", "Zoom", 0.0, 3.0},         {"x", "Left–right", -0.5, 1.5},       {"y", "Up–down", -0.5, 1.5},
    {"rotation", "Turn", -180.0, 180.0}, {"opacity", "See-through", 0.0, 1.0},
};

// An index past the table gives the last row, so a stored index cannot read beyond the array.
const KeyGraphProperty& key_graph_row(std::uint8_t index) {
    return key_graph_rows[std::min<std::size_t>(index, std::size(key_graph_rows) - 1)];
}

// NaN is caught before the clamp, which would hand it back unchanged; infinities give 0 as well.
double key_graph_held(double f) { return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0; }

// Pointer fractions over the graph; a graph never painted (zero size) still gives held fractions.
std::pair<double, double> key_graph_fractions(const GraphBounds& b, float x, float y) {
    // The divisor is at least one pixel. With left 100 and width 200, x 150 gives 0.25.
    const double fx = key_graph_held((static_cast<double>(x) - b.left) / std::max(static_cast<double>(b.width), 1.0));
    // Window y grows downwards and values grow upwards, so the top edge gives 1 and the bottom
    // edge 0.
    const double fy =
        1.0 - key_graph_held((static_cast<double>(y) - b.top) / std::max(static_cast<double>(b.height), 1.0));
    return {fx, fy};
}

const core::MediaClip* key_graph_media(const Vexel& v) { return appearance_detail::primary_media(v); }

}  // namespace keygraph_detail

using namespace keygraph_detail;

std::span<const KeyGraphProperty> key_graph_properties() { return key_graph_rows; }

std::pair<double, double> key_graph_range(const Vexel& v, std::uint8_t property) {
    const KeyGraphProperty& row = key_graph_row(property);
    double low = row.low, high = row.high;
    const core::MediaClip* m = key_graph_media(v);
    // Without a media clip there is nothing to fill the frame, so the table's own range stands.
    if (m == nullptr) return {low, high};
    double fill = core::fill_frame_scale(project_of(v), *m);
    if (!std::isfinite(fill) || fill <= 0.0) fill = 1.0;
    // A quarter above the fill scale, rounded up to the next half: fill 3.16 gives 3.95, then 4.0.
    const double d = std::ceil(fill * 1.25 * 2.0) * 0.5;
    if (row.key == "x" || row.key == "y") {
        // Reach to either side of the frame's centre at 0.5. With d at 4.0, e is 2.1 and the range
        // runs from -1.1 to 2.1; with a fill of 1, e is 1.6, already a little wider than the
        // table.
        const double e = std::max(std::max(d, 3.0) * 0.5 + 0.1, 1.0);
        low = std::min(low, 1.0 - e);
        high = std::max(high, e);
    } else if (row.key == "scale") {
        high = std::max(3.0, d);
    }
    return {low, high};
}

KeyGraphInputs key_graph_inputs(const Vexel& v, const core::MediaClip& clip) {
    KeyGraphInputs in;
    const std::string_view key = key_graph_row(inspector_of(v).graphs.key_property).key;
    // Keeps the divisions by the length finite for a clip of zero length.
    const double duration = std::max(clip.duration, 1e-6);
    const auto [low, high] = key_graph_range(v, inspector_of(v).graphs.key_property);
    // A value outside the range is drawn on the graph's edge instead of outside it.
    const auto level = [&](double value) { return static_cast<float>(key_graph_held((value - low) / (high - low))); };
    in.curve = core::keyframe_graph_points(clip, key, duration, {low, high});
    for (const core::KeyPoint& k : core::keyframes_of(clip, key))
        in.keys.push_back({static_cast<float>(k.t / duration), level(k.v)});
    // Held, unlike the keys' times: a playhead before or after the clip rests on the nearer edge.
    in.playhead = static_cast<float>(key_graph_held((playhead_of(v) - clip.start) / duration));
    return in;
}

void choose_key_graph_property(Vexel& v, std::uint8_t property) {
    // An index outside the table is ignored and the earlier choice stays.
    if (property < std::size(key_graph_rows)) inspector_of(v).graphs.key_property = property;
}

void note_key_graph(Vexel& v, GraphBounds bounds) { inspector_of(v).graphs.key_bounds = bounds; }

void key_graph_press(Vexel& v, float x, float y, int click_count) {
    const core::MediaClip* m = key_graph_media(v);
    if (m == nullptr) return;
    (void)finish_key_graph_drag(v);
    // Other open drags are settled first, so their changes do not end up in this press's undo
    // step.
    commit_pending_drags(v);
    // Looked up again, as a pointer taken before the commits may no longer fit the project.
    m = key_graph_media(v);
    if (m == nullptr) return;
    const std::uint8_t index = inspector_of(v).graphs.key_property;
    const std::string key(key_graph_row(index).key);
    const auto [low, high] = key_graph_range(v, index);
    const auto [fx, fy] = key_graph_fractions(inspector_of(v).graphs.key_bounds, x, y);
    const double tp = fx * m->duration;
    const double vp = low + fy * (high - low);
    std::optional<double> hit;
    for (const core::KeyPoint& k : core::keyframes_of(*m, key)) {
        // Both distances must fit: on a 10 second clip within 0.4 seconds, and for opacity within
        // 0.08. The first key that fits is taken, not the nearest.
        if (std::abs(k.t - tp) < 0.04 * m->duration && std::abs(k.v - vp) < 0.08 * (high - low)) {
            hit = k.t;
            break;
        }
    }
    const std::string id = m->id;
    if (click_count >= 2) {
        if (!hit) return;
        edit_with_undo(v, [&](core::Project& p) {
            if (core::MediaClip* c = appearance_detail::media_by_id(p, id)) {
                core::clear_motion_presets(*c);
                core::remove_keyframe(*c, key, *hit);
            }
        });
        return;
    }
    // Copied before a key is added, so the new key and the drag that follows undo together.
    core::Project before = project_of(v);
    if (!hit) {
        core::MediaClip& c = *appearance_detail::media_by_id(project_of(v), id);
        core::clear_motion_presets(c);
        // The first key of a setting also pins its value at time 0. A click at 2 seconds then
        // leaves two keys, and the setting changes from the old value to the new one.
        if (!core::has_keyframes(c, key)) core::set_keyframe(c, key, 0.0, core::value_at(c, key, 0.0));
        core::set_keyframe(c, key, tp, vp);
        ++project_revision_of(v);
    }
    inspector_of(v).graphs.key_drag = KeyGraphDrag{id, std::move(before), key, hit.value_or(std::max(tp, 0.0))};
}

void key_graph_drag(Vexel& v, float x, float y) {
    if (!inspector_of(v).graphs.key_drag) return;
    KeyGraphDrag& drag = *inspector_of(v).graphs.key_drag;
    core::MediaClip* m = appearance_detail::media_by_id(project_of(v), drag.clip_id);
    // A list that is not there has no key to move, and is not made for one.
    if (m == nullptr || !core::has_keyframes(*m, drag.property)) return;
    core::KeyframeList& list = core::clip_keyframes_entry(*m, drag.property);
    // Sorted so that the entries beside the key are its neighbours in time, which the limits below
    // rely on.
    std::ranges::stable_sort(list, {}, &core::Keyframe::t);
    const auto it =
        std::ranges::find_if(list, [&](const core::Keyframe& k) { return std::abs(k.t - drag.time) <= 1e-6; });
    if (it == list.end()) return;
    const auto at = static_cast<std::size_t>(it - list.begin());
    // The row comes from the drag's own property, so choosing another tab meanwhile does not
    // change the scale of this key.
    const std::uint8_t index = [&] {
        for (std::uint8_t i = 0; i < std::size(key_graph_rows); ++i)
            if (key_graph_rows[i].key == drag.property) return i;
        return std::uint8_t{0};
    }();
    const auto [low, high] = key_graph_range(v, index);
    const auto [fx, fy] = key_graph_fractions(inspector_of(v).graphs.key_bounds, x, y);
    // Between keys at 1.0 and 2.0 the key can move from 1.02 to 1.98. The first key can reach 0
    // and the last the clip's end.
    const double lower = at == 0 ? 0.0 : list[at - 1].t + 0.02;
    double upper = at + 1 == list.size() ? m->duration : list[at + 1].t - 0.02;
    // Neighbours less than 0.04 apart would cross the limits, which std::clamp does not allow; the
    // key is then pinned to the lower one.
    if (upper < lower) upper = lower;
    const double t = std::clamp(fx * m->duration, lower, upper);
    const double value = low + fy * (high - low);
    if (!std::isfinite(t) || !std::isfinite(value)) return;
    core::clear_motion_presets(*m);
    // The moved key keeps only its time and value: a linear join does not survive the drag.
    core::Keyframe moved;
    moved.t = t;
    moved.v = value;
    list[at] = std::move(moved);
    // The next move searches for this time; with the old one it would no longer find the key.
    drag.time = t;
    ++project_revision_of(v);
}

bool finish_key_graph_drag(Vexel& v) {
    if (!inspector_of(v).graphs.key_drag) return false;
    // The copy is moved out before the reset destroys the drag that owns it.
    core::Project before = std::move(inspector_of(v).graphs.key_drag->before);
    inspector_of(v).graphs.key_drag.reset();
    // Moving a key changes no clip's time or place on the timeline, so no pass runs.
    if (changed_since(project_of(v), before)) {
        // A press and release that changed nothing adds no undo entry, yet still counts as a
        // finished drag.
        history_of(v).push_untrimmed(std::move(before), project_of(v));
        ++project_revision_of(v);
    }
    return true;
}

void edit_with_undo_between_mode(Vexel& v, core::BetweenMode mode) {
    const core::MediaClip* m = key_graph_media(v);
    if (m == nullptr) return;
    const std::string id = m->id;
    edit_with_undo(v, [&](core::Project& p) {
        if (core::MediaClip* c = appearance_detail::media_by_id(p, id)) core::set_between_mode(*c, mode);
    });
}

}  // namespace app
