#include "app/vexel/clips/compounds.hpp"

#include <expected>
#include <utility>
#include <vector>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "core/ops/compound.hpp"
#include "core/ops/compound_edit.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/overlaps.hpp"

namespace app {

namespace compounds_detail {

// As seeking does: the picture must not run on while the shown project is swapped.
void stop_playback(Vexel& v) {
    v.playback.playback_rate = 1.0;
    v.playback.playing = false;
}

void after_swap(Vexel& v) {
    clear_selection(v);
    v.timeline.pending_fit = true;
    ++v.project_revision;
}

}  // namespace compounds_detail

void make_compound(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    std::expected<std::string, std::string> made = std::unexpected(std::string());
    edit_with_undo(v, [&](core::Project& p) { made = core::make_compound_clip(p, ids); });
    if (!made) {
        set_status(v, std::move(made.error()));
        return;
    }
    select_only(v, std::move(*made));
    set_status_str(v, compound_made_text);
}

void break_apart_compound(Vexel& v) {
    if (!selected_compound_id(v)) return;
    const std::string id = *v.selection.selected_clip;
    edit_with_undo(v, [&](core::Project& p) {
        (void)core::expand_compound_clip(p, id);
        core::apply_magnet(p);
    });
    clear_selection(v);
}

std::optional<std::string> selected_compound_id(const Vexel& v) {
    const auto& primary = v.selection.selected_clip;
    if (!primary) return std::nullopt;
    const auto it = v.project.clips.find(*primary);
    if (it == v.project.clips.end()) return std::nullopt;
    const std::optional<std::string_view> key = core::compound_key(it->second);
    if (!key) return std::nullopt;
    return std::string(*key);
}

bool open_compound(Vexel& v) {
    commit_pending_drags(v);
    const std::optional<std::string> id = selected_compound_id(v);
    if (!id) return false;
    std::optional<core::CompoundTimeline> record = core::read_compound(v.project, *id);
    if (!record) return false;
    compounds_detail::stop_playback(v);
    core::Project inner = core::inner_compound_project(v.project, *record);
    v.edit.open_compounds.push_back(
        OpenCompound{std::move(v.project), *id, v.history.set_aside(), v.playback.playhead});
    v.project = std::move(inner);
    v.playback.playhead = 0.0;
    compounds_detail::after_swap(v);
    return true;
}

bool close_compound(Vexel& v) {
    if (v.edit.open_compounds.empty()) return false;
    commit_pending_drags(v);
    OpenCompound level = std::move(v.edit.open_compounds.back());
    v.edit.open_compounds.pop_back();
    compounds_detail::stop_playback(v);
    core::Project outer = level.parent;
    // The name is the whole project's: a rename made inside must not be lost on the way out.
    outer.name = v.project.name;
    core::write_back_compound(outer, level.compound_id, std::move(v.project));
    (void)core::resolve_overlaps(outer);
    v.project = std::move(outer);
    // The visit becomes one entry of the level below (none when nothing changed there).
    v.history.merge_pop(std::move(level.history), std::move(level.parent), v.project);
    v.playback.playhead = level.playhead;
    compounds_detail::after_swap(v);
    return true;
}

void close_all_compounds(Vexel& v) {
    while (close_compound(v)) {
    }
}

core::Project sync_open_compound(const Vexel& v) {
    core::Project out = v.project;
    for (auto level = v.edit.open_compounds.rbegin(); level != v.edit.open_compounds.rend(); ++level) {
        core::Project parent = level->parent;
        parent.name = out.name;
        core::write_back_compound(parent, level->compound_id, std::move(out));
        out = std::move(parent);
    }
    return out;
}

core::Project project_to_save(const Vexel& v) {
    if (v.edit.open_compounds.empty()) return v.project;
    core::Project out = sync_open_compound(v);
    out.updated_at = v.project.updated_at;
    if (const core::JsonValue* view = v.project.extra.find("view")) out.extra.set("view", *view);
    return out;
}

}  // namespace app
