/*
 * Builds the menu for a right-click on the timeline's tracks and runs the entries of the
 * timeline's context menus. Each entry carries a MenuAction value holding what it needs, such as a
 * time or a track id, so nothing is read back from the menu when it is clicked. run_menu_action
 * closes the menu and queues the action behind edits under way; run_action then handles the track
 * and timeline actions and hands the rest to run_clip_action. Deleting a track is an edit of its
 * own here, worked out beside the window with its notice set afterwards.
 */
#include "app/vexel/timeline/track_menu.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>

#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/clips/clip_menu.hpp"
#include "app/vexel/clips/clipboard.hpp"
#include "app/vexel/clips/compounds.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/paste_look.hpp"
#include "app/vexel/media/asset_menu.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/media/window_helpers.hpp"
#include "app/vexel/stage/playback_tick.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/drop.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/clip_props.hpp"
#include "core/ops/compound.hpp"
#include "core/ops/magnet.hpp"
#include "core/passes/selection.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace track_menu_detail {

// The two flags at the end are enabled and danger, in that order; an entry with neither given is
// enabled and plain.
MenuEntry entry(std::string label, MenuAction action, std::string hint = {}, bool enabled = true, bool danger = false) {
    return {std::move(label), std::move(action), std::move(hint), enabled, danger};
}
MenuEntry separator() { return {}; }

}  // namespace track_menu_detail

void open_track_menu(Vexel& v, float x, float y) {
    using namespace track_menu_detail;
    namespace ma = menu_action;
    const TimelineGeometry g = timeline_geometry(v);
    // A point left of time 0 would give a negative time, so it counts as 0.
    const double t = std::max(g.time_at(x), 0.0);
    // Empty when the point lies above the first row or below the last. The menu then leaves out
    // the gap and track entries and keeps the rest.
    const auto track_id = track_id_at_y(v, y);
    auto menu = std::make_shared<ContextMenu>();
    auto& out = menu->entries;
    if (track_id) {
        // A large project's gaps are read from the window's clip index, which holds them: found by a walk
        // of every clip, they held a right-click on a long timeline most of a second.
        const auto index = current_clip_index(v);
        // Kept in a named local because the span below only borrows its pairs: a temporary would
        // be gone before the loop reads them. It stays empty when the index is there to be read.
        const std::vector<std::pair<double, double>> walked =
            index ? std::vector<std::pair<double, double>>{} : core::track_gaps(project_of(v), *track_id);
        const std::span<const std::pair<double, double>> gaps =
            index ? index->gaps(*track_id) : std::span<const std::pair<double, double>>(walked);
        for (const auto& [s, e] : gaps) {
            // The end is excluded, so a point exactly where the next clip starts is not in the
            // gap. For a gap from 2.0 to 4.5 s and a click at 3 s the entry reads "Close gap (2.5
            // s)". The search stops at the first match, so at most one such entry is added.
            if (s <= t && t < e) {
                char label[64];
                std::snprintf(label, sizeof label, "Close gap (%.1f s)", e - s);
                out.push_back(entry(label, ma::CloseGap{*track_id, s, e}));
                out.push_back(separator());
                break;
            }
        }
    }
    const bool has_clips = !project_of(v).clips.empty();
    // The clicked time travels inside the action, so pasting lands where the menu was opened,
    // whatever the playhead does meanwhile.
    out.push_back(entry("Paste here", ma::PasteAt{t}, "⌘V", !clip_commands_of(v).clipboard.clips.empty()));
    out.push_back(entry("Bleep here", ma::BleepAt{t}, "B", has_clips));
    out.push_back(entry("Select all", ma::SelectAll{}, "⌘A", has_clips));
    out.push_back(separator());
    // The labels show the flags as they are now, while the actions carry only the id: run_action
    // reads the flag again when it runs. Text tracks get no mute entry and audio tracks no hide
    // entry.
    if (const core::Track* track = track_id ? project_of(v).track_by_id(*track_id) : nullptr) {
        if (track->kind != core::TrackKind::Text)
            out.push_back(entry(track->muted ? "Unmute track" : "Mute track", ma::ToggleTrackMute{track->id}));
        if (track->kind != core::TrackKind::Audio)
            out.push_back(entry(track->hidden ? "Show track" : "Hide track", ma::ToggleTrackHidden{track->id}));
        out.push_back(entry(track->locked ? "Unlock track" : "Lock track", ma::ToggleTrackLock{track->id}));
        out.push_back(entry("Rename track…", ma::RenameTrack{track->id}));
        out.push_back(entry("Delete track", ma::DeleteTrack{track->id}, {}, true, true));
        out.push_back(separator());
    }
    out.push_back(entry("Add adjustment layer (colour for everything under it)", ma::AddAdjustmentLayer{}));
    out.push_back(entry("Add video track", ma::AddTrack{core::TrackKind::Video}));
    out.push_back(entry("Add audio track", ma::AddTrack{core::TrackKind::Audio}));
    out.push_back(entry("Add text track", ma::AddTrack{core::TrackKind::Text}));
    menu->origin = {x, y};
    timeline_of(v).context_menu = std::move(menu);
}

// Deletes a track with its clips, except that the project's only video track is emptied and kept.
// The check here avoids starting an edit for an unknown id; the one inside the edit is needed too,
// because the project it receives may no longer have the track.
void edit_with_undo_delete_track(Vexel& v, std::string_view track_id) {
    if (!project_of(v).track_by_id(track_id)) return;
    // Every clip of the project is looked at: on a large project it is worked out beside the window, and
    // the notice comes once it has landed.
    edit_beside_with<std::optional<bool>>(
        v,
        [track_id = std::string(track_id)](core::Project& p) -> std::optional<bool> {
            const core::Track* track = p.track_by_id(track_id);
            if (!track) return std::nullopt;
            // Worked out before anything is removed, because the count has to include the track
            // being deleted.
            const bool only_video = track->kind == core::TrackKind::Video &&
                                    std::count_if(p.tracks.begin(), p.tracks.end(), [](const core::Track& t) {
                                        return t.kind == core::TrackKind::Video;
                                    }) == 1;
            // The clips go in both cases, so none is left naming a track that no longer exists.
            erase_if(p.clips, [&](const auto& kv) { return kv.second.track_id() == track_id; });
            if (!only_video) core::remove_tracks_with_id(p.tracks, track_id);
            // Comes last, so that it works on the clips and tracks that remain.
            core::apply_magnet(p);
            return only_video;
        },
        [](Vexel& x, std::optional<bool>& only_video) {
            // Tests whether there is a result at all, not its value: false still means a track was
            // deleted and gets its notice.
            if (only_video)
                edit_of(x).pending_notice = std::string(*only_video ? main_track_emptied_text : track_deleted_text);
        });
}

// Makes a row id from a label by lowering ASCII letters, keeping digits and turning each run of
// other characters into one dash. "Close gap (2.5 s)" becomes "menu-close-gap-2-5-s". The bytes of
// "…" or "⌘" count as other characters, so labels that differ only in those share an id.
std::string menu_row_id(std::string_view label) {
    std::string out = "menu";
    bool gap = true;  // a run of other characters waits to become one "-"
    for (const char ch : label) {
        const auto c = static_cast<unsigned char>(ch);
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
        if (!alnum) {
            gap = true;
            continue;
        }
        // The dash is written only once another letter or digit follows, so an id never ends in
        // one. As gap starts out true, the first word is parted from "menu" as well.
        if (gap) out += '-';
        gap = false;
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return out;
}

namespace track_menu_detail {

// The second half of the dispatch, reached from run_action's last branch. An action type named in
// neither function compiles and does nothing, so a new one needs a branch in one of them.
void run_clip_action(Vexel& v, const MenuAction& action, std::optional<gui::Point> menu_at) {
    namespace ma = menu_action;
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, ma::Split>) {
                split_at_playhead(v);
            } else if constexpr (std::is_same_v<A, ma::Cut>) {
                cut_clips(v);
            } else if constexpr (std::is_same_v<A, ma::Copy>) {
                (void)copy_clips(v);
            } else if constexpr (std::is_same_v<A, ma::Paste>) {
                paste_clips(v);
            } else if constexpr (std::is_same_v<A, ma::Duplicate>) {
                duplicate_clips(v);
            } else if constexpr (std::is_same_v<A, ma::Delete>) {
                delete_selected_clips(v, true);
            } else if constexpr (std::is_same_v<A, ma::RippleDelete>) {
                ripple_delete_selected_clips(v);
            } else if constexpr (std::is_same_v<A, ma::ExtractAudio>) {
                (void)split_selected_audio(v);
            } else if constexpr (std::is_same_v<A, ma::Unlink>) {
                ungroup_selected_clips(v);
            } else if constexpr (std::is_same_v<A, ma::FreezeFrame>) {
                (void)freeze_frame_at_playhead(v);
            } else if constexpr (std::is_same_v<A, ma::PlayBackwards>) {
                reverse_selected_clips(v);
            } else if constexpr (std::is_same_v<A, ma::ToggleHidden>) {
                edit_with_undo_toggle_disabled(v);
            } else if constexpr (std::is_same_v<A, ma::More>) {
                // The menu holding this entry is already closed by now, so its place comes in as
                // menu_at. Without that place or a selected clip, nothing opens.
                if (menu_at && selection_of(v).selected_clip) {
                    timeline_of(v).show_all_menu_items = true;
                    open_clip_menu(v, *selection_of(v).selected_clip, menu_at->x, menu_at->y);
                }
            } else if constexpr (std::is_same_v<A, ma::MakeCompound>) {
                make_compound(v);
            } else if constexpr (std::is_same_v<A, ma::OpenCompound>) {
                (void)open_compound(v);
            } else if constexpr (std::is_same_v<A, ma::BreakApart>) {
                break_apart_compound(v);
            } else if constexpr (std::is_same_v<A, ma::BleepHere>) {
                (void)bleep_here(v);
            } else if constexpr (std::is_same_v<A, ma::Group>) {
                group_selected_clips(v);
            } else if constexpr (std::is_same_v<A, ma::CopyLook>) {
                copy_look_command(v);
            } else if constexpr (std::is_same_v<A, ma::PasteLook>) {
                open_paste_look(v);
            } else if constexpr (std::is_same_v<A, ma::ReplaceWith>) {
                replace_with_file(v, a.clip_id);
            }
        },
        action);
}

// Picks the branch by the action's type at compile time. Most branches that name a track pass its
// id on, so the track is looked up when the action runs and not when the menu was built.
void run_action(Vexel& v, const MenuAction& action, std::optional<gui::Point> menu_at) {
    namespace ma = menu_action;
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, ma::CloseGap>) {
                // The selected gap is let go first, as the edit is about to close it.
                edit_of(v).selected_gap.reset();
                edit_with_undo_close_gap(v, a.track_id, a.start, a.end);
            } else if constexpr (std::is_same_v<A, ma::PasteAt>) {
                // paste_clips takes no time of its own, so the playhead is moved to the clicked
                // time before it is called.
                seek_to(v, a.time);
                paste_clips(v);
            } else if constexpr (std::is_same_v<A, ma::BleepAt>) {
                // The selection changes only if a bleep was really added; otherwise it stays as it
                // was.
                if (const auto id = edit_with_undo_add_bleep(v, std::nullopt, a.time)) select_only(v, *id);
            } else if constexpr (std::is_same_v<A, ma::SelectAll>) {
                // Clearing first makes the first clip in the map's order the selected one and puts
                // the others in also_selected, with no clip listed twice.
                clear_selection(v);
                for (const auto& [id, clip] : project_of(v).clips) {
                    if (!selection_of(v).selected_clip) selection_of(v).selected_clip = id;
                    else selection_of(v).also_selected.push_back(id);
                }
            } else if constexpr (std::is_same_v<A, ma::ToggleTrackMute>) {
                // The flag is read here, so the command is the opposite of the track's state now,
                // even if an edit changed it after the menu opened. A track that has gone is
                // skipped.
                if (const core::Track* t = project_of(v).track_by_id(a.track_id))
                    edit_with_undo_track_flags(v, a.track_id, t->muted ? "unmute" : "mute");
            } else if constexpr (std::is_same_v<A, ma::ToggleTrackHidden>) {
                if (const core::Track* t = project_of(v).track_by_id(a.track_id))
                    edit_with_undo_track_flags(v, a.track_id, t->hidden ? "show" : "hide");
            } else if constexpr (std::is_same_v<A, ma::ToggleTrackLock>) {
                if (const core::Track* t = project_of(v).track_by_id(a.track_id))
                    edit_with_undo_track_flags(v, a.track_id, t->locked ? "unlock" : "lock");
            } else if constexpr (std::is_same_v<A, ma::RenameTrack>) {
                // Only notes which track is to be renamed; the project is not changed here.
                edit_of(v).pending_track_rename = a.track_id;
            } else if constexpr (std::is_same_v<A, ma::DeleteTrack>) {
                edit_with_undo_delete_track(v, a.track_id);
            } else if constexpr (std::is_same_v<A, ma::AddAdjustmentLayer>) {
                edit_with_undo_add_adjustment_layer(v);
            } else if constexpr (std::is_same_v<A, ma::AddTrack>) {
                (void)edit_with_undo_add_track(v, core::track_kind_name(a.kind));
            } else if constexpr (std::is_same_v<A, ma::AssetCommand>) {
                run_asset_command(v, a);
            } else {
                // Passes the whole variant on, not the unpacked value, because run_clip_action
                // visits it again.
                run_clip_action(v, action, menu_at);
            }
        },
        action);
}

}  // namespace track_menu_detail

void run_menu_action(Vexel& v, MenuAction action) {
    std::optional<gui::Point> menu_at;
    // The place is read before the menu is reset, and the menu is reset before the action is
    // queued. In the other order, an action that opens a menu, as More does, would have its new
    // menu closed again. The action is taken by value, so it outlives the menu entry it came from.
    if (timeline_of(v).context_menu) menu_at = timeline_of(v).context_menu->origin;
    timeline_of(v).context_menu.reset();
    // As the keys: an entry clicked while an edit is worked out beside the window acts on what it leaves,
    // after the keys pressed before it (a track's mute reads its flag then, a paste its place).
    edit_after_drag(
        v, [action = std::move(action), menu_at](Vexel& x) { track_menu_detail::run_action(x, action, menu_at); });
}

}  // namespace app
