/*
 * Turns presses, moves and releases on the timeline body into a gesture: a scroll thumb drag, a
 * clip drag, a playhead grab, a scrub or a box selection. The gesture under way is kept in the
 * timeline state and the selection's band, and timeline_move finds it by testing them in a fixed
 * order. Scrubs, moving clip drags and box drags also start a repeating task whose
 * auto_scroll_step scrolls near the lanes' edges and replays the last pointer position against the
 * moved view. A move seen without the left button ends the gesture, since its release may never be
 * delivered here.
 */
#include "app/vexel/timeline/timeline_pointer.hpp"

#include <algorithm>
#include <cmath>

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "media/preview/thumbnails.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace timeline_pointer_detail {

constexpr float playhead_grab_px = 5.0f;
constexpr float scrub_start_px = 3.0f;
constexpr double fine_scrub_rate = 0.2;
constexpr double min_gap = 0.001;

// While the playhead is scrubbed or a clip dragged, the picture it asks for comes first: the
// background picture work (preview copies, filmstrips, thumbnails, waveforms) waits, as it does for
// playback, until the pointer has rested a moment.
void hold_background_pictures(const TimelineState& tl) {
    // A clip that is pressed but not yet moving does not hold the background work back.
    if (tl.scrubbing || (tl.clip_drag && tl.clip_drag->moving())) media::claim_playback();
}

// Runs one step per period until the step reports that no gesture needs it or the view is gone.
// The view is reached through a weak handle on each tick, never held across the wait.
gui::Task<void> auto_scroll_task(gui::WeakEntity<Vexel> weak, gui::App& app) {
    for (;;) {
        co_await app.foreground().timer(auto_scroll_period);
        bool again = false;
        const bool alive = weak.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
            const AutoScrollTick tick = auto_scroll_step(v);
            again = tick != AutoScrollTick::ended;
            if (!again && timeline_of(v).auto_scroll) {
                // The task ends here; letting go of its own handle is not a cancel.
                timeline_of(v).auto_scroll->detach();
                // The empty handle is what lets start_auto_scroll spawn a new task for the next
                // gesture.
                timeline_of(v).auto_scroll.reset();
            }
            // A tick that scrolled nothing changed nothing on screen: asking for a frame each tick
            // would draw the whole window again sixty times a second all through a drag or a scrub.
            if (tick != AutoScrollTick::rested) cx.notify();
        });
        if (!alive || !again) co_return;
    }
}

}  // namespace timeline_pointer_detail

void timeline_press(Vexel& v, const gui::MouseDownEvent& e) {
    using namespace timeline_pointer_detail;
    TimelineState& tl = timeline_of(v);
    const TimelineGeometry g = timeline_geometry(v);
    const gui::Point p = e.position;
    tl.context_menu.reset();
    // A press on the ruler scrubs at once, with no distance to cross first. The test covers
    // everything above the ruler's lower edge.
    if (p.y - g.bounds.origin.y < tl_ruler_height) {
        tl.scrubbing = true;
        hold_background_pictures(tl);
        seek_to(v, g.time_at(p.x));
        return;
    }
    const bool adding = e.modifiers.ctrl || e.modifiers.shift;
    // With Ctrl or Shift held the playhead is not grabbed, so an adding box can start right on top
    // of it. A grab only remembers the press point: timeline_move turns it into a scrub once the
    // pointer has gone more than 3 px sideways, and timeline_release treats it as a click.
    if (!adding && std::abs(p.x - g.window_x(playhead_of(v))) <= playhead_grab_px) {
        tl.playhead_grab = p;
        return;
    }
    // A plain press starts a box and moves the playhead too; until the pointer moves it is not
    // known whether this is a click or a drag.
    begin_selection_band(v, p, adding);
    seek_to(v, g.time_at(p.x));
}

bool timeline_move(Vexel& v, const gui::MouseMoveEvent& e) {
    using namespace timeline_pointer_detail;
    TimelineState& tl = timeline_of(v);
    const gui::Point p = e.position;
    const bool held = e.pressed_button == gui::MouseButton::Left;
    // Stored even when the move is otherwise ignored: timeline_release and auto_scroll_step take
    // the pointer's place from here.
    tl.last_pointer = p;
    if (!tl.hscroll_drag.active && !tl.clip_drag && !tl.playhead_grab && !tl.scrubbing &&
        selection_of(v).band.phase == BandPhase::Idle)
        return false;
    // The thumb drag returns early, as it neither needs the edge auto-scroll nor holds back
    // background pictures.
    if (tl.hscroll_drag.active) {
        if (held) drag_hscroll_thumb(v, p.x, tl.hscroll_drag.grab);
        else tl.hscroll_drag.active = false;
        return true;
    }
    if (tl.clip_drag) {
        if (held) drag_clips(v, p);
        // The release happened where it was not seen (outside the window).
        else release_clip_drag(v);
    } else if (tl.playhead_grab) {
        if (!held) {
            tl.playhead_grab.reset();
        } else if (std::abs(p.x - tl.playhead_grab->x) > scrub_start_px) {
            tl.playhead_grab.reset();
            tl.scrubbing = true;
            tl.fine_scrub.active = false;
            seek_to(v, timeline_geometry(v).time_at(p.x));
        }
    } else if (!tl.scrubbing && selection_of(v).band.phase != BandPhase::Idle) {
        if (held) update_selection_band(v, p.x, p.y);
        else end_selection_band(v);
    } else if (tl.scrubbing) {
        if (!held) {
            tl.scrubbing = false;
            tl.fine_scrub.active = false;
        } else if (e.modifiers.shift) {
            // The first move with Shift fixes an anchor, and later moves are measured from it at a
            // fifth of the normal rate: 100 px at a zoom of 50 px per second is 2 s, so the
            // playhead moves 0.4 s. Letting go of Shift drops the anchor, and the playhead goes
            // back to being right under the pointer.
            if (!tl.fine_scrub.active) tl.fine_scrub = {true, p.x, playhead_of(v)};
            seek_to(v, tl.fine_scrub.anchor_time +
                           static_cast<double>(p.x - tl.fine_scrub.anchor_x) / tl.timeline_zoom * fine_scrub_rate);
        } else {
            tl.fine_scrub.active = false;
            seek_to(v, timeline_geometry(v).time_at(p.x));
        }
    }
    hold_background_pictures(tl);
    // Read after the branches above, which may just have started or ended the gesture.
    const bool wants_scroll =
        (tl.clip_drag && tl.clip_drag->moving()) || tl.scrubbing || selection_of(v).band.phase == BandPhase::Dragging;
    if (wants_scroll && !tl.auto_scroll) start_auto_scroll(v);
    return true;
}

void timeline_release(Vexel& v, bool over) {
    TimelineState& tl = timeline_of(v);
    // A grab still set here never became a scrub, so it is a click. It is cleared even when the
    // release fell outside the body, where nothing gets selected.
    if (tl.playhead_grab) {
        const gui::Point press = *tl.playhead_grab;
        tl.playhead_grab.reset();
        if (over) click_under_playhead(v, press.x, press.y, tl.last_pointer.x);
    }
    tl.scrubbing = false;
    tl.fine_scrub.active = false;
    tl.hscroll_drag.active = false;
    end_selection_band(v);
    release_clip_drag(v);
}

void click_under_playhead(Vexel& v, float press_x, float press_y, float release_x) {
    using namespace timeline_pointer_detail;
    if (std::abs(release_x - press_x) > scrub_start_px) return;
    const auto track = track_id_at_y(v, press_y);
    if (!track) return;
    const double t = timeline_geometry(v).time_at(press_x);
    for (const auto& [id, clip] : project_of(v).clips) {
        // The clip's span is half open: one from 2 to 5 s holds 2 but not 5, so where two clips
        // touch the later one is picked.
        if (clip.track_id() == *track && clip.start() <= t && t < clip.start() + clip.duration()) {
            select_only(v, id);
            return;
        }
    }
    clear_selection(v);
    // Narrows the gap around t to the latest end at or before it and the earliest start after it.
    // With clips at 0 to 2 s and 5 to 8 s, a click at 3 s selects 2 to 5. Before the first clip
    // the gap starts at 0; after the last there is no end, so nothing is selected, and neither is
    // a gap of 1 ms or less.
    double gap_start = 0.0;
    std::optional<double> gap_end;
    for (const auto& [id, clip] : project_of(v).clips) {
        if (clip.track_id() != *track) continue;
        const double end = clip.start() + clip.duration();
        if (end <= t) gap_start = std::max(gap_start, end);
        if (clip.start() > t && (!gap_end || clip.start() < *gap_end)) gap_end = clip.start();
    }
    if (gap_end && *gap_end - gap_start > min_gap) edit_of(v).selected_gap = SelectedGap{*track, gap_start, *gap_end};
}

AutoScrollTick auto_scroll_step(Vexel& v) {
    TimelineState& tl = timeline_of(v);
    const bool drag_moved = tl.clip_drag && tl.clip_drag->moving();
    const bool box = selection_of(v).band.phase == BandPhase::Dragging;
    if (!drag_moved && !tl.scrubbing && !box) {
        // The room added while dragging is given up before the clamp, which then brings the view
        // back within the real content.
        tl.auto_scroll_extent = 0.0f;
        (void)clamp_timeline_scroll(v);
        return AutoScrollTick::ended;
    }
    const TimelineGeometry g = timeline_geometry(v);
    const float left = g.lanes_left();
    const float x = tl.last_pointer.x;
    // The speed grows from 0 at the zone's inner edge to 3 at three zone widths from it. With the
    // lanes at 100 and a view 800 wide, the right zone starts at 844: a pointer at 900 gives 1,
    // about 11.7 px per tick, and one at 1012 or beyond gives the full 35.
    const float far = left + g.view_width - auto_scroll_zone;
    float speed = 0.0f;
    if (x > far) speed = std::clamp((x - far) / auto_scroll_zone, 0.0f, 3.0f);
    else if (x < left + auto_scroll_zone)
        speed = -std::clamp((left + auto_scroll_zone - x) / auto_scroll_zone, 0.0f, 3.0f);
    if (speed == 0.0f) return AutoScrollTick::rested;
    const float old = tl.timeline_scroll_x;
    const float old_extent = tl.auto_scroll_extent;
    const float next = std::max(old + speed * auto_scroll_max_px / 3.0f, 0.0f);
    // Dragging past the end grows the content so the scroll can go on.
    if (next + g.view_width > g.extent - 20.0f) tl.auto_scroll_extent = g.tail_room + g.view_width + next;
    tl.timeline_scroll_x = next;
    (void)clamp_timeline_scroll(v);
    // Measured after the clamp, so it is the distance really scrolled and not the one asked for.
    const float change = tl.timeline_scroll_x - old;
    // A grown extent counts as scrolled even if the offset stayed, so that the task asks for a
    // frame.
    if (change == 0.0f) return tl.auto_scroll_extent == old_extent ? AutoScrollTick::rested : AutoScrollTick::scrolled;
    timeline_pointer_detail::hold_background_pictures(tl);
    // The pointer has not moved but the content under it has, so the gesture is run again. The
    // scrub works out a fresh geometry because g still holds the offset from before the scroll.
    if (tl.clip_drag) drag_clips(v, tl.last_pointer);
    else if (tl.scrubbing) seek_to(v, timeline_geometry(v).time_at(x));
    else if (box) scroll_selection_band(v, change);
    return AutoScrollTick::scrolled;
}

void start_auto_scroll(Vexel& v) {
    if (timeline_of(v).auto_scroll || !services_of(v).app) return;
    timeline_of(v).auto_scroll = services_of(v).app->foreground().spawn(
        timeline_pointer_detail::auto_scroll_task(services_of(v).self, *services_of(v).app));
}

bool dismiss_timeline_pointer(Vexel& v) {
    if (cancel_clip_drag(v)) return true;
    if (selection_of(v).band.phase != BandPhase::Idle) {
        end_selection_band(v);
        return true;
    }
    return false;
}

}  // namespace app
