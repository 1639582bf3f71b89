#include "core/ops/magnet.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

#include "core/ops/moves.hpp"

namespace core {

void apply_magnet(Project& project) {
    if (project.tracks.empty()) return;
    const auto main = main_track_id(project);
    if (!main) return;
    if (!magnet_on(project)) return;
    if (const Track* t = find_track(project, *main); t != nullptr && t->locked) return;
    pack_clips(project, track_clip_ids(project, *main), {});
}

void pack_clips(Project& project, const std::vector<std::string>& ids, const ClipIdSet& placed) {
    std::vector<ClipSlot> order;
    order.reserve(ids.size());
    for (const std::string& id : ids) {
        // A listed id with no clip has nothing to place.
        if (const auto it = project.clips.find(id); it != project.clips.end())
            order.push_back(clip_slot(it->first, it->second));
    }
    pack_clip_slots(project, order, placed);
}

ClipSlot clip_slot(const std::string& id, Clip& clip) {
    const ClipCommon& c = std::as_const(clip).common();
    return {&id, &clip, c.start, c.duration};
}

std::vector<ClipSlot> track_clip_slots(Project& project, std::string_view track_id, std::vector<LinkedSlot>* linked) {
    // Each record is read once: read in the comparator, the record lookups cost more than the sort.
    std::vector<ClipSlot> out;
    for (auto& [id, clip] : project.clips.edit_all()) {
        const ClipCommon& c = std::as_const(clip).common();
        const bool on_track = c.track_id == track_id;
        if (on_track) out.push_back({&id, &clip, c.start, c.duration});
        if (linked != nullptr && c.link_id) linked->push_back({&id, &clip, *c.link_id, on_track});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ClipSlot& a, const ClipSlot& b) { return total_less(a.start, b.start); });
    return out;
}

namespace {

// `linked` none: the project's linked clips are gathered here, and only when a linked clip moved.
void pack_slots(Project& project, std::span<const ClipSlot> order, const ClipIdSet& placed,
                const std::span<const LinkedSlot>* linked) {
    const double fps = effective_fps(project);
    // First the listed clips' own places; the clips linked to those that moved follow below. Only
    // listed clips change here, so their partners' places are still as they were.
    struct Shifted {
        const ClipSlot* slot;
        double shift;
    };
    std::vector<Shifted> shifted;
    double t = 0.0;
    for (const ClipSlot& slot : order) {
        // The kept times: a clip that keeps its place is not read again.
        const double shift = t - slot.start;
        if (std::abs(shift) > 1e-6) {
            Clip& clip = *slot.clip;
            clip.common().start = std::max(slot.start + shift, 0.0);
            if (clip.link_id()) shifted.push_back({&slot, shift});
        }
        t = snap_to_frames(t + slot.duration, fps);
    }
    if (shifted.empty()) return;

    // The partners of the moved clips, found in one pass: asking the whole project for each moved
    // clip's partners made a long repack quadratic.
    std::vector<LinkedSlot> gathered;
    if (linked == nullptr) {
        for (auto& [id, clip] : project.clips.edit_all()) {
            if (const auto& link = std::as_const(clip).link_id()) gathered.push_back({&id, &clip, *link, false});
        }
    }
    const std::span<const LinkedSlot> all = linked != nullptr ? *linked : std::span<const LinkedSlot>(gathered);
    std::unordered_map<std::string_view, std::vector<ClipSlot>> groups;
    for (const Shifted& s : shifted) groups.try_emplace(*s.slot->clip->link_id());
    std::vector<const Clip*> members;
    for (const LinkedSlot& l : all) {
        if (const auto g = groups.find(l.link); g != groups.end()) {
            g->second.push_back({l.id, l.clip});
            members.push_back(l.clip);
        }
    }
    // Which of those few partners are listed themselves: one look at each slot, no sort of the list.
    std::sort(members.begin(), members.end());
    std::vector<const Clip*> listed;
    for (const ClipSlot& s : order) {
        if (std::binary_search(members.begin(), members.end(), s.clip)) listed.push_back(s.clip);
    }
    std::sort(listed.begin(), listed.end());
    const auto is_listed = [&](const Clip* c) { return std::binary_search(listed.begin(), listed.end(), c); };

    std::map<std::string, double, std::less<>> direct;
    std::map<std::string, double, std::less<>> checked;
    for (const Shifted& s : shifted) {
        for (const ClipSlot& member : groups.at(*s.slot->clip->link_id())) {
            if (member.clip == s.slot->clip || is_listed(member.clip)) continue;
            const double moved = std::max(member.clip->start() + s.shift, 0.0);
            if (placed.contains(*s.slot->id) && !on_locked_track(project, *member.clip)) {
                direct[*member.id] = moved;
            } else {
                checked[*member.id] = moved;
            }
        }
    }
    for (const auto& [id, start] : direct) project.clips.at(id).common().start = start;
    std::vector<PlannedMove> moves;
    moves.reserve(checked.size());
    for (const auto& [id, start] : checked) moves.push_back({id, start});
    apply_clip_moves(project, "", moves, false);
}

}  // namespace

void pack_clip_slots(Project& project, std::span<const ClipSlot> order, const ClipIdSet& placed) {
    pack_slots(project, order, placed, nullptr);
}

void pack_clip_slots(Project& project, std::span<const ClipSlot> order, const ClipIdSet& placed,
                     std::span<const LinkedSlot> linked) {
    pack_slots(project, order, placed, &linked);
}

bool step_main_clips(Project& project, const std::vector<std::string>& ids, bool later) {
    const auto main = main_track_id(project);
    if (!main || !magnet_on(project)) return false;
    ClipIdSet selected;
    for (const std::string& id : ids) {
        const auto it = project.clips.find(id);
        if (it == project.clips.end() || it->second.track_id() != *main || on_locked_track(project, it->second))
            continue;
        selected.insert(id);
    }
    std::vector<std::string> order = track_clip_ids(project, *main);
    const std::size_t n = order.size();
    if (n == 0) return false;
    bool moved = false;
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t p = later ? n - 1 - step : step;
        if (!selected.contains(order[p])) continue;
        if (later ? p + 1 >= n : p == 0) continue;
        const std::size_t q = later ? p + 1 : p - 1;
        if (selected.contains(order[q])) continue;
        std::swap(order[p], order[q]);
        moved = true;
    }
    if (!moved) return false;
    pack_clips(project, order, {});
    return true;
}

}  // namespace core
