/*
 * Works out which clips an edit shifts and the start each one gets. The id filters narrow lists by
 * set membership or by start time, and shift_targets and push_targets pair the remaining ids with
 * new starts. The project is only read, so the caller has to apply the results.
 */
#include "core/passes/ripple.hpp"

#include <algorithm>

#include "base/float.hpp"

namespace core {

std::vector<std::string> existing_clip_ids(const Project& project, const TextSet& ids) {
    std::vector<std::string> out;
    for (const std::string& id : ids) {
        if (project.clips.contains(id)) out.push_back(id);
    }
    return out;
}

std::vector<TimedId> existing_timed_ids(const Project& project, std::span<const TimedId> entries) {
    std::vector<TimedId> out;
    for (const TimedId& e : entries) {
        if (project.clips.contains(e.id)) out.push_back(e);
    }
    return out;
}

std::vector<std::string> time_map_ids(const TimeMap& map) {
    std::vector<std::string> out;
    out.reserve(map.size());
    for (const auto& [id, t] : map) out.push_back(id);
    return out;
}

// Walks the list rather than the set, so list order and repeated ids survive.
std::vector<std::string> ids_in_set(std::span<const std::string> ids, const TextSet& set) {
    std::vector<std::string> out;
    for (const std::string& id : ids) {
        if (set.contains(id)) out.push_back(id);
    }
    return out;
}

std::vector<std::string> ids_not_in_set(std::span<const std::string> ids, const TextSet& set) {
    std::vector<std::string> out;
    for (const std::string& id : ids) {
        if (!set.contains(id)) out.push_back(id);
    }
    return out;
}

// The views point into the strings behind `ids`, not into the set, so they hold only while those
// strings live unchanged.
std::vector<std::string_view> ids_in_set_refs(std::span<const std::string> ids, const TextSet& set) {
    std::vector<std::string_view> out;
    for (const std::string& id : ids) {
        if (set.contains(id)) out.push_back(id);
    }
    return out;
}

std::vector<std::string> sort_ids_by_planned_start(const Project& project, const TimeMap& planned,
                                                   std::vector<std::string> ids) {
    if (ids.size() < 2) return ids;
    // Keys are looked up once, so the sort compares plain numbers.
    std::vector<std::pair<double, std::size_t>> keyed;
    keyed.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // A planned start wins over the clip's current one, and an id found in neither sorts as 0.
        // With a planned at 5 but now at 1, and b unplanned at 3, the order is b, a.
        double key = 0.0;
        if (const auto p = planned.find(ids[i]); p != planned.end()) {
            key = p->second;
        } else if (const auto c = project.clips.find(ids[i]); c != project.clips.end()) {
            key = c->second.start();
        }
        keyed.emplace_back(key, i);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return base::ieee_total_less(a.first, b.first); });
    std::vector<std::string> out;
    out.reserve(ids.size());
    // Each index occurs once in `keyed`, so no string is moved from twice.
    for (const auto& [key, i] : keyed) out.push_back(std::move(ids[i]));
    return out;
}

// The 1e-6 slack lets a clip at 4.9999999 count as starting from t = 5. An id without a clip gives
// false.
bool is_unmoved_and_from_time(const Project& project, std::string_view id, const TextSet& moving, double t) {
    if (moving.contains(id)) return false;
    const Clip* clip = clip_with_id(project, id);
    return clip != nullptr && clip->start() >= t - 1e-6;
}

std::vector<std::string> ids_starting_from(const Project& project, std::span<const std::string> ids,
                                           const TextSet& moving, double t) {
    std::vector<std::string> out;
    for (const std::string& id : ids) {
        if (is_unmoved_and_from_time(project, id, moving, t)) out.push_back(id);
    }
    return out;
}

std::vector<TimedId> shift_targets(const Project& project, TextSet ids, double shift) {
    std::vector<TimedId> out;
    while (!ids.empty()) {
        // Set elements are const, so the node is taken out to let its id be moved instead of
        // copied. This drains the function's own set, and the output follows set order.
        auto node = ids.extract(ids.begin());
        const auto it = project.clips.find(node.value());
        if (it != project.clips.end()) out.push_back({std::move(node.value()), it->second.start() + shift});
    }
    return out;
}

// True for clips on other tracks, chosen or not, and for chosen clips on `track_id`. In
// push_targets the unchosen clips of that track therefore stay where they are.
bool is_off_track_or_chosen(const Project& project, std::string_view id, std::string_view track_id,
                            const TextSet& chosen) {
    const Clip* clip = clip_with_id(project, id);
    if (clip == nullptr) return false;
    return clip->track_id() != track_id || chosen.contains(id);
}

std::vector<TimedId> push_targets(const Project& project, TextSet ids, std::string_view track_id, const TextSet& chosen,
                                  double shift) {
    std::vector<TimedId> out;
    while (!ids.empty()) {
        auto node = ids.extract(ids.begin());
        if (!is_off_track_or_chosen(project, node.value(), track_id, chosen)) continue;
        // Read before the id is moved out on the next line. The lookup relies on the test above
        // having turned away ids without a clip.
        const double start = project.clips.find(node.value())->second.start();
        out.push_back({std::move(node.value()), start + shift});
    }
    return out;
}

std::vector<ClipPlacement> sort_placements(std::vector<ClipPlacement> placements) {
    std::stable_sort(placements.begin(), placements.end(), [](const ClipPlacement& a, const ClipPlacement& b) {
        // Equal starts are decided by the end, so 2..4 comes before 2..6. Total order also gives
        // NaN a fixed place, which the sort needs for a consistent comparison.
        const auto by_start = base::total_cmp(a.start, b.start);
        if (by_start != 0) return by_start < 0;
        return base::ieee_total_less(a.end, b.end);
    });
    return placements;
}

}  // namespace core
