#include "core/ops/drag.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/ops/add_clips.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/follow.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/moves.hpp"
#include "core/ops/trim.hpp"
#include "core/passes/track_filters.hpp"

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
    // Each side's footage is counted from its own edge: on the magnetic track a clip off the grid or
    // under a frame ends short of the next one's start.
    const double r_start = r->second.start();
    const double r_end = r_start + r->second.duration();
    double highest = min_of(r_end - frame, cut + grow);
    double lowest = max_of(r_start - shrink, l->second.start() + frame);
    if (is_magnet_track(project, l->second.track_id())) {
        // The cut stays on a frame there, or the pack would start the right clip elsewhere: the bounds
        // are taken inwards to whole frames.
        highest = std::floor(highest * fps + 1e-6) / fps;
        lowest = std::ceil(lowest * fps - 1e-6) / fps;
    }
    if (std::abs(r_start - cut) <= 1e-9) {
        // Edges that meet may always stay where they are.
        highest = max_of(highest, cut);
        lowest = min_of(lowest, cut);
    } else if (!(lowest <= highest)) {
        return cut;  // no cut keeps both inside their footage and a frame long
    }
    double at = snap_to_frames(wanted, fps);
    if (at < lowest) at = lowest;
    if (at > highest) at = highest;
    // The two clips meet at the new cut; their linked clips' edges move as far as theirs, so that a
    // sound laid off its picture keeps its offset.
    const double l_shift = at - cut;
    const double r_shift = at - r_start;
    for (const std::string& id : with_linked_clips(project, left)) {
        Clip& c = project.clips.at(id);
        if (!on_locked_track(project, c)) trim_end_to(c, id == left ? at : c.start() + c.duration() + l_shift);
    }
    for (const std::string& id : with_linked_clips(project, right)) {
        Clip& c = project.clips.at(id);
        if (!on_locked_track(project, c)) trim_start_to(c, id == right ? at : c.start() + r_shift);
    }
    // A right clip under a frame takes a frame on the magnetic track whatever it is rolled to: when the
    // time it takes there ends elsewhere now, the later clips are packed and what rides on them follows.
    if (is_magnet_track(project, r->second.track_id()) &&
        std::abs(packed_next_start(at, r_end - at, fps) - packed_next_start(r_start, r_end - r_start, fps)) > 1e-6)
        repair_main_track(project, main_track_layout(project));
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
// midpoint its key (the end when it went later, else the start) does not pass. Every slot passes once;
// the midpoints are read from the slots' kept times, side by side, so each placing is one short walk.
std::vector<ClipSlot> order_after_move(std::span<const ClipSlot> order, const std::vector<bool>& moved,
                                       const std::map<std::string, double, std::less<>>& old) {
    std::vector<ClipSlot> result;
    std::vector<double> midpoints;
    result.reserve(order.size());
    midpoints.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (moved[i]) continue;
        result.push_back(order[i]);
        midpoints.push_back(order[i].midpoint());
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!moved[i]) continue;
        const ClipSlot& c = order[i];
        double key = c.start;
        if (const auto o = old.find(*c.id); o != old.end() && !(o->second > c.start)) key = c.start + c.duration;
        const auto index = std::count_if(midpoints.begin(), midpoints.end(), [&](double m) { return m < key; });
        result.insert(result.begin() + index, c);
        midpoints.insert(midpoints.begin() + index, c.midpoint());
    }
    return result;
}

// Whether ordering `order` by the old starts of the moved clips (and the starts of the others) gives
// `after`. That order is a stable sort by those keys; the unmoved slots are in it already, so only the
// moved ones are sorted and the two runs merged, ties to the earlier slot, as the stable sort has it.
bool old_order_is(std::span<const ClipSlot> order, const std::vector<bool>& moved,
                  const std::map<std::string, double, std::less<>>& old, std::span<const ClipSlot> after) {
    if (order.size() != after.size()) return false;
    std::vector<std::pair<double, std::size_t>> moved_keys;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (moved[i]) moved_keys.emplace_back(old.at(*order[i].id), i);
    }
    std::stable_sort(moved_keys.begin(), moved_keys.end(),
                     [](const auto& a, const auto& b) { return total_less(a.first, b.first); });
    std::size_t next_unmoved = 0;
    std::size_t next_moved = 0;
    for (const ClipSlot& want : after) {
        while (next_unmoved < order.size() && moved[next_unmoved]) ++next_unmoved;
        std::size_t take = 0;
        if (next_moved == moved_keys.size()) {
            take = next_unmoved;
        } else if (next_unmoved == order.size()) {
            take = moved_keys[next_moved].second;
        } else {
            const auto& [key, at] = moved_keys[next_moved];
            const double unmoved_key = order[next_unmoved].start;
            // The moved one goes first when its key is lower, or equal and its slot earlier.
            const bool moved_first =
                total_less(key, unmoved_key) || (!total_less(unmoved_key, key) && at < next_unmoved);
            take = moved_first ? at : next_unmoved;
        }
        if (!(order[take] == want)) return false;
        if (take == next_unmoved) ++next_unmoved;
        else ++next_moved;
    }
    return true;
}

// The main track's repack after a move, worked out over the stretch of the track the move changes.
struct Repack {
    std::vector<std::pair<ClipSlot, double>> shifts;  // in track order after the move
    bool gap_kept = false;                            // the move keeps the gap: the caller moves the rest
};

// Whether the move only moved clips of `ids` along the main track, each from where `old` had it,
// keeping its length.
bool changes_only_move(const CurrentClips& now, const std::string& main, const ClipIdSet& ids,
                       const std::map<std::string, double, std::less<>>& old) {
    for (const CurrentClips::Change& c : now.changes()) {
        const bool on_now = c.now != nullptr && c.now->track_id() == main;
        const bool on_before = c.was != nullptr && c.was->track_id() == main;
        if (!on_now && !on_before) continue;
        if (!on_now || !on_before || !ids.contains(*c.id)) return false;
        const auto o = old.find(*c.id);
        if (o == old.end() || !same_bits(o->second, c.was->start()) || !same_bits(c.now->duration(), c.was->duration()))
            return false;
    }
    return true;
}

// A moved clip of the main track, found in the index's track.
struct Moved {
    const std::string* id;  // the index's key
    std::size_t at;         // its place in the index's track
    double start;           // now
    double duration;
    double was;
    double key;  // its end when it went later, else its start
    [[nodiscard]] double midpoint() const { return start + 0.5 * duration; }
};

// The moved clips of the main track with their places in the index's track; none when one is not
// where `old` says it was.
std::optional<std::vector<Moved>> moved_on_main(std::span<const IndexedClip> lane, const Project& project,
                                                const std::string& main, const ClipIdSet& ids,
                                                const std::map<std::string, double, std::less<>>& old) {
    const std::size_t n = lane.size();
    std::vector<Moved> moved;
    for (const std::string& id : ids) {
        const auto it = project.clips.find(id);
        if (it == project.clips.end() || it->second.track_id() != main) continue;
        const auto o = old.find(id);
        if (o == old.end()) return std::nullopt;
        const auto at =
            static_cast<std::size_t>(std::partition_point(lane.begin(), lane.end(),
                                                          [&](const IndexedClip& c) {
                                                              return before_in_track(c.start, *c.key(), o->second, id);
                                                          }) -
                                     lane.begin());
        if (at == n || *lane[at].key() != id || !same_bits(lane[at].start, o->second)) return std::nullopt;
        const double start = it->second.start();
        const double duration = lane[at].duration;
        moved.push_back({lane[at].key(), at, start, duration, o->second, o->second > start ? start : start + duration});
    }
    return moved;
}

// The shifts that pack the stretch from the packed start of place `lo`, then the clips after `hi`
// until one lands where it stood.
void add_packed_shifts(std::vector<std::pair<ClipSlot, double>>& shifts, const std::vector<ClipSlot>& stretch,
                       std::span<const IndexedClip> lane, const ClipIndex::Packing& packing, std::size_t lo,
                       std::size_t hi, double fps) {
    const std::size_t n = lane.size();
    double t = packing.starts[lo];
    for (const ClipSlot& slot : stretch) {
        const double shift = t - slot.start;
        if (std::abs(shift) > 1e-6) shifts.emplace_back(slot, shift);
        t = packed_next_start(t, slot.duration, fps);
    }
    // A stretch of the same clips in another order ends where it did, on whole frames; should its end
    // round otherwise, the clips after it are packed on until one lands where it stood.
    for (std::size_t i = hi; i < n && !same_bits(t, packing.starts[i]); ++i) {
        const double shift = t - lane[i].start;
        if (std::abs(shift) > 1e-6)
            shifts.emplace_back(ClipSlot{lane[i].key(), lane[i].start, lane[i].duration}, shift);
        t = packed_next_start(t, lane[i].duration, fps);
    }
}

// The repack read through an index of the project before the move, when the index's main track stood
// packed (starts and midpoints rising) and only the moved clips' starts differ from it there. The
// moved clips go where order_after_move puts them, each counted against the midpoints of the clips
// that stay, found by a search since they rise; the clips before the first place touched keep theirs,
// and those after it keep theirs from the first whose packed start comes out as before. None otherwise.
std::optional<Repack> repack_stretch(const ClipIndex& index, const CurrentClips& now, const Project& project,
                                     const std::string& main, const ClipIdSet& ids,
                                     const std::map<std::string, double, std::less<>>& old) {
    const double fps = effective_fps(project);
    const ClipIndex::Packing* packing = index.packing(main, fps);
    if (packing == nullptr || !packing->packed) return std::nullopt;
    const std::span<const IndexedClip> lane = index.track(main);
    const std::size_t n = lane.size();
    if (!changes_only_move(now, main, ids, old)) return std::nullopt;
    std::optional<std::vector<Moved>> moved_r = moved_on_main(lane, project, main, ids, old);
    if (!moved_r) return std::nullopt;
    std::vector<Moved>& moved = *moved_r;
    Repack out;
    if (moved.empty()) return out;
    // Placed in the track order they have now, as order_after_move places them.
    std::sort(moved.begin(), moved.end(),
              [](const Moved& a, const Moved& b) { return before_in_track(a.start, *a.id, b.start, *b.id); });
    std::vector<std::size_t> places;
    for (const Moved& m : moved) places.push_back(m.at);
    std::sort(places.begin(), places.end());
    const auto midpoint = [](const IndexedClip& c) { return c.start + 0.5 * c.duration; };
    // Each one's place in the list as order_after_move counts it: the clips that stay with a midpoint
    // below its key, and the moved ones placed before it with theirs below. The first are found by a
    // search, since the midpoints rise, less the moved ones' own.
    std::vector<std::size_t> counts;
    std::size_t lowest = n;  // the fewest and most staying clips counted before one
    std::size_t highest = 0;
    for (std::size_t j = 0; j < moved.size(); ++j) {
        const double key = moved[j].key;
        std::size_t staying = static_cast<std::size_t>(
            std::partition_point(lane.begin(), lane.end(), [&](const IndexedClip& c) { return midpoint(c) < key; }) -
            lane.begin());
        for (const Moved& m : moved) staying -= midpoint(lane[m.at]) < key ? 1 : 0;
        std::size_t placed = 0;
        for (std::size_t i = 0; i < j; ++i) placed += moved[i].midpoint() < key ? 1 : 0;
        counts.push_back(staying + placed);
        lowest = std::min(lowest, staying);
        highest = std::max(highest, staying);
    }
    // The stretch of the index's track from the first place touched to past the last.
    const auto lane_place = [&](std::size_t staying) {
        for (const std::size_t p : places) staying += p <= staying ? 1 : 0;
        return staying;
    };
    const std::size_t lo = std::min(lane_place(lowest), places.front());
    const std::size_t hi = std::max(lane_place(highest), places.back() + 1);
    std::vector<ClipSlot> stretch;
    stretch.reserve(hi - lo);
    for (std::size_t i = lo, k = 0; i < hi; ++i) {
        if (k < places.size() && places[k] == i) {
            ++k;
            continue;
        }
        stretch.push_back({lane[i].key(), lane[i].start, lane[i].duration});
    }
    for (std::size_t j = 0; j < moved.size(); ++j) {
        // lo staying clips come before the stretch, none of them moved.
        const std::size_t at = counts[j] - lo;
        stretch.insert(stretch.begin() + static_cast<std::ptrdiff_t>(at),
                       ClipSlot{moved[j].id, moved[j].start, moved[j].duration});
    }
    bool same_order = true;
    for (std::size_t i = 0; i < stretch.size(); ++i) same_order = same_order && stretch[i].id == lane[lo + i].key();
    // Together later by a tenth of a second or more, in the order they had: the gap is kept.
    const Moved* first = &moved.front();
    for (const Moved& m : moved) {
        if (total_less(m.was, first->was)) first = &m;
    }
    const double delta = first->start - first->was;
    bool together = delta >= 0.1;
    for (const Moved& m : moved) {
        if (std::abs(m.start - m.was - delta) > 1e-6) together = false;
    }
    if (together && same_order) {
        out.gap_kept = true;
        return out;
    }
    add_packed_shifts(out.shifts, stretch, lane, *packing, lo, hi, fps);
    return out;
}

// The main track's repack after a move, from every clip of the track: read through the index when
// `now` is, else by a walk that also answers for the links (set into `linked`). A move that only pushed
// the clips later together keeps the gap and turns the magnet off.
void repack_whole(Project& project, const std::string& main_id, const ClipIdSet& ids,
                  const std::map<std::string, double, std::less<>>& old, const std::optional<CurrentClips>& now,
                  LinkedClips& linked, const ClipIndex* index) {
    const std::optional<std::string> main = main_id;
    const std::vector<ClipSlot> order = now ? now->track(main_id) : track_clip_slots(project, main_id, &linked);
    // The moved clips' places in the track order, which is by start and then id: a search each, where
    // a look up of every slot's id among them cost more than the rest of the repack.
    std::vector<bool> is_moved(order.size());
    std::vector<std::size_t> moved;
    for (const std::string& id : ids) {
        const auto it = std::as_const(project.clips).find(id);
        if (it == project.clips.end() || it->second.track_id() != *main) continue;
        const std::size_t i = track_place(order, it->second.start(), id);
        if (i == order.size() || *order[i].id != id) continue;
        is_moved[i] = true;
        moved.push_back(i);
    }
    std::sort(moved.begin(), moved.end());
    std::vector<ClipSlot> after;
    if (!moved.empty()) after = order_after_move(order, is_moved, old);
    bool gap_kept = false;
    if (!moved.empty() &&
        std::all_of(moved.begin(), moved.end(), [&](std::size_t i) { return old.contains(*order[i].id); })) {
        std::size_t first = moved.front();
        for (const std::size_t i : moved) {
            if (total_less(old.at(*order[i].id), old.at(*order[first].id))) first = i;
        }
        const double first_old = old.at(*order[first].id);
        const double delta = order[first].start - first_old;
        bool together = delta >= 0.1;
        for (const std::size_t i : moved) {
            if (std::abs(order[i].start - old.at(*order[i].id) - delta) > 1e-6) together = false;
        }
        if (together && old_order_is(order, is_moved, old, after)) {
            gap_kept = true;
            const double from = first_old - 1e-6;
            // The unmoved clips from the first moved one's old place on, and every clip linked to one
            // of them. A follower linked to another is listed twice, with the same start.
            std::unordered_set<std::string> follower_links;
            std::vector<PlannedClipMove> moves;
            std::size_t followers = 0;
            for (std::size_t i = 0; i < order.size(); ++i) followers += !is_moved[i] && order[i].start >= from ? 1 : 0;
            const std::size_t chunks = project.clips.chunk_count();
            if (chunks >= 4 && followers >= chunks) {
                // Followers in about every chunk: one walk finds them, each record read once, for less
                // than a search for each. A follower is a main-track clip from there on that did not
                // move, as in the track order; the clips with a link are kept aside and those sharing
                // one with a follower follow after, in the walk's order.
                struct Linked {
                    Clip* clip;
                    const std::string* id;
                    std::string_view link;
                    PlannedClipMove::Read read;
                };
                // The project's own track ids, which the moves name tracks by.
                const auto own_track = [&](const std::string& track) {
                    const Track* t = find_track(project, track);
                    return t != nullptr ? &t->id : &track;
                };
                const std::string* main_own = own_track(*main);
                std::vector<Linked> with_link;
                std::unordered_set<std::string_view> links;
                links.reserve(followers);
                moves.reserve(2 * followers);
                RecordsAhead ahead(project.clips);
                for (auto& [id, clip] : project.clips.edit_all()) {
                    ahead.step();
                    const ClipCommon& c = std::as_const(clip).common();
                    const bool follows = c.track_id == *main && c.start >= from && !ids.contains(id);
                    if (follows) {
                        moves.push_back(
                            {&clip, c.start + delta, &id, PlannedClipMove::Read{main_own, c.start, c.duration}});
                        if (c.link_id) links.insert(*c.link_id);
                    }
                    if (c.link_id) {
                        const std::string* track = follows ? main_own : own_track(c.track_id);
                        with_link.push_back({&clip, &id, *c.link_id, {track, c.start, c.duration}});
                    }
                }
                if (!links.empty()) {
                    for (const Linked& l : with_link) {
                        if (links.contains(l.link)) moves.push_back({l.clip, l.read.start + delta, l.id, l.read});
                    }
                }
            } else {
                for (std::size_t i = 0; i < order.size(); ++i) {
                    if (is_moved[i] || !(order[i].start >= from)) continue;
                    Clip& clip = project.clips.find(*order[i].id)->second;
                    moves.push_back({&clip, order[i].start + delta, order[i].id});
                    if (const auto& link = std::as_const(clip).link_id()) follower_links.insert(*link);
                }
                for (const std::string& link : follower_links) {
                    for (const LinkedSlot& l : linked(link)) {
                        Clip& clip = project.clips.find(*l.id)->second;
                        moves.push_back({&clip, std::as_const(clip).start() + delta, l.id});
                    }
                }
            }
            apply_clip_moves(project, *main, moves, true, index);
            project.settings.magnetic = false;
        }
    }
    if (!gap_kept && !moved.empty()) pack_clip_slots(project, after, ids, linked, index);
}

}  // namespace drag_detail

void shift_clips(Project& project, std::span<const ShiftPlacement> placements, const ClipIndex* index) {
    const std::vector<ClipMove> kept = unlocked_moves(project, placements);
    const ClipIdSet ids = moved_clip_ids(kept);
    std::optional<std::string> main = main_track_id(project);
    const TimeMap old = clip_starts_on_track(project, kept, main);

    const double fps = effective_fps(project);
    for (const ClipMove& p : kept) {
        const auto it = project.clips.find(p.id);
        if (it == project.clips.end()) continue;
        const Track* t = find_track(project, p.track_id);
        bool passes = t != nullptr && !t->locked;
        if (passes) {
            const std::vector<TrackKind> kinds = allowed_track_kinds(project, it->second);
            passes = std::find(kinds.begin(), kinds.end(), t->kind) != kinds.end();
        }
        if (passes) it->second.set_track_id(p.track_id);
        it->second.common().start = std::max(snap_to_frames(p.start, fps), 0.0);
    }

    const bool magnet = magnet_on(project) && main.has_value();
    const ClipIdSet magnet_set = main_track_clip_ids(project, ids);
    std::set<std::string, std::less<>> magnet_links;
    for (const std::string& id : magnet_set) {
        if (const auto& link = std::as_const(project.clips).find(id)->second.link_id()) magnet_links.insert(*link);
    }

    for (const ClipMove& p : kept) {
        const auto it = std::as_const(project.clips).find(p.id);
        if (it == project.clips.end()) continue;
        if (magnet && it->second.track_id() == *main) continue;
        // A partner of a clip on the magnet track goes where the repack puts it. This clip is not on
        // that track, so any magnet clip sharing its link is another clip.
        const auto& link = it->second.link_id();
        if (link && magnet_links.contains(*link)) continue;
        const Clip& c = it->second;
        const std::string track = c.track_id();
        const double s = c.start();
        clear_track_range(project, track, s, s + c.duration(), ids, index);
    }

    if (!magnet) return;
    main = main_track_id(project);
    // The repack reads every clip of the main track by its slot, each record once, and the clips
    // linked to those it moves: through the index when there is one, else from one walk that gathers
    // both. The moves from here on change starts only, so links and tracks stay as read here.
    LinkedClips linked;
    std::optional<CurrentClips> now;
    const ClipIndex* through = CurrentClips::worth(index, project.clips);
    if (through != nullptr) {
        now.emplace(*through, project.clips);
        linked = [&now, &main](std::string_view link) {
            std::vector<LinkedSlot> out;
            for (const CurrentClips::Linked& l : now->linked(link)) out.push_back({l.id, l.track_id == *main});
            return out;
        };
    }
    std::optional<drag_detail::Repack> stretch;
    if (now) stretch = drag_detail::repack_stretch(*through, *now, project, *main, ids, old);
    if (stretch && !stretch->gap_kept) {
        std::vector<std::pair<const ClipSlot*, double>> shifts;
        shifts.reserve(stretch->shifts.size());
        for (const auto& [slot, shift] : stretch->shifts) shifts.emplace_back(&slot, shift);
        shift_packed_slots(project, shifts, ids, linked, index);
    } else {
        drag_detail::repack_whole(project, *main, ids, old, now, linked, index);
    }

    // Clips linked to a moved main-track clip overwrite where the repack put them, except clips that
    // themselves belong with a main-track clip. The partners are gathered before any cut (in the order
    // of the moved clips, then their own): all are linked to a main-track clip, so no cut touches them.
    std::vector<std::string> partners;
    for (const std::string& id : magnet_set) {
        const auto it = std::as_const(project.clips).find(id);
        if (it == project.clips.end() || !it->second.link_id()) continue;
        for (const LinkedSlot& member : linked(*it->second.link_id())) {
            if (*member.id != id) partners.push_back(*member.id);
        }
    }
    if (partners.empty()) return;
    // Whether a main-track clip has the link, asked about the few clips under the partners.
    const auto on_main_link = [&](std::string_view link) {
        const std::vector<LinkedSlot> members = linked(link);
        return std::any_of(members.begin(), members.end(), [](const LinkedSlot& l) { return l.on_track; });
    };
    const auto keep = [&](const std::string& id, const Clip& c) {
        return ids.contains(id) || (c.link_id() && on_main_link(*c.link_id()));
    };
    for (const std::string& member : partners) {
        const auto it = std::as_const(project.clips).find(member);
        if (it == project.clips.end() || it->second.track_id() == *main) continue;
        const Track* t = find_track(project, it->second.track_id());
        if (t == nullptr || t->locked || t->kind == TrackKind::Text) continue;
        const std::string track = it->second.track_id();
        const double s = it->second.start();
        clear_track_range_keeping(project, track, s, s + it->second.duration(), keep, index);
    }
}

}  // namespace core
