/*
 * Adds, changes and removes zooms on the selected media clips. Work on a single zoom starts from
 * selected_focus_zoom, which looks the stored ids up in the project on each call, so an id that no
 * longer matches simply yields nothing. Work on the whole selection goes through
 * edit_zoom_targets, which makes one edit for all targets. Changes to the project happen inside
 * the callback given to edit_with_undo, while the selected zoom, the zoom box and the slow zoom
 * amount are view state set outside it.
 */
#include "app/vexel/timeline/focus_zooms.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/timeline/keyframes.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/motion/focus.hpp"
#include "core/motion/presets.hpp"
#include "core/ops/queries.hpp"
#include "media/preview/copy_map.hpp"
#include "media/preview/recording_files.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace focus_zooms_detail {

// The pointer leads into the project's own clip map, so it must not be used across an edit.
// Callers copy the clip's id first and edit by that id.
const core::Clip* primary_media_clip(const Vexel& v) {
    if (!selection_of(v).selected_clip) return nullptr;
    const auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
    if (it == project_of(v).clips.end() || !it->second.is<core::MediaClip>()) return nullptr;
    return &it->second;
}

// The primary selected clip, then the other selected clips, each once and only while it exists.
std::vector<std::string> zoom_targets(const Vexel& v) {
    std::vector<std::string> out;
    if (selection_of(v).selected_clip && project_of(v).clips.contains(*selection_of(v).selected_clip))
        out.push_back(*selection_of(v).selected_clip);
    for (const std::string& id : selection_of(v).also_selected)
        if (project_of(v).clips.contains(id) && std::ranges::find(out, id) == out.end()) out.push_back(id);
    return out;
}

// One edit over the targets' unlocked media clips; the locked-track notice when any target is locked.
template <class F>
void edit_zoom_targets(Vexel& v, F&& change) {
    // The ids are copied before the edit, so the list stays the same whatever the change does to
    // the project.
    const std::vector<std::string> targets = zoom_targets(v);
    if (targets.empty()) return;
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : targets) {
            if (core::clip_is_locked(p, id)) continue;
            const auto it = p.clips.find(id);
            if (it == p.clips.end()) continue;
            if (core::MediaClip* m = it->second.get_if<core::MediaClip>()) change(p, *m);
        }
    });
    // Looks at all targets, not just media clips: a locked text clip in the selection raises the
    // notice too, even though the edit would have passed over it anyway.
    if (std::ranges::any_of(targets, [&](const std::string& id) {
            return project_of(v).clips.contains(id) && core::clip_is_locked(project_of(v), id);
        }))
        edit_of(v).pending_notice = std::string(locked_track_notice);
}

}  // namespace focus_zooms_detail

namespace fzd = focus_zooms_detail;

// Finds the recorded cursor through the path that the clip's asset keeps under "cursorTrack". The
// result is shared and const, so a caller can hold it through an edit. Null means there is no
// media clip, asset, path or readable file.
std::shared_ptr<const core::CursorTrack> cursor_track_of_clip(Vexel& v, const core::Clip& clip) {
    const core::MediaClip* m = clip.get_if<core::MediaClip>();
    if (!m) return nullptr;
    const auto asset = project_of(v).assets.find(m->asset_id);
    if (asset == project_of(v).assets.end()) return nullptr;
    const core::JsonValue* value = asset->second.extra.find("cursorTrack");
    if (!value || !value->is_string()) return nullptr;
    const std::filesystem::path path(value->as_string());
    auto& cache = timeline_of(v).focus.cursor_tracks;
    // Paths are compared with path_eq, and a file found here is not read again.
    for (const auto& [p, track] : cache)
        if (media::path_eq(p, path)) return track;
    auto read = media::read_cursor_file(path);
    // A failed read is not put in the cache, so the next call tries the file again.
    if (!read) return nullptr;
    auto track = std::make_shared<const core::CursorTrack>(std::move(*read));
    cache.emplace_back(path, track);
    return track;
}

// The first call for a clip may read its cursor file; later ones can use the cached track.
bool clip_has_cursor_clicks(Vexel& v, const core::Clip& clip) {
    const auto track = cursor_track_of_clip(v, clip);
    return track && !track->clicks.empty();
}

void select_focus_zoom(Vexel& v, const std::string& clip_id, const std::string& zoom_id) {
    // selected_focus_zoom answers nothing unless the zoom's clip is the primary one, so another
    // clip has to be selected first. When the clip is already primary, the rest of the selection
    // is left alone.
    if (selection_of(v).selected_clip != clip_id) select_only(v, clip_id);
    selection_of(v).selected_zoom = SelectedZoom{clip_id, zoom_id};
}

std::optional<std::pair<core::Clip, core::FocusZoom>> selected_focus_zoom(const Vexel& v) {
    const auto& sel = selection_of(v).selected_zoom;
    if (!sel || selection_of(v).selected_clip != sel->clip_id) return std::nullopt;
    const core::Clip* clip = fzd::primary_media_clip(v);
    if (!clip) return std::nullopt;
    const core::MediaClip& m = *clip->get_if<core::MediaClip>();
    if (!m.focus_zooms) return std::nullopt;
    // Clip and zoom are returned as copies, so callers can go on using their ids and values while
    // an edit changes the project.
    for (const core::FocusZoom& z : *m.focus_zooms)
        if (z.id == sel->zoom_id) return std::pair{*clip, z};
    return std::nullopt;
}

void start_new_zoom_box(Vexel& v) {
    if (!fzd::primary_media_clip(v)) return;
    stop_playback(v);
    timeline_of(v).focus.zoom_box = {ZoomBoxState::Mode::New, {}};
    timeline_of(v).focus.box_drag = false;
}

void start_zoom_box_redraw(Vexel& v) {
    const auto sel = selected_focus_zoom(v);
    if (!sel) return;
    stop_playback(v);
    timeline_of(v).focus.zoom_box = {ZoomBoxState::Mode::Redraw, sel->second.id};
    timeline_of(v).focus.box_drag = false;
}

void toggle_zoom_box(Vexel& v) {
    // Whatever mode is open is closed, a redraw included. Closing needs no selected clip and
    // leaves playback as it is.
    if (timeline_of(v).focus.zoom_box.mode != ZoomBoxState::Mode::Idle) timeline_of(v).focus.zoom_box = {};
    else start_new_zoom_box(v);
}

std::optional<std::string> edit_with_undo_add_focus_zoom(Vexel& v, const core::FocusBox& box) {
    const core::Clip* clip = fzd::primary_media_clip(v);
    if (!clip) return std::nullopt;
    const std::string clip_id = clip->id();
    // Zoom times count from the clip's start. For a clip that starts at 4 and lasts 3, a playhead
    // at 5.5 gives 1.5, and one at 9 gives 5, which is held to 3. The max keeps the upper bound
    // from falling below the lower one, which std::clamp does not allow.
    const double t = std::clamp(playhead_of(v) - clip->start(), 0.0, std::max(clip->duration(), 0.0));
    std::optional<std::string> added;
    edit_with_undo(v, [&](core::Project& p) { added = core::add_focus_zoom(p, clip_id, t, box); });
    // When nothing was added, the zoom selected before stays selected.
    if (added) selection_of(v).selected_zoom = SelectedZoom{clip_id, *added};
    return added;
}

std::size_t edit_with_undo_auto_focus_zooms(Vexel& v) {
    const core::Clip* clip = fzd::primary_media_clip(v);
    if (!clip) return 0;
    const auto track = cursor_track_of_clip(v, *clip);
    if (!track) return 0;
    const std::string clip_id = clip->id();
    std::size_t made = 0;
    edit_with_undo(v, [&](core::Project& p) {
        made = core::auto_focus_zooms(p, clip_id, *track, timeline_of(v).focus.auto_zoom_follow);
    });
    // The selected zoom is dropped whatever the result, even when no zoom was made.
    selection_of(v).selected_zoom.reset();
    if (made == 0) set_status_str(v, no_clicks_to_zoom_text);
    else if (made == 1)
        set_status_str(v, "Made 1 zoom. Click it on the clip to change it, or press Delete to remove it.");
    else
        set_status(v, "Made " + std::to_string(made) +
                          " zooms. Click one on the clip to change it, or press Delete to remove it.");
    return made;
}

void edit_with_undo_focus_zoom_step(Vexel& v, double step) {
    const auto sel = selected_focus_zoom(v);
    if (!sel) return;
    const double now = core::zoom_factor(sel->second);
    // Lands on quarter steps between 1 and 6, not at exactly now + step. From 1.6 a step of 0.25
    // gives 1.85, times 4 is 7.4, rounded 7, so 1.75. From 5.9 it gives 6.25, which is held to 6.
    const double factor = std::clamp(std::round((now + step) * 4.0) * 0.25, 1.0, 6.0);
    // At either end a step changes nothing; rescaling the box anyway would only add rounding noise.
    if (std::abs(factor - now) < 1e-6) return;
    edit_with_undo(
        v, [&](core::Project& p) { (void)core::set_focus_zoom_level(p, sel->first.id(), sel->second.id, factor); });
}

void edit_with_undo_focus_zoom_ease(Vexel& v, core::ZoomEase ease) {
    const auto sel = selected_focus_zoom(v);
    if (!sel) return;
    edit_with_undo(
        v, [&](core::Project& p) { (void)core::set_focus_zoom_ease(p, sel->first.id(), sel->second.id, ease); });
}

void edit_with_undo_focus_zoom_follow(Vexel& v, bool on) {
    const auto sel = selected_focus_zoom(v);
    if (!sel) return;
    // The track is fetched before the edit and may be null, which is passed on as it is. The
    // shared pointer keeps it alive until the edit call returns.
    const auto track = cursor_track_of_clip(v, sel->first);
    edit_with_undo(v, [&](core::Project& p) {
        (void)core::set_focus_zoom_follow(p, sel->first.id(), sel->second.id, track.get(), on);
    });
}

void apply_slow_zoom(Vexel& v, bool zoom_in) {
    const double factor = timeline_of(v).focus.slow_zoom_amount;
    fzd::edit_zoom_targets(v, [&](core::Project& p, core::MediaClip& m) {
        const auto asset = p.assets.find(m.asset_id);
        // Clips with an audio asset, or whose asset is not in the project, are left unchanged.
        if (asset == p.assets.end() || asset->second.kind == core::AssetKind::Audio) return;
        core::set_zoom_motion(m, zoom_in, factor);
    });
}

void set_slow_zoom_amount(Vexel& v, double amount) {
    // Stored before any clip is touched, so the amount holds for the next apply_slow_zoom even
    // when nothing is selected.
    timeline_of(v).focus.slow_zoom_amount = amount;
    fzd::edit_zoom_targets(v, [&](core::Project&, core::MediaClip& m) {
        const std::uint8_t preset = core::motion_in_preset(m);
        // Just clips that already have a slow zoom take the new amount. Preset 1 is set again as a
        // zoom in and preset 2 as a zoom out, so each keeps its direction; other presets stay as
        // they are.
        if (preset == 1 || preset == 2) core::set_zoom_motion(m, preset == 1, amount);
    });
}

void remove_zoom(Vexel& v) {
    timeline_of(v).focus.zoom_box = {};
    fzd::edit_zoom_targets(v, [&](core::Project& p, core::MediaClip& m) {
        // The ids are gathered first, because removing zooms changes the list this loop walks.
        std::vector<std::string> ids;
        if (m.focus_zooms)
            for (const core::FocusZoom& z : *m.focus_zooms) ids.push_back(z.id);
        const std::string clip_id = m.id;
        for (const std::string& id : ids) (void)core::remove_focus_zooms(p, clip_id, id);
        // The removals went through the project; look the clip up again.
        core::MediaClip& again = *p.clips.at(clip_id).get_if<core::MediaClip>();
        const std::uint8_t preset = core::motion_in_preset(again);
        // Clears the motion preset only when it is one of the two slow zooms, so another preset on
        // the clip survives.
        if (preset == 1 || preset == 2) core::set_motion_in_preset(again, 0);
    });
    // Runs even when a locked clip kept its zooms: they remain in the project but none is
    // selected.
    selection_of(v).selected_zoom.reset();
}

}  // namespace app
