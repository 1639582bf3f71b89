#include "app/vexel/edit/edit_beside.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "app/shell/app_log.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/replaced_project.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/edit/edit_worked.hpp"
#include "app/vexel/kit/phase_table.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/ids.hpp"
#include "core/ids_hand_on.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/overlaps.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

// An Undo or Redo step out beside the window. The worker owns everything but the lock until `done`; then
// the UI thread does.
struct StepBeside {
    std::mutex mutex;
    std::condition_variable ended;
    bool started = false;
    bool done = false;           // or made on the UI thread before it started
    bool back = true;            // Undo; Redo when false
    std::uint64_t revision = 0;  // the view's when asked, which must hold until it lands
    std::size_t place = 0;       // where the entry sat in its list
    UndoEntry entry;             // out of its list; once stepped, it holds the other side
    core::Project project;       // the view's when asked; once done, stepped
    bool stepped = false;
    double end = 0.0;                              // the stepped project's end
    std::shared_ptr<const core::ClipIndex> index;  // the stepped project's; none when the work failed
};

namespace edit_beside_detail {

gui::Task<void> free_on_background(gui::App& app, std::shared_ptr<void> gone) {
    auto freeing = app.background().spawn([g = std::move(gone)]() mutable { g.reset(); });
    co_await freeing;
}

}  // namespace edit_beside_detail

ReplacedProject replace_project(Vexel& v, core::Project next) {
    ReplacedProject gone;
    gone.project = std::exchange(project_of(v), std::move(next));
    if (stage_of(v).kept_index) gone.index = stage_of(v).kept_index->index;
    return gone;
}

void free_beside(Vexel& v, std::shared_ptr<void> gone) {
    if (!services_of(v).app) return;
    services_of(v)
        .app->foreground()
        .spawn(edit_beside_detail::free_on_background(*services_of(v).app, std::move(gone)))
        .detach();
}

namespace edit_beside_detail {

// What a landed edit or step replaced, or what came back too late.
using LetGo = ReplacedProject;

void let_go(Vexel& v, LetGo gone) {
    if (!services_of(v).app) return;
    free_beside(v, std::make_shared<LetGo>(std::move(gone)));
}

// landing tells what the work changed.
struct ViewBeside {
    Vexel view;  // the worker's until the work comes back
    SelectionState selection;
    double playhead = 0.0;
    std::string status;
    std::string panel;
    std::shared_ptr<const core::ClipIndex> drawn;  // the index of the window's project as last drawn
    std::shared_ptr<const core::ClipIndex> index;  // the worked project's, when the work changed it
};

// An edit worked out beside the window, come back for the edit `id`; no result when it failed.
struct EditBack {
    std::uint64_t id = 0;
    std::uint64_t revision = 0;  // the view's when the edit was asked for, which must hold until it lands
    std::optional<undo_detail::EditWorked> worked;
    std::shared_ptr<const core::ClipIndex> index;  // the result's, which the next frame reads
    std::any found;                                // what the edit found out as it was made
    std::shared_ptr<ViewBeside> view;              // work_beside's view, once the work is done on it
};

// Takes the edit out beside the window out of the view; its result, when it comes, is let go of.
std::optional<EditState::EditBeside> take_edit_beside(Vexel& v) {
    auto asked = std::exchange(edit_of(v).edit_beside, std::nullopt);
    if (asked && asked->task) asked->task->detach();
    if (asked) asked->task.reset();
    return asked;
}

// A step out beside the window, taken on the UI thread once the worker is done with it (at once when
// it is: a finish forced meanwhile waits for it). On the project it was asked from, the stepped project
// is taken whole; otherwise the entry is swapped back, which undoes the swap, and the step is made here
// on the project as it is now.
void land_step(Vexel& v, const EditState::EditBeside& asked) {
    StepBeside& out = *asked.step;
    {
        // Not started yet (its task has not run): it never will, and the step is made here.
        std::unique_lock lock(out.mutex);
        if (!out.started) out.done = true;
        out.ended.wait(lock, [&] { return out.done; });
    }
    auto& from = out.back ? history_of(v).undo : history_of(v).redo;
    auto& to = out.back ? history_of(v).redo : history_of(v).undo;
    if (out.index && project_revision_of(v) == out.revision && !changed_since(project_of(v), asked.from)) {
        LetGo gone = replace_project(v, std::move(out.project));
        to.push_back(std::move(out.entry));
        undo_detail::after_step(v, out.end);
        keep_clip_index(v, std::move(out.index));
        let_go(v, std::move(gone));
        return;
    }
    if (out.stepped) out.entry.swap_with(out.project);
    from.insert(from.begin() + static_cast<std::ptrdiff_t>(std::min(out.place, from.size())), std::move(out.entry));
    let_go(v, LetGo{std::move(out.project), std::move(out.index), {}});
    if (out.back ? history_of(v).step_undo(project_of(v)) : history_of(v).step_redo(project_of(v))) after_undo_redo(v);
}

struct Sending;
// Runs `event` through the service's table (below).
bool on_event(Vexel& v, BesideEvent event, Sending* sending = nullptr, EditBack* back = nullptr);

// The work on the window's own view, in the call.
void work_here(Vexel& v, const EditState::EditBeside& asked) {
    // The keys that waited for the work act once it is over, not from within an edit it makes: they
    // act now unless something acts already, which they then wait for.
    const bool acts = on_event(v, BesideEvent::act);
    std::optional<core::ScopedIdSeed> ids;
    if (asked.id_seed) ids.emplace(*asked.id_seed);
    std::any found = asked.work(v);
    ids.reset();
    if (asked.then) asked.then(v, found);
    if (acts) (void)on_event(v, BesideEvent::acted);
}

// The edit on the UI thread, as edit_with_undo makes it. A drag is ended by the caller: the keys that
// waited for this edit must not act before it.
void edit_here(Vexel& v, const EditState::EditBeside& asked) {
    std::any found;
    {
        std::optional<core::ScopedIdSeed> ids;
        if (asked.id_seed) ids.emplace(*asked.id_seed);
        undo_detail::EditScope scope(v);
        core::Project before = project_of(v);
        edit_of(v).selected_gap.reset();
        found = asked.edit(project_of(v));
        undo_detail::finish_edit(v, std::move(before));
    }
    if (asked.then) asked.then(v, found);
}

// A view worked on beside the window, landed or not, is freed beside it: what is left of it (a project
// and entries that did not land, an index a seek built) costs as much to free as the clips it holds.
void let_go_of_view(Vexel& v, std::shared_ptr<ViewBeside> out) {
    if (!out || !services_of(v).app) return;
    free_beside(v, std::move(out));
}

bool same_selection(const SelectionState& a, const SelectionState& b) {
    const auto zoom = [](const SelectionState& s) {
        return s.selected_zoom ? std::optional(std::pair(s.selected_zoom->clip_id, s.selected_zoom->zoom_id))
                               : std::nullopt;
    };
    return a.selected_clip == b.selected_clip && a.also_selected == b.also_selected && zoom(a) == zoom(b);
}

// What work_beside's view left, taken whole by the window's, whose project is still the one it was asked
// from: the project and the entries it recorded (as edits made here record them), and what it changed of
// the selection, the playhead, the status line and the panel.
void take_view(Vexel& v, ViewBeside& out) {
    Vexel& x = out.view;
    const bool changed = project_revision_of(x) != project_revision_of(v);
    LetGo gone;
    if (changed) gone = replace_project(v, std::move(project_of(x)));
    else gone.project = std::move(project_of(x));
    if (!history_of(x).undo.empty()) {
        // What the records drop (the redo list, the oldest entry) is let go of with the old project.
        gone.redo = history_of(v).take_what_a_record_drops();
        for (UndoEntry& entry : history_of(x).undo) history_of(v).record(std::move(entry));
        history_of(x).undo.clear();
        edit_of(v).framing_offer.reset();
    }
    edit_of(v).settled_overlaps = std::move(edit_of(x).settled_overlaps);
    project_revision_of(v) = project_revision_of(x);
    if (!same_selection(selection_of(x), out.selection)) {
        selection_of(v).selected_clip = std::move(selection_of(x).selected_clip);
        selection_of(v).also_selected = std::move(selection_of(x).also_selected);
        selection_of(v).selected_zoom = std::move(selection_of(x).selected_zoom);
    }
    if (playhead_of(x) != out.playhead) {
        // As the seek it made: playback stops there.
        stop_playback(v);
        playhead_of(v) = playhead_of(x);
    }
    if (status_of(x).text != out.status) set_status(v, std::move(status_of(x).text));
    if (panels_of(x).panel != out.panel) panels_of(v).panel = std::move(panels_of(x).panel);
    if (changed) {
        prune_selection(v);
        undo_detail::restart_sound(v);
        if (out.index) keep_clip_index(v, std::move(out.index));
    }
    let_go(v, std::move(gone));
}

// The edit that came back, taken on the UI thread. The keys pressed meanwhile act on what it left.
void land_edit(Vexel& v, EditBack back) {
    auto asked = take_edit_beside(v);
    // The view's project changed meanwhile (a change that counts, not the view autosave writes in): the
    // edit acts on it as it is now.
    if (!back.worked || project_revision_of(v) != back.revision || changed_since(project_of(v), asked->from)) {
        edit_here(v, *asked);
        let_go(v, LetGo{std::move(asked->from), nullptr, {}});
    } else {
        undo_detail::EditWorked& worked = *back.worked;
        LetGo gone = replace_project(v, {});
        let_go(v, LetGo{std::move(asked->from), nullptr, {}});
        // What the record drops (the redo list, the oldest entry) is let go of with the old project.
        if (!worked.entry.empty()) gone.redo = history_of(v).take_what_a_record_drops();
        const std::uint64_t revision = project_revision_of(v);
        undo_detail::take_worked(v, std::move(worked));
        if (project_revision_of(v) != revision) keep_clip_index(v, std::move(back.index));
        let_go(v, std::move(gone));
        if (asked->then) asked->then(v, back.found);
    }
    run_edits_after_drag(v);
}

// The step that came back (its worker's record), taken on the UI thread.
void land_step_back(Vexel& v) {
    auto asked = take_edit_beside(v);
    land_step(v, *asked);
    let_go(v, LetGo{std::move(asked->from), nullptr, {}});
    run_edits_after_drag(v);
}

// The work's view that came back, taken whole, or the work made on the window's view when the project
// changed meanwhile or the work failed.
void land_work(Vexel& v, EditBack back) {
    auto asked = take_edit_beside(v);
    if (!back.view || project_revision_of(v) != back.revision || changed_since(project_of(v), asked->from)) {
        work_here(v, *asked);
    } else {
        take_view(v, *back.view);
        if (asked->then) asked->then(v, back.found);
    }
    let_go_of_view(v, std::move(back.view));
    let_go(v, LetGo{std::move(asked->from), nullptr, {}});
    run_edits_after_drag(v);
}

// What came back is taken on the UI thread: the one out goes through the table, and what the table does
// not take (made on the UI thread already) is let go of.
void take_back(Vexel& v, EditBack back) {
    if (edit_of(v).edit_beside && edit_of(v).edit_beside->id == back.id &&
        on_event(v, BesideEvent::land, nullptr, &back))
        return;
    if (back.worked) let_go(v, LetGo{std::move(back.worked->project), std::move(back.index), {}});
    let_go_of_view(v, std::move(back.view));
}

gui::Task<void> edit_beside_task(gui::WeakEntity<Vexel> weak, gui::App& app, std::function<EditBack()> job) {
    // Named locals only: g++ 12 mishandles co_await inside a larger expression.
    auto work = app.background().spawn(std::move(job));
    EditBack back = co_await work;
    (void)with_vexel(app, weak, [&](Vexel& v) { take_back(v, std::move(back)); });
}

// What a send hands the table: what was asked, held in the view until it lands, and the job worked out
// beside the window.
struct Sending {
    EditState::EditBeside asked;
    std::function<EditBack()> job;
};

void send(Vexel& v, Sending sending) {
    edit_of(v).edit_beside = std::move(sending.asked);
    edit_of(v).edit_beside->task = services_of(v).app->foreground().spawn(
        edit_beside_task(services_of(v).self, *services_of(v).app, std::move(sending.job)));
}

enum class BesideAction : std::uint8_t {
    none,       // the phase alone changes
    send,       // hold what was asked and send its job beside the window
    land_edit,  // take the edit that came back (made here when the project changed meanwhile)
    land_step,  // take the step that came back
    land_work,  // take the work's view that came back
    edit_here,  // make the edit out on the UI thread now
    step_here,  // make the step out there now, once its worker is done with it
    work_here,  // make the work out on the window's view now
};

std::optional<PhaseMove<BesidePhase, BesideAction>> transition(BesidePhase phase, BesideEvent event) {
    using P = BesidePhase;
    using A = BesideAction;
    constexpr std::nullopt_t no = std::nullopt;
    constexpr auto go = phase_go<P, A>;
    constexpr std::size_t phases = static_cast<std::size_t>(P::acting_work_out) + 1;
    constexpr std::size_t events = static_cast<std::size_t>(BesideEvent::acted) + 1;
    // One thing is out at a time, and only what is out comes back or is made now; the waiting edits act
    // only while nothing acts or is out, and what they send keeps them acting until they end.
    // clang-format off
    static constexpr std::optional<PhaseMove<P, A>> table[phases][events] = {
        //                    send_edit                       send_step                       send_work
        //                    land                            finish                          act                     acted
        /* idle */            {go(P::edit_out, A::send),      go(P::step_out, A::send),       go(P::work_out, A::send),
                               no,                            no,                             go(P::acting, A::none), no},
        /* acting */          {go(P::acting_edit_out, A::send), go(P::acting_step_out, A::send), go(P::acting_work_out, A::send),
                               no,                            no,                             no,                     go(P::idle, A::none)},
        /* edit_out */        {no,                            no,                             no,
                               go(P::idle, A::land_edit),     go(P::idle, A::edit_here),      no,                     no},
        /* step_out */        {no,                            no,                             no,
                               go(P::idle, A::land_step),     go(P::idle, A::step_here),      no,                     no},
        /* work_out */        {no,                            no,                             no,
                               go(P::idle, A::land_work),     go(P::idle, A::work_here),      no,                     no},
        /* acting_edit_out */ {no,                            no,                             no,
                               go(P::acting, A::land_edit),   go(P::acting, A::edit_here),    no,                     go(P::edit_out, A::none)},
        /* acting_step_out */ {no,                            no,                             no,
                               go(P::acting, A::land_step),   go(P::acting, A::step_here),    no,                     go(P::step_out, A::none)},
        /* acting_work_out */ {no,                            no,                             no,
                               go(P::acting, A::land_work),   go(P::acting, A::work_here),    no,                     go(P::work_out, A::none)},
    };
    // clang-format on
    return phase_move(table, phase, event);
}

// Runs `event` through the table: false where the phase refuses it, which leaves everything as it was.
// A send hands what it asks for, a landing what came back.
bool on_event(Vexel& v, BesideEvent event, Sending* sending, EditBack* back) {
    const auto t = transition(edit_of(v).beside_phase, event);
    if (!t) return false;
    edit_of(v).beside_phase = t->next;
    using A = BesideAction;
    switch (t->action) {
    case A::none: break;
    case A::send: send(v, std::move(*sending)); break;
    case A::land_edit: land_edit(v, std::move(*back)); break;
    case A::land_step: land_step_back(v); break;
    case A::land_work: land_work(v, std::move(*back)); break;
    case A::edit_here: {
        const auto asked = take_edit_beside(v);
        edit_here(v, *asked);
        break;
    }
    case A::step_here: {
        const auto asked = take_edit_beside(v);
        land_step(v, *asked);
        break;
    }
    case A::work_here: {
        const auto asked = take_edit_beside(v);
        work_here(v, *asked);
        break;
    }
    }
    return true;
}

// The table takes no send while something is out: what is asked for then waits behind it.
bool takes_send(const Vexel& v, BesideEvent send) {
    return next_beside_phase(edit_of(v).beside_phase, send).has_value();
}

}  // namespace edit_beside_detail

std::optional<BesidePhase> next_beside_phase(BesidePhase phase, BesideEvent event) {
    const auto t = edit_beside_detail::transition(phase, event);
    if (!t) return std::nullopt;
    return t->next;
}

void edit_after_drag(Vexel& v, const std::function<void(Vexel&)>& edit) {
    if (edit_of(v).edit_beside) {
        // An edit is being worked out beside the window: this one acts on what it leaves.
        edit_of(v).edits_after_drag.push_back(edit);
        return;
    }
    if (timeline_of(v).clip_drag && timeline_of(v).clip_drag->moved()) {
        // As the release: the last step and the end's passes come first, and the edit acts on what they
        // leave.
        edit_of(v).edits_after_drag.push_back(edit);
        if (edit_of(v).release_drag) edit_of(v).release_drag(v);
        run_edits_after_drag(v);
        return;
    }
    // Keys keep their order: one pressed after those waiting acts after them.
    run_edits_after_drag(v);
    edit(v);
}

void edit_next(Vexel& v, std::function<void(Vexel&)> edit) {
    auto& waiting = edit_of(v).edits_after_drag;
    waiting.insert(waiting.begin(), std::move(edit));
    run_edits_after_drag(v);
}

void run_edits_after_drag(Vexel& v) {
    // Called again from within one of them (the hook that ends what is under way before its edit), the
    // table takes no second act: the ones after it come after it, also when it is sent beside the window.
    // Nor does it take one while something is out, which they wait for.
    if (edit_of(v).in_edit || !edit_beside_detail::on_event(v, BesideEvent::act)) return;
    struct Acting {
        Vexel& v;
        ~Acting() { (void)edit_beside_detail::on_event(v, BesideEvent::acted); }
    } acting{v};
    auto& waiting = edit_of(v).edits_after_drag;
    // One at a time: an edit sent beside the window holds those after it until it lands.
    while (!waiting.empty() && !timeline_of(v).clip_drag && edit_of(v).beside_phase == BesidePhase::acting) {
        const std::function<void(Vexel&)> edit = std::move(waiting.front());
        waiting.erase(waiting.begin());
        edit(v);
    }
}

namespace {

// An assistant request's group, whose steps each act on what the one before left; not a feature's group
// (begin_assistant_group_beside), whose edits land in it from beside the window.
bool steps_made_in_call(const Vexel& v) { return edit_of(v).assistant_group && !edit_of(v).assistant_group_beside; }

}  // namespace

void edit_beside(Vexel& v, std::function<void(core::Project&)> edit, std::function<void(Vexel&)> then) {
    edit_beside_found(
        v,
        [edit = std::move(edit)](core::Project& p) {
            edit(p);
            return std::any();
        },
        [then = std::move(then)](Vexel& x, std::any&) {
            if (then) then(x);
        });
}

void edit_beside_found(Vexel& v, std::function<std::any(core::Project&)> edit,
                       std::function<void(Vexel&, std::any&)> then) {
    using namespace edit_beside_detail;
    const auto wait = [&] {
        if (takes_send(v, BesideEvent::send_edit)) return false;
        edit_of(v).edits_after_drag.push_back(
            [edit = std::move(edit), then = std::move(then)](Vexel& x) { edit_beside_found(x, edit, then); });
        return true;
    };
    if (wait()) return;
    // A drag under way ends first, and the keys that waited for it act before this one.
    commit_pending_drags(v);
    if (wait()) return;
    // An assistant request's steps are made in the call, each on what the one before left, so that the
    // request is recorded as one change; a feature the assistant runs sends its edits as its button does.
    if (!services_of(v).app || project_of(v).clips.size() < edit_beside_from || steps_made_in_call(v)) {
        edit_here(v, {0, std::move(edit), std::move(then), {}, {}});
        return;
    }
    edit_of(v).selected_gap.reset();
    struct Asked {
        core::Project project;
        std::optional<core::SettledOverlaps> settled;
        std::shared_ptr<const core::ClipIndex> drawn;  // the index of `project` as last drawn
        std::function<std::any(core::Project&)> edit;
        std::size_t words = 0;
        std::optional<std::uint64_t> id_seed;
    };
    const auto& kept = stage_of(v).kept_index;
    // The worker holds nothing the window changes: its own copy, which shares the clips until it edits.
    const std::optional<std::uint64_t> id_seed = core::id_seed_to_hand_on();
    auto asked =
        std::make_shared<Asked>(Asked{project_of(v), edit_of(v).settled_overlaps, kept ? kept->index : nullptr, edit,
                                      core::words_at_a_time(panels_of(v).caption_words_choice), id_seed});
    const std::uint64_t id = ++edit_of(v).edits_beside;
    auto job = [asked, id, revision = project_revision_of(v)]() mutable {
        EditBack back{id, revision, std::nullopt, nullptr, {}};
        try {
            std::optional<core::ScopedIdSeed> ids;
            if (asked->id_seed) ids.emplace(*asked->id_seed);
            core::Project edited = asked->project;
            back.found = asked->edit(edited);
            back.worked = undo_detail::work_edit(std::move(asked->project), std::move(edited),
                                                 std::move(asked->settled), asked->drawn.get(), asked->words);
            const core::Project& p = back.worked->project;
            if (!back.worked->entry.empty())
                back.index = asked->drawn ? std::make_shared<const core::ClipIndex>(*asked->drawn, p)
                                          : std::make_shared<const core::ClipIndex>(p);
        } catch (...) {
            log_caught_failure("an edit, worked out off the window, hit a problem");
            back.worked.reset();
            back.index.reset();
            back.found.reset();
        }
        asked.reset();
        return back;
    };
    Sending sending{
        EditState::EditBeside{id, std::move(edit), std::move(then), std::nullopt, project_of(v), nullptr, id_seed},
        std::function<EditBack()>(std::move(job))};
    (void)on_event(v, BesideEvent::send_edit, &sending);
}

void work_beside(Vexel& v, std::function<void(const Vexel&, Vexel&)> prepare, std::function<std::any(Vexel&)> work,
                 std::function<void(Vexel&, std::any&)> then) {
    using namespace edit_beside_detail;
    const auto wait = [&] {
        if (takes_send(v, BesideEvent::send_work)) return false;
        edit_of(v).edits_after_drag.push_back(
            [prepare = std::move(prepare), work = std::move(work), then = std::move(then)](Vexel& x) {
                work_beside(x, prepare, work, then);
            });
        return true;
    };
    if (wait()) return;
    commit_pending_drags(v);
    if (wait()) return;
    if (!services_of(v).app || project_of(v).clips.size() < edit_beside_from || steps_made_in_call(v)) {
        std::any found = work(v);
        if (then) then(v, found);
        return;
    }
    edit_of(v).selected_gap.reset();
    // The view holds copies, which share the clips until the work edits them, and no services: its edits
    // are made in the call, on the worker.
    auto out = std::make_shared<ViewBeside>();
    Vexel& x = out->view;
    project_of(x) = project_of(v);
    project_revision_of(x) = project_revision_of(v);
    home_of(x).editor_open = true;
    selection_of(x) = selection_of(v);
    playhead_of(x) = playhead_of(v);
    panels_of(x).mode = panels_of(v).mode;
    panels_of(x).panel = panels_of(v).panel;
    panels_of(x).caption_words_choice = panels_of(v).caption_words_choice;
    status_of(x).text = status_of(v).text;
    edit_of(x).settled_overlaps = edit_of(v).settled_overlaps;
    stage_of(x).kept_index = stage_of(v).kept_index;
    timeline_of(x).waveforms = timeline_of(v).waveforms;
    if (prepare) prepare(v, x);
    out->selection = selection_of(v);
    out->playhead = playhead_of(v);
    out->status = status_of(v).text;
    out->panel = panels_of(v).panel;
    if (stage_of(v).kept_index) out->drawn = stage_of(v).kept_index->index;
    const std::optional<std::uint64_t> id_seed = core::id_seed_to_hand_on();
    const std::uint64_t id = ++edit_of(v).edits_beside;
    auto job = [out, work, id, revision = project_revision_of(v), id_seed]() mutable {
        EditBack back{id, revision, std::nullopt, nullptr, {}, nullptr};
        try {
            std::optional<core::ScopedIdSeed> ids;
            if (id_seed) ids.emplace(*id_seed);
            back.found = work(out->view);
            core::Project& p = project_of(out->view);
            if (project_revision_of(out->view) != revision) {
                // Chunks are joined here, before the index points into them.
                core::end_edits(p);
                out->index = out->drawn ? std::make_shared<const core::ClipIndex>(*out->drawn, p)
                                        : std::make_shared<const core::ClipIndex>(p);
            }
            back.view = std::move(out);
        } catch (...) {
            log_caught_failure("an assistant's work, made off the window, hit a problem");
            back.found.reset();
        }
        out.reset();
        return back;
    };
    Sending sending{
        EditState::EditBeside{id, {}, std::move(then), std::nullopt, project_of(v), nullptr, id_seed, std::move(work)},
        std::function<EditBack()>(std::move(job))};
    (void)on_event(v, BesideEvent::send_work, &sending);
}

void let_go_of_project_beside(Vexel& v, core::Project project) {
    edit_beside_detail::let_go(v, edit_beside_detail::LetGo{std::move(project), nullptr, {}});
}

namespace {

// `work(project, targets)` on the edit targets as they are now, made as edit_beside makes an edit; the
// locked-track notice once it has landed.
void edit_all_targets_beside(Vexel& v, std::function<void(core::Project&, const std::vector<std::string>&)> work) {
    std::vector<std::string> targets = edit_targets(v);
    if (targets.empty()) return;
    edit_beside(
        v, [targets, work = std::move(work)](core::Project& p) { work(p, targets); },
        [targets](Vexel& x) {
            if (std::ranges::any_of(targets,
                                    [&](const std::string& id) { return core::clip_is_locked(project_of(x), id); }))
                undo_detail::tell_locked_targets(x);
        });
}

}  // namespace

void edit_targets_beside(Vexel& v, std::function<void(core::Project&, const std::string&)> change) {
    edit_all_targets_beside(v, [change = std::move(change)](core::Project& p, const std::vector<std::string>& targets) {
        for (const std::string& id : targets)
            if (!core::clip_is_locked(p, id)) change(p, id);
    });
}

void edit_unlocked_targets_beside(Vexel& v,
                                  std::function<void(core::Project&, const std::vector<std::string>&)> change) {
    edit_all_targets_beside(v, [change = std::move(change)](core::Project& p, const std::vector<std::string>& targets) {
        std::vector<std::string> unlocked;
        for (const std::string& id : targets)
            if (!core::clip_is_locked(p, id)) unlocked.push_back(id);
        change(p, unlocked);
    });
}

void finish_edit_beside(Vexel& v) { (void)edit_beside_detail::on_event(v, BesideEvent::finish); }

namespace {

void step_key(Vexel& v, bool back) {
    using namespace edit_beside_detail;
    const auto wait = [&] {
        if (takes_send(v, BesideEvent::send_step)) return false;
        edit_of(v).edits_after_drag.push_back([back](Vexel& x) { step_key(x, back); });
        return true;
    };
    if (wait()) return;
    commit_pending_drags(v);
    if (wait()) return;
    auto& list = back ? history_of(v).undo : history_of(v).redo;
    if (!services_of(v).app || project_of(v).clips.size() < edit_beside_from || edit_of(v).assistant_group ||
        list.empty()) {
        if (back) undo(v);
        else redo(v);
        return;
    }
    // The entry and a copy of the project (which shares the clips until the swap) go out with the job;
    // the list is one shorter until the step lands.
    auto out = std::make_shared<StepBeside>();
    out->back = back;
    out->revision = project_revision_of(v);
    out->place = list.size() - 1;
    out->entry = std::move(list.back());
    list.pop_back();
    out->project = project_of(v);
    const auto& kept = stage_of(v).kept_index;
    auto job = [out, drawn = kept ? kept->index : nullptr, id = ++edit_of(v).edits_beside]() {
        {
            const std::lock_guard lock(out->mutex);
            if (out->done) return EditBack{id, out->revision, std::nullopt, nullptr};
            out->started = true;
        }
        try {
            out->entry.swap_with(out->project);
            out->stepped = true;
            core::end_edits(out->project);
            out->end = core::duration(out->project);
            out->index = drawn ? std::make_shared<const core::ClipIndex>(*drawn, out->project)
                               : std::make_shared<const core::ClipIndex>(out->project);
        } catch (...) {
            log_caught_failure("an undo step, made off the window, hit a problem");
            out->index.reset();
        }
        {
            const std::lock_guard lock(out->mutex);
            out->done = true;
        }
        out->ended.notify_all();
        return EditBack{id, out->revision, std::nullopt, nullptr};
    };
    Sending sending{EditState::EditBeside{edit_of(v).edits_beside, {}, {}, std::nullopt, project_of(v), out},
                    std::function<EditBack()>(std::move(job))};
    (void)on_event(v, BesideEvent::send_step, &sending);
}

}  // namespace

void undo_key_pressed(Vexel& v) { step_key(v, true); }
void redo_key_pressed(Vexel& v) { step_key(v, false); }
}  // namespace app
