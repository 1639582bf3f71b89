/*
 * Carries out the commands on selected clips: deleting, moving, trimming, grouping, reversing,
 * detaching sound and freezing a frame. Each command reads the ids and times it needs from the
 * view, then hands over a function that changes only the project. What depends on the result, such
 * as notices, selection and playhead, goes into a second function that runs once the edit has
 * landed. On a large project that may be after the command has returned, so both functions own or
 * share what they use instead of pointing into the view.
 */
#include "app/vexel/clips/clip_commands.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/forms/transition.hpp"
#include "core/ids.hpp"
#include "core/ops/delete.hpp"
#include "core/ops/drag.hpp"
#include "core/ops/freeze.hpp"
#include "core/ops/links.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/reverse.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace clip_commands_detail {

const core::Clip* find_clip(const core::Project& p, const std::string& id) {
    const auto it = p.clips.find(id);
    return it == p.clips.end() ? nullptr : &it->second;
}

const core::Asset* find_asset(const core::Project& p, const std::string& id) {
    const auto it = p.assets.find(id);
    return it == p.assets.end() ? nullptr : &it->second;
}

// After an edit: the locked-track sentence when one of `ids` still names a clip on a locked track.
void note_locked(Vexel& v, std::span<const std::string> ids) {
    // Clips that the edit removed are passed over, so after a delete only those that stayed behind
    // on a locked track raise the notice. One such clip is enough.
    for (const std::string& id : ids) {
        if (project_of(v).clips.contains(id) && core::clip_is_locked(project_of(v), id)) {
            edit_of(v).pending_notice = std::string(locked_track_notice);
            return;
        }
    }
}

// n frames in seconds; a rate that is 0 or not a number counts as 30.
double frame_step(const core::Project& p, int frames) { return static_cast<double>(frames) / core::effective_fps(p); }

// A time on either edge, or within 1e-9 s of it, does not count as inside. Trimming there would
// leave nothing of the clip or change nothing.
bool strictly_contains(const core::Clip& c, double t) {
    return c.start() < t - 1e-9 && c.start() + c.duration() > t + 1e-9;
}

}  // namespace clip_commands_detail

namespace ccd = clip_commands_detail;

// ----- delete -----

bool delete_selected_zoom(Vexel& v) {
    // A pair left over from another clip is not the selected zoom: Delete then acts on the clips.
    const auto sel = selected_focus_zoom(v);
    if (!sel) return false;
    // Copied as strings, so the edit finds the zoom again by id in the project it is given.
    const std::string clip_id = sel->first.id();
    const std::string zoom_id = sel->second.id;
    edit_with_undo(v, [&](core::Project& p) { (void)core::remove_focus_zooms(p, clip_id, zoom_id); });
    // Also on a locked track: the zoom was what Delete meant, so no clip goes instead.
    selection_of(v).selected_zoom.reset();
    return true;
}

namespace {

// The selected clips deleted, then `then(v)`; on a large project the deletion is worked out beside the
// window (edit_beside), and `then` runs once it has landed.
void delete_selected_then(Vexel& v, bool remove_empty_tracks, std::function<void(Vexel&)> then) {
    // A selected zoom takes the key for itself: no clip is deleted and `then` does not run.
    if (delete_selected_zoom(v)) return;
    std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return;
    // One unchanging list serves both the edit and its follow-up.
    auto shared = std::make_shared<const std::vector<std::string>>(std::move(ids));
    edit_beside(
        v,
        [shared, remove_empty_tracks](core::Project& p) {
            const std::vector<std::string>& targets = *shared;
            std::vector<std::string> tracks;
            if (core::magnet_on(p)) {
                tracks = core::delete_clips_closing_gaps(p, targets, false);
            } else {
                // Must come before the deletion: afterwards the clips are gone and no longer tell
                // which tracks they lay on.
                tracks = core::touched_track_ids(p, targets);
                core::delete_clips(p, targets);
            }
            // Only tracks this deletion touched are offered for removal, not every empty track of
            // the project.
            if (remove_empty_tracks) (void)core::remove_empty_tracks(p, tracks);
        },
        [shared, then = std::move(then)](Vexel& x) {
            ccd::note_locked(x, *shared);
            if (then) then(x);
        });
}

}  // namespace

void delete_selected_clips(Vexel& v, bool remove_empty_tracks) { delete_selected_then(v, remove_empty_tracks, {}); }

// Closes the gaps whether or not the magnet is on, and does not ask for a selected zoom first, so
// it acts on the clips even while one is selected.
void ripple_delete_selected_clips(Vexel& v) {
    std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return;
    auto shared = std::make_shared<const std::vector<std::string>>(std::move(ids));
    edit_beside(
        v,
        [shared](core::Project& p) {
            const std::vector<std::string> tracks = core::delete_clips_closing_gaps(p, *shared, true);
            (void)core::remove_empty_tracks(p, tracks);
        },
        [shared](Vexel& x) { ccd::note_locked(x, *shared); });
}

void delete_selection(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    // The clip whose removal pulls a later clip of its track up, when the magnet will close gaps.
    std::optional<std::string> closing;
    // Worked out before the deletion, while the selected clips can still be compared with their
    // neighbours.
    if (core::magnet_on(project_of(v))) {
        for (const std::string& id : ids) {
            const core::Clip& c = project_of(v).clips.at(id);
            const core::Track* t = core::find_track(project_of(v), c.track_id());
            if (t == nullptr || t->kind == core::TrackKind::Text) continue;
            // The small allowance lets touching clips count despite rounding: after a clip from 2
            // to 5 s, one that starts at 4.9999995 is still a later clip.
            const double end = c.start() + c.duration() - 1e-6;
            for (const auto& [other_id, d] : project_of(v).clips) {
                // Other selected clips are skipped, since they are to be deleted too and would not
                // be pulled up.
                if (d.track_id() != c.track_id() || std::find(ids.begin(), ids.end(), other_id) != ids.end()) continue;
                if (d.start() >= end) {
                    closing = id;
                    break;
                }
            }
            if (closing) break;
        }
    }
    delete_selected_then(v, true, [closing](Vexel& x) {
        // Only a gap that really closed is explained: a removed zoom region or a locked clip closed none.
        if (closing && !project_of(x).clips.contains(*closing) && !clip_commands_of(x).gap_notice_shown) {
            // The flag keeps the explanation from being shown again on later deletes.
            clip_commands_of(x).gap_notice_shown = true;
            set_status_str(x, gap_closed_notice);
        }
    });
}

// ----- frames and the playhead -----

void nudge_selected_clips(Vexel& v, int frames) {
    auto selected = std::make_shared<const std::vector<std::string>>(selected_clip_ids(v));
    if (selected->empty() || frames == 0) return;
    // Carries the sign of `frames`: -3 at 30 frames a second gives -0.1 s.
    const double step = ccd::frame_step(project_of(v), frames);
    edit_beside(
        v,
        [shared = selected, frames, step](core::Project& p) {
            const std::vector<std::string>& ids = *shared;
            std::vector<std::string> main_ids;
            const std::optional<std::string> main = core::main_track_id(p);
            // Clips on a main track under the magnet are stepped by core::step_main_clips, which
            // is told only the direction. All other clips are shifted by `step` seconds.
            if (main && core::is_magnet_track(p, *main)) {
                for (const std::string& id : ids) {
                    if (core::clip_on_track(p, id, *main)) main_ids.push_back(id);
                }
            }
            if (!main_ids.empty()) (void)core::step_main_clips(p, main_ids, frames > 0);
            // The stepped clips and everything linked to them are left out of the shift below, so
            // none is moved by both ways. With no main clips this set has nothing to leave out.
            const core::ClipIdSet moved = core::with_linked_clips(p, main_ids);
            std::vector<core::ShiftPlacement> moves;
            // Clips linked to a selected one move along, even when they are not selected
            // themselves.
            for (const std::string& id : core::with_linked_clips(p, ids)) {
                if (moved.contains(id)) continue;
                auto move = core::nudge_move_of(p, id, step);
                // A start that is not a number would make the clean-up pass drop the clip.
                if (!move || !std::isfinite(move->start)) continue;
                moves.push_back({std::move(move->id), std::move(move->track_id), move->start});
            }
            if (!moves.empty()) core::shift_clips(p, moves);
        },
        [selected](Vexel& x) { ccd::note_locked(x, *selected); });
}

void slip_selected_clip(Vexel& v, int frames) {
    const auto& primary = selection_of(v).selected_clip;
    if (!primary || !project_of(v).clips.contains(*primary) || frames == 0) return;
    // `primary` refers into the selection, which can change before the edit lands, so the id is
    // copied. Only this one clip slips, whatever else is selected.
    const std::string id = *primary;
    const double step = ccd::frame_step(project_of(v), frames);
    edit_beside(
        v, [id, step](core::Project& p) { (void)core::slip_clip(p, id, step); },
        [id](Vexel& x) { ccd::note_locked(x, std::span(&id, 1)); });
}

bool trim_to_playhead(Vexel& v, core::TrimEdge side) {
    const double t = playhead_of(v);
    if (!std::isfinite(t)) return false;
    std::optional<std::string> target;
    const auto& primary = selection_of(v).selected_clip;
    // The selected clip comes first, but only when the playhead is strictly inside it. Otherwise a
    // clip under the playhead is looked for.
    if (primary) {
        const core::Clip* c = ccd::find_clip(project_of(v), *primary);
        if (c != nullptr && ccd::strictly_contains(*c, t)) target = *primary;
    }
    if (!target) {
        const std::optional<std::string> main = core::main_track_id(project_of(v));
        for (const auto& [id, c] : project_of(v).clips) {
            if (!c.is<core::MediaClip>() || !ccd::strictly_contains(c, t)) continue;
            const bool on_main = main && c.track_id() == *main;
            // Main-track clips first, then ascending id (the map's order).
            if (on_main) {
                target = id;
                break;
            }
            // A clip off the main track is only remembered. The search goes on, because a
            // main-track clip later in the map takes its place.
            if (!target) target = id;
        }
    }
    if (!target) return false;
    // The time is fixed here, so moving the playhead while the edit is worked out does not change
    // the trim.
    edit_beside(
        v, [id = *target, side, t](core::Project& p) { (void)core::trim_edge(p, id, side, t); },
        [id = *target, side](Vexel& x) {
            // The start is read again from the edited project, as it may differ from the time
            // trimmed at. An end trim leaves the playhead alone.
            if (side == core::TrimEdge::Start) {
                if (const core::Clip* c = ccd::find_clip(project_of(x), id)) (void)seek_to(x, c->start());
            }
            // The trimmed clip becomes the main selection and so must not stay among the others as
            // well.
            std::erase(selection_of(x).also_selected, id);
            selection_of(x).selected_clip = id;
        });
    // Says that a clip was found and its trim asked for, not that the trim changed it.
    return true;
}

// ----- groups -----

void group_selected_clips(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return;
    // The linked clips are looked for among all, so they are found with the edit.
    edit_beside(v, [ids](core::Project& p) {
        const core::ClipIdSet members = core::with_linked_clips(p, ids);
        // A group needs two members; a lone clip gets no link.
        if (members.size() < 2) return;
        const std::string link = core::new_id();
        // Existing links are overwritten, which merges groups: with A linked to B, grouping A and
        // C puts all three under one new id.
        for (const std::string& id : members) p.clips.at(id).set_link_id(link);
    });
}

void ungroup_selected_clips(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return;
    edit_beside(v, [ids](core::Project& p) { core::unlink_clips(p, ids); });
}

bool selection_has_links(const Vexel& v) {
    return std::ranges::any_of(selected_clip_ids(v),
                               [&](const std::string& id) { return project_of(v).clips.at(id).link_id().has_value(); });
}

// ----- reverse, sound, freeze -----

void reverse_selected_clips(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return;
    edit_beside(v, [ids](core::Project& p) { core::toggle_reversed(p, ids); });
}

bool split_selected_audio(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return false;
    // Known at once when the edit is made in the call; on a large project it is asked for.
    auto any = std::make_shared<std::optional<bool>>();
    // The result is true when at least one clip gave up its sound.
    edit_beside_with<bool>(
        v,
        [ids](core::Project& p) {
            bool detached = false;
            // The call stands left of the ||, so it runs for every clip. The other way round, the
            // first success would skip the rest.
            for (const std::string& id : ids) detached = core::detach_audio(p, id).has_value() || detached;
            return detached;
        },
        [any](Vexel&, bool detached) { *any = detached; });
    // Still empty when the edit has not landed yet; the answer is then true, meaning only that it
    // was asked for.
    return any->value_or(true);
}

bool can_split_audio(const Vexel& v) {
    return std::ranges::any_of(selected_clip_ids(v), [&](const std::string& id) {
        const core::MediaClip* m = project_of(v).clips.at(id).get_if<core::MediaClip>();
        // A clip whose sound is already muted has nothing to offer, even if its file has audio.
        if (m == nullptr || m->audio_muted) return false;
        const core::Track* t = core::find_track(project_of(v), m->track_id);
        const core::Asset* a = ccd::find_asset(project_of(v), m->asset_id);
        return t != nullptr && t->kind == core::TrackKind::Video && a != nullptr && a->kind == core::AssetKind::Video &&
               a->has_audio;
    });
}

bool freeze_frame_at_playhead(Vexel& v) {
    const double t = playhead_of(v);
    if (!std::isfinite(t)) return false;
    std::optional<std::string> target;
    for (const std::string& id : selected_clip_ids(v)) {
        const core::Clip& c = project_of(v).clips.at(id);
        // The end is left out: a clip from 2 to 5 s matches at 2 but not at 5, so of two touching
        // clips only the later one matches at the join.
        if (c.is<core::MediaClip>() && c.start() <= t && t < c.start() + c.duration()) {
            target = id;
            break;
        }
    }
    if (!target) return false;
    // Known at once when the edit is made in the call; on a large project it is asked for.
    auto made = std::make_shared<std::optional<bool>>();
    using Still = std::optional<std::string>;
    edit_beside_with<Still>(
        v, [id = *target, t](core::Project& p) { return core::insert_freeze_frame(p, id, t, 2.0); },
        [id = *target, made](Vexel& x, Still& still) {
            ccd::note_locked(x, std::span(&id, 1));
            // The new clip is looked up in the project as it stands after the edit, so a still
            // that did not stay is neither selected nor reported as made.
            const bool kept = still && project_of(x).clips.contains(*still);
            *made = kept;
            if (kept) select_only(x, *still);
        });
    // As in split_selected_audio, true is returned while the outcome is still open.
    return made->value_or(true);
}

}  // namespace app
