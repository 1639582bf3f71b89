#include "core/ops/follow.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ops/magnet.hpp"
#include "core/ops/moves.hpp"
#include "core/passes/selection.hpp"
#include "core/passes/timing.hpp"
#include "core/passes/track_filters.hpp"

namespace core {

namespace {

double follow_shift_at(const std::vector<SpanShift>& spans, double t) {
    for (const SpanShift& s : spans) {
        if (s.old_start - 1e-6 <= t && t < s.old_end - 1e-6) return s.shift;
    }
    return 0.0;
}

double removed_time_before(std::span<const TimeSpan> spans, double t) {
    double sum = 0.0;
    for (const auto& [start, end] : spans) sum += std::max(0.0, std::min(t, end) - start);
    return sum;
}

// Markers, cover time and the in/out marks, each moved by delta(time). Marks are written back as floating
// numbers in place.
template <class Delta>
void follow_move_time_marks(Project& project, Delta delta) {
    for (Marker& m : project.markers) m.time = std::max(0.0, m.time + delta(m.time));
    std::stable_sort(project.markers.begin(), project.markers.end(),
                     [](const Marker& a, const Marker& b) { return total_less(a.time, b.time); });
    project.cover_time = std::max(0.0, project.cover_time + delta(project.cover_time));
    for (const char* key : {"markIn", "markOut"}) {
        const JsonValue* v = project.extra.find(key);
        if (v == nullptr || !v->is_number()) continue;
        const double t = v->as_double();
        project.extra.set(key, JsonValue(std::max(0.0, t + delta(t))));
    }
}

// The followers that share their link with a main-track clip (its sound's title, a talk's title over
// its first piece). Such a clip goes with its picture, by the pack or the room made: moved by the
// follow as well, it went twice, or by another clip's shift. The whole project is walked only when a
// follower has a link.
ClipIdSet riding_with_pictures(const Project& project, std::span<const std::string> followers) {
    std::unordered_map<std::string_view, std::vector<const std::string*>> by_link;
    for (const std::string& id : followers) {
        if (const auto& link = project.clips.at(id).link_id()) by_link[*link].push_back(&id);
    }
    ClipIdSet out;
    const std::optional<std::string> main = main_track_id(project);
    if (by_link.empty() || !main) return out;
    for (const auto& [id, clip] : project.clips) {
        if (clip.track_id() != *main || !clip.link_id()) continue;
        const auto it = by_link.find(*clip.link_id());
        if (it == by_link.end()) continue;
        for (const std::string* rider : it->second) out.insert(*rider);
        by_link.erase(it);
    }
    return out;
}

}  // namespace

void follow_main_track(Project& project, const TrackLayout& before) {
    const std::vector<SpanShift> spans = shifted_main_spans(before, project);
    if (spans.empty()) return;

    TimeMap shifts;  // first value stored for an id stays
    const std::vector<std::string> followers = movable_clip_ids(project, main_track_id(project));
    const ClipIdSet riding = riding_with_pictures(project, followers);
    for (const std::string& id : followers) {
        if (riding.contains(id)) continue;
        const double shift = follow_shift_at(spans, project.clips.at(id).start());
        if (std::abs(shift) <= 1e-6) continue;
        for (const std::string& member : with_linked_clips(project, id)) shifts.emplace(member, shift);
    }
    apply_clip_moves(project, "", shifted_starts(shifts, project, main_track_id(project)), false);
    follow_move_time_marks(project, [&](double t) { return follow_shift_at(spans, t); });
}

void repair_main_track(Project& project, const TrackLayout& before) {
    apply_magnet_keeping_links(project);
    // Without the magnet no main-track clip moves for a length: what sits over them stays.
    if (main_track_id(project) && magnet_on(project)) follow_main_track(project, before);
}

void ripple_main_track_cuts(Project& project, std::span<const TimeSpan> spans) {
    if (spans.empty()) return;
    const std::vector<std::string> followers = movable_clip_ids(project, main_track_id(project));
    const std::vector<std::string> inside = clips_inside_ranges(project, followers, spans);
    TimeMap shifts;
    const ClipIdSet inside_set(inside.begin(), inside.end());
    const ClipIdSet riding = riding_with_pictures(project, followers);
    for (const std::string& id : followers) {
        if (inside_set.contains(id) || riding.contains(id)) continue;
        const double g = removed_time_before(spans, project.clips.at(id).start());
        if (g <= 1e-6) continue;
        for (const std::string& member : with_linked_clips(project, id)) shifts.emplace(member, g);
    }
    // A follower inside removed time takes its linked clips along only where they lie inside that time too.
    // A linked main-track clip stays: the main track is the edit's own, and one the ripple delete closed
    // into the removed time is not what was removed.
    const std::optional<std::string> main = main_track_id(project);
    for (const std::string& id : unlocked_linked_clips(project, inside)) {
        if (!inside_set.contains(id) && !inside_any_range(id, project, spans)) continue;
        if (main && project.clips.at(id).track_id() == *main) continue;
        project.clips.erase(id);
        shifts.erase(id);
    }
    apply_clip_moves(project, "", shifted_starts_back(shifts, project, main_track_id(project)), false);
    follow_move_time_marks(project, [&](double t) { return -removed_time_before(spans, t); });
}

std::vector<TimeSpan> main_track_spans(const Project& project, std::span<const Clip> removed) {
    const auto main = main_track_id(project);
    if (!main) return {};
    std::vector<TimeSpan> spans = spans_on_track(removed, *main);
    if (!magnet_on(project)) return spans;
    // A clip off the frame grid or under a frame took its rounded length: the rest of the track closes
    // by that, and so must what rides on it.
    const double fps = effective_fps(project);
    for (auto& [start, end] : spans) end = packed_next_start(start, end - start, fps);
    return spans;
}

}  // namespace core
