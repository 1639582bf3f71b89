/*
 * Changes the zoom list of a media clip and leaves it sorted by start, with an empty list removed.
 * Edits of one existing zoom share a path through edit_zoom: it finds the clip, takes the zoom
 * out, lets a lambda change it, then appends it and sorts, or restores the old list when the
 * lambda refuses. While the zoom is out, free_room measures the gap left by its neighbours, so a
 * zoom never blocks itself. Adding and automatic creation build new zooms, fit them around the
 * ones present and tidy the list themselves.
 */
#include "core/motion/focus_edit.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <utility>

#include "core/ids.hpp"
#include "core/motion/auto_zoom.hpp"
#include "core/motion/focus.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/zoom_lists.hpp"

namespace core {

namespace focus_edit_detail {

// The reciprocal of 6, the deepest level set_focus_zoom_level accepts.
constexpr double smallest_box = 1.0 / 6.0;
// Lengths and times here are in clip seconds.
constexpr double shortest = 0.3;
constexpr double new_length = 2.0;
constexpr double ease_time = 0.6;
// Lets a neighbour whose edge meets the asked time, give or take rounding, still count as lying on
// one side of it.
constexpr double room_tolerance = 1e-9;

// v held to lo..hi, a NaN taking lo.
double hold(double v, double lo, double hi) {
    // Comparisons with NaN are false, so the negated form catches it; a plain v < lo would let NaN
    // through.
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

struct Room {
    double lo;
    double hi;
};

// The room a zoom may use around time m, from the other zooms of the clip.
Room free_room(const std::vector<FocusZoom>& others, double m, double duration) {
    const double e = room_tolerance;
    double lo = 0.0;
    double hi = duration;
    // With zooms at 0..2 and 5..7 in a 10 s clip, m = 3 gives the room 2..5. A zoom that spans m
    // matches neither branch and does not narrow the room.
    for (const FocusZoom& z : others) {
        if (z.end <= m + e) {
            lo = std::max(lo, z.end);
        } else if (z.start >= m - e) {
            hi = std::min(hi, z.start);
        }
    }
    return {lo, hi};
}

// The media clip an edit may change, or nullptr when it is missing, of another kind or on a locked track.
MediaClip* editable_clip(Project& project, std::string_view clip_id) {
    const auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return nullptr;
    MediaClip* media = it->second.get_if<MediaClip>();
    if (media == nullptr || clip_is_locked(project, clip_id)) return nullptr;
    return media;
}

// Takes the zoom out of the clip's list; the edit appends it again once changed.
std::optional<FocusZoom> take_zoom(MediaClip& clip, std::string_view zoom_id) {
    if (!clip.focus_zooms) return std::nullopt;
    std::vector<FocusZoom>& list = *clip.focus_zooms;
    const auto it = std::find_if(list.begin(), list.end(), [&](const FocusZoom& z) { return z.id == zoom_id; });
    if (it == list.end()) return std::nullopt;
    // Moved out before the erase, which shifts later zooms into this slot.
    FocusZoom zoom = std::move(*it);
    list.erase(it);
    return zoom;
}

// Runs `change` on the zoom taken out of the list, puts it back last and tidies. The change may refuse
// by returning false, which leaves the clip exactly as it was.
template <class Change>
bool edit_zoom(Project& project, std::string_view clip_id, std::string_view zoom_id, Change&& change) {
    MediaClip* clip = editable_clip(project, clip_id);
    if (clip == nullptr || !clip->focus_zooms || clip->focus_zooms->empty()) return false;
    // The copy serves twice: to restore the list after a refusal and to tell at the end whether
    // the edit changed anything.
    const std::vector<FocusZoom> before = *clip->focus_zooms;
    std::optional<FocusZoom> zoom = take_zoom(*clip, zoom_id);
    if (!zoom) return false;
    if (!change(*clip, *zoom)) {
        *clip->focus_zooms = before;
        return false;
    }
    clip->focus_zooms->push_back(std::move(*zoom));
    tidy_focus_zooms(*clip);
    // Comparing whole lists makes an edit that sets the values already there report false.
    return !clip->focus_zooms || *clip->focus_zooms != before;
}

// strong_order ranks NaN too, which keeps the comparison valid for sorting whatever the times
// hold; stability keeps zooms with equal starts in list order.
void sort_by_start(std::vector<FocusZoom>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const FocusZoom& a, const FocusZoom& b) { return std::strong_order(a.start, b.start) < 0; });
}

}  // namespace focus_edit_detail

FocusBox clamp_focus_box(const FocusBox& box) {
    using focus_edit_detail::hold;
    FocusBox out;
    out.w = hold(box.w, focus_edit_detail::smallest_box, 1.0);
    out.h = hold(box.h, focus_edit_detail::smallest_box, 1.0);
    // The size is settled first because it limits the corner: x = 0.9 with w = 0.5 comes back to
    // 0.5.
    out.x = hold(box.x, 0.0, 1.0 - out.w);
    out.y = hold(box.y, 0.0, 1.0 - out.h);
    return out;
}

void tidy_focus_zooms(MediaClip& clip) {
    if (!clip.focus_zooms) return;
    if (clip.focus_zooms->empty()) {
        clip.focus_zooms.reset();
        return;
    }
    focus_edit_detail::sort_by_start(*clip.focus_zooms);
}

void reverse_focus_zooms(MediaClip& clip) {
    if (!clip.focus_zooms) return;
    const double d = clip.duration;
    for (FocusZoom& z : *clip.focus_zooms) {
        // Both edges are worked out before either is written, since each needs the other's old
        // value. In a 10 s clip a zoom at 2..5 becomes 5..8.
        const double start = d - z.end;
        const double end = d - z.start;
        z.start = start;
        z.end = end;
        std::swap(z.zoom_in, z.zoom_out);
        for (PathPoint& p : z.path) p.t = d - p.t;
        // Mirroring turns rising times into falling ones, so the points are reversed to run
        // forward again.
        std::reverse(z.path.begin(), z.path.end());
    }
    focus_edit_detail::sort_by_start(*clip.focus_zooms);
}

bool has_auto_focus_zooms(const MediaClip& clip) {
    return clip.focus_zooms && std::any_of(clip.focus_zooms->begin(), clip.focus_zooms->end(),
                                           [](const FocusZoom& z) { return z.automatic; });
}

std::optional<std::string> add_focus_zoom(Project& project, std::string_view clip_id, double t, const FocusBox& box) {
    using namespace focus_edit_detail;
    MediaClip* clip = editable_clip(project, clip_id);
    if (clip == nullptr || std::isnan(t)) return std::nullopt;
    // Created before it is known whether the zoom fits, so the refusal below has to tidy the empty
    // list away.
    if (!clip->focus_zooms) clip->focus_zooms.emplace();
    std::vector<FocusZoom>& list = *clip->focus_zooms;
    t = std::min(std::max(t, 0.0), clip->duration);

    double m = t;
    // A time inside an existing zoom moves the new one to that zoom's end. The end itself does not
    // count as covered. If another zoom starts right there, the room is empty and the add is
    // refused.
    const auto covering =
        std::find_if(list.begin(), list.end(), [t](const FocusZoom& z) { return z.start <= t && t < z.end; });
    if (covering != list.end()) m = covering->end;
    const Room room = free_room(list, m, clip->duration);
    double start = std::max(m, room.lo);
    const double end = std::min(start + new_length, room.hi);
    // Near the end of the room the start is pulled back to reach the least length: at 9.9 in an
    // empty 10 s clip, 9.9..10 becomes 9.7..10.
    if (end - start < shortest) start = std::max(end - shortest, room.lo);
    // The small allowance accepts a length that rounding put just under 0.3, and the negated test
    // refuses a NaN length.
    if (!(end - start >= shortest - 1e-9)) {
        tidy_focus_zooms(*clip);
        return std::nullopt;
    }

    FocusZoom z;
    z.id = new_id();
    z.start = start;
    z.end = end;
    const FocusBox b = clamp_focus_box(box);
    z.x = b.x;
    z.y = b.y;
    z.w = b.w;
    z.h = b.h;
    z.zoom_in = ease_time;
    z.zoom_out = ease_time;
    z.ease = ZoomEase::Normal;
    // Copied before z is moved into the list, because the id is returned afterwards.
    std::string id = z.id;
    list.push_back(std::move(z));
    tidy_focus_zooms(*clip);
    return id;
}

bool remove_focus_zooms(Project& project, std::string_view clip_id, std::string_view zoom_id) {
    MediaClip* clip = focus_edit_detail::editable_clip(project, clip_id);
    if (clip == nullptr || !clip->focus_zooms || clip->focus_zooms->empty()) return false;
    const std::size_t before = clip->focus_zooms->size();
    remove_focus_zoom(*clip->focus_zooms, zoom_id);
    // Read before tidying, which removes the list itself once the last zoom is gone.
    const bool changed = clip->focus_zooms->size() != before;
    tidy_focus_zooms(*clip);
    return changed;
}

bool move_focus_zoom(Project& project, std::string_view clip_id, std::string_view zoom_id, double new_start) {
    using namespace focus_edit_detail;
    if (!std::isfinite(new_start)) return false;
    return edit_zoom(project, clip_id, zoom_id, [new_start](MediaClip& clip, FocusZoom& z) {
        const double length = z.end - z.start;
        // The room is taken around the zoom's present middle, not the wanted start, so a move
        // cannot jump over a neighbour.
        const Room room = free_room(*clip.focus_zooms, (z.start + z.end) / 2.0, clip.duration);
        // The latest start is the one that ends at room.hi. In the room 2..8 a zoom 3 s long asked
        // to start at 7 starts at 5.
        const double start = std::min(std::max(room.lo, room.hi - length), std::max(new_start, room.lo));
        // The path moves by the same amount, and must do so while z.start still holds the old
        // start.
        for (PathPoint& p : z.path) p.t += start - z.start;
        z.start = start;
        z.end = start + length;
        return true;
    });
}

bool resize_focus_zoom(Project& project, std::string_view clip_id, std::string_view zoom_id, ZoomEdge edge,
                       double time) {
    using namespace focus_edit_detail;
    if (std::isnan(time)) return false;
    return edit_zoom(project, clip_id, zoom_id, [edge, time](MediaClip& clip, FocusZoom& z) {
        const Room room = free_room(*clip.focus_zooms, (z.start + z.end) / 2.0, clip.duration);
        if (edge == ZoomEdge::End) {
            const double lo = z.start + shortest;
            // std::clamp needs its lower bound not above the upper one, so this test comes first;
            // returning false makes edit_zoom restore the list.
            if (room.hi < lo) return false;  // no valid time: the zoom stays as it is
            z.end = std::clamp(time, lo, room.hi);
        } else {
            // Mirror case: the start may go from the room's beginning up to 0.3 s before the end.
            const double hi = z.end - shortest;
            if (hi < room.lo) return false;
            z.start = std::clamp(time, room.lo, hi);
        }
        return true;
    });
}

bool set_focus_zoom_box(Project& project, std::string_view clip_id, std::string_view zoom_id, const FocusBox& box) {
    return focus_edit_detail::edit_zoom(project, clip_id, zoom_id, [&box](MediaClip&, FocusZoom& z) {
        const FocusBox b = clamp_focus_box(box);
        z.x = b.x;
        z.y = b.y;
        z.w = b.w;
        z.h = b.h;
        return true;
    });
}

bool set_focus_zoom_level(Project& project, std::string_view clip_id, std::string_view zoom_id, double level) {
    return focus_edit_detail::edit_zoom(project, clip_id, zoom_id, [level](MediaClip&, FocusZoom& z) {
        // The ratio of the present factor to the wanted one scales the sides. A box at x = 0.25
        // with w = 0.5 and factor 2, set to level 4, gets k = 0.5, w = 0.25 and x = 0.375. Holding
        // the level to at least 1 keeps the divisor from being zero.
        const double k = zoom_factor(z) / focus_edit_detail::hold(level, 1.0, 6.0);
        const double w = k * z.w;
        const double h = k * z.h;
        // The centre is kept until the box would leave the picture; then the clamp moves it
        // inward.
        const FocusBox b = clamp_focus_box({z.x + z.w / 2.0 - w / 2.0, z.y + z.h / 2.0 - h / 2.0, w, h});
        z.x = b.x;
        z.y = b.y;
        z.w = b.w;
        z.h = b.h;
        return true;
    });
}

bool set_focus_zoom_ease(Project& project, std::string_view clip_id, std::string_view zoom_id, ZoomEase ease) {
    return focus_edit_detail::edit_zoom(project, clip_id, zoom_id, [ease](MediaClip&, FocusZoom& z) {
        z.ease = ease;
        return true;
    });
}

bool set_focus_zoom_follow(Project& project, std::string_view clip_id, std::string_view zoom_id,
                           const CursorTrack* track, bool on) {
    return focus_edit_detail::edit_zoom(project, clip_id, zoom_id, [track, on](MediaClip& clip, FocusZoom& z) {
        z.follow = on;
        z.path.clear();
        // The path also covers the eases around the zoom: one at 3..5 with 0.6 s eases asks for
        // 2.4..5.6.
        if (on && track != nullptr) z.path = cursor_follow_path(*track, clip, z.start - z.zoom_in, z.end + z.zoom_out);
        return true;
    });
}

std::size_t auto_focus_zooms(Project& project, std::string_view clip_id, const CursorTrack& track, bool follow) {
    const auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return 0;
    const MediaClip* media = it->second.get_if<MediaClip>();
    if (media == nullptr) return 0;
    std::vector<FocusZoom> made = focus_zooms_from_clicks(track, *media, follow);
    MediaClip* clip = focus_edit_detail::editable_clip(project, clip_id);
    if (clip == nullptr) return 0;

    if (!clip->focus_zooms) clip->focus_zooms.emplace();
    std::vector<FocusZoom>& list = *clip->focus_zooms;
    // Old automatic zooms go first so they cannot block the new ones. They go even when no new
    // zoom is added, so a result of 0 can still mean a changed list.
    std::erase_if(list, [](const FocusZoom& z) { return z.automatic; });
    std::size_t added = 0;
    for (FocusZoom& z : made) {
        // Zooms that merely touch do not overlap: beside a kept zoom at 2..4, a new 4..6 is added
        // and 3..5 is left out. The list grows in this loop, so new zooms are checked against each
        // other too.
        const bool overlaps = std::any_of(list.begin(), list.end(), [&z](const FocusZoom& other) {
            return z.end > other.start && z.start < other.end;
        });
        if (overlaps) continue;
        list.push_back(std::move(z));
        ++added;
    }
    tidy_focus_zooms(*clip);
    return added;
}

}  // namespace core
