#include "app/vexel/clips/clip_commands.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "core/forms/transition.hpp"
#include "core/ids.hpp"
#include "core/ops/delete.hpp"
#include "core/ops/drag.hpp"
#include "core/ops/freeze.hpp"
#include "core/ops/links.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/reverse.hpp"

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
    for (const std::string& id : ids) {
        if (v.project.clips.contains(id) && core::clip_is_locked(v.project, id)) {
            v.edit.pending_notice = std::string(locked_track_notice);
            return;
        }
    }
}

// n frames in seconds; a rate that is 0 or not a number counts as 30.
double frame_step(const core::Project& p, int frames) { return static_cast<double>(frames) / core::effective_fps(p); }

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
    const std::string clip_id = sel->first.id();
    const std::string zoom_id = sel->second.id;
    edit_with_undo(v, [&](core::Project& p) { (void)core::remove_focus_zooms(p, clip_id, zoom_id); });
    // Also on a locked track: the zoom was what Delete meant, so no clip goes instead.
    v.selection.selected_zoom.reset();
    return true;
}

void delete_selected_clips(Vexel& v, bool remove_empty_tracks) {
    if (delete_selected_zoom(v)) return;
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return;
    edit_with_undo(v, [&](core::Project& p) {
        std::vector<std::string> tracks;
        if (core::magnet_on(p)) {
            tracks = core::delete_clips_closing_gaps(p, ids, false);
        } else {
            tracks = core::touched_track_ids(p, ids);
            core::delete_clips(p, ids);
        }
        if (remove_empty_tracks) (void)core::remove_empty_tracks(p, tracks);
    });
    ccd::note_locked(v, ids);
}

void ripple_delete_selected_clips(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return;
    edit_with_undo(v, [&](core::Project& p) {
        const std::vector<std::string> tracks = core::delete_clips_closing_gaps(p, ids, true);
        (void)core::remove_empty_tracks(p, tracks);
    });
    ccd::note_locked(v, ids);
}

void delete_selection(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    // The clip whose removal pulls a later clip of its track up, when the magnet will close gaps.
    std::optional<std::string> closing;
    if (core::magnet_on(v.project)) {
        for (const std::string& id : ids) {
            const core::Clip& c = v.project.clips.at(id);
            const core::Track* t = core::find_track(v.project, c.track_id());
            if (t == nullptr || t->kind == core::TrackKind::Text) continue;
            const double end = c.start() + c.duration() - 1e-6;
            for (const auto& [other_id, d] : v.project.clips) {
                if (d.track_id() != c.track_id() || std::find(ids.begin(), ids.end(), other_id) != ids.end()) continue;
                if (d.start() >= end) {
                    closing = id;
                    break;
                }
            }
            if (closing) break;
        }
    }
    delete_selected_clips(v, true);
    // Only a gap that really closed is explained: a removed zoom region or a locked clip closed none.
    if (closing && !v.project.clips.contains(*closing) && !v.clip_commands.gap_notice_shown) {
        v.clip_commands.gap_notice_shown = true;
        set_status_str(v, gap_closed_notice);
    }
}

// ----- frames and the playhead -----

void nudge_selected_clips(Vexel& v, int frames) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty() || frames == 0) return;
    const double step = ccd::frame_step(v.project, frames);
    edit_with_undo(v, [&](core::Project& p) {
        std::vector<std::string> main_ids;
        const std::optional<std::string> main = core::main_track_id(p);
        if (main && core::is_magnet_track(p, *main)) {
            for (const std::string& id : ids) {
                if (p.clips.at(id).track_id() == *main) main_ids.push_back(id);
            }
        }
        if (!main_ids.empty()) (void)core::step_main_clips(p, main_ids, frames > 0);
        const core::ClipIdSet moved = core::with_linked_clips(p, main_ids);
        std::vector<core::ShiftPlacement> moves;
        for (const std::string& id : core::with_linked_clips(p, ids)) {
            if (moved.contains(id)) continue;
            const core::Clip& c = p.clips.at(id);
            const double start = c.start() + step;
            // A start that is not a number would make the clean-up pass drop the clip.
            if (!std::isfinite(start)) continue;
            moves.push_back({id, c.track_id(), start});
        }
        if (!moves.empty()) core::shift_clips(p, moves);
    });
    ccd::note_locked(v, ids);
}

void slip_selected_clip(Vexel& v, int frames) {
    const auto& primary = v.selection.selected_clip;
    if (!primary || !v.project.clips.contains(*primary) || frames == 0) return;
    const std::string id = *primary;
    const double step = ccd::frame_step(v.project, frames);
    edit_with_undo(v, [&](core::Project& p) { (void)core::slip_clip(p, id, step); });
    ccd::note_locked(v, std::span(&id, 1));
}

bool trim_to_playhead(Vexel& v, core::TrimEdge side) {
    const double t = v.playback.playhead;
    if (!std::isfinite(t)) return false;
    std::optional<std::string> target;
    const auto& primary = v.selection.selected_clip;
    if (primary) {
        const core::Clip* c = ccd::find_clip(v.project, *primary);
        if (c != nullptr && ccd::strictly_contains(*c, t)) target = *primary;
    }
    if (!target) {
        const std::optional<std::string> main = core::main_track_id(v.project);
        for (const auto& [id, c] : v.project.clips) {
            if (!c.is<core::MediaClip>() || !ccd::strictly_contains(c, t)) continue;
            const bool on_main = main && c.track_id() == *main;
            // Main-track clips first, then ascending id (the map's order).
            if (on_main) {
                target = id;
                break;
            }
            if (!target) target = id;
        }
    }
    if (!target) return false;
    edit_with_undo(v, [&](core::Project& p) { (void)core::trim_edge(p, *target, side, t); });
    if (side == core::TrimEdge::Start) {
        if (const core::Clip* c = ccd::find_clip(v.project, *target)) (void)seek_to(v, c->start());
    }
    std::erase(v.selection.also_selected, *target);
    v.selection.selected_clip = *target;
    return true;
}

// ----- groups -----

void group_selected_clips(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    const core::ClipIdSet members = core::with_linked_clips(v.project, ids);
    if (members.size() < 2) return;
    const std::string link = core::new_id();
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : members) p.clips.at(id).set_link_id(link);
    });
}

void ungroup_selected_clips(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return;
    edit_with_undo(v, [&](core::Project& p) { core::unlink_clips(p, ids); });
}

bool selection_has_links(const Vexel& v) {
    return std::ranges::any_of(selected_clip_ids(v),
                               [&](const std::string& id) { return v.project.clips.at(id).link_id().has_value(); });
}

// ----- reverse, sound, freeze -----

void reverse_selected_clips(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return;
    edit_with_undo(v, [&](core::Project& p) { core::toggle_reversed(p, ids); });
}

bool split_selected_audio(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return false;
    bool any = false;
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : ids) any = core::detach_audio(p, id).has_value() || any;
    });
    return any;
}

bool can_split_audio(const Vexel& v) {
    return std::ranges::any_of(selected_clip_ids(v), [&](const std::string& id) {
        const core::MediaClip* m = v.project.clips.at(id).get_if<core::MediaClip>();
        if (m == nullptr || m->audio_muted) return false;
        const core::Track* t = core::find_track(v.project, m->track_id);
        const core::Asset* a = ccd::find_asset(v.project, m->asset_id);
        return t != nullptr && t->kind == core::TrackKind::Video && a != nullptr &&
               a->kind == core::AssetKind::Video && a->has_audio;
    });
}

bool freeze_frame_at_playhead(Vexel& v) {
    const double t = v.playback.playhead;
    if (!std::isfinite(t)) return false;
    std::optional<std::string> target;
    for (const std::string& id : selected_clip_ids(v)) {
        const core::Clip& c = v.project.clips.at(id);
        if (c.is<core::MediaClip>() && c.start() <= t && t < c.start() + c.duration()) {
            target = id;
            break;
        }
    }
    if (!target) return false;
    std::optional<std::string> still;
    edit_with_undo(v, [&](core::Project& p) { still = core::insert_freeze_frame(p, *target, t, 2.0); });
    ccd::note_locked(v, std::span(&*target, 1));
    if (!still || !v.project.clips.contains(*still)) return false;
    select_only(v, *still);
    return true;
}

// ----- transitions -----

std::vector<std::string> transition_targets(std::span<const std::string> ids, const core::Project& project) {
    std::vector<std::string> out;
    for (const std::string& id : ids) {
        const core::Clip* c = ccd::find_clip(project, id);
        const core::MediaClip* m = c != nullptr ? c->get_if<core::MediaClip>() : nullptr;
        if (m == nullptr) continue;
        const core::Asset* a = ccd::find_asset(project, m->asset_id);
        if (a != nullptr && a->kind != core::AssetKind::Audio) out.push_back(id);
    }
    return out;
}

void add_default_transition(Vexel& v) {
    std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) {
        const double t = v.playback.playhead;
        if (const std::optional<std::string> main = core::main_track_id(v.project)) {
            for (const auto& [id, c] : v.project.clips) {
                if (c.track_id() == *main && c.start() <= t && t < c.start() + c.duration()) ids.push_back(id);
            }
        }
    }
    const std::vector<std::string> targets = transition_targets(ids, v.project);
    if (targets.empty()) {
        set_status_str(v, transition_needs_clip_text);
        return;
    }
    const bool all_have = std::ranges::all_of(targets, [&](const std::string& id) {
        const core::MediaClip* m = v.project.clips.at(id).get_if<core::MediaClip>();
        return core::media_clip_transition(*m).kind != core::TransitionKind::None;
    });
    core::TransitionIn dissolve;
    dissolve.kind = core::TransitionKind::Dissolve;
    dissolve.duration = 0.5;
    const core::JsonValue value = dissolve.to_value();
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : targets) {
            core::MediaClip* m = p.clips.at(id).get_if<core::MediaClip>();
            if (all_have) m->transition_in.reset();
            else m->transition_in = value;
        }
    });
    note_held_last_frame(v);
}

std::optional<std::string> clip_just_before(const Vexel& v, const core::Clip& clip) {
    const double frame = 1.0 / core::effective_fps(v.project);
    for (const auto& [id, c] : v.project.clips) {
        if (id == clip.id() || c.track_id() != clip.track_id()) continue;
        if (std::abs(c.start() + c.duration() - clip.start()) < frame) return id;
    }
    return std::nullopt;
}

void note_held_last_frame(Vexel& v) {
    bool held = false;
    for (const std::string& id : selected_clip_ids(v)) {
        const core::Clip& u = v.project.clips.at(id);
        const core::MediaClip* um = u.get_if<core::MediaClip>();
        if (um == nullptr) continue;
        const core::TransitionIn tr = core::media_clip_transition(*um);
        if (tr.kind == core::TransitionKind::None) continue;
        const std::optional<std::string> before = clip_just_before(v, u);
        if (!before) continue;
        const core::MediaClip* n = v.project.clips.at(*before).get_if<core::MediaClip>();
        const core::Asset* a = n != nullptr ? ccd::find_asset(v.project, n->asset_id) : nullptr;
        if (a == nullptr) continue;
        const double left = core::is_reversed(*n) ? n->source_in : a->duration - (n->source_in + n->duration * n->speed);
        if (a->kind == core::AssetKind::Video && !core::is_freeze(*n) && tr.duration - 0.04 > left / n->speed) {
            held = true;
            break;
        }
    }
    if (held && !v.clip_commands.held_frame_notice_shown) {
        v.clip_commands.held_frame_notice_shown = true;
        set_status_str(v, held_last_frame_notice);
        return;
    }
    if (held) return;
    // A transition with nothing to cross from would otherwise be stored without a word.
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (!ids.empty()) {
        if (std::optional<std::string> alone = transition_from_nothing_text(v, v.project.clips.at(ids.front())))
            set_status(v, std::move(*alone));
    }
}

std::optional<std::string> transition_from_nothing_text(const Vexel& v, const core::Clip& clip) {
    const core::MediaClip* m = clip.get_if<core::MediaClip>();
    if (m == nullptr || core::media_clip_transition(*m).kind == core::TransitionKind::None) return std::nullopt;
    if (clip_just_before(v, clip)) return std::nullopt;
    const std::optional<std::string> main = core::main_track_id(v.project);
    const bool bottom = main && *main == clip.track_id();
    if (!bottom)
        return std::string("Nothing on this track plays just before this clip, so the transition brings it in over "
                           "the tracks below.");
    std::string background = v.project.settings.background;
    std::ranges::transform(background, background.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool black = background.empty() || background == "#000000" || background == "#000";
    return std::string("Nothing plays just before this clip, so the transition brings it in from ") +
           (black ? "black." : "the background colour.");
}

}  // namespace app
