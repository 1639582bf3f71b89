#include "app/vexel/timeline/drop.hpp"

#include <algorithm>
#include <cmath>

#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "core/ops/add_clips.hpp"

namespace app {

namespace drop_detail {

double drop_time(const Vexel& v, float x) {
    const double t = timeline_geometry(v).time_at(x);
    return std::isfinite(t) ? std::max(0.0, t) : 0.0;
}

// Above the first row, where a picture becomes an overlay.
bool above_rows(const Vexel& v, float y) {
    const TimelineGeometry g = timeline_geometry(v);
    return !g.row_at_y(y) && y < g.bounds.origin.y + tl_ruler_height - g.scroll_y + tl_row_gap;
}

// What a drop at a window point reads of the view: its time, the row under it, and whether it is above
// the rows or below the last one.
struct DropPoint {
    double time = 0.0;
    std::optional<std::string> track;
    bool above_rows = false;
    bool below_rows = false;
};

DropPoint drop_point(const Vexel& v, float x, float y) {
    const TimelineGeometry g = timeline_geometry(v);
    return {drop_time(v, x), track_id_at_y(v, y), above_rows(v, y),
            y > g.bounds.origin.y + tl_ruler_height - g.scroll_y + g.rows_height + tl_row_gap};
}

// Places the asset on `copy` as a drop at `at` would; the project alone is read.
std::optional<std::string> place_at(core::Project& copy, std::string_view asset_id, const DropPoint& at) {
    const auto found = copy.assets.find(std::string(asset_id));
    if (found == copy.assets.end()) return std::nullopt;
    const bool sound = found->second.kind == core::AssetKind::Audio;
    double t = at.time;
    if (!sound && at.above_rows) {
        const core::AddResult id = core::add_overlay_clip(copy, asset_id, t);
        return id ? std::optional(*id) : std::nullopt;
    }

    std::optional<std::string> track = at.track;
    if (track) {
        const core::Track* row = core::find_track(copy, *track);
        const core::TrackKind wanted = sound ? core::TrackKind::Audio : core::TrackKind::Video;
        if (row == nullptr || row->kind != wanted) track.reset();
    }
    if (core::magnet_on(copy)) {
        const std::optional<std::string> main = core::main_track_id(copy);
        if ((track && main && *track == *main) || (!track && !sound)) t = nearest_main_track_cut(copy, t);
    }
    core::AddResult id;
    if (sound) {
        if (!track) {
            // Below the last row a new sound track is made.
            if (at.below_rows) track = core::insert_track(copy, core::TrackKind::Audio, copy.tracks.size());
        }
        id = track ? core::add_asset_clip(copy, asset_id, *track, t) : core::add_sound_clip(copy, asset_id, t);
    } else {
        id = track ? core::add_asset_clip(copy, asset_id, *track, t)
                   : core::add_asset_clip(copy, asset_id, std::nullopt, t);
    }
    return id ? std::optional(*id) : std::nullopt;
}

}  // namespace drop_detail

std::optional<std::string> place_dragged_asset(const Vexel& v, core::Project& copy, std::string_view asset_id, float x,
                                               float y) {
    return drop_detail::place_at(copy, asset_id, drop_detail::drop_point(v, x, y));
}

void update_drop_ghost(Vexel& v, const DraggedAsset& asset, std::optional<gui::Point> at) {
    auto& ghost = v.clip_commands.drop_ghost;
    ghost.reset();
    if (!at) return;
    core::Project copy = v.project;
    const std::optional<std::string> id = place_dragged_asset(v, copy, asset.id, at->x, at->y);
    if (!id) return;
    const auto c = copy.clips.find(*id);
    if (c == copy.clips.end()) return;
    DropGhost g;
    g.start = c->second.start();
    g.duration = c->second.duration();
    if (const std::optional<std::size_t> index = core::track_position(v.project, c->second.track_id())) {
        g.placement = 0;
        g.track_index = *index;
    } else {
        const bool last = !copy.tracks.empty() && copy.tracks.back().id == c->second.track_id();
        g.placement = last ? 2 : 1;
        g.track_index = v.project.tracks.size();
    }
    ghost = g;
}

void drop_asset(Vexel& v, const DraggedAsset& asset, float x, float y) {
    v.clip_commands.drop_ghost.reset();
    // The placement pushes the later clips of a magnetic track: on a large project it is worked out
    // beside the window from the point the drop read of the view, and the playhead and the selection
    // follow once it has landed.
    using Id = std::optional<std::string>;
    const drop_detail::DropPoint at = drop_detail::drop_point(v, x, y);
    edit_beside_with<Id>(
        v, [id = asset.id, at](core::Project& p) { return drop_detail::place_at(p, id, at); },
        [at](Vexel& w, Id& id) {
            if (!id || !w.project.clips.contains(*id)) return;
            if (at.above_rows) w.playback.playhead = at.time;
            select_only(w, *id);
        });
}

void add_asset_at_playhead(Vexel& v, std::string_view asset_id) {
    const double t = std::isfinite(v.playback.playhead) ? std::max(0.0, v.playback.playhead) : 0.0;
    using Id = std::optional<std::string>;
    edit_beside_with<Id>(
        v,
        [asset_id = std::string(asset_id), t](core::Project& p) {
            core::AddResult id = core::add_overlay_clip(p, asset_id, t);
            return id ? Id(*id) : Id();
        },
        [](Vexel& x, Id& added) {
            if (!added || !x.project.clips.contains(*added)) return;
            std::erase(x.selection.also_selected, *added);
            x.selection.selected_clip = *added;
        });
}

}  // namespace app
