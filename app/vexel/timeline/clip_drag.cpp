#include "app/vexel/timeline/clip_drag.hpp"
#include "app/shell/app_log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "app/vexel/edit/compound_levels.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/replaced_project.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/kit/phase_table.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/forms/transition.hpp"
#include "core/graphics/clip_geometry.hpp"
#include "core/ids.hpp"
#include "core/motion/focus_edit.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/bleeps.hpp"
#include "core/ops/clip_props.hpp"
#include "media/clip_sound.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/drag.hpp"
#include "core/ops/overlaps.hpp"
#include "core/ops/trim.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace clip_drag_detail {

constexpr float start_threshold_px = 3.0f;
constexpr float snap_px = 8.0f;
constexpr float playhead_grab_px = 5.0f;

// Halves away from zero, to a grid of 1/per.
double round_to(double value, double per) { return std::round(value * per) / per; }

void offer(std::optional<double>& best, double c, double t, double tol) {
    const double d = std::abs(c - t);
    if (!(d < tol)) return;
    if (!best || d < std::abs(*best - t)) best = c;
}

core::TrimEdge trim_edge_of(DragEdge e) { return e == DragEdge::Start ? core::TrimEdge::Start : core::TrimEdge::End; }

struct StepState {
    const ClipDrag& drag;
    const DragContext& ctx;
    const core::Project& w;  // the snapshot, read only
    const core::Clip& clip;
    core::Project& b;  // the project being built, equal to the snapshot when the step starts
    DragStepResult& out;
    gui::Point pointer;
    [[nodiscard]] double t() const { return ctx.geometry->time_at(pointer.x); }
};

void apply_move(const StepState& s, const DragMove& m) {
    const core::Project& w = s.w;
    core::Project& b = s.b;
    const double dur = s.clip.duration();
    const double raw = std::max(s.t() - m.grab_offset, 0.0);
    double start = raw;

    std::string target = s.clip.track_id();
    if (const auto row = s.ctx.geometry->row_at_y(s.pointer.y)) {
        const std::string& id = s.ctx.geometry->rows[*row].track_id;
        if (const core::Track* track = b.track_by_id(id)) {
            const auto kinds = core::allowed_track_kinds(b, s.clip);
            if (std::find(kinds.begin(), kinds.end(), track->kind) != kinds.end()) target = id;
        }
    }
    // The magnet places the clip by its order alone, so there the snap, a walk of every clip's edges,
    // is not looked for.
    if (!core::is_magnet_track(b, target)) {
        const auto a = snap_time(s.ctx.snap, start, w, s.drag.clip_id);
        const auto e = snap_time(s.ctx.snap, start + dur, w, s.drag.clip_id);
        if (e) {
            if (a && std::abs(*a - start) <= std::abs((*e - dur) - start)) {
                start = *a;
                s.out.snap_line = *a;
            } else {
                start = *e - dur;
                s.out.snap_line = *e;
            }
        } else if (a) {
            start = *a;
            s.out.snap_line = *a;
        }
    }
    const double delta = start - s.clip.start();

    std::vector<std::pair<std::string, std::string>> moving;
    if (!s.drag.copies.empty()) {
        const std::string& first_copy = s.drag.copies.front().second;
        for (const auto& [id, copy_id] : s.drag.copies) {
            const auto it = w.clips.find(id);
            // Copies never land on a locked track: a clip there is not copied at all.
            if (it == w.clips.end() || core::on_locked_track(w, it->second)) continue;
            core::Clip dup = it->second;
            dup.common().id = copy_id;
            if (dup.link_id()) dup.common().link_id = first_copy;
            b.clips.insert_or_assign(copy_id, std::move(dup));
            moving.emplace_back(id, copy_id);
        }
    } else {
        auto& linked = s.drag.linked_selection;
        if (!linked || linked->first != s.ctx.selected)
            linked.emplace(s.ctx.selected, core::with_linked_clips(w, s.ctx.selected));
        for (const std::string& id : linked->second) moving.emplace_back(id, id);
        // A pressed clip that the selection lost still moves.
        if (std::none_of(moving.begin(), moving.end(), [&](const auto& p) { return p.first == s.drag.clip_id; }))
            moving.emplace_back(s.drag.clip_id, s.drag.clip_id);
    }
    std::vector<core::ShiftPlacement> placements;
    placements.reserve(moving.size());
    for (const auto& [id, copy_id] : moving) {
        auto move = core::drag_move_of(w, id, s.drag.clip_id, target, delta);
        if (move) placements.push_back({copy_id, std::move(move->track_id), move->start});
    }
    core::shift_clips(b, placements, s.drag.index.get());
}

// Where a dragged edge goes: as far from where it stood at the press as the pointer went since,
// wherever on the handle the press was.
double edge_time(const StepState& s, double edge_at_press) {
    return edge_at_press + (s.t() - s.ctx.geometry->time_at(s.drag.press.x));
}

void apply_trim(const StepState& s, const DragTrim& m) {
    double t = edge_time(s, m.edge == DragEdge::Start ? s.clip.start() : s.clip.start() + s.clip.duration());
    if (const auto snapped = snap_time(s.ctx.snap, t, s.w, s.drag.clip_id)) {
        t = *snapped;
        s.out.snap_line = *snapped;
    }
    const core::TrimEdge edge = trim_edge_of(m.edge);
    const double r = core::trim_edge(s.b, s.drag.clip_id, edge, t);
    const double frame = 1.0 / core::effective_fps(s.b);
    const bool short_of = m.edge == DragEdge::End ? t - r > frame : r - t > frame;
    if (!short_of) return;
    const auto reason = core::trim_block_reason(s.b, s.drag.clip_id, edge);
    if (!reason) s.out.status = std::optional<std::string>{};
    else if (*reason == "file") s.out.status = std::optional<std::string>{std::string(trim_file_end_text)};
    else if (*reason == "start") s.out.status = std::optional<std::string>{std::string(trim_timeline_start_text)};
    else s.out.status = std::optional<std::string>{std::string(trim_neighbour_text)};
}

void apply_roll(const StepState& s, const DragRoll& m) {
    // The cut is the pressed clip's end when it is the left one, else its start.
    double t = edge_time(s, m.left == s.drag.clip_id ? s.clip.start() + s.clip.duration() : s.clip.start());
    if (const auto snapped = snap_time(s.ctx.snap, t, s.w, s.drag.clip_id)) {
        t = *snapped;
        s.out.snap_line = *snapped;
    }
    (void)core::roll_cut(s.b, m.left, m.right, t);
}

core::MediaClip* media_in(core::Project& p, const std::string& id) {
    const auto it = p.clips.find(id);
    return it == p.clips.end() ? nullptr : it->second.get_if<core::MediaClip>();
}

void apply_fade(const StepState& s, const DragFade& m) {
    core::MediaClip* mc = media_in(s.b, s.drag.clip_id);
    if (!mc) return;
    const double start = s.clip.start();
    const double dur = s.clip.duration();
    // Rounded first, then held, so the half-length limit holds exactly.
    const double wanted = m.side == FadeSide::In ? s.t() - start : start + dur - s.t();
    const double value = std::clamp(round_to(wanted, 10.0), 0.0, std::max(dur / 2.0, 0.0));
    (m.side == FadeSide::In ? mc->fade_in : mc->fade_out) = value;
}

void apply_volume(const StepState& s, const DragVolume& m) {
    core::MediaClip* mc = media_in(s.b, s.drag.clip_id);
    if (!mc) return;
    const float change = 2.0f * (s.drag.press.y - s.pointer.y) / std::max(m.span, 1.0f);
    double vol = std::clamp(m.volume_at_press + static_cast<double>(change), 0.0, 2.0);
    vol = round_to(vol, 100.0);
    if (std::abs(vol - 1.0) < 0.04) vol = 1.0;
    mc->volume = vol;
}

void apply_transition_length(const StepState& s) {
    core::MediaClip* mc = media_in(s.b, s.drag.clip_id);
    if (!mc) return;
    const double d = std::clamp(round_to(s.t() - s.clip.start(), 20.0), 0.1, std::max(s.clip.duration(), 0.1));
    core::TransitionIn tr = core::media_clip_transition(*mc);
    tr.duration = d;
    mc->transition_in = tr.to_value();
}

}  // namespace clip_drag_detail

SnapContext snap_context(const Vexel& v) {
    return {timeline_of(v).snapping, playback_of(v).playhead, timeline_of(v).timeline_zoom};
}

std::optional<double> snap_time(const SnapContext& c, double t, const core::Project& p, std::string_view dragged) {
    if (!c.snapping) return std::nullopt;
    const double tol = static_cast<double>(clip_drag_detail::snap_px / c.pixels_per_second);
    std::optional<double> best;
    clip_drag_detail::offer(best, c.playhead, t, tol);
    clip_drag_detail::offer(best, 0.0, t, tol);
    for (const core::Marker& m : p.markers) clip_drag_detail::offer(best, m.time, t, tol);
    // NaN stands for no candidate yet: every edge in reach is nearer than it.
    const double found = media::snap_to_clip_edges(p.clips, dragged, t, tol, best.value_or(std::nan("")));
    if (std::isnan(found)) return std::nullopt;
    return found;
}

DragContext drag_context(const Vexel& v, const TimelineGeometry& g) {
    return {&g, snap_context(v), selected_clip_ids(v)};
}

namespace clip_drag_detail {

// The dragged clip in the snapshot when a step at `pointer` does anything; none while the pointer is
// within the start threshold of a drag that has not moved yet.
const core::Clip* step_clip(const ClipDrag& drag, gui::Point pointer) {
    if (!drag.moved() && std::abs(pointer.x - drag.press.x) < start_threshold_px &&
        std::abs(pointer.y - drag.press.y) < start_threshold_px)
        return nullptr;
    const auto it = drag.snapshot.clips.find(drag.clip_id);
    return it == drag.snapshot.clips.end() ? nullptr : &it->second;
}

// One step on `b`, which equals the snapshot.
void run_step(const ClipDrag& drag, const DragContext& ctx, gui::Point pointer, const core::Clip& clip,
              core::Project& b, DragStepResult& out) {
    const StepState s{drag, ctx, drag.snapshot, clip, b, out, pointer};
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, DragMove>) apply_move(s, k);
            else if constexpr (std::is_same_v<K, DragTrim>) apply_trim(s, k);
            else if constexpr (std::is_same_v<K, DragRoll>) apply_roll(s, k);
            else if constexpr (std::is_same_v<K, DragSlip>)
                (void)core::slip_clip(b, drag.clip_id, ctx.geometry->time_at(drag.press.x) - s.t());
            else if constexpr (std::is_same_v<K, DragFade>) apply_fade(s, k);
            else if constexpr (std::is_same_v<K, DragVolume>) apply_volume(s, k);
            else if constexpr (std::is_same_v<K, DragTransitionLength>) apply_transition_length(s);
            else if constexpr (std::is_same_v<K, DragZoomMove>)
                (void)core::move_focus_zoom(b, drag.clip_id, k.zoom_id, s.t() - clip.start() - k.grab_offset);
            else if constexpr (std::is_same_v<K, DragZoomEdge>)
                (void)core::resize_focus_zoom(b, drag.clip_id, k.zoom_id,
                                              k.edge == DragEdge::Start ? core::ZoomEdge::Start : core::ZoomEdge::End,
                                              s.t() - clip.start());
        },
        drag.kind);
}

}  // namespace clip_drag_detail

std::optional<DragStepResult> clip_drag_step(const ClipDrag& drag, const DragContext& ctx, gui::Point pointer) {
    const core::Clip* clip = clip_drag_detail::step_clip(drag, pointer);
    if (clip == nullptr) return std::nullopt;
    DragStepResult out{drag.snapshot, std::nullopt, std::nullopt};
    clip_drag_detail::run_step(drag, ctx, pointer, *clip, out.project, out);
    return out;
}

void toggle_timeline_selection(Vexel& v, const std::string& clip_id) {
    SelectionState& sel = selection_of(v);
    if (sel.selected_clip == clip_id) {
        sel.selected_clip.reset();
        if (!sel.also_selected.empty()) {
            const auto lowest = std::min_element(sel.also_selected.begin(), sel.also_selected.end());
            sel.selected_clip = *lowest;
            sel.also_selected.erase(lowest);
        }
        return;
    }
    if (const auto it = std::find(sel.also_selected.begin(), sel.also_selected.end(), clip_id);
        it != sel.also_selected.end()) {
        sel.also_selected.erase(it);
        return;
    }
    if (!sel.selected_clip) sel.selected_clip = clip_id;
    else
        sel.also_selected.insert(std::upper_bound(sel.also_selected.begin(), sel.also_selected.end(), clip_id),
                                 clip_id);
}

void press_clip(Vexel& v, std::string clip_id, ClipDragKind kind, gui::Point at) {
    // A drag let go of and still waiting for its step ends first.
    if (timeline_of(v).clip_drag && finish_clip_drag(v)) set_status_str(v, space_made_text);
    // The press acts on the project the person asked for, with an edit out made here first.
    finish_edit_beside(v);
    run_edits_after_drag(v);
    // A press stops playback where it is.
    playback_of(v).playback_rate = 1.0;
    playback_of(v).playing = false;
    timeline_of(v).context_menu.reset();
    // A press on a clip outside the selection starts a new one, which leaves no gap chosen.
    const SelectionState& sel = selection_of(v);
    const bool fresh =
        sel.selected_clip != clip_id && std::ranges::find(sel.also_selected, clip_id) == sel.also_selected.end();
    press_clip_selection(v, clip_id, false);
    if (fresh) edit_of(v).selected_gap.reset();
    if (const auto it = project_of(v).clips.find(clip_id); it != project_of(v).clips.end()) {
        if (const core::Track* t = project_of(v).track_by_id(it->second.track_id()); t && t->locked) {
            timeline_of(v).clip_drag.reset();
            return;
        }
    }
    timeline_of(v).clip_drag = ClipDrag{std::move(clip_id), project_of(v), {}, std::move(kind), at};
    timeline_of(v).clip_drag->id = ++timeline_of(v).clip_presses;
    // The stage's index of this very project, made now only when no frame has made it yet.
    timeline_of(v).clip_drag->index = clip_index(v);
}

void press_clip_for_copy(Vexel& v, std::string clip_id, double grab_offset, gui::Point at) {
    press_clip(v, std::move(clip_id), DragMove{grab_offset}, at);
    if (!timeline_of(v).clip_drag) return;
    const core::ClipIdSet ids = core::with_linked_clips(project_of(v), selected_clip_ids(v));
    auto& copies = timeline_of(v).clip_drag->copies;
    copies.clear();
    for (const std::string& id : ids) copies.emplace_back(id, core::new_id());
}

void press_clip_body(Vexel& v, const std::string& clip_id, double drawn_start, const gui::MouseDownEvent& e) {
    const TimelineGeometry g = timeline_geometry(v);
    const gui::Modifiers m = e.modifiers;
    timeline_of(v).context_menu.reset();
    // A double-click on the primary clip opens it when it is a compound clip.
    if (e.click_count >= 2 && selection_of(v).selected_clip == clip_id && selected_compound_id(v)) {
        (void)open_compound(v);
        return;
    }
    const float playhead_x = g.window_x(playback_of(v).playhead);
    if (!m.ctrl && !m.alt && !m.shift && std::abs(e.position.x - playhead_x) <= clip_drag_detail::playhead_grab_px) {
        timeline_of(v).playhead_grab = e.position;
        return;
    }
    const double grab = g.time_at(e.position.x) - drawn_start;
    if (m.alt && m.ctrl) press_clip(v, clip_id, DragSlip{}, e.position);
    else if (m.alt && m.shift) toggle_timeline_selection(v, clip_id);
    else if (m.alt) press_clip_for_copy(v, clip_id, grab, e.position);
    else if (m.ctrl || m.shift) toggle_timeline_selection(v, clip_id);
    else press_clip(v, clip_id, DragMove{grab}, e.position);
}

void press_trim_handle(Vexel& v, const std::string& clip_id, DragEdge edge, const gui::MouseDownEvent& e) {
    ClipDragKind kind = DragTrim{edge};
    if (e.modifiers.alt) {
        const bool after = edge == DragEdge::End;
        if (const auto id = core::touching_clip(project_of(v), clip_id, after))
            kind = after ? DragRoll{clip_id, *id} : DragRoll{*id, clip_id};
    }
    press_clip(v, clip_id, std::move(kind), e.position);
}

namespace clip_drag_detail {

// What ending a moved drag does to the project alone, so that it can run beside the window: overlaps
// settled (the press-time index answers for the clips the drag did not move), automatic captions and
// word-bound bleeps following the moved clips, and the undo entry.
struct DragEnding {
    core::Project project;
    std::optional<core::SettledOverlaps> settled;
    UndoEntry entry;
    std::shared_ptr<const core::ClipIndex> index;  // the ended project's, when made beside the window
};

DragEnding end_passes(const core::Project& snapshot, core::Project project,
                      std::optional<core::SettledOverlaps> settled, const core::ClipIndex* index,
                      std::size_t words_per_caption) {
    (void)core::resolve_overlaps(project, settled, index);
    (void)core::refresh_auto_captions(snapshot, project, words_per_caption);
    // Bleeps on the dragged clips' words follow them, as after any other edit.
    core::resync_word_bleeps(snapshot, project);
    UndoEntry entry = undo_entry_between(snapshot, project);
    // The gesture is over and holds no reference into the clips: copies share them again.
    core::end_edits(project);
    return {std::move(project), std::move(settled), std::move(entry), nullptr};
}

// The rest of a moved drag's end, on the UI thread: the ended project in, the selection of a copy-drag,
// the undo entry. Returns `magnet_off`.
bool commit_ending(Vexel& v, const ClipDrag& drag, DragEnding ending, bool magnet_off) {
    project_of(v) = std::move(ending.project);
    edit_of(v).settled_overlaps = std::move(ending.settled);
    UndoEntry& entry = ending.entry;
    if (entry.empty()) return magnet_off;
    if (!drag.copies.empty()) {
        std::vector<core::CopyPair> pairs;
        for (const auto& [id, copy_id] : drag.copies) pairs.push_back({id, copy_id});
        std::vector<std::string> made = core::placed_copy_ids(pairs, project_of(v));
        const auto pressed = std::find_if(drag.copies.begin(), drag.copies.end(),
                                          [&](const auto& p) { return p.first == drag.clip_id; });
        if (pressed != drag.copies.end() && std::ranges::count(made, pressed->second) > 0) {
            selection_of(v).selected_clip = pressed->second;
            std::erase(made, pressed->second);
            std::ranges::sort(made);
            made.erase(std::unique(made.begin(), made.end()), made.end());
            selection_of(v).also_selected = std::move(made);
        }
    }
    history_of(v).push_untrimmed(std::move(entry));
    ++project_revision_of(v);
    keep_clip_index(v, std::move(ending.index));
    if (!project_of(v).clips.contains(drag.clip_id)) selection_of(v).selected_clip.reset();
    return magnet_off;
}

// What a step reads of the view besides the drag, copied, so that it can be worked out beside the window.
struct StepInput {
    TimelineGeometry geometry;
    SnapContext snap;
    std::vector<std::string> selected;
    gui::Point pointer;
};

StepInput step_input(const Vexel& v, gui::Point pointer) {
    // A step reads the pointer's time and track: the layout does, with no walk of every clip.
    return {timeline_layout(v), snap_context(v), selected_clip_ids(v), pointer};
}

// A step or an end come back for the drag `drag_id`; none in place of the result when it failed.
struct StepBack {
    std::uint64_t drag_id = 0;
    std::optional<DragStepResult> result;
    std::shared_ptr<const core::ClipIndex> index;  // the result's, which the next frame reads
    decltype(ClipDrag::linked_selection) linked_selection;
};
struct EndBack {
    std::uint64_t drag_id = 0;
    std::uint64_t revision = 0;  // the view's when the end was asked for, which must hold until it lands
    std::optional<DragEnding> ending;
};
using DragBack = std::variant<StepBack, EndBack>;

StepBack step_of(const ClipDrag& drag, const StepInput& in) {
    StepBack out{drag.id, clip_drag_step(drag, {&in.geometry, in.snap, in.selected}, in.pointer), nullptr, {}};
    if (out.result) {
        // Chunks are joined here, before the index points into them.
        out.result->project.clips.end_edits();
        out.index = drag.index ? std::make_shared<const core::ClipIndex>(*drag.index, out.result->project)
                               : std::make_shared<const core::ClipIndex>(out.result->project);
    }
    return out;
}

EndBack end_of(const ClipDrag& drag, const core::Project& project, const std::optional<core::SettledOverlaps>& settled,
               const core::ClipIndex* drawn, std::size_t words_per_caption, std::uint64_t revision) {
    EndBack out{drag.id, revision, end_passes(drag.snapshot, project, settled, drag.index.get(), words_per_caption)};
    const core::Project& ended = out.ending->project;
    out.ending->index =
        drawn ? std::make_shared<const core::ClipIndex>(*drawn, ended) : std::make_shared<const core::ClipIndex>(ended);
    return out;
}

// What a shown step or end replaced, or what came back too late: let go of beside the window, since
// freeing the clips a step moved takes as long as moving them.
struct LetGo : ReplacedProject {
    std::optional<DragBack> back;
    std::optional<ClipDrag> drag;  // an ended drag's snapshot and press-time index
};

LetGo letting_go_of_project(Vexel& v, core::Project next) { return {replace_project(v, std::move(next)), {}, {}}; }

void let_go(Vexel& v, LetGo gone) {
    if (!services_of(v).app) return;
    free_beside(v, std::make_shared<LetGo>(std::move(gone)));
}

// The view work_beside makes its work on, and what the window's was when it was asked, against which the

std::optional<bool> on_event(Vexel& v, DragEvent event, DragBack* back = nullptr);

// What comes back is taken on the UI thread: this drag's goes through the table, and what the table does
// not take (another drag's) is let go of.
void take_back(Vexel& v, DragBack back) {
    auto& drag = timeline_of(v).clip_drag;
    const std::uint64_t id = std::visit([](const auto& b) { return b.drag_id; }, back);
    std::optional<bool> magnet_off;
    if (drag && drag->id == id) {
        // This drag's job was the one out: its task ends here; letting go of its handle is not a cancel.
        if (timeline_of(v).drag_steps) {
            timeline_of(v).drag_steps->detach();
            timeline_of(v).drag_steps.reset();
        }
        magnet_off =
            on_event(v, std::holds_alternative<StepBack>(back) ? DragEvent::step_back : DragEvent::end_back, &back);
    }
    if (!magnet_off) let_go(v, LetGo{{}, std::move(back), {}});
    else if (*magnet_off) set_status_str(v, space_made_text);
    // The keys pressed while the drag was ending act on what it left.
    run_edits_after_drag(v);
}

gui::Task<void> beside_task(gui::WeakEntity<Vexel> weak, gui::App& app, std::function<DragBack()> job) {
    // Named locals only: g++ 12 mishandles co_await inside a larger expression.
    auto work = app.background().spawn(std::move(job));
    DragBack back = co_await work;
    (void)with_vexel(app, weak, [&](Vexel& v) { take_back(v, std::move(back)); });
}

// Works `job` out beside the window. A drag has one job out at a time, and an ended drag's job is no
// longer held here.
void send_beside(Vexel& v, std::function<DragBack()> job) {
    timeline_of(v).drag_steps =
        services_of(v).app->foreground().spawn(beside_task(services_of(v).self, *services_of(v).app, std::move(job)));
}

// A failure beside the window is logged, and the step or the end is then taken on the UI thread, where
// a failure shows as it would.
template <class Back, class F>
DragBack caught(std::uint64_t drag_id, const char* what, F&& f) noexcept {
    try {
        return f();
    } catch (...) {
        log_caught_failure(what);
        return Back{drag_id};
    }
}

void send_step(Vexel& v) {
    const ClipDrag& drag = *timeline_of(v).clip_drag;
    StepInput in = step_input(v, drag.pointer);
    if (!services_of(v).app) {
        take_back(v, step_of(drag, in));
        return;
    }
    // The worker holds nothing the window changes.
    auto asked = std::make_shared<std::pair<ClipDrag, StepInput>>(drag, std::move(in));
    send_beside(v, [asked] {
        return caught<StepBack>(asked->first.id, "a drag's step, worked out off the window, hit a problem", [&] {
            StepBack b = step_of(asked->first, asked->second);
            b.linked_selection = std::move(asked->first.linked_selection);
            return DragBack{std::move(b)};
        });
    });
}

void send_end(Vexel& v) {
    const ClipDrag& drag = *timeline_of(v).clip_drag;
    const auto& kept = stage_of(v).kept_index;
    const std::size_t words = core::words_at_a_time(panels_of(v).caption_words_choice);
    if (!services_of(v).app) {
        take_back(v, end_of(drag, project_of(v), edit_of(v).settled_overlaps, kept ? kept->index.get() : nullptr, words,
                            project_revision_of(v)));
        return;
    }
    struct EndAsked {
        ClipDrag drag;
        core::Project project;
        std::optional<core::SettledOverlaps> settled;
        std::shared_ptr<const core::ClipIndex> drawn;  // the index of `project`, which the ended one's comes from
    };
    auto asked = std::make_shared<const EndAsked>(
        EndAsked{drag, project_of(v), edit_of(v).settled_overlaps, kept ? kept->index : nullptr});
    send_beside(v, [asked, words, revision = project_revision_of(v)] {
        return caught<EndBack>(asked->drag.id, "a drag's end, worked out off the window, hit a problem", [&] {
            return DragBack{end_of(asked->drag, asked->project, asked->settled, asked->drawn.get(), words, revision)};
        });
    });
}

// Puts a step that came back into the view; a failed one is left out.
void show_step(Vexel& v, StepBack back) {
    if (!back.result) return;
    DragStepResult& r = *back.result;
    LetGo gone = letting_go_of_project(v, std::move(r.project));
    timeline_of(v).snap_line = r.snap_line;
    if (r.status) edit_of(v).pending_notice = std::move(*r.status);
    const ClipDrag& drag = *timeline_of(v).clip_drag;
    if (!drag.linked_selection) drag.linked_selection = std::move(back.linked_selection);
    ++project_revision_of(v);
    keep_clip_index(v, std::move(back.index));
    let_go(v, std::move(gone));
}

// The newest pointer's step, taken on the UI thread: what ends the drag is where the pointer was.
void take_step_here(Vexel& v) {
    const ClipDrag& drag = *timeline_of(v).clip_drag;
    show_step(v, step_of(drag, step_input(v, drag.pointer)));
}

// Shows the step that came back, or takes it here when it failed.
void show_or_take(Vexel& v, StepBack back) {
    if (back.result) show_step(v, std::move(back));
    else take_step_here(v);
}

// Takes the drag out of the view. Its job still out, if any, comes back later and is let go of.
ClipDrag take_drag(Vexel& v) {
    ClipDrag drag = std::move(*timeline_of(v).clip_drag);
    timeline_of(v).clip_drag.reset();
    timeline_of(v).snap_line.reset();
    if (timeline_of(v).drag_steps) {
        timeline_of(v).drag_steps->detach();
        timeline_of(v).drag_steps.reset();
    }
    return drag;
}

// A press let go of without moving: a click, which selects the clip and brings the playhead into it.
bool click(Vexel& v) {
    const ClipDrag drag = take_drag(v);
    if (!std::holds_alternative<DragMove>(drag.kind)) return false;
    select_only(v, drag.clip_id);
    const auto it = project_of(v).clips.find(drag.clip_id);
    if (it == project_of(v).clips.end()) return false;
    const double start = it->second.start();
    const double end = start + it->second.duration();
    const double ph = playback_of(v).playhead;
    if (!(ph >= start && ph < end)) {
        const double frame = 1.0 / core::effective_fps(project_of(v));
        const double at = timeline_geometry(v).time_at(drag.press.x);
        seek_to(v, std::min(std::max(end - frame, start), std::max(start, at)));
    }
    return false;
}

// Ends a moved drag on the UI thread, with the newest pointer's step taken first when `shown` is false.
bool end_here(Vexel& v, bool shown) {
    if (!shown) take_step_here(v);
    ClipDrag drag = take_drag(v);
    const bool magnet_off = core::magnet_on(drag.snapshot) && !core::magnet_on(project_of(v));
    DragEnding ending = end_passes(drag.snapshot, std::move(project_of(v)), std::move(edit_of(v).settled_overlaps),
                                   drag.index.get(), core::words_at_a_time(panels_of(v).caption_words_choice));
    return commit_ending(v, drag, std::move(ending), magnet_off);
}

// Puts the end that came back into the view when the project is still as it was asked from; otherwise,
// or when it failed, the drag ends on the UI thread.
bool commit_end(Vexel& v, EndBack back) {
    if (!back.ending || project_revision_of(v) != back.revision) return end_here(v, true);
    LetGo gone;
    gone.drag = take_drag(v);
    const ClipDrag& ended = *gone.drag;
    const bool magnet_off = core::magnet_on(ended.snapshot) && !core::magnet_on(project_of(v));
    gone.project = std::move(project_of(v));
    if (stage_of(v).kept_index) gone.index = stage_of(v).kept_index->index;
    if (!back.ending->entry.empty()) gone.redo = std::exchange(history_of(v).redo, {});
    const bool said = commit_ending(v, ended, std::move(*back.ending), magnet_off);
    let_go(v, std::move(gone));
    return said;
}

// Escape: the press-time project back, with its index.
void put_back(Vexel& v) {
    ClipDrag drag = take_drag(v);
    LetGo gone = letting_go_of_project(v, std::move(drag.snapshot));
    std::shared_ptr<const core::ClipIndex> pressed = drag.index;
    gone.drag = std::move(drag);
    ++project_revision_of(v);
    keep_clip_index(v, std::move(pressed));
    let_go(v, std::move(gone));
}

enum class DragAction : std::uint8_t {
    ask,       // keep the pointer and send its step
    keep,      // keep the pointer for when the step out comes back
    show,      // show the step that came back (a failed one is taken here)
    show_ask,  // show the step that came back and send the newest pointer's
    show_end,  // show the step that came back (a failed one is taken here) and send the end
    none,      // the step out is the newest pointer's: the end waits for it
    click,     // end a press that never moved
    end_here,  // end on the UI thread, taking the newest pointer's step first when it is out
    send_end,  // send the end's passes
    commit,    // put the end that came back into the view
    put_back,  // the press-time project back
};

std::optional<PhaseMove<DragPhase, DragAction>> transition(DragPhase phase, DragEvent event) {
    using P = DragPhase;
    using A = DragAction;
    constexpr std::nullopt_t no = std::nullopt;
    constexpr auto go = phase_go<P, A>;
    constexpr std::size_t events = static_cast<std::size_t>(DragEvent::end_back) + 1;
    // Only a phase with a job out takes what comes back; a drag let go of takes no move and no Escape.
    // clang-format off
    // The ended phase has no row: no drag is held there.
    static constexpr std::optional<PhaseMove<P, A>> table[static_cast<std::size_t>(P::over)][events] = {
        //                  move                      step_back                     release
        //                  finish                    cancel                        end_back
        /* pressed */       {go(P::stepping, A::ask), no,                           go(P::over, A::click),
                             go(P::over, A::click),   go(P::over, A::put_back),     no},
        /* shown */         {go(P::stepping, A::ask), no,                           go(P::ending, A::send_end),
                             go(P::over, A::end_here), go(P::over, A::put_back),    no},
        /* stepping */      {go(P::behind, A::keep),  go(P::shown, A::show),        go(P::let_go, A::none),
                             go(P::over, A::end_here), go(P::over, A::put_back),    no},
        /* behind */        {go(P::behind, A::keep),  go(P::stepping, A::show_ask), go(P::let_go_behind, A::none),
                             go(P::over, A::end_here), go(P::over, A::put_back),    no},
        /* let_go */        {no,                      go(P::ending, A::show_end),   no,
                             go(P::over, A::end_here), no,                          no},
        /* let_go_behind */ {no,                      go(P::let_go, A::show_ask),   no,
                             go(P::over, A::end_here), no,                          no},
        /* ending */        {no,                      no,                           no,
                             go(P::over, A::end_here), no,                          go(P::over, A::commit)},
    };
    // clang-format on
    return phase_move(table, phase, event);
}

// Runs `event` through the table. None when the drag's phase refuses it (or there is no drag); else
// whether the drag ended having switched the magnet off, which the caller says.
std::optional<bool> on_event(Vexel& v, DragEvent event, DragBack* back) {
    auto& drag = timeline_of(v).clip_drag;
    if (!drag) return std::nullopt;
    const auto t = transition(drag->phase, event);
    if (!t) return std::nullopt;
    const DragPhase from = std::exchange(drag->phase, t->next);
    const bool shown = from == DragPhase::pressed || from == DragPhase::shown || from == DragPhase::ending;
    using A = DragAction;
    switch (t->action) {
    case A::ask: send_step(v); break;
    case A::keep:
    case A::none: break;
    case A::show: show_or_take(v, std::get<StepBack>(std::move(*back))); break;
    case A::show_ask:
        show_step(v, std::get<StepBack>(std::move(*back)));
        send_step(v);
        break;
    case A::show_end:
        show_or_take(v, std::get<StepBack>(std::move(*back)));
        send_end(v);
        break;
    case A::click: return click(v);
    case A::end_here: return end_here(v, shown);
    case A::send_end: send_end(v); break;
    case A::commit: return commit_end(v, std::get<EndBack>(std::move(*back)));
    case A::put_back: put_back(v); break;
    }
    return false;
}

}  // namespace clip_drag_detail

std::optional<DragPhase> next_drag_phase(DragPhase phase, DragEvent event) {
    const auto t = clip_drag_detail::transition(phase, event);
    if (!t) return std::nullopt;
    return t->next;
}

void drag_clips(Vexel& v, gui::Point pointer) {
    auto& drag = timeline_of(v).clip_drag;
    // Within the start threshold the pointer has not moved the drag yet.
    if (!drag || !clip_drag_detail::step_clip(*drag, pointer)) return;
    if (!clip_drag_detail::transition(drag->phase, DragEvent::move)) return;
    drag->pointer = pointer;
    (void)clip_drag_detail::on_event(v, DragEvent::move);
}

bool finish_clip_drag(Vexel& v) {
    timeline_of(v).snap_line.reset();
    return clip_drag_detail::on_event(v, DragEvent::finish).value_or(false);
}

void release_clip_drag(Vexel& v) {
    if (clip_drag_detail::on_event(v, DragEvent::release).value_or(false)) set_status_str(v, space_made_text);
}

bool cancel_clip_drag(Vexel& v) {
    if (!timeline_of(v).clip_drag) timeline_of(v).snap_line.reset();
    return clip_drag_detail::on_event(v, DragEvent::cancel).has_value();
}

}  // namespace app
