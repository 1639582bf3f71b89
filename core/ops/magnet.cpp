#include "core/ops/magnet.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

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
            order.push_back({&it->first, &it->second});
    }
    pack_clip_slots(project, order, placed);
}

std::vector<ClipSlot> track_clip_slots(Project& project, std::string_view track_id) {
    // Each start is read once: read in the comparator, the record lookups cost more than the sort.
    std::vector<std::pair<double, ClipSlot>> keyed;
    for (auto& [id, clip] : project.clips) {
        if (clip.track_id() == track_id) keyed.push_back({clip.start(), ClipSlot{&id, &clip}});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return total_less(a.first, b.first); });
    std::vector<ClipSlot> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
}

void pack_clip_slots(Project& project, std::span<const ClipSlot> order, const ClipIdSet& placed) {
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
        Clip& clip = *slot.clip;
        const double shift = t - clip.start();
        if (std::abs(shift) > 1e-6) {
            clip.common().start = std::max(clip.start() + shift, 0.0);
            if (clip.link_id()) shifted.push_back({&slot, shift});
        }
        t = snap_to_frames(t + clip.duration(), fps);
    }
    if (shifted.empty()) return;

    // The partners of the moved clips, found in one pass: asking the whole project for each moved
    // clip's partners made a long repack quadratic.
    std::unordered_map<std::string_view, std::vector<ClipSlot>> groups;
    for (const Shifted& s : shifted) groups.try_emplace(*s.slot->clip->link_id());
    for (auto& [id, clip] : project.clips) {
        if (!clip.link_id()) continue;
        if (const auto g = groups.find(*clip.link_id()); g != groups.end()) g->second.push_back({&id, &clip});
    }
    std::vector<const Clip*> listed;
    listed.reserve(order.size());
    for (const ClipSlot& s : order) listed.push_back(s.clip);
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
