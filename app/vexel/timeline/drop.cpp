#include "app/vexel/timeline/drop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/magnet.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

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

// How a drop adds the asset, and where.
enum class DropAdd : std::uint8_t { overlay, sound, new_sound_track, on_track };
struct DropPlace {
    DropAdd add = DropAdd::on_track;
    std::optional<std::string> asked;  // the row the drop asks for (on_track, sound with a row)
    double time = 0.0;                 // the time asked of the add: the pointer's, or the main track's nearest cut
    core::AddedSpan span;              // the clip's start and length as the add places it
    std::optional<std::string> track;  // the track it goes on; none: a new one of `new_kind` at `new_at`
    core::TrackKind new_kind = core::TrackKind::Video;
    std::size_t new_at = 0;
};

// What the drop reads of the clips, through the clip index when there is one (a look at the clips near
// the time) and else by walking the project.
struct DropClips {
    const core::Project& project;
    const core::ClipIndex* index = nullptr;

    [[nodiscard]] core::TrackFree free() const {
        return index == nullptr ? core::track_free_in(project) : core::track_free_in(*index);
    }

    // The main track's packing, when the index has it for the main track at the project's rate.
    [[nodiscard]] const core::ClipIndex::Packing* packing(std::string_view main) const {
        return index != nullptr ? index->packing(main, core::effective_fps(project)) : nullptr;
    }

    // nearest_main_track_cut, read near t on a packed main track: its starts rise along the track and
    // each end is within half a frame of the next start, so only the clips with a start within the
    // nearest cut's distance (and a frame) can be as near, and among those the first wins as in the walk.
    [[nodiscard]] double nearest_cut(double t) const {
        const std::optional<std::string> main = core::main_track_id(project);
        const core::ClipIndex::Packing* packed = main ? packing(*main) : nullptr;
        if (!packed || !packed->packed || !std::isfinite(t)) return nearest_main_track_cut(project, t);
        const std::span<const core::IndexedClip> on_main = index->track(*main);
        if (on_main.empty()) return 0.0;
        const auto first_from = [&](double from) {
            return static_cast<std::size_t>(
                std::partition_point(on_main.begin(), on_main.end(),
                                     [&](const core::IndexedClip& c) { return c.start < from; }) -
                on_main.begin());
        };
        const std::size_t near = first_from(t);
        double reach = std::abs(on_main[std::min(near, on_main.size() - 1)].start - t);
        if (near > 0) reach = std::min(reach, std::abs(on_main[near - 1].end - t));
        const double margin = 1.0 / core::effective_fps(project) + 1e-5;
        const std::size_t lo = first_from(t - reach - margin);
        const std::size_t hi = std::min(first_from(t + reach + margin) + 1, on_main.size());
        const std::size_t from = lo > 0 ? lo - 1 : 0;
        double best = on_main[from].start;
        for (std::size_t i = from; i < hi; ++i) {
            for (const double c : {on_main[i].start, on_main[i].end}) {
                if (std::abs(c - t) < std::abs(best - t)) best = c;
            }
        }
        if (std::abs(0.0 - t) < std::abs(best - t)) best = 0.0;  // last in the walk's list
        return best;
    }
};

// Where a drop at `at` puts the asset, read without changing the project: what the drop makes and
// what the ghost shows are both decided here.
std::optional<DropPlace> drop_place(const DropClips& clips, std::string_view asset_id, const DropPoint& at) {
    const core::Project& p = clips.project;
    const auto found = p.assets.find(std::string(asset_id));
    if (found == p.assets.end()) return std::nullopt;
    const bool sound = found->second.kind == core::AssetKind::Audio;
    DropPlace place;
    place.time = at.time;
    if (!sound && at.above_rows) {
        place.add = DropAdd::overlay;
    } else {
        std::optional<std::string> track = at.track;
        if (track) {
            const core::Track* row = core::find_track(p, *track);
            const core::TrackKind wanted = sound ? core::TrackKind::Audio : core::TrackKind::Video;
            if (row == nullptr || row->kind != wanted) track.reset();
        }
        if (core::magnet_on(p)) {
            const std::optional<std::string> main = core::main_track_id(p);
            if ((track && main && *track == *main) || (!track && !sound)) place.time = clips.nearest_cut(place.time);
        }
        place.asked = track;
        // Below the last row a sound gets a new track.
        place.add = !sound || track ? DropAdd::on_track : at.below_rows ? DropAdd::new_sound_track : DropAdd::sound;
    }
    const std::optional<core::AddedSpan> span = core::added_span(p, asset_id, place.time);
    if (!span) return std::nullopt;
    place.span = *span;
    const double end = span->start + span->length;
    switch (place.add) {
    case DropAdd::overlay:
        place.track = core::overlay_layer(p, span->start, end, clips.free());
        place.new_at = core::overlay_layer_position(p);
        break;
    case DropAdd::sound:
        if (!found->second.has_audio) return std::nullopt;
        place.track = core::free_sound_track(p, span->start, end, clips.free());
        place.new_kind = core::TrackKind::Audio;
        place.new_at = p.tracks.size();
        break;
    case DropAdd::new_sound_track:
        place.new_kind = core::TrackKind::Audio;
        place.new_at = p.tracks.size();
        break;
    case DropAdd::on_track:
        if (place.asked && core::overlay_instead_of(p, *place.asked, span->start, end, clips.free())) {
            place.track = core::overlay_layer(p, span->start, end, clips.free());
            place.new_at = core::overlay_layer_position(p);
            break;
        }
        place.track = core::asked_or_fitting_track(p, asset_id, place.asked);
        place.new_kind = sound ? core::TrackKind::Audio : core::TrackKind::Video;
        place.new_at = p.tracks.size();
        break;
    }
    return place;
}

// Places the asset on `copy` as drop_place decided; the project alone is read.
std::optional<std::string> place_at(core::Project& copy, std::string_view asset_id, const DropPoint& at) {
    const std::optional<DropPlace> place = drop_place({copy}, asset_id, at);
    if (!place) return std::nullopt;
    core::AddResult id;
    switch (place->add) {
    case DropAdd::overlay: id = core::add_overlay_clip(copy, asset_id, place->time); break;
    case DropAdd::sound: id = core::add_sound_clip(copy, asset_id, place->time); break;
    case DropAdd::new_sound_track: {
        const std::string track = core::insert_track(copy, core::TrackKind::Audio, place->new_at);
        id = core::add_asset_clip(copy, asset_id, track, place->time);
        break;
    }
    case DropAdd::on_track: id = core::add_asset_clip_or_overlay(copy, asset_id, place->asked, place->time); break;
    }
    if (!id) return std::nullopt;
    frame_on_main_track(copy, *id);
    return *id;
}

// Where the clip's start lands: a clip on the magnetic main track is packed after the clips before it
// (those starting over half a frame earlier, which the room made for it leaves in place); elsewhere it
// stays where it was placed.
double landed_start(const DropClips& clips, const DropPlace& place) {
    const core::Project& p = clips.project;
    const double at = place.span.start;
    if (!core::magnet_on(p)) return at;
    const std::optional<std::string> main = core::main_track_id(p);
    if (!place.track) {
        // A new video track with no video track after it becomes the main track: its one clip goes to 0.
        const bool becomes_main =
            place.new_kind == core::TrackKind::Video &&
            std::none_of(p.tracks.begin() + static_cast<std::ptrdiff_t>(std::min(place.new_at, p.tracks.size())),
                         p.tracks.end(), [](const core::Track& t) { return t.kind == core::TrackKind::Video; });
        return becomes_main && std::abs(at) > 1e-6 ? 0.0 : at;
    }
    if (!main || *place.track != *main) return at;
    const double fps = core::effective_fps(p);
    const double half = 0.5 / fps;
    double packed = 0.0;
    if (const core::ClipIndex::Packing* packing = clips.packing(*main)) {
        const std::span<const core::IndexedClip> on_main = clips.index->track(*main);
        const auto before = static_cast<std::size_t>(
            std::partition_point(on_main.begin(), on_main.end(),
                                 [&](const core::IndexedClip& c) { return c.start < at - half; }) -
            on_main.begin());
        if (before < packing->starts.size()) packed = packing->starts[before];
        else if (before > 0)
            packed = core::snap_to_frames(packing->starts[before - 1] + on_main[before - 1].duration, fps);
    } else {
        for (const core::ClipSlot& c : core::track_clip_slots(p, *main)) {
            if (!(c.start < at - half)) break;
            packed = core::snap_to_frames(packed + c.duration, fps);
        }
    }
    return std::abs(packed - at) > 1e-6 ? packed : at;
}

}  // namespace drop_detail

std::optional<DropGhost> drop_ghost_at(const Vexel& v, const core::ClipIndex* index, std::string_view asset_id,
                                       gui::Point at) {
    const drop_detail::DropClips clips{project_of(v), index};
    const std::optional<drop_detail::DropPlace> place =
        drop_detail::drop_place(clips, asset_id, drop_detail::drop_point(v, at.x, at.y));
    if (!place) return std::nullopt;
    DropGhost g;
    g.start = drop_detail::landed_start(clips, *place);
    g.duration = place->span.length;
    if (place->track) {
        g.placement = 0;
        g.track_index = core::track_position(project_of(v), *place->track).value_or(0);
    } else {
        g.placement = place->new_at >= project_of(v).tracks.size() ? 2 : 1;
        g.track_index = project_of(v).tracks.size();
    }
    return g;
}

void update_drop_ghost(Vexel& v, const DraggedAsset& asset, std::optional<gui::Point> at) {
    auto& ghost = clip_commands_of(v).drop_ghost;
    ghost.reset();
    if (!at) return;
    // Read through the window's clip index near the pointer's time: a move costs what the ghost shows,
    // not the project.
    const std::shared_ptr<const core::ClipIndex> index = current_clip_index(v);
    ghost = drop_ghost_at(v, index.get(), asset.id, *at);
}

void drop_asset(Vexel& v, const DraggedAsset& asset, float x, float y) {
    clip_commands_of(v).drop_ghost.reset();
    // The placement pushes the later clips of a magnetic track: on a large project it is worked out
    // beside the window from the point the drop read of the view, and the playhead and the selection
    // follow once it has landed.
    using Id = std::optional<std::string>;
    const drop_detail::DropPoint at = drop_detail::drop_point(v, x, y);
    edit_beside_with<Id>(
        v, [id = asset.id, at](core::Project& p) { return drop_detail::place_at(p, id, at); },
        [at](Vexel& w, Id& id) {
            if (!id || !project_of(w).clips.contains(*id)) return;
            if (at.above_rows) playhead_of(w) = at.time;
            select_only(w, *id);
        });
}

void add_asset_at_playhead(Vexel& v, std::string_view asset_id) {
    const double t = std::isfinite(playhead_of(v)) ? std::max(0.0, playhead_of(v)) : 0.0;
    using Id = std::optional<std::string>;
    edit_beside_with<Id>(
        v,
        [asset_id = std::string(asset_id), t](core::Project& p) {
            core::AddResult id = core::add_overlay_clip(p, asset_id, t);
            return id ? Id(*id) : Id();
        },
        [](Vexel& x, Id& added) {
            if (!added || !project_of(x).clips.contains(*added)) return;
            std::erase(selection_of(x).also_selected, *added);
            selection_of(x).selected_clip = *added;
        });
}

}  // namespace app
