#include "core/ops/drag.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_set>

#include "core/ops/add_clips.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/moves.hpp"
#include "core/ops/trim.hpp"

namespace core {

namespace drag_detail {

constexpr double unlimited = std::numeric_limits<double>::infinity();

struct Room {
    double before = 0.0;  // timeline seconds of footage before the clip's start
    double after = 0.0;   // and after its end
};

Room footage_room(const Project& project, const Clip& clip) {
    const auto* m = clip.get_if<MediaClip>();
    if (m == nullptr) return {};
    const auto asset = project.assets.find(m->asset_id);
    if (asset == project.assets.end()) return {};
    if (asset->second.kind == AssetKind::Image || is_freeze(*m)) return {unlimited, unlimited};
    const double tail = std::max(asset->second.duration - (m->source_in + m->duration * m->speed), 0.0);
    if (is_reversed(*m)) return {tail / m->speed, m->source_in / m->speed};
    return {m->source_in / m->speed, tail / m->speed};
}

// min and max that pass over an operand that is not a number.
double min_of(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); }
double max_of(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b); }

}  // namespace drag_detail

double roll_cut(Project& project, std::string_view left, std::string_view right, double wanted) {
    using namespace drag_detail;
    const auto l = project.clips.find(std::string(left));
    const auto r = project.clips.find(std::string(right));
    if (l == project.clips.end() || r == project.clips.end()) return wanted;
    const double fps = effective_fps(project);
    const double frame = 1.0 / fps;
    const double cut = l->second.start() + l->second.duration();
    // A roll over a locked clip would shorten or overlap it.
    if (on_locked_track(project, l->second) || on_locked_track(project, r->second)) return cut;
    const double grow = footage_room(project, l->second).after;
    const double shrink = footage_room(project, r->second).before;
    const double r_end = r->second.start() + r->second.duration();
    const double highest = max_of(min_of(r_end - frame, cut + grow), cut);
    const double lowest = min_of(max_of(cut - shrink, l->second.start() + frame), cut);
    double at = snap_to_frames(wanted, fps);
    if (at < lowest) at = lowest;
    if (at > highest) at = highest;
    for (const std::string& id : with_linked_clips(project, left)) {
        Clip& c = project.clips.at(id);
        if (!on_locked_track(project, c)) trim_end_to(c, at);
    }
    for (const std::string& id : with_linked_clips(project, right)) {
        Clip& c = project.clips.at(id);
        if (!on_locked_track(project, c)) trim_start_to(c, at);
    }
    return at;
}

double slip_clip(Project& project, std::string_view clip_id, double shift) {
    using namespace drag_detail;
    // A clip of a locked track keeps its footage; locked partners are left out of the group.
    if (clip_is_locked(project, clip_id)) return 0.0;
    ClipIdSet group = with_linked_clips(project, clip_id);
    std::erase_if(group, [&](const std::string& id) { return on_locked_track(project, project.clips.at(id)); });
    double lowest = -unlimited;
    double highest = unlimited;
    for (const std::string& id : group) {
        const Clip& c = project.clips.at(id);
        if (!c.is<MediaClip>()) continue;
        const Room room = footage_room(project, c);
        highest = std::min(highest, room.after);
        lowest = std::max(lowest, -room.before);
    }
    lowest = std::min(lowest, 0.0);
    highest = std::max(highest, 0.0);
    const double applied = std::clamp(shift, lowest, highest);
    for (const std::string& id : group) {
        auto* m = project.clips.at(id).get_if<MediaClip>();
        if (m == nullptr) continue;
        const double d = is_reversed(*m) ? -1.0 : 1.0;
        m->source_in = std::max(m->source_in + d * m->speed * applied, 0.0);
    }
    return applied;
}

bool is_magnet_track(const Project& project, std::string_view track_id) {
    if (!magnet_on(project)) return false;
    const auto main = main_track_id(project);
    return main && *main == track_id;
}

namespace drag_detail {

// The main track's order after a move: each moved clip is put before the first unmoved clip whose
// midpoint its key (the end when it went later, else the start) does not pass.
std::vector<ClipSlot> order_after_move(std::span<const ClipSlot> order, const std::vector<bool>& moved,
                                       const std::map<std::string, double, std::less<>>& old) {
    std::vector<ClipSlot> result;
    result.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!moved[i]) result.push_back(order[i]);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!moved[i]) continue;
        const Clip& c = *order[i].clip;
        double key = c.start();
        if (const auto o = old.find(*order[i].id); o != old.end() && !(o->second > c.start()))
            key = c.start() + c.duration();
        std::size_t index = 0;
        for (const ClipSlot& other : result) {
            if (other.clip->start() + 0.5 * other.clip->duration() < key) ++index;
        }
        result.insert(result.begin() + static_cast<std::ptrdiff_t>(index), order[i]);
    }
    return result;
}

}  // namespace drag_detail

void shift_clips(Project& project, std::span<const ShiftPlacement> placements) {
    std::vector<const ShiftPlacement*> kept;
    ClipIdSet ids;
    for (const ShiftPlacement& p : placements) {
        if (clip_is_locked(project, p.id)) continue;
        kept.push_back(&p);
        ids.insert(p.id);
    }
    std::optional<std::string> main = main_track_id(project);
    std::map<std::string, double, std::less<>> old;
    for (const ShiftPlacement* p : kept) {
        const auto it = project.clips.find(p->id);
        if (main && it != project.clips.end() && it->second.track_id() == *main) old[p->id] = it->second.start();
    }

    const double fps = effective_fps(project);
    for (const ShiftPlacement* p : kept) {
        const auto it = project.clips.find(p->id);
        if (it == project.clips.end()) continue;
        const Track* t = find_track(project, p->track_id);
        bool passes = t != nullptr && !t->locked;
        if (passes) {
            const std::vector<TrackKind> kinds = allowed_track_kinds(project, it->second);
            passes = std::find(kinds.begin(), kinds.end(), t->kind) != kinds.end();
        }
        if (passes) it->second.set_track_id(p->track_id);
        it->second.common().start = std::max(snap_to_frames(p->start, fps), 0.0);
    }

    const bool magnet = magnet_on(project) && main.has_value();
    ClipIdSet magnet_set;
    std::set<std::string, std::less<>> magnet_links;
    if (magnet) {
        for (const std::string& id : ids) {
            const auto it = project.clips.find(id);
            if (it == project.clips.end() || it->second.track_id() != *main) continue;
            magnet_set.insert(id);
            if (it->second.link_id()) magnet_links.insert(*it->second.link_id());
        }
    }

    for (const ShiftPlacement* p : kept) {
        const auto it = project.clips.find(p->id);
        if (it == project.clips.end()) continue;
        if (magnet && it->second.track_id() == *main) continue;
        // A partner of a clip on the magnet track goes where the repack puts it. This clip is not on
        // that track, so any magnet clip sharing its link is another clip.
        const auto& link = it->second.link_id();
        if (link && magnet_links.contains(*link)) continue;
        const Clip& c = it->second;
        const std::string track = c.track_id();
        clear_track_range(project, track, c.start(), c.start() + c.duration(), ids);
    }

    if (!magnet) return;
    main = main_track_id(project);
    // The repack reads every clip of the main track: by reference, without copying ids or looking
    // clips up by name.
    std::vector<ClipSlot> order = track_clip_slots(project, *main);
    std::vector<bool> is_moved(order.size());
    std::vector<const std::string*> moved;
    for (std::size_t i = 0; i < order.size(); ++i) {
        is_moved[i] = ids.contains(*order[i].id);
        if (is_moved[i]) moved.push_back(order[i].id);
    }
    bool gap_kept = false;
    if (!moved.empty() &&
        std::all_of(moved.begin(), moved.end(), [&](const std::string* id) { return old.contains(*id); })) {
        const std::string* first = moved.front();
        for (const std::string* id : moved) {
            if (total_less(old.at(*id), old.at(*first))) first = id;
        }
        const double delta = project.clips.at(*first).start() - old.at(*first);
        bool together = delta >= 0.1;
        for (const std::string* id : moved) {
            if (std::abs(project.clips.at(*id).start() - old.at(*id) - delta) > 1e-6) together = false;
        }
        if (together) {
            std::vector<std::pair<double, ClipSlot>> keyed;
            keyed.reserve(order.size());
            for (std::size_t i = 0; i < order.size(); ++i) {
                keyed.emplace_back(is_moved[i] ? old.at(*order[i].id) : order[i].clip->start(), order[i]);
            }
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto& a, const auto& b) { return total_less(a.first, b.first); });
            const std::vector<ClipSlot> after = drag_detail::order_after_move(order, is_moved, old);
            const bool same_order = std::equal(keyed.begin(), keyed.end(), after.begin(), after.end(),
                                               [](const auto& k, const ClipSlot& s) { return k.second == s; });
            if (same_order) {
                gap_kept = true;
                const double from = old.at(*first) - 1e-6;
                std::vector<std::string> followers;
                for (std::size_t i = 0; i < order.size(); ++i) {
                    if (!is_moved[i] && order[i].clip->start() >= from) followers.push_back(*order[i].id);
                }
                std::vector<PlannedMove> moves;
                for (const std::string& id : with_linked_clips(project, followers)) {
                    moves.push_back({id, project.clips.at(id).start() + delta});
                }
                apply_clip_moves(project, *main, moves, true);
                project.settings.magnetic = false;
            }
        }
    }
    if (!gap_kept && !moved.empty()) pack_clip_slots(project, drag_detail::order_after_move(order, is_moved, old), ids);

    // Clips linked to a moved main-track clip overwrite where the repack put them, except clips that
    // themselves belong with a main-track clip. The partners are gathered before any cut (in the order
    // of the moved clips, then their own): all are linked to a main-track clip, so no cut touches them.
    std::vector<std::string> partners;
    if (!magnet_set.empty()) {
        std::map<std::string, std::vector<std::string>, std::less<>> by_link;
        for (const std::string& id : magnet_set) {
            const auto it = project.clips.find(id);
            if (it != project.clips.end() && it->second.link_id()) by_link[*it->second.link_id()];
        }
        if (!by_link.empty()) {
            for (const auto& [id, c] : project.clips) {
                if (!c.link_id()) continue;
                if (const auto g = by_link.find(*c.link_id()); g != by_link.end()) g->second.push_back(id);
            }
        }
        for (const std::string& id : magnet_set) {
            const auto it = project.clips.find(id);
            if (it == project.clips.end() || !it->second.link_id()) continue;
            for (const std::string& member : by_link.at(*it->second.link_id())) {
                if (member != id) partners.push_back(member);
            }
        }
    }
    if (partners.empty()) return;
    std::unordered_set<std::string_view> main_links;
    for (const auto& [id, c] : project.clips) {
        if (c.track_id() == *main && c.link_id()) main_links.insert(*c.link_id());
    }
    const auto keep = [&](const std::string& id, const Clip& c) {
        return ids.contains(id) || (c.link_id() && main_links.contains(*c.link_id()));
    };
    for (const std::string& member : partners) {
        const auto it = project.clips.find(member);
        if (it == project.clips.end() || it->second.track_id() == *main) continue;
        const Track* t = find_track(project, it->second.track_id());
        if (t == nullptr || t->locked || t->kind == TrackKind::Text) continue;
        const std::string track = it->second.track_id();
        const double s = it->second.start();
        clear_track_range_keeping(project, track, s, s + it->second.duration(), keep);
    }
}

}  // namespace core
