#include "core/ops/magnet.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/ops/moves.hpp"
#include "core/passes/id_sets.hpp"

namespace core {

namespace {

void pack_main_track(Project& project, bool keep_links) {
    if (project.tracks.empty()) return;
    const auto main = main_track_id(project);
    if (!main) return;
    if (!magnet_on(project)) return;
    if (const Track* t = find_track(project, *main); t != nullptr && t->locked) return;
    // The track's slots read once: looking each packed id up again cost a long track more than the pack.
    const std::vector<ClipSlot> slots = track_clip_slots(project, *main);
    ClipIdSet placed;
    if (keep_links) {
        for (const ClipSlot& s : slots) placed.insert(*s.id);
    }
    pack_clip_slots(project, slots, placed);
}

}  // namespace

void apply_magnet(Project& project) { pack_main_track(project, false); }

void apply_magnet_keeping_links(Project& project) { pack_main_track(project, true); }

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
    walk_work += project.clips.size();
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

using Planned = std::vector<std::pair<const std::string*, double>>;

void write_start(Clip& clip, double start) {
    // A start that stays is not written, so the clip stays shared with the undo snapshot.
    if (std::bit_cast<std::uint64_t>(std::as_const(clip).start()) != std::bit_cast<std::uint64_t>(start))
        clip.common().start = start;
}

// Sets the planned starts, each clip looked up by its id, and hands the planned moves to the checked move.
void carry_out(Project& project, const Planned& starts, const Planned& checked, const ClipIndex* index) {
    for (const auto& [id, start] : starts) write_start(project.clips.at(*id), start);
    std::vector<PlannedClipMove> moves;
    moves.reserve(checked.size());
    for (const auto& [id, start] : checked) {
        if (const auto it = project.clips.find(*id); it != project.clips.end())
            moves.push_back({&it->second, start, &it->first});
    }
    if (!moves.empty()) apply_clip_moves(project, "", moves, false, index);
}

// A start planned for the clip at a place in the map's order.
struct PlacedStart {
    std::size_t place = 0;
    double start = 0.0;
    bool checked = false;  // handed to the checked move, not set
};

// The same for starts planned by place, in place order: one walk of the map finds them all.
void carry_out(Project& project, std::span<const PlacedStart> plans, const ClipIndex* index) {
    std::vector<PlannedClipMove> moves;
    auto next = plans.begin();
    std::size_t place = 0;
    for (auto& [id, clip] : project.clips.edit_all()) {
        if (next == plans.end()) break;
        if (place++ != next->place) continue;
        if (next->checked) moves.push_back({&clip, next->start, &id});
        else write_start(clip, next->start);
        ++next;
    }
    if (!moves.empty()) apply_clip_moves(project, "", moves, false, index);
}

// Moves each slot's clip by its shift, and the clips linked to those, as a pack does. `order` is the
// whole list packed, asked which partners are listed themselves when `given` is none; given answers
// say it by whether the clip is on the packed track, which is what the list holds.
void apply_shifts(Project& project, std::span<const std::pair<const ClipSlot*, double>> shifts, const ClipIdSet& placed,
                  const LinkedClips* given, const ClipIndex* index, std::span<const ClipSlot> order) {
    const ClipMap& clips = project.clips;
    const auto moved_to = [](const ClipSlot& slot, double shift) { return std::max(slot.start + shift, 0.0); };
    // A partner moves by the shift of its link's moved clip (the last listed one moved, when several).
    struct LinkShift {
        const ClipSlot* slot;
        double shift;
    };
    std::unordered_map<std::string_view, LinkShift> links;
    // Everything is read before the first change, so the ids and links read stay the map's own.
    const auto checks = [&](const Clip& partner, const LinkShift& s) {
        return !placed.contains(*s.slot->id) || on_locked_track(project, partner);
    };
    if (given != nullptr) {
        // The answers name the partners: only the moved clips' records are read.
        Planned starts;
        Planned checked;
        starts.reserve(shifts.size());
        for (const auto& [slot, shift] : shifts) {
            starts.emplace_back(slot->id, moved_to(*slot, shift));
            if (const auto& link = clips.find(*slot->id)->second.link_id())
                links.insert_or_assign(std::string_view(*link), LinkShift{slot, shift});
        }
        for (const auto& [link, s] : links) {
            for (const LinkedSlot& member : (*given)(link)) {
                if (member.id == s.slot->id || member.on_track) continue;
                const auto it = clips.find(*member.id);
                const double moved = std::max(it->second.start() + s.shift, 0.0);
                (checks(it->second, s) ? checked : starts).emplace_back(&it->first, moved);
            }
        }
        carry_out(project, starts, checked, index);
        return;
    }
    // Without answers, two walks of the map: the moved clips' links, then every change by its place in
    // the map, which a third walk makes. Looking each moved clip and partner up by its id cost a long
    // repack many times a walk. The slots name the map's own ids, so an id is found by its address.
    std::vector<std::pair<const std::string*, std::size_t>> moved;
    moved.reserve(shifts.size());
    for (std::size_t i = 0; i < shifts.size(); ++i) moved.emplace_back(shifts[i].first->id, i);
    std::sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return std::less<>{}(a.first, b.first); });
    const auto moved_at = [&](const std::string& id) -> const std::pair<const ClipSlot*, double>* {
        const auto it = std::lower_bound(moved.begin(), moved.end(), &id,
                                         [](const auto& m, const std::string* p) { return std::less<>{}(m.first, p); });
        return it != moved.end() && it->first == &id ? &shifts[it->second] : nullptr;
    };
    for (const auto& [id, clip] : clips) {
        const auto* m = moved_at(id);
        if (m == nullptr) continue;
        // The last moved clip of a link gives its shift, as the list's order has it.
        if (const auto& link = clip.link_id()) {
            const auto [at, fresh] = links.try_emplace(*link, LinkShift{m->first, m->second});
            if (!fresh && at->second.slot < m->first) at->second = {m->first, m->second};
        }
    }
    std::vector<const std::string*> listed;
    if (!links.empty()) {
        listed.reserve(order.size());
        for (const ClipSlot& s : order) listed.push_back(s.id);
        std::sort(listed.begin(), listed.end(), std::less<>{});
    }
    std::vector<PlacedStart> plans;
    plans.reserve(shifts.size() * 2);
    std::size_t place = 0;
    for (const auto& [id, clip] : clips) {
        const std::size_t here = place++;
        if (const auto* m = moved_at(id)) {
            plans.push_back({here, moved_to(*m->first, m->second), false});
            continue;
        }
        if (links.empty()) continue;
        const auto& link = clip.link_id();
        if (!link) continue;
        const auto it = links.find(*link);
        if (it == links.end() || std::binary_search(listed.begin(), listed.end(), &id, std::less<>{})) continue;
        plans.push_back({here, std::max(clip.start() + it->second.shift, 0.0), checks(clip, it->second)});
    }
    carry_out(project, plans, index);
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
        t = packed_next_start(t, slot.duration, fps);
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

void shift_packed_slots(Project& project, std::span<const std::pair<const ClipSlot*, double>> shifts,
                        const ClipIdSet& placed, std::span<const ClipSlot> order) {
    if (!shifts.empty()) apply_shifts(project, shifts, placed, nullptr, nullptr, order);
}

bool step_main_clips(Project& project, const std::vector<std::string>& ids, bool later) {
    const auto main = main_track_id(project);
    if (!main || !magnet_on(project)) return false;
    const ClipIdSet selected = unlocked_ids_on_track(project, ids, *main);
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
