#include "app/vexel/timeline/drop.hpp"

#include <algorithm>
#include <cmath>

#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/undo.hpp"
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

}  // namespace drop_detail

std::optional<std::string> place_dragged_asset(const Vexel& v, core::Project& copy, std::string_view asset_id, float x,
                                               float y) {
    const auto found = copy.assets.find(std::string(asset_id));
    if (found == copy.assets.end()) return std::nullopt;
    const bool sound = found->second.kind == core::AssetKind::Audio;
    double t = drop_detail::drop_time(v, x);
    if (!sound && drop_detail::above_rows(v, y)) {
        const core::AddResult id = core::add_overlay_clip(copy, asset_id, t);
        return id ? std::optional(*id) : std::nullopt;
    }

    std::optional<std::string> track = track_id_at_y(v, y);
    if (track) {
        const core::Track* row = core::find_track(copy, *track);
        const core::TrackKind wanted = sound ? core::TrackKind::Audio : core::TrackKind::Video;
        if (row == nullptr || row->kind != wanted) track.reset();
    }
    if (core::magnet_on(copy)) {
        const std::optional<std::string> main = core::main_track_id(copy);
        if ((track && main && *track == *main) || (!track && !sound)) t = nearest_main_track_cut(v, t);
    }
    core::AddResult id;
    if (sound) {
        if (!track) {
            // Below the last row a new sound track is made.
            const TimelineGeometry g = timeline_geometry(v);
            if (y > g.bounds.origin.y + tl_ruler_height - g.scroll_y + g.rows_height + tl_row_gap) {
                track = core::insert_track(copy, core::TrackKind::Audio, copy.tracks.size());
            }
        }
        id = track ? core::add_asset_clip(copy, asset_id, *track, t) : core::add_sound_clip(copy, asset_id, t);
    } else {
        id = track ? core::add_asset_clip(copy, asset_id, *track, t)
                   : core::add_asset_clip(copy, asset_id, std::nullopt, t);
    }
    return id ? std::optional(*id) : std::nullopt;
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
    core::Project placed = v.project;
    const std::optional<std::string> id = place_dragged_asset(v, placed, asset.id, x, y);
    if (!id) return;
    if (drop_detail::above_rows(v, y)) v.playback.playhead = drop_detail::drop_time(v, x);
    edit_with_undo(v, [&](core::Project& p) { p = std::move(placed); });
    if (v.project.clips.contains(*id)) select_only(v, *id);
}

void add_asset_at_playhead(Vexel& v, std::string_view asset_id) {
    const double t = std::isfinite(v.playback.playhead) ? std::max(0.0, v.playback.playhead) : 0.0;
    std::optional<std::string> added;
    edit_with_undo(v, [&](core::Project& p) {
        if (core::AddResult id = core::add_overlay_clip(p, asset_id, t)) added = *id;
    });
    if (added && v.project.clips.contains(*added)) {
        std::erase(v.selection.also_selected, *added);
        v.selection.selected_clip = *added;
    }
}

}  // namespace app
