#include "core/ops/magnet.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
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
    const ClipMap& clips = project.clips;
    for (const std::string& id : ids) {
        // A listed id with no clip has nothing to place.
        if (const auto it = clips.find(id); it != clips.end()) order.push_back(clip_slot(it->first, it->second));
    }
    pack_clip_slots(project, order, placed);
}

ClipSlot clip_slot(const std::string& id, const Clip& clip) {
    const ClipCommon& c = clip.common();
    return {&id, c.start, c.duration};
}

std::vector<ClipSlot> track_clip_slots(const Project& project, std::string_view track_id, LinkedClips* linked) {
    // Each record is read once: read in the comparator, the record lookups cost more than the sort.
    std::vector<ClipSlot> out;
    using Groups = std::unordered_map<std::string, std::vector<LinkedSlot>>;
    const auto groups = linked != nullptr ? std::make_shared<Groups>() : nullptr;
    for (const auto& [id, clip] : project.clips) {
        const ClipCommon& c = clip.common();
        const bool on_track = c.track_id == track_id;
        if (on_track) out.push_back({&id, c.start, c.duration});
        if (groups && c.link_id) (*groups)[*c.link_id].push_back({&id, on_track});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ClipSlot& a, const ClipSlot& b) { return total_less(a.start, b.start); });
    if (linked != nullptr) {
        *linked = [groups](std::string_view link) {
            const auto it = groups->find(std::string(link));
            return it == groups->end() ? std::vector<LinkedSlot>{} : it->second;
        };
    }
    return out;
}

namespace {

// Moves each slot's clip by its shift, and the clips linked to those, as a pack does. `order` is the
// whole list packed, asked which partners are listed themselves when `given` is none; given answers
// say it by whether the clip is on the packed track, which is what the list holds.
void apply_shifts(Project& project, std::span<const std::pair<const ClipSlot*, double>> shifts, const ClipIdSet& placed,
                  const LinkedClips* given, const ClipIndex* index, std::span<const ClipSlot> order) {
    const ClipMap& clips = project.clips;
    struct Shifted {
        const ClipSlot* slot;
        double shift;
        std::string link;
    };
    std::vector<Shifted> shifted;
    for (const auto& [slot, shift] : shifts) {
        if (const auto& link = clips.find(*slot->id)->second.link_id()) shifted.push_back({slot, shift, *link});
    }
    // Everything is read before the first change, so the walk's ids are the slots' ids.
    LinkedClips walked;
    if (!shifted.empty() && given == nullptr) (void)track_clip_slots(project, {}, &walked);
    const LinkedClips& linked = given != nullptr ? *given : walked;
    for (const auto& [slot, shift] : shifts)
        project.clips.at(*slot->id).common().start = std::max(slot->start + shift, 0.0);
    if (shifted.empty()) return;

    // The partners of the moved clips, asked for once a link: asking the whole project for each moved
    // clip's partners made a long repack quadratic.
    std::unordered_map<std::string_view, std::vector<LinkedSlot>> groups;
    for (const Shifted& s : shifted) {
        if (!groups.contains(s.link)) groups.emplace(s.link, linked(s.link));
    }
    std::vector<const std::string*> listed;
    if (given == nullptr) {
        std::vector<const std::string*> members;
        for (const auto& [link, group] : groups) {
            for (const LinkedSlot& l : group) members.push_back(l.id);
        }
        // Which of those few partners are listed themselves: one look at each slot, no sort of the list.
        std::sort(members.begin(), members.end());
        for (const ClipSlot& s : order) {
            if (std::binary_search(members.begin(), members.end(), s.id)) listed.push_back(s.id);
        }
        std::sort(listed.begin(), listed.end());
    }
    const auto is_listed = [&](const LinkedSlot& l) {
        return given != nullptr ? l.on_track : std::binary_search(listed.begin(), listed.end(), l.id);
    };

    std::map<std::string, double, std::less<>> direct;
    std::map<std::string, double, std::less<>> checked;
    for (const Shifted& s : shifted) {
        for (const LinkedSlot& member : groups.at(s.link)) {
            if (member.id == s.slot->id || is_listed(member)) continue;
            const Clip& clip = clips.find(*member.id)->second;
            const double moved = std::max(clip.start() + s.shift, 0.0);
            if (placed.contains(*s.slot->id) && !on_locked_track(project, clip)) {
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
    apply_clip_moves(project, "", moves, false, index);
}

// `given` none: the project's links are gathered here, and only when a linked clip moved.
void pack_slots(Project& project, std::span<const ClipSlot> order, const ClipIdSet& placed, const LinkedClips* given,
                const ClipIndex* index) {
    const double fps = effective_fps(project);
    // First the listed clips' own places; the clips linked to those that moved follow below. Only
    // listed clips change here, so their partners' places are still as they were.
    std::vector<std::pair<const ClipSlot*, double>> shifts;
    double t = 0.0;
    for (const ClipSlot& slot : order) {
        // The kept times: a clip that keeps its place is not read again.
        const double shift = t - slot.start;
        if (std::abs(shift) > 1e-6) shifts.emplace_back(&slot, shift);
        t = snap_to_frames(t + slot.duration, fps);
    }
    if (!shifts.empty()) apply_shifts(project, shifts, placed, given, index, order);
}

}  // namespace

void pack_clip_slots(Project& project, std::span<const ClipSlot> order, const ClipIdSet& placed) {
    pack_slots(project, order, placed, nullptr, nullptr);
}

void pack_clip_slots(Project& project, std::span<const ClipSlot> order, const ClipIdSet& placed,
                     const LinkedClips& linked, const ClipIndex* index) {
    pack_slots(project, order, placed, &linked, index);
}

void shift_packed_slots(Project& project, std::span<const std::pair<const ClipSlot*, double>> shifts,
                        const ClipIdSet& placed, const LinkedClips& linked, const ClipIndex* index) {
    if (!shifts.empty()) apply_shifts(project, shifts, placed, &linked, index, {});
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
