#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"

#include "app/vexel/edit/compound_levels.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/edit_worked.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/ops/bleeps.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/compound.hpp"
#include "core/ops/compound_edit.hpp"
#include "core/forms/snapshot.hpp"
#include "core/ops/overlaps.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace {

bool clip_exists(const core::Project& p, const std::string& id) { return p.clips.contains(id); }

// The ids, in their order, that still name clips of the project.
std::vector<std::string> retain_existing_clip_ids(std::vector<std::string> ids, const core::Project& p) {
    std::erase_if(ids, [&](const std::string& id) { return !clip_exists(p, id); });
    return ids;
}

}  // namespace

std::vector<std::string> selected_clip_ids(const Vexel& v) {
    std::vector<std::string> out;
    const auto& primary = selection_of(v).selected_clip;
    if (primary && project_of(v).clips.contains(*primary)) out.push_back(*primary);
    std::vector<std::string> rest = selection_of(v).also_selected;
    std::sort(rest.begin(), rest.end());
    rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
    for (std::string& id : rest) {
        if (primary && id == *primary) continue;
        if (project_of(v).clips.contains(id)) out.push_back(std::move(id));
    }
    return out;
}

std::vector<std::string> edit_targets(const Vexel& v) { return selected_clip_ids(v); }

void prune_selection(Vexel& v) {
    auto& sel = selection_of(v);
    sel.also_selected = retain_existing_clip_ids(std::move(sel.also_selected), project_of(v));
    if (sel.selected_clip && !clip_exists(project_of(v), *sel.selected_clip)) sel.selected_clip.reset();
    if (!sel.selected_clip && !sel.also_selected.empty()) {
        auto first = std::min_element(sel.also_selected.begin(), sel.also_selected.end());
        sel.selected_clip = *first;
        sel.also_selected.erase(first);
    }
}

void clear_selection(Vexel& v) {
    // The band is left alone: a press clears the selection right after it starts one.
    selection_of(v).selected_clip.reset();
    selection_of(v).also_selected.clear();
    selection_of(v).selected_zoom.reset();
    edit_of(v).selected_gap.reset();
}

void select_only(Vexel& v, std::string clip_id) {
    selection_of(v).selected_zoom.reset();
    edit_of(v).selected_gap.reset();
    selection_of(v).also_selected.clear();
    selection_of(v).selected_clip = std::move(clip_id);
}

namespace selection_internal {

bool selection_has_id(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void sort_unique(std::vector<std::string>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

void promote_smallest(SelectionState& sel) {
    sort_unique(sel.also_selected);
    if (sel.also_selected.empty()) {
        sel.selected_clip.reset();
        return;
    }
    sel.selected_clip = sel.also_selected.front();
    sel.also_selected.erase(sel.also_selected.begin());
}

}  // namespace selection_internal

void toggle_clip_selection(Vexel& v, const std::string& clip_id) {
    namespace sel_in = selection_internal;
    SelectionState& sel = selection_of(v);
    edit_of(v).selected_gap.reset();
    const bool primary = sel.selected_clip == clip_id;
    if (!primary && !sel_in::selection_has_id(sel.also_selected, clip_id)) {
        if (!sel.selected_clip) {
            sel.selected_clip = clip_id;
        } else {
            sel.also_selected.push_back(clip_id);
            sel_in::sort_unique(sel.also_selected);
        }
        return;
    }
    std::erase(sel.also_selected, clip_id);
    if (primary) sel_in::promote_smallest(sel);
}

void commit_pending_drags(Vexel& v) {
    // The hook's own edit comes back here; it must not commit again.
    if (!edit_of(v).commit_pending_drags || edit_of(v).committing_drags) return;
    edit_of(v).committing_drags = true;
    edit_of(v).commit_pending_drags(v);
    edit_of(v).committing_drags = false;
}

void refresh_auto_captions(Vexel& v, const core::Project& before) {
    (void)core::refresh_auto_captions(before, project_of(v), core::words_at_a_time(panels_of(v).caption_words_choice));
}

bool changed_since(const core::Project& now, const core::Project& before) {
    // The project's own comparison: open keys in another order are the same keys.
    if (core::project_eq(now, before)) return false;
    core::Project a = now;
    core::Project b = before;
    const auto without_view = [](const core::JsonObject& extras) {
        core::JsonObject out;
        for (const auto& [key, value] : extras)
            if (key != "view") out.set(key, value);
        return out;
    };
    a.extra = without_view(now.extra);
    b.extra = without_view(before.extra);
    b.updated_at = a.updated_at;
    return !core::project_eq(a, b);
}

namespace undo_detail {

EditScope::EditScope(Vexel& view) : v(view) {
    // An edit run inside another would record its change twice.
    assert(!edit_of(v).in_edit && "nested edit_with_undo");
    edit_of(v).in_edit = true;
}
EditScope::~EditScope() { edit_of(v).in_edit = false; }

void drop_selected_gap(Vexel& v) { edit_of(v).selected_gap.reset(); }
void tell_locked_targets(Vexel& v) { edit_of(v).pending_notice = std::string(locked_track_notice); }

void tell_if_locked(Vexel& v, const std::vector<std::string>& targets) {
    for (const std::string& id : targets) {
        if (core::clip_is_locked(project_of(v), id)) {
            tell_locked_targets(v);
            break;
        }
    }
}

void change_outside_history(Vexel& v, const std::function<void(core::Project&)>& change) {
    commit_pending_drags(v);
    change(project_of(v));
    ++project_revision_of(v);
}

void edit_project(Vexel& v, const std::function<void(core::Project&)>& edit) {
    commit_pending_drags(v);
    EditScope scope(v);
    core::Project before = project_of(v);
    drop_selected_gap(v);
    edit(project_of(v));
    finish_edit(v, std::move(before));
}

void restart_sound(Vexel& v) {
    if (playback_of(v).playing && edit_of(v).restart_sound) edit_of(v).restart_sound(v);
}

EditWorked work_edit(core::Project before, core::Project edited, std::optional<core::SettledOverlaps> settled,
                     const core::ClipIndex* drawn, std::size_t words_per_caption) {
    EditWorked out{std::move(edited), std::move(settled), {}, false};
    core::Project& p = out.project;
    // Project-wide passes, inside the edit so one Undo takes back the edit and what they did: overlaps
    // settled, automatic captions and word-bound bleeps put back on the words they follow. A pass alone
    // can make an edit count as a change. The stage's index of the project as last drawn answers for
    // the clips the edit left alone, when that project is the settled one.
    (void)core::resolve_overlaps(p, out.settled, drawn);
    // Neither the edit nor the overlaps changed anything: the other passes follow changes, so they
    // have nothing to do, and there is nothing to record.
    if (unchanged_ending_edits(before, p)) {
        out.unchanged = true;
        return out;
    }
    (void)core::refresh_auto_captions(before, p, words_per_caption);
    core::resync_word_bleeps(before, p);
    out.entry = undo_entry_between(std::move(before), p);
    // The edit and the passes are over, so no reference into the project is held: the clips they
    // changed may be shared by the next snapshot again.
    core::end_edits(p);
    return out;
}

void take_worked(Vexel& v, EditWorked worked) {
    project_of(v) = std::move(worked.project);
    edit_of(v).settled_overlaps = std::move(worked.settled);
    if (!worked.entry.empty()) {
        edit_of(v).framing_offer.reset();
        history_of(v).record(std::move(worked.entry));
        ++project_revision_of(v);
    }
    prune_selection(v);
    restart_sound(v);
}

void finish_edit(Vexel& v, core::Project before) {
    const auto& drawn = stage_of(v).kept_index;
    const core::ClipIndex* index = drawn ? drawn->index.get() : nullptr;
    take_worked(v, work_edit(std::move(before), std::move(project_of(v)), std::move(edit_of(v).settled_overlaps), index,
                             core::words_at_a_time(panels_of(v).caption_words_choice)));
}

}  // namespace undo_detail

void after_undo_redo(Vexel& v) { undo_detail::after_step(v, core::duration(project_of(v))); }

void undo_detail::after_step(Vexel& v, double end) {
    // The step swapped clips in place and holds no reference into them: copies share them again.
    core::end_edits(project_of(v));
    ++project_revision_of(v);
    edit_of(v).selected_gap.reset();
    edit_of(v).pending_media_removal.reset();
    if (selection_of(v).selected_clip && !clip_exists(project_of(v), *selection_of(v).selected_clip)) {
        clear_selection(v);
    } else {
        // Selected ids whose clips are gone are dropped, whatever the primary.
        selection_of(v).also_selected =
            retain_existing_clip_ids(std::move(selection_of(v).also_selected), project_of(v));
    }
    if (!std::isnan(end) && std::isfinite(playback_of(v).playhead))
        playback_of(v).playhead = std::min(playback_of(v).playhead, end);
    if (edit_of(v).queue_voice_cleanups) edit_of(v).queue_voice_cleanups(v);
    undo_detail::restart_sound(v);
}

void undo(Vexel& v) {
    commit_pending_drags(v);
    if (history_of(v).step_undo(project_of(v))) after_undo_redo(v);
}

void redo(Vexel& v) {
    commit_pending_drags(v);
    if (history_of(v).step_redo(project_of(v))) after_undo_redo(v);
}

void begin_assistant_group(Vexel& v) {
    if (edit_of(v).assistant_group) return;
    edit_of(v).assistant_group = std::make_unique<UndoCheckpoint>(history_of(v).take_checkpoint(project_of(v)));
}

void end_assistant_group(Vexel& v) {
    if (!edit_of(v).assistant_group) return;
    UndoStack::Checkpoint c = std::move(*edit_of(v).assistant_group);
    edit_of(v).assistant_group.reset();
    edit_of(v).assistant_group_beside.reset();
    history_of(v).restore_checkpoint(std::move(c), project_of(v));
}

namespace {

// A feature's group ends with its edits joined: each recorded what it changed, so the whole project is
// not compared again on the window's thread, and the project as it was is let go of beside the window.
// A group whose edits recorded nothing is compared as any group is.
void end_feature_group(Vexel& v) {
    if (!edit_of(v).assistant_group || history_of(v).undo.empty()) {
        end_assistant_group(v);
        return;
    }
    UndoStack::Checkpoint c = std::move(*edit_of(v).assistant_group);
    edit_of(v).assistant_group.reset();
    edit_of(v).assistant_group_beside.reset();
    while (history_of(v).undo.size() > 1) history_of(v).join_newest_two();
    UndoEntry entry = std::move(history_of(v).undo.back());
    history_of(v).undo = std::move(c.undo);
    history_of(v).undo.push_back(std::move(entry));
    history_of(v).trim();
    if (edit_of(v).let_go_of_project) edit_of(v).let_go_of_project(v, std::move(c.before));
}

}  // namespace

void begin_assistant_group_beside(Vexel& v) {
    if (edit_of(v).assistant_group) return;
    begin_assistant_group(v);
    edit_of(v).assistant_group_beside =
        EditState::GroupBeside{edit_of(v).edits_beside, edit_of(v).edits_after_drag.size()};
}

void end_assistant_group_then(Vexel& v, std::function<void(Vexel&)> closed) {
    const std::optional<EditState::GroupBeside>& beside = edit_of(v).assistant_group_beside;
    auto& waiting = edit_of(v).edits_after_drag;
    // What the feature sent is out beside the window, or waits behind what was out before it.
    const bool queued = beside && waiting.size() > beside->waiting_from;
    const bool out = beside && edit_of(v).edit_beside && edit_of(v).edits_beside != beside->edits_from;
    if (!queued && !out) {
        end_feature_group(v);
        if (closed) closed(v);
        return;
    }
    // The close waits right behind the feature's edits: an edit a landing sends on goes ahead of it (as
    // the next edit), a key pressed meanwhile behind it.
    auto close = [closed = std::move(closed)](Vexel& x) {
        end_feature_group(x);
        if (closed) closed(x);
    };
    if (queued) waiting.push_back(std::move(close));
    else waiting.insert(waiting.begin(), std::move(close));
}

std::optional<std::string> assistant_undo_step(Vexel& v) {
    end_assistant_group(v);
    std::optional<std::string> reply;
    if (history_of(v).undo.empty()) reply = std::string(nothing_to_undo_reply);
    else undo(v);
    begin_assistant_group(v);
    return reply;
}

std::optional<std::string> assistant_redo_step(Vexel& v) {
    end_assistant_group(v);
    std::optional<std::string> reply;
    if (history_of(v).redo.empty()) reply = std::string(nothing_to_redo_reply);
    else redo(v);
    begin_assistant_group(v);
    return reply;
}

// ----- compound levels (compound_levels.hpp) -----

namespace compound_levels_detail {

// As seeking does: the picture must not run on while the shown project is swapped.
void stop_playback(Vexel& v) {
    playback_of(v).playback_rate = 1.0;
    playback_of(v).playing = false;
}

void after_swap(Vexel& v) {
    clear_selection(v);
    timeline_of(v).pending_fit = true;
    ++project_revision_of(v);
}

}  // namespace compound_levels_detail

std::optional<std::string> selected_compound_id(const Vexel& v) {
    const auto& primary = selection_of(v).selected_clip;
    if (!primary) return std::nullopt;
    const auto it = project_of(v).clips.find(*primary);
    if (it == project_of(v).clips.end()) return std::nullopt;
    const std::optional<std::string_view> key = core::compound_key(it->second);
    if (!key) return std::nullopt;
    return std::string(*key);
}

bool open_compound(Vexel& v) {
    commit_pending_drags(v);
    const std::optional<std::string> id = selected_compound_id(v);
    if (!id) return false;
    std::optional<core::CompoundTimeline> record = core::read_compound(project_of(v), *id);
    if (!record) return false;
    compound_levels_detail::stop_playback(v);
    core::Project inner = core::inner_compound_project(project_of(v), *record);
    edit_of(v).open_compounds.push_back(
        OpenCompound{std::move(project_of(v)), *id, history_of(v).set_aside(), playback_of(v).playhead});
    project_of(v) = std::move(inner);
    playback_of(v).playhead = 0.0;
    compound_levels_detail::after_swap(v);
    return true;
}

bool close_compound(Vexel& v) {
    if (edit_of(v).open_compounds.empty()) return false;
    commit_pending_drags(v);
    OpenCompound level = std::move(edit_of(v).open_compounds.back());
    edit_of(v).open_compounds.pop_back();
    compound_levels_detail::stop_playback(v);
    core::Project outer = level.parent;
    // The name is the whole project's: a rename made inside must not be lost on the way out.
    outer.name = project_of(v).name;
    core::write_back_compound(outer, level.compound_id, std::move(project_of(v)));
    (void)core::resolve_overlaps(outer);
    project_of(v) = std::move(outer);
    // The visit becomes one entry of the level below (none when nothing changed there).
    history_of(v).merge_pop(std::move(level.history), std::move(level.parent), project_of(v));
    playback_of(v).playhead = level.playhead;
    compound_levels_detail::after_swap(v);
    return true;
}

void close_all_compounds(Vexel& v) {
    while (close_compound(v)) {}
}

core::Project sync_open_compound(const Vexel& v) {
    core::Project out = project_of(v);
    for (auto level = edit_of(v).open_compounds.rbegin(); level != edit_of(v).open_compounds.rend(); ++level) {
        core::Project parent = level->parent;
        parent.name = out.name;
        core::write_back_compound(parent, level->compound_id, std::move(out));
        out = std::move(parent);
    }
    return out;
}

core::Project project_to_save(const Vexel& v) {
    if (edit_of(v).open_compounds.empty()) return project_of(v);
    core::Project out = sync_open_compound(v);
    out.updated_at = project_of(v).updated_at;
    if (const core::JsonValue* view = project_of(v).extra.find("view")) out.extra.set("view", *view);
    return out;
}

}  // namespace app
