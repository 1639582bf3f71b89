/*
 * Works out where the ruler, rows and scrollbars lie, and changes zoom and scroll so that they fit
 * that layout. timeline_layout places the rows from the panel's bounds and the shared lane share;
 * timeline_geometry adds the scrollable width, which needs the project's length. Functions that
 * zoom or scroll write the raw value into the timeline state and then call clamp_timeline_scroll,
 * which brings it back into range. keep_timeline_in_view ties this together: it follows added
 * tracks and the playhead, clamps, and then records which lanes show whole for its next call.
 */
#include "app/vexel/timeline/timeline_geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include <fmt/format.h>

#include "app/vexel/stage/stage.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

float timeline_header_width(EditorMode mode) { return mode == EditorMode::Advanced ? 194.0f : 100.0f; }

float timeline_lane_height(core::TrackKind kind, float window_height) {
    // The kind's number is the index here and in the tables below, so their entries must follow
    // the order of core::TrackKind.
    static constexpr std::array<float, 3> normal{60.0f, 36.0f, 26.0f};
    static constexpr std::array<float, 3> compact{44.0f, 30.0f, 22.0f};
    const bool small = window_height > 0.0f && window_height < 760.0f;
    return (small ? compact : normal)[static_cast<std::size_t>(kind)];
}

float timeline_panel_height(EditorMode mode, float h, std::optional<float> custom) {
    float wanted = mode == EditorMode::Advanced ? 290.0f : 236.0f;
    // A window 700 high gives min(236, 0.27 * 700) = 189 outside Advanced mode. The 160 floor
    // binds this default only, not a custom height.
    if (h > 0.0f && h < 1080.0f) wanted = std::min(wanted, std::max(160.0f, (h < 760.0f ? 0.27f : 0.30f) * h));
    const float largest = std::max(140.0f, h - 260.0f - 56.0f);
    if (custom && std::isfinite(*custom)) wanted = *custom;
    // The lower bound is applied first and the window's limit last: a custom 500 in a window 700
    // high becomes 700 - 260 - 56 = 384. A height of 0 gives 140 whatever was wanted.
    return std::min(std::max(140.0f, wanted), largest);
}

float timeline_least_lane_height(core::TrackKind kind, float window_height) {
    // Room for a clip's name in its bar, and for a video's pictures.
    static constexpr std::array<float, 3> least{28.0f, 20.0f, 18.0f};
    return std::min(timeline_lane_height(kind, window_height), least[static_cast<std::size_t>(kind)]);
}

float timeline_lane_height(core::TrackKind kind, float window_height, float share) {
    // The negated test also sends a share that is not a number to the full height.
    if (!(share < 1.0f)) return timeline_lane_height(kind, window_height);
    // A 60 px lane at share 0.5 is 30 px; at 0.4 it would be 24 px and is held at its least, 28
    // px.
    return std::max(std::floor(timeline_lane_height(kind, window_height) * share),
                    timeline_least_lane_height(kind, window_height));
}

float timeline_lane_share(const Vexel& v) {
    const TimelineState& tl = timeline_of(v);
    const float gaps = tl_row_gap * static_cast<float>(project_of(v).tracks.size() + 1);
    // The strip is counted whether or not the bar shows: the bar's showing depends on the lanes' width.
    const float room = tl.bounds.size.height - tl_ruler_height - tl_hscroll_strip - gaps;
    // Flooring and the least heights make the sum move in steps, so the share is found by trial,
    // not by division. Two 60 px lanes in 100 px of room need 102 px at 0.85 and 100 px at 0.84,
    // so 0.84 is taken.
    const auto lanes = [&](float share) {
        float sum = 0.0f;
        for (const core::Track& t : project_of(v).tracks) sum += timeline_lane_height(t.kind, tl.window_height, share);
        return sum;
    };
    // Before the panel has a height the lanes keep their full size.
    if (!(tl.bounds.size.height > 0.0f) || lanes(1.0f) <= room) return 1.0f;
    // The largest share in hundredths that fits; at 0 every lane is at its least height and the rows scroll.
    for (int hundredths = 99; hundredths > 0; --hundredths)
        if (lanes(static_cast<float>(hundredths) / 100.0f) <= room) return static_cast<float>(hundredths) / 100.0f;
    return 0.0f;
}

std::optional<std::size_t> TimelineGeometry::row_at_y(float y) const {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The gap above a lane belongs to its row, and the bottom edge is left out, so a y on a
        // border falls in the lower row alone. track_id_at_y must keep the same rule.
        if (y >= rows[i].top && y < rows[i].top + tl_row_gap + rows[i].lane_height) return i;
    }
    return std::nullopt;
}

std::optional<HScrollbar> TimelineGeometry::hscrollbar() const {
    const float v = view_width;
    // The extra pixel ignores rounding and keeps the divisor extent - v below above 1.
    if (!(extent > v + 1.0f)) return std::nullopt;
    HScrollbar bar;
    bar.track_length = v;
    // With a view of 800, an extent of 3200 and a scroll of 1200, the thumb is 200 long and sits
    // at 600 * 1200 / 2400 = 300. The 24 px floor keeps it large enough to grab on long projects.
    bar.thumb_length = std::min(std::max(v * v / extent, 24.0f), v);
    bar.thumb_offset = (v - bar.thumb_length) * scroll_x / (extent - v);
    return bar;
}

TimelineGeometry timeline_layout(const Vexel& v) {
    const TimelineState& tl = timeline_of(v);
    TimelineGeometry g;
    g.bounds = tl.bounds;
    g.header_width = timeline_header_width(panels_of(v).mode);
    g.pixels_per_second = tl.timeline_zoom;
    g.scroll_x = tl.timeline_scroll_x;
    g.scroll_y = tl.timeline_scroll_y;
    // Row tops carry the vertical scroll already, so they compare directly with pointer positions;
    // lane_span takes it off again.
    float top = g.bounds.origin.y + tl_ruler_height - g.scroll_y;
    g.rows.reserve(project_of(v).tracks.size());
    const float share = timeline_lane_share(v);
    for (const core::Track& t : project_of(v).tracks) {
        const float lane = timeline_lane_height(t.kind, tl.window_height, share);
        g.rows.push_back({t.id, t.kind, top, lane});
        top += tl_row_gap + lane;
        g.rows_height += tl_row_gap + lane;
    }
    // rows_height counts the gap above each lane, and the added gap is the one below the last.
    g.vscroll = g.bounds.size.height - tl_ruler_height - tl_hscroll_strip < g.rows_height + tl_row_gap;
    g.view_width =
        std::max(100.0f, g.bounds.size.width - g.header_width - tl_lane_inset - (g.vscroll ? tl_vscroll_width : 0.0f));
    // Room past the last clip: in a view at least 240 px wide, the project's end can be scrolled
    // back to the middle.
    g.tail_room = std::max(0.5f * g.view_width, 120.0f);
    return g;
}

TimelineGeometry timeline_geometry(const Vexel& v) {
    const TimelineState& tl = timeline_of(v);
    TimelineGeometry g = timeline_layout(v);
    // The drawn frame's index knows the project's end; between frames after a change it is worked out.
    const auto index = current_clip_index(v);
    const double length = index ? index->duration() : core::duration(project_of(v));
    const float content = static_cast<float>(length) * g.pixels_per_second + g.tail_room;
    // Not-a-number means no extent is held. A held one can widen the scroll range but not cut it
    // below the content.
    g.extent = std::isnan(tl.auto_scroll_extent) ? content : std::max(content, tl.auto_scroll_extent);
    return g;
}

double timeline_tick_step(float pps) {
    static constexpr std::array<double, 12> steps{1.0 / 30, 0.1, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300};
    for (double s : steps) {
        // The first step whose ticks stand at least 64 px apart wins: at 50 px per second, 1 s
        // gives 50 px and is passed over, 2 s gives 100 px. This needs the table in ascending
        // order.
        if (s * pps >= 64.0) return s;
    }
    return 600.0;
}

std::string timeline_tick_label(double t, double step) {
    const double m = std::floor(t / 60.0);
    const double s = t - 60.0 * m;
    char buf[48];
    // Whole-second steps show no decimals: 65 s reads 1:05 at a step of 5, and 65.5 s reads 1:05.5
    // at a step of 0.5.
    if (step >= 1.0) std::snprintf(buf, sizeof buf, "%.0f:%02.0f", m, std::round(s));
    else std::snprintf(buf, sizeof buf, "%.0f:%04.1f", m, s);
    return buf;
}

std::string marker_pin_tip(std::string_view label, double t) {
    // Not-a-number and times before the start read as 0; the cap keeps the cast defined.
    const double clamped = std::isfinite(t) ? std::clamp(t, 0.0, 1e12) : (t > 0 ? 1e12 : 0.0);
    // Rounding comes before the split into minutes and seconds, so 59.6 s reads 01:00 and not
    // 00:60.
    const auto whole = static_cast<long long>(std::llround(clamped));
    return fmt::format("{} at {:02}:{:02} — click to jump there, right-click to remove", label, whole / 60, whole % 60);
}

TickRange timeline_tick_range(const TimelineGeometry& g, double step) {
    const double px_step = step * g.pixels_per_second;
    TickRange r;
    r.first = static_cast<long long>(std::max(0.0, std::floor(g.scroll_x / g.pixels_per_second / step)));
    // One extra tick makes up for the part tick lost to the floor on the left, one runs past the
    // right edge. At 100 px a step, scroll 330 and cull width 800, ticks 3 to 12 cover 300 to 1200
    // px.
    r.count = static_cast<long long>(std::ceil(g.cull_width() / px_step)) + 2;
    return r;
}

std::optional<std::string> track_id_at_y(const Vexel& v, float y) {
    // The same walk as the rows the render draws, without building the whole geometry.
    float top = timeline_of(v).bounds.origin.y + tl_ruler_height - timeline_of(v).timeline_scroll_y;
    const float share = timeline_lane_share(v);
    for (const core::Track& t : project_of(v).tracks) {
        const float h = timeline_lane_height(t.kind, timeline_of(v).window_height, share);
        if (y >= top && y < top + tl_row_gap + h) return t.id;
        top += h + tl_row_gap;
    }
    return std::nullopt;
}

float fit_pixels_per_second(const Vexel& v) {
    const TimelineGeometry g = timeline_geometry(v);
    const auto index = current_clip_index(v);
    // The 5 s minimum keeps an empty project from dividing by zero and a very short one from
    // filling the view.
    const double length = std::max(index ? index->duration() : core::duration(project_of(v)), 5.0);
    const double fit = (g.view_width - 40.0) / length;
    return static_cast<float>(std::clamp(fit, double{tl_min_zoom}, double{tl_max_zoom}));
}

void zoom_timeline_to_fit(Vexel& v) {
    timeline_of(v).timeline_zoom = fit_pixels_per_second(v);
    // At this zoom the project fits, so any older scroll would only hide its start.
    timeline_of(v).timeline_scroll_x = 0.0f;
    (void)clamp_timeline_scroll(v);
}

ScrollClamp clamp_timeline_scroll(Vexel& v) {
    TimelineState& tl = timeline_of(v);
    TimelineGeometry g = timeline_geometry(v);
    float sx = tl.timeline_scroll_x;
    // A not-a-number would pass through std::max and std::min unchanged, so it is replaced first,
    // here and for the vertical scroll.
    if (!std::isfinite(sx)) sx = 0.0f;
    sx = std::min(std::max(sx, 0.0f), std::max(g.extent - g.view_width, 0.0f));
    tl.timeline_scroll_x = sx;
    g.scroll_x = sx;
    ScrollClamp out;
    out.hscrollbar = g.hscrollbar().has_value();
    out.visible_height = g.bounds.size.height - tl_ruler_height;
    float sy = tl.timeline_scroll_y;
    if (!std::isfinite(sy)) sy = 0.0f;
    // The horizontal bar covers the foot of the rows, so its strip is added to the scroll range;
    // otherwise the last lane could not be brought clear of it.
    const float room = g.rows_height + tl_row_gap + (out.hscrollbar ? tl_hscroll_strip : 0.0f) - out.visible_height;
    tl.timeline_scroll_y = std::min(std::max(sy, 0.0f), std::max(room, 0.0f));
    return out;
}

void zoom_timeline_step(Vexel& v, float factor) {
    TimelineState& tl = timeline_of(v);
    const float p = static_cast<float>(playback_of(v).playhead);
    const float old = tl.timeline_zoom;
    tl.timeline_zoom = std::clamp(old * factor, tl_min_zoom, tl_max_zoom);
    // The bracket is the playhead's place in the view, which stays the same: at zoom 50, playhead
    // 10 s and scroll 300 it is 200, so doubling the zoom sets the scroll to 1000 - 200 = 800. The
    // clamp may still shift it near the ends.
    tl.timeline_scroll_x = tl.timeline_zoom * p - (old * p - tl.timeline_scroll_x);
    (void)clamp_timeline_scroll(v);
}

namespace {

// The rows' scroll after a wheel step of `dy` over a view `view` tall: a notch down shows whole the lane
// the view's foot cuts, a notch up the lane its top cuts, however short the notch is.
float wheel_scroll_y(const TimelineGeometry& g, float sy, float dy, float view) {
    // The notch's own distance is the least moved; the loop can only lengthen it. In a view of 100
    // at scroll 0, a 10 px notch down with a lane from 80 to 140 goes to 40 plus the row gap, not
    // to 10.
    float next = sy - dy;
    float y = 0.0f;
    for (const TimelineRow& row : g.rows) {
        const float top = y + tl_row_gap;
        const float bottom = top + row.lane_height;
        if (dy < 0.0f && top < sy + view && bottom > sy + view + 0.5f)
            next = std::max(next, bottom + tl_row_gap - view);
        // Going up, the smallest target wins, and the half pixel treats a lane cut by mere
        // rounding as whole.
        if (dy > 0.0f && top < sy - 0.5f && bottom > sy) next = std::min(next, top - tl_row_gap);
        y = bottom;
    }
    return next;
}

}  // namespace

void scroll_timeline_by_wheel(Vexel& v, const gui::ScrollWheelEvent& e) {
    TimelineState& tl = timeline_of(v);
    const gui::Point d = e.pixel_delta();
    const TimelineGeometry g = timeline_geometry(v);
    if (e.modifiers.ctrl) {
        // A delta of 20 zooms by 1.1; the limits keep one large delta from more than doubling or
        // halving the zoom.
        const float factor = std::clamp(1.0f + d.y / 200.0f, 0.5f, 2.0f);
        const float old = tl.timeline_zoom;
        // The time under the pointer, which the new scroll keeps in place. Left of the lanes it is
        // held at 0.
        const float a = std::max((e.position.x - g.lanes_left() + tl.timeline_scroll_x) / old, 0.0f);
        tl.timeline_zoom = std::clamp(old * factor, tl_min_zoom, tl_max_zoom);
        tl.timeline_scroll_x = tl.timeline_zoom * a - (old * a - tl.timeline_scroll_x);
    } else {
        const bool bar = g.hscrollbar().has_value();
        const bool overflow =
            g.rows_height + tl_row_gap > g.bounds.size.height - tl_ruler_height - (bar ? tl_hscroll_strip : 0.0f);
        if (overflow && !e.modifiers.shift) {
            tl.timeline_scroll_x -= d.x;
            tl.timeline_scroll_y = wheel_scroll_y(
                g, tl.timeline_scroll_y, d.y, g.bounds.size.height - tl_ruler_height - (bar ? tl_hscroll_strip : 0.0f));
        } else {
            // When the rows all fit, or with Shift, a plain vertical wheel moves along time; a
            // sideways delta takes precedence.
            tl.timeline_scroll_x -= d.x != 0.0f ? d.x : d.y;
        }
    }
    (void)clamp_timeline_scroll(v);
}

void drag_hscroll_thumb(Vexel& v, float x, float grab) {
    const TimelineGeometry g = timeline_geometry(v);
    const auto bar = g.hscrollbar();
    if (!bar) return;
    const float travel = bar->track_length - bar->thumb_length;
    const float pos = std::clamp(x - g.lanes_left() - grab, 0.0f, std::max(travel, 0.0f));
    // The reverse of hscrollbar(): offset 300 of 600 px travel over a hidden 2400 px gives scroll
    // 1200. The divisor is at least 1 for a thumb that fills its track.
    timeline_of(v).timeline_scroll_x = (g.extent - bar->track_length) * pos / std::max(travel, 1.0f);
    (void)clamp_timeline_scroll(v);
}

void press_hscroll_track(Vexel& v, float x) {
    const auto bar = timeline_geometry(v).hscrollbar();
    // Half the thumb's length as the grab centres the thumb under the pointer, and the drag
    // carries on from there.
    const float grab = bar ? bar->thumb_length / 2.0f : 0.0f;
    timeline_of(v).hscroll_drag = {true, grab};
    drag_hscroll_thumb(v, x, grab);
}

void press_hscroll_thumb(Vexel& v, float x) {
    const TimelineGeometry g = timeline_geometry(v);
    const auto bar = g.hscrollbar();
    // Keeping the pointer's distance from the thumb's left edge stops the thumb from jumping when
    // the drag begins.
    timeline_of(v).hscroll_drag = {true, x - (g.lanes_left() + (bar ? bar->thumb_offset : 0.0f))};
}

bool fit_timeline_if_pending(Vexel& v) {
    TimelineState& tl = timeline_of(v);
    // The request waits until the panel has been laid out, since fitting needs its width, and is
    // then used up once.
    if (!tl.pending_fit || tl.bounds.size.width <= 0.0f) return false;
    tl.pending_fit = false;
    zoom_timeline_to_fit(v);
    return true;
}

namespace {

// Each row's lane from the top of the rows, scroll aside: its top and bottom.
std::pair<float, float> lane_span(const TimelineGeometry& g, const TimelineRow& row) {
    // Adds back the scroll the geometry was built with, so the span stays right after the state's
    // scroll has changed.
    const float top = row.top - (g.bounds.origin.y + tl_ruler_height) + g.scroll_y + tl_row_gap;
    return {top, top + row.lane_height};
}

// The rows' scroll that shows whole again the lowest lane a new track pushed out of a view `view` tall
// at scroll `sy` (`seen`: the tracks whose lanes were whole before); `sy` when none was pushed out.
float follow_pushed_lanes(const TimelineGeometry& g, const std::vector<std::string>& seen, float sy, float view) {
    float next = sy;
    for (const TimelineRow& row : g.rows) {
        if (std::ranges::find(seen, row.track_id) == seen.end()) continue;
        const auto [top, bottom] = lane_span(g, row);
        // A lane that cannot fit in the view with its gaps is passed over, as no scroll could show
        // it whole. The max then lets the lowest pushed lane decide.
        if (bottom > sy + view + 0.5f && row.lane_height + 2.0f * tl_row_gap <= view)
            next = std::max(next, bottom + tl_row_gap - view);
    }
    return next;
}

}  // namespace

void keep_timeline_in_view(Vexel& v) {
    TimelineState& tl = timeline_of(v);
    if (tl.bounds.size.width <= 0.0f) return;
    TimelineGeometry g = timeline_geometry(v);
    const float view_h = g.bounds.size.height - tl_ruler_height - (g.hscrollbar() ? tl_hscroll_strip : 0.0f);
    if (project_of(v).tracks.size() != tl.last_track_count) {
        // Where the lanes cannot shrink to fit any more, the lanes a new track pushed down stay in view;
        // the main track's rule below still wins.
        if (project_of(v).tracks.size() > tl.last_track_count && view_h > 0.0f)
            tl.timeline_scroll_y = follow_pushed_lanes(g, tl.lanes_in_view, tl.timeline_scroll_y, view_h);
        // Storing the count makes this adjustment run once per change, so the person can scroll
        // the main track away afterwards.
        tl.last_track_count = project_of(v).tracks.size();
        if (const auto main = core::main_track_id(project_of(v))) {
            float y = 0.0f;
            float r = 0.0f;
            for (const TimelineRow& row : g.rows) {
                if (row.track_id == *main) {
                    r = row.lane_height;
                    break;
                }
                y += tl_row_gap + row.lane_height;
            }
            const float f = g.bounds.size.height - tl_ruler_height - (g.hscrollbar() ? tl_hscroll_strip : 0.0f);
            if (f > 0.0f) {
                const float b = tl_row_gap + y + r + tl_row_gap;
                const bool below = b - tl.timeline_scroll_y > f;
                const float s = below ? b - f : tl.timeline_scroll_y;
                // The foot is handled first and the top last, so if the main row is taller than
                // the view its top is what shows.
                if (below || y < s) tl.timeline_scroll_y = std::min(y, s);
            }
        }
    }
    const double playhead = playback_of(v).playhead;
    const float p = static_cast<float>(playhead * tl.timeline_zoom);
    const float d = p - tl.timeline_scroll_x;
    const float view = g.view_width;
    const bool drag_moved = tl.clip_drag && tl.clip_drag->moving();
    const bool busy = tl.scrubbing || selection_of(v).band.phase != BandPhase::Idle || tl.hscroll_drag.active;
    if (!playback_of(v).playing) {
        // A NaN on either side counts as a change.
        const bool changed = !(playhead == tl.last_follow_playhead);
        // Only a moved playhead scrolls a paused timeline, so scrolling away by hand is kept. In a
        // view of 1000, a playhead at 1500 px with scroll 0 sets the scroll to 1300, which puts it
        // 200 px from the left.
        if (changed && !drag_moved && !busy && (d < 0.0f || d > view - 40.0f)) tl.timeline_scroll_x = p - 0.2f * view;
    } else if (!tl.pointer_over && !tl.clip_drag && !busy && tl.follow_playhead) {
        // Whole pixels: the lanes then move what they painted rather than paint it again.
        if (d > 0.6f * view && d < view) tl.timeline_scroll_x = std::round(p - 0.6f * view);
        else if (d < 0.0f || d >= view) tl.timeline_scroll_x += (p - 0.5f * view - tl.timeline_scroll_x) * 0.2f;
    }
    // Recorded even when a drag or scrub held the scroll back, so the view does not jump once that
    // ends.
    tl.last_follow_playhead = playhead;
    (void)clamp_timeline_scroll(v);
    // What the view shows whole now, for the next track added.
    std::size_t whole = 0;
    // Compares before writing, so an unchanged view leaves the list and its strings alone. The
    // size check catches a shorter result: with A, B, C stored and A, B now whole, the names all
    // match but 2 is not 3.
    bool same = true;
    for (const TimelineRow& row : g.rows) {
        const auto [top, bottom] = lane_span(g, row);
        if (top < tl.timeline_scroll_y - 0.5f || bottom > tl.timeline_scroll_y + view_h + 0.5f) continue;
        same = same && whole < tl.lanes_in_view.size() && tl.lanes_in_view[whole] == row.track_id;
        ++whole;
    }
    if (same && whole == tl.lanes_in_view.size()) return;
    tl.lanes_in_view.clear();
    for (const TimelineRow& row : g.rows) {
        const auto [top, bottom] = lane_span(g, row);
        if (top >= tl.timeline_scroll_y - 0.5f && bottom <= tl.timeline_scroll_y + view_h + 0.5f)
            tl.lanes_in_view.push_back(row.track_id);
    }
}

}  // namespace app
