/*
 * Keeps the picked clips as one primary id plus a list of further ids, and rewrites both together
 * whenever a press, a select command or the band changes them. The band goes from Idle to Pressed
 * to Dragging and back: begin_selection_band stores the anchor and the ids to keep, and while it
 * drags update_selection_band builds the selection anew from those ids and the clips it touches.
 * The naming functions only read the selection, and a primary id that is no longer in the project
 * counts as nothing selected.
 */
#include "app/vexel/timeline/selection.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "core/graphics/diagram_record.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/transcript_words.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace sel_in = selection_internal;

void press_clip_selection(Vexel& v, const std::string& clip_id, bool toggle) {
    SelectionState& sel = selection_of(v);
    if (toggle) {
        toggle_clip_selection(v, clip_id);
        return;
    }
    // A press on the primary changes nothing, so the whole group stays selected for a drag.
    if (sel.selected_clip == clip_id) return;
    if (!sel_in::selection_has_id(sel.also_selected, clip_id)) {
        select_only(v, clip_id);
        return;
    }
    // The old primary trades places with the pressed clip: with A primary and B, C further, a
    // press on C gives C primary and A, B further.
    std::erase(sel.also_selected, clip_id);
    if (sel.selected_clip) sel.also_selected.push_back(*sel.selected_clip);
    sel_in::sort_unique(sel.also_selected);
    sel.selected_clip = clip_id;
}

void select_all(Vexel& v) {
    std::set<std::string, std::less<>> locked;
    for (const core::Track& t : project_of(v).tracks) {
        if (t.locked) locked.insert(t.id);
    }
    std::vector<std::string> ids;
    ids.reserve(project_of(v).clips.size());
    // Without a locked track no clip's record is read: on a huge project those reads are most of the walk.
    for (const auto& [id, clip] : project_of(v).clips) {
        if (locked.empty() || !locked.contains(clip.track_id())) ids.push_back(id);
    }
    // The map gives the ids in byte order, each once: the first is the primary, as promote_smallest makes it.
    selection_of(v).also_selected.clear();
    selection_of(v).selected_clip.reset();
    // The old selection is already gone here, so a project with all its clips on locked tracks
    // ends with nothing selected.
    if (ids.empty()) return;
    selection_of(v).selected_clip = std::move(ids.front());
    ids.erase(ids.begin());
    selection_of(v).also_selected = std::move(ids);
}

void select_forward(Vexel& v) {
    const double t = playhead_of(v) - 1e-6;
    // The ids come in byte order, each once, so the further selected ones need no sort; the primary is
    // the earliest, the first in byte order among equal starts.
    std::vector<std::string> found;
    std::size_t first = 0;
    double first_start = 0.0;
    for (const auto& [id, clip] : project_of(v).clips) {
        const double start = clip.start();
        // Written as a negation so that a start that is not a number is left out too.
        if (!(start >= t)) continue;
        // With the playhead at 4 and clips a at 7, b at 5, c at 5, `first` moves from a to b and
        // stays there, since c is not earlier than b.
        if (found.empty() || start < first_start) {
            first = found.size();
            first_start = start;
        }
        found.push_back(id);
    }
    selection_of(v).also_selected.clear();
    selection_of(v).selected_clip.reset();
    if (found.empty()) return;
    selection_of(v).selected_clip = std::move(found[first]);
    // Erasing in place, not swapping with the last, keeps the remaining ids in byte order.
    found.erase(found.begin() + static_cast<std::ptrdiff_t>(first));
    selection_of(v).also_selected = std::move(found);
}

std::string selection_noun(const Vexel& v) {
    const auto& primary = selection_of(v).selected_clip;
    const auto it = primary ? project_of(v).clips.find(*primary) : project_of(v).clips.end();
    if (it == project_of(v).clips.end()) return "Nothing selected";
    const core::Clip& clip = it->second;
    switch (clip.kind()) {
    case core::ClipKind::Media: {
        const auto& m = *clip.get_if<core::MediaClip>();
        const auto asset = project_of(v).assets.find(m.asset_id);
        // A media clip whose asset is missing passes this test and the Photo test, and is named a
        // video clip unless it is an adjustment layer.
        if (asset != project_of(v).assets.end() && asset->second.kind == core::AssetKind::Audio) {
            // Sound is named by what it holds: a made narration, recorded speech, or music.
            if (asset->second.extra.contains("aiVoice")) return "Narration";
            if (core::asset_has_speech(project_of(v), m.asset_id)) return "Voice recording";
            return "Music";
        }
        if (m.asset_id == core::adjustment_layer_asset) return "Adjustment layer";
        if (asset != project_of(v).assets.end() && asset->second.kind == core::AssetKind::Image) return "Photo";
        return "Video clip";
    }
    case core::ClipKind::Text: {
        const auto& text = *clip.get_if<core::TextClip>();
        const core::JsonObject* style = text.style.if_object();
        // Every style carries the key; only a drawn graphic fills it.
        const core::JsonValue* graphic = style != nullptr ? style->find("graphic") : nullptr;
        if (graphic != nullptr && !graphic->is_null()) return "Shape or arrow";
        // The diagram sits in the style, or in the open keys of older documents.
        if (core::edited_diagram(project_of(v), primary)) return "Infographic";
        return "Title";
    }
    case core::ClipKind::Caption: return "Caption";
    case core::ClipKind::Shape: return "Shape";
    case core::ClipKind::Bleep: return "Bleep";
    }
    return "Nothing selected";
}

std::string selection_label(const Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.size() <= 1) return selection_noun(v);
    // at() throws for an id the project lacks, so this relies on selected_clip_ids giving only
    // clips that exist.
    const bool all_text = std::ranges::all_of(
        ids, [&](const std::string& id) { return project_of(v).clips.at(id).kind() == core::ClipKind::Text; });
    return all_text ? fmt::format("{} pieces", ids.size()) : fmt::format("{} things", ids.size());
}

// ----- the band -----

void begin_selection_band(Vexel& v, gui::Point at, bool keep) {
    SelectionBand& band = selection_of(v).band;
    band.anchor = at;
    band.pointer = at;
    band.phase = BandPhase::Pressed;
    band.base.clear();
    if (keep) {
        band.base = selected_clip_ids(v);
        // Sorting decides the primary: update_selection_band takes the front of the list, so with
        // kept clips the smallest kept id becomes primary once the band drags.
        sel_in::sort_unique(band.base);
    } else {
        clear_selection(v);
    }
}

void end_selection_band(Vexel& v) { selection_of(v).band.phase = BandPhase::Idle; }

void scroll_selection_band(Vexel& v, float dx) {
    SelectionBand& band = selection_of(v).band;
    if (band.phase == BandPhase::Idle) return;
    // When the view scrolls right by 30 px its content moves left by 30 px, and the anchor goes
    // with it while the pointer stays put.
    band.anchor.x -= dx;
    update_selection_band(v, band.pointer.x, band.pointer.y);
}

void update_selection_band(Vexel& v, float x, float y) {
    SelectionBand& band = selection_of(v).band;
    if (band.phase == BandPhase::Idle) return;
    band.pointer = {x, y};
    if (band.phase == BandPhase::Pressed) {
        // Less than 4 px on both axes is still a click: (3, 3) does nothing, (4, 0) starts the
        // drag. Once dragging, coming back to the anchor does not undo the phase.
        if (std::max(std::abs(x - band.anchor.x), std::abs(y - band.anchor.y)) < 4.0f) return;
        band.phase = BandPhase::Dragging;
    }
    edit_of(v).selected_gap.reset();

    const TimelineGeometry g = timeline_geometry(v);
    const double ta = g.time_at(band.anchor.x);
    const double tp = g.time_at(x);
    const double t0 = std::min(ta, tp);
    const double t1 = std::max(ta, tp);
    const float y0 = std::min(band.anchor.y, y);
    const float y1 = std::max(band.anchor.y, y);

    // Starting from the kept ids on each move lets a clip drop out again when the band shrinks
    // away from it.
    std::vector<std::string> list = band.base;
    for (const TimelineRow& row : g.rows) {
        const float row_top = row.top + tl_row_gap;
        const float row_bottom = row_top + row.lane_height;
        const core::Track* t = project_of(v).track_by_id(row.track_id);
        if (t == nullptr || t->locked || row_top > y1 || y0 > row_bottom) continue;
        for (const auto& [id, clip] : project_of(v).clips) {
            if (clip.track_id() != t->id) continue;
            // The time edges are strict: a band from 2 s to 5 s leaves out a clip that ends at 2 s
            // or starts at 5 s, and takes one that starts at 4.9 s.
            if (clip.start() + clip.duration() > t0 && clip.start() < t1 && !sel_in::selection_has_id(list, id)) {
                list.push_back(id);
            }
        }
    }
    selection_of(v).selected_clip.reset();
    selection_of(v).also_selected.clear();
    if (list.empty()) return;
    selection_of(v).selected_clip = list.front();
    selection_of(v).also_selected.assign(list.begin() + 1, list.end());
    sel_in::sort_unique(selection_of(v).also_selected);
}

void open_clip_transition(Vexel& v, const std::string& clip_id) {
    // A clip deleted in the meantime leaves the selection and the open tool as they were.
    if (!project_of(v).clips.contains(clip_id)) return;
    select_only(v, clip_id);
    frame_of(v).active_tool = static_cast<std::uint8_t>(Tool::Transition);
    show_tool_choices(v);
}

void show_tool_choices(Vexel& v) {
    frame_of(v).right_panel_tab = 0;
    if (panels_of(v).mode == EditorMode::Advanced) inspector_of(v).tab = InspectorTab::Tools;
}

}  // namespace app
