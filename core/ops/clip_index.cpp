/*
 * Sorts a project's clips into one lane per track, by start and then id, so that questions about a
 * track or a span of time are answered by binary search. Beside its clips a lane holds values
 * derived from them, such as the running latest end and the gaps, which must be measured again
 * when its clips change. A second constructor makes an index from an earlier one and redoes just
 * the lanes that changed, while CurrentClips leaves the index alone and lays the live map's
 * differences over it. The link and packing tables are filled when first asked for.
 */
#include "core/ops/clip_index.hpp"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "core/ops/queries.hpp"

namespace core {

// Filled by the first call of linked. The keys are string views, so the link ids they point to
// must outlive the table.
struct ClipIndex::Links {
    std::once_flag once;
    std::unordered_map<std::string_view, std::vector<LinkedClip>> by_link;
};

// The packing of a single track at a single frame rate, whichever pair is asked for first; track
// and fps record that pair so that a later call for another can be told apart.
struct ClipIndex::Packed {
    std::once_flag once;
    std::string track;
    double fps = 0.0;
    Packing packing;
};

// The order that the searches and merges here rely on: by start, then by id when neither start is
// less. Clips "b" and "a" both at 2.0 come out as "a", "b". Sorting by another rule would break
// the binary searches.
bool before_in_track(double a_start, const std::string& a_id, double b_start, const std::string& b_id) {
    if (total_less(a_start, b_start)) return true;
    if (total_less(b_start, a_start)) return false;
    return a_id < b_id;
}

// The place where a clip with this start and id belongs, which is the first slot not ahead of it;
// the slots must already be in track order. With slots at 0, 2 and 5, a start of 3 gives 2, and
// one past them all gives slots.size().
std::size_t track_place(std::span<const ClipSlot> slots, double start, const std::string& id) {
    const auto at = std::partition_point(slots.begin(), slots.end(),
                                         [&](const ClipSlot& s) { return before_in_track(s.start, *s.id, start, id); });
    return static_cast<std::size_t>(at - slots.begin());
}

ClipIndex::ClipIndex(const Project& project)
    : own_(project.clips),
      frame_(1.0 / effective_fps(project)),
      links_(std::make_shared<Links>()),
      packed_(std::make_shared<Packed>()) {
    build();
}

// Lanes come out sorted by track id because by_track is an ordered map, and lane() needs that for
// its search. A track without clips gets no lane, so no lane is ever empty.
void ClipIndex::build() {
    std::map<std::string_view, std::vector<IndexedClip>> by_track;
    RecordsAhead ahead(own_);
    for (const ClipMap::value_type& entry : own_) {
        ahead.step();
        const Clip& clip = entry.second;
        const double start = clip.start();
        const double duration = clip.duration();
        by_track[clip.track_id()].push_back(IndexedClip{start, start + duration, duration, &entry});
    }
    clips_ = own_.size();
    lanes_.reserve(by_track.size());
    for (auto& [track_id, clips] : by_track) {
        // The map gave them in id order: a stable sort keeps it for equal starts, as track_clip_ids does.
        std::stable_sort(clips.begin(), clips.end(),
                         [](const IndexedClip& a, const IndexedClip& b) { return total_less(a.start, b.start); });
        Lane lane;
        lane.track_id = std::string(track_id);
        lane.clips = std::move(clips);
        measure(lane);
        lanes_.push_back(std::move(lane));
    }
    find_end();
}

// The last entry of reach is the lane's latest end, which need not belong to its last clip: clips
// 0–10 and 2–4 give 10. back() needs lanes with at least one clip, which both ways of building
// keep to.
void ClipIndex::find_end() {
    for (const Lane& lane : lanes_) {
        if (lane.reach.back() > duration_) duration_ = lane.reach.back();
    }
}

// Fills what is derived from a lane's clips, which must be in track order, into vectors that are
// still empty. reach[i] is the latest end among clips 0 to i, so it never falls and can be
// searched. Clips 0–5, 1–2 and 8–9 give reach 5, 5, 9 and one gap from 5 to 8.
void ClipIndex::measure(Lane& lane) const {
    lane.reach.reserve(lane.clips.size());
    double latest = -INFINITY;
    // Starting at 0 makes an empty stretch ahead of the first clip a gap as well; the time after
    // the last clip is not recorded as one.
    double reached = 0.0;
    double finite_latest = -INFINITY;
    for (std::size_t i = 0; i < lane.clips.size(); ++i) {
        const IndexedClip& c = lane.clips[i];
        if (c.end > latest) latest = c.end;  // NaN never compares greater
        lane.reach.push_back(latest);
        // Holes shorter than a frame are not gaps, with 1e-6 s allowed for rounding: at 25 fps a
        // hole of 0.04 s counts and one of 0.02 s does not.
        if (c.start - reached >= frame_ - 1e-6) lane.gaps.emplace_back(reached, c.start);
        if (!std::isnan(c.end)) reached = std::max(reached, c.end);
        // finite holds places in lane.clips, with finite_reach running parallel to it, so that
        // across can search by time without meeting NaN or infinity. The remaining clips go to odd
        // and are tested one by one.
        if (std::isfinite(c.start) && std::isfinite(c.end)) {
            finite_latest = std::max(finite_latest, c.end);
            lane.finite.push_back(i);
            lane.finite_reach.push_back(finite_latest);
        } else {
            lane.odd.push_back(i);
        }
    }
}

namespace {

// The table size must be a power of two and mask that size less one. The low four bits are shifted
// out because aligned addresses hardly differ in them.
std::size_t pointer_slot(const void* p, std::size_t mask) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull) & mask;
}

}  // namespace

// Gives up on reuse when the frame length differs, since the gaps depend on it, or when too much
// of the map changed. Otherwise the old lanes are merged with the changed clips, so `before` must
// stay alive and unchanged until this is done.
ClipIndex::ClipIndex(const ClipIndex& before, const Project& project)
    : own_(project.clips),
      frame_(1.0 / effective_fps(project)),
      links_(std::make_shared<Links>()),
      packed_(std::make_shared<Packed>()) {
    if (frame_ != before.frame_ || CurrentClips::worth(&before, own_) == nullptr) {
        build();
        return;
    }
    using Entry = ClipMap::value_type;
    // Each entry of the chunks apart: one of the index's that is the same clip now (its record still
    // shared) is named by the live entry instead; one that changed or went is dropped, and the live
    // entry that changed or came is placed again.
    std::vector<std::pair<const Entry*, const Entry*>> renamed;  // (the index's, now); now null: dropped
    std::vector<std::pair<std::string_view, IndexedClip>> placed;
    std::vector<char> reached(before.lanes_.size(), 0);  // 1: entries renamed, 2: clips dropped too
    // Raises a lane's mark and never lowers it, so a lane that lost a clip stays at 2 however many
    // renames follow. A track without a lane in the old index is passed over.
    const auto reach_lane = [&](std::string_view track_id, char how) {
        const auto it = std::lower_bound(before.lanes_.begin(), before.lanes_.end(), track_id,
                                         [](const Lane& l, std::string_view id) { return l.track_id < id; });
        if (it != before.lanes_.end() && it->track_id == track_id) {
            char& r = reached[static_cast<std::size_t>(it - before.lanes_.begin())];
            r = std::max(r, how);
        }
    };
    (void)ClipMap::each_apart(before.own_, own_, [&](const Entry* was, const Entry* now) {
        if (was != nullptr && now != nullptr && was->second.shares_record_with(now->second)) {
            renamed.emplace_back(was, now);
            reach_lane(was->second.track_id(), 1);
            return true;
        }
        // An edited clip runs through both this block and the next: dropped from its old place,
        // then placed at its new one. That also covers a move to another track.
        if (was != nullptr) {
            renamed.emplace_back(was, nullptr);
            reach_lane(was->second.track_id(), 2);
        }
        if (now != nullptr) {
            const double start = now->second.start();
            const double duration = now->second.duration();
            placed.emplace_back(now->second.track_id(), IndexedClip{start, start + duration, duration, now});
        }
        return true;
    });
    // A power of two at least twice the number of names, so that a mask can wrap the place and a
    // probe is sure to meet an empty slot. 20 names give 64 slots.
    std::size_t size = 16;
    while (size < 2 * renamed.size()) size *= 2;
    std::vector<std::pair<const Entry*, const Entry*>> names(size, {nullptr, nullptr});
    // A bit per few slots, small enough to stay in the nearest cache, so that most of a long lane's
    // clips, which were not renamed, are passed over without a look at the table.
    const std::size_t bits = std::min<std::size_t>(size, 1u << 16);
    std::vector<std::uint64_t> marked(bits / 64 + 1, 0);
    for (const auto& r : renamed) {
        std::size_t i = pointer_slot(r.first, size - 1);
        // The bit is taken from the first place, before probing moves the entry on, because now_of
        // works it out from the pointer alone.
        const std::size_t bit = i & (bits - 1);
        marked[bit / 64] |= std::uint64_t{1} << (bit % 64);
        while (names[i].first != nullptr) i = (i + 1) & (size - 1);
        names[i] = r;
    }
    // The entry an index entry stands for now: itself, another, or none.
    const auto now_of = [&](const Entry* was) -> const Entry* {
        const std::size_t first = pointer_slot(was, size - 1);
        const std::size_t bit = first & (bits - 1);
        // A clear bit proves that the entry is not in the table. A set one may belong to another
        // entry that shares it, so then the table decides.
        if ((marked[bit / 64] >> (bit % 64) & 1) == 0) return was;
        for (std::size_t i = first;; i = (i + 1) & (size - 1)) {
            if (names[i].first == was) return names[i].second;
            if (names[i].first == nullptr) return was;
        }
    };
    // The placed clips by track, each track's in track order.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return before_in_track(a.second.start, *a.second.key(), b.second.start, *b.second.key());
    });
    clips_ = own_.size();
    lanes_.reserve(before.lanes_.size() + 1);
    auto p = placed.begin();
    std::size_t k = 0;
    // Old lanes and placed clips are both sorted by track id, and each turn takes the smaller id,
    // which keeps lanes_ sorted too. A track found only among the placed clips gets a new lane.
    while (k < before.lanes_.size() || p != placed.end()) {
        const Lane* was = k < before.lanes_.size() ? &before.lanes_[k] : nullptr;
        const std::string_view track_id = was != nullptr && (p == placed.end() || was->track_id <= p->first)
                                              ? std::string_view(was->track_id)
                                              : p->first;
        // This turn belongs to a new track that sorts ahead of old lane k, so k does not move on
        // and the lane is taken up in a later turn.
        if (was != nullptr && was->track_id != track_id) was = nullptr;
        const auto p_end = std::find_if(p, placed.end(), [&](const auto& e) { return e.first != track_id; });
        const char how = was != nullptr ? reached[k] : 0;
        // No clip of this track came up in the comparison, so the lane is copied whole, entry
        // pointers included: they lead into chunks that both maps share.
        if (was != nullptr && how == 0 && p == p_end) {
            lanes_.push_back(*was);
        } else {
            Lane lane;
            lane.track_id = std::string(track_id);
            lane.clips.reserve((was != nullptr ? was->clips.size() : 0) + static_cast<std::size_t>(p_end - p));
            auto add = p;
            if (was != nullptr) {
                for (const IndexedClip& c : was->clips) {
                    // With a mark of 0 the lane only gains clips, so no entry needs looking up.
                    const Entry* now = how == 0 ? c.entry : now_of(c.entry);
                    if (now == nullptr) continue;
                    // Puts in the added clips that come before this kept one. c still names the
                    // old entry here, which does no harm to the order because a renamed entry has
                    // the same id.
                    while (add != p_end && before_in_track(add->second.start, *add->second.key(), c.start, *c.key()))
                        lane.clips.push_back((add++)->second);
                    lane.clips.push_back(IndexedClip{c.start, c.end, c.duration, now});
                }
            }
            for (; add != p_end; ++add) lane.clips.push_back(add->second);
            // A lane that lost all its clips is left out, which keeps the rule that find_end
            // depends on.
            if (!lane.clips.empty()) {
                // was cannot be null in this branch: a track without an old lane is reached only
                // through placed clips, and then p differs from p_end.
                if (how < 2 && p == p_end) {
                    // The same clips at the same times: only their entries were renamed.
                    lane.reach = was->reach;
                    lane.gaps = was->gaps;
                    lane.finite = was->finite;
                    lane.finite_reach = was->finite_reach;
                    lane.odd = was->odd;
                } else {
                    // Dropped or added clips shift the places held in finite and odd, and may
                    // change each later reach, so all of it is worked out anew.
                    measure(lane);
                }
                lanes_.push_back(std::move(lane));
            }
        }
        if (was != nullptr) ++k;
        p = p_end;
    }
    find_end();
}

// Null for a track without clips, so callers cannot tell an empty track from an unknown one.
const ClipIndex::Lane* ClipIndex::lane(std::string_view track_id) const {
    const auto it = std::lower_bound(lanes_.begin(), lanes_.end(), track_id,
                                     [](const Lane& l, std::string_view id) { return l.track_id < id; });
    return it != lanes_.end() && it->track_id == track_id ? &*it : nullptr;
}

// Whether each start and end on the track is a finite number; a track without clips counts as
// finite.
bool ClipIndex::finite(std::string_view track_id) const {
    const Lane* l = lane(track_id);
    return l == nullptr || l->odd.empty();
}

std::span<const IndexedClip> ClipIndex::track(std::string_view track_id) const {
    const Lane* l = lane(track_id);
    return l ? std::span<const IndexedClip>(l->clips) : std::span<const IndexedClip>{};
}

// In track id order, not in the order of the project's tracks. The spans point into the index and
// must not outlive it.
std::vector<std::span<const IndexedClip>> ClipIndex::lanes() const {
    std::vector<std::span<const IndexedClip>> out;
    out.reserve(lanes_.size());
    for (const Lane& l : lanes_) out.emplace_back(l.clips);
    return out;
}

// A track without clips gives no gaps, not one gap covering everything.
std::span<const std::pair<double, double>> ClipIndex::gaps(std::string_view track_id) const {
    const Lane* l = lane(track_id);
    return l ? std::span<const std::pair<double, double>>(l->gaps) : std::span<const std::pair<double, double>>{};
}

void ClipIndex::add_meeting(const Lane& l, double from, double to, std::vector<const IndexedClip*>& out) const {
    // Clips from the first whose running latest end reaches `from` (none before it can) to the last
    // that starts by `to`; a clip with a NaN start is never over a span.
    const auto first =
        std::lower_bound(l.reach.begin(), l.reach.end(), from, [](double reach, double t) { return reach < t; });
    for (std::size_t i = static_cast<std::size_t>(first - l.reach.begin()); i < l.clips.size(); ++i) {
        const IndexedClip& c = l.clips[i];
        if (std::isnan(c.start)) continue;
        // Touching counts at both ends: for 5 to 8, a clip ending at 5 and one starting at 8 are
        // both taken.
        if (c.start > to) break;
        // Clips after the first may still have ended too early. Clips 0–10 and 1–2 both have a
        // reach of 10, yet only the first meets 5 to 6.
        if (c.end >= from) out.push_back(&c);
    }
}

std::vector<const IndexedClip*> ClipIndex::meeting(std::string_view track_id, double from, double to) const {
    std::vector<const IndexedClip*> out;
    if (const Lane* l = lane(track_id)) add_meeting(*l, from, to, out);
    return out;
}

// The result runs lane by lane, so as a whole it is not sorted by start.
std::vector<const IndexedClip*> ClipIndex::meeting(double from, double to) const {
    std::vector<const IndexedClip*> out;
    for (const Lane& l : lanes_) add_meeting(l, from, to, out);
    return out;
}

// The first call builds the table for all links at once, and call_once makes other threads asking
// meanwhile wait for it. An unknown link gives an empty span.
std::span<const ClipIndex::LinkedClip> ClipIndex::linked(std::string_view link) const {
    if (!links_) return {};
    std::call_once(links_->once, [&] {
        // Walked in id order, so each link's clips are in id order.
        for (const auto& [id, clip] : own_) {
            if (const auto& l = clip.link_id()) links_->by_link[*l].push_back({&id, clip.track_id()});
        }
    });
    const auto it = links_->by_link.find(link);
    return it == links_->by_link.end() ? std::span<const LinkedClip>{} : std::span<const LinkedClip>(it->second);
}

// Lays the track's clips end to end from 0, noting where each would start and whether they already
// lie that way. Only the first pair of track and rate asked for is worked out; any other gets
// null, so callers must be able to do without.
const ClipIndex::Packing* ClipIndex::packing(std::string_view track_id, double fps) const {
    if (!packed_) return nullptr;
    std::call_once(packed_->once, [&] {
        packed_->track = std::string(track_id);
        packed_->fps = fps;
        Packing& p = packed_->packing;
        const std::span<const IndexedClip> clips = track(track_id);
        p.starts.reserve(clips.size());
        p.packed = true;
        double t = 0.0;
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const IndexedClip& c = clips[i];
            p.starts.push_back(t);
            if (!std::isfinite(c.start) || !std::isfinite(c.end) || std::abs(t - c.start) > 1e-6) p.packed = false;
            // Starts must strictly rise and middles must not fall back. A clip at 0 lasting 4 has
            // its middle at 2, so a next one at 1 lasting 1, with its middle at 1.5, fails. The
            // negated comparison makes NaN starts fail too.
            if (i > 0 && (!(clips[i - 1].start < c.start) ||
                          c.start + 0.5 * c.duration < clips[i - 1].start + 0.5 * clips[i - 1].duration))
                p.packed = false;
            t = packed_next_start(t, c.duration, fps);
        }
    });
    return packed_->track == track_id && same_bits(packed_->fps, fps) ? &packed_->packing : nullptr;
}

// Lists the clips that differ between the index's map and the live one, and hashes the index's
// keys among them so that changed() can tell which index clips are out of date. The changes hold
// pointers into both maps, so both must outlive this object.
CurrentClips::CurrentClips(const ClipIndex& base, const ClipMap& live) : base_(base) {
    // A clip whose record is no longer the index's counts as changed, equal or not: it is read as it
    // is now, which is the same either way, and no record is looked into.
    std::size_t in_base = 0;
    (void)ClipMap::each_unshared(base.own_, live, [&](const auto* was, const auto* now) {
        // The index's own key is taken when there is one, because changed() compares addresses and
        // is asked with keys from the index.
        changes_.push_back({was != nullptr ? &was->first : &now->first, now != nullptr ? &now->second : nullptr,
                            was != nullptr ? &was->second : nullptr});
        if (was != nullptr) ++in_base;
        return true;
    });
    // When no index clip changed, the table stays empty and changed() answers no at once.
    if (in_base == 0) return;
    std::size_t size = 16;
    while (size < 2 * in_base) size *= 2;
    changed_.assign(size, nullptr);
    for (const Change& c : changes_) {
        if (c.was == nullptr) continue;
        std::size_t i = pointer_slot(c.id, size - 1);
        while (changed_[i] != nullptr) i = (i + 1) & (size - 1);
        changed_[i] = c.id;
    }
}

// Returns the index when it is still worth using and null when more than half of the live map's
// chunks differ. Of 10 chunks, 5 apart are accepted and 6 are not. Below 4 chunks the share is not
// looked at.
const ClipIndex* CurrentClips::worth(const ClipIndex* base, const ClipMap& live) noexcept {
    if (base == nullptr) return nullptr;
    constexpr std::size_t few_chunks = 4;
    const std::size_t chunks = live.chunk_count();
    if (chunks < few_chunks || 2 * ClipMap::chunks_apart(base->own_, live) <= chunks) return base;
    return nullptr;
}

// Compares pointers, not text: an equal id stored elsewhere is not found. The table is at most
// half full, so the probe ends at an empty slot.
bool CurrentClips::changed(const std::string* key) const {
    if (changed_.empty()) return false;
    const std::size_t mask = changed_.size() - 1;
    for (std::size_t i = pointer_slot(key, mask);; i = (i + 1) & mask) {
        if (changed_[i] == key) return true;
        if (changed_[i] == nullptr) return false;
    }
}

// Worked out once per track and then kept. The cache is filled without a lock, so one object is
// for one thread at a time.
const std::vector<CurrentClips::Slot>& CurrentClips::changed_on(std::string_view track_id) const {
    if (const auto it = changed_on_.find(track_id); it != changed_on_.end()) return it->second;
    std::vector<Slot> moved;
    for (const Change& c : changes_) {
        // Goes by the track a clip is on now: one moved from track A to track B is listed under B
        // only, and a removed one nowhere.
        if (c.now != nullptr && c.now->track_id() == track_id)
            moved.push_back({c.id, c.now->start(), c.now->duration()});
    }
    // The changes are in id order: a stable sort by start gives track order.
    std::stable_sort(moved.begin(), moved.end(),
                     [](const Slot& a, const Slot& b) { return total_less(a.start, b.start); });
    return changed_on_.emplace(std::string(track_id), std::move(moved)).first->second;
}

// Merges the index's unchanged clips with the changed ones as they are now. A moved clip is
// skipped at its old place and comes back at its new one.
std::vector<CurrentClips::Slot> CurrentClips::track(std::string_view track_id) const {
    const std::vector<Slot>& moved = changed_on(track_id);
    const ClipIndex::Lane* lane = base_.lane(track_id);
    std::vector<Slot> out;
    out.reserve((lane != nullptr ? lane->clips.size() : 0) + moved.size());
    auto m = moved.begin();
    if (lane != nullptr) {
        for (const IndexedClip& c : lane->clips) {
            if (changed(c.key())) continue;
            while (m != moved.end() && before_in_track(m->start, *m->id, c.start, *c.key())) out.push_back(*m++);
            out.push_back({c.key(), c.start, c.duration});
        }
    }
    out.insert(out.end(), m, moved.end());
    return out;
}

// Finds the nearest clip on each side of the given start and id. Each side is first looked for
// among the index's unchanged clips and then held against the nearest changed one.
CurrentClips::Beside CurrentClips::beside(std::string_view track_id, double start, const std::string& id,
                                          double shortest) const {
    const auto counts = [&](const std::string& other, double duration) {
        // Passes over the clip asked about and those shorter than `shortest`. As a negated
        // comparison it lets a NaN duration count.
        return other != id && !(duration < shortest);
    };
    const auto ahead = [&](const Slot& s) { return before_in_track(s.start, *s.id, start, id); };
    Beside out;
    // The nearest on each side among the index's clips that did not change, then among the changed.
    if (const ClipIndex::Lane* lane = base_.lane(track_id)) {
        const auto& clips = lane->clips;
        // The lane is still ordered by its old times, so the search holds even with changed clips
        // in it; the walks to either side then skip them.
        const auto at = static_cast<std::size_t>(
            std::partition_point(clips.begin(), clips.end(),
                                 [&](const IndexedClip& c) { return before_in_track(c.start, *c.key(), start, id); }) -
            clips.begin());
        for (std::size_t i = at; i-- > 0;) {
            const IndexedClip& c = clips[i];
            if (changed(c.key()) || !counts(*c.key(), c.duration)) continue;
            out.before = Slot{c.key(), c.start, c.duration};
            break;
        }
        for (std::size_t i = at; i < clips.size(); ++i) {
            const IndexedClip& c = clips[i];
            if (changed(c.key()) || !counts(*c.key(), c.duration)) continue;
            out.after = Slot{c.key(), c.start, c.duration};
            break;
        }
    }
    const std::vector<Slot>& moved = changed_on(track_id);
    const auto at = std::partition_point(moved.begin(), moved.end(), ahead);
    // The first changed clip that counts, walking back, is the nearest of them, so the loop ends
    // there even if the index's clip is kept. For a start of 5, a changed clip at 4 replaces an
    // index clip at 3.
    for (auto it = at; it != moved.begin();) {
        --it;
        if (!counts(*it->id, it->duration)) continue;
        if (!out.before || before_in_track(out.before->start, *out.before->id, it->start, *it->id)) out.before = *it;
        break;
    }
    for (auto it = at; it != moved.end(); ++it) {
        if (!counts(*it->id, it->duration)) continue;
        if (!out.after || before_in_track(it->start, *it->id, out.after->start, *out.after->id)) out.after = *it;
        break;
    }
    return out;
}

// Clips that overlap the span, in track order. Unlike meeting, it leaves out clips that only touch
// it.
std::vector<CurrentClips::Slot> CurrentClips::across(std::string_view track_id, double from, double to) const {
    // For 5 to 8, a clip 2–5 is clear and one 2–5.1 is not. A clip with a NaN start fails both
    // comparisons and so counts as lying across.
    const auto not_clear = [&](double s, double e) { return !(s >= to - 1e-6 || e <= from + 1e-6); };
    std::vector<Slot> out;
    if (const ClipIndex::Lane* lane = base_.lane(track_id)) {
        std::vector<std::size_t> at;
        // Among the finite clips, those starting before to - 1e-6, back to the first whose latest end
        // so far passes from + 1e-6: none before it can.
        const auto first_after = std::partition_point(lane->finite.begin(), lane->finite.end(),
                                                      [&](std::size_t i) { return lane->clips[i].start < to - 1e-6; });
        for (auto i = first_after - lane->finite.begin(); i-- > 0;) {
            if (!(lane->finite_reach[static_cast<std::size_t>(i)] > from + 1e-6)) break;
            at.push_back(lane->finite[static_cast<std::size_t>(i)]);
        }
        // No search by time can rule out the odd clips, so all of them are tested. Sorting the
        // places then restores track order, as the walk back gathered them in reverse.
        at.insert(at.end(), lane->odd.begin(), lane->odd.end());
        std::sort(at.begin(), at.end());
        for (const std::size_t i : at) {
            const IndexedClip& c = lane->clips[i];
            if (!changed(c.key()) && not_clear(c.start, c.end)) out.push_back({c.key(), c.start, c.duration});
        }
    }
    std::vector<Slot> moved;
    for (const Change& c : changes_) {
        if (c.now == nullptr || c.now->track_id() != track_id) continue;
        const double s = c.now->start();
        const double d = c.now->duration();
        if (not_clear(s, s + d)) moved.push_back({c.id, s, d});
    }
    if (moved.empty()) return out;
    std::vector<Slot> merged;
    merged.reserve(out.size() + moved.size());
    std::stable_sort(moved.begin(), moved.end(),
                     [](const Slot& a, const Slot& b) { return total_less(a.start, b.start); });
    std::merge(out.begin(), out.end(), moved.begin(), moved.end(), std::back_inserter(merged),
               [](const Slot& a, const Slot& b) { return before_in_track(a.start, *a.id, b.start, *b.id); });
    return merged;
}

// Gives the clips that carry the link now, in id order. One that lost it is dropped by changed(),
// and one that gained it comes from changed_links_.
std::vector<CurrentClips::Linked> CurrentClips::linked(std::string_view link) const {
    std::vector<Linked> out;
    for (const ClipIndex::LinkedClip& l : base_.linked(link)) {
        if (!changed(l.key)) out.push_back({l.key, l.track_id});
    }
    const std::size_t kept = out.size();
    // Built on the first call, for all links together. It points into changes_, which must
    // therefore not grow or move afterwards.
    if (!changed_links_) {
        changed_links_.emplace();
        for (const Change& c : changes_) {
            if (c.now != nullptr && c.now->link_id()) (*changed_links_)[*c.now->link_id()].push_back(&c);
        }
    }
    if (const auto it = changed_links_->find(link); it != changed_links_->end()) {
        for (const Change* c : it->second) out.push_back({c->id, c->now->track_id()});
    }
    // Both halves are already in id order, which the merge needs; with nothing added the list
    // stands as it is.
    if (out.size() > kept)
        std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(kept), out.end(),
                           [](const Linked& a, const Linked& b) { return *a.id < *b.id; });
    return out;
}

// Tracks, assets, markers and transcripts come along whole, even those that none of the given
// clips use. The fields are copied one by one so that the full clip map is not, which means that a
// new Project field has to be added here as well.
Project with_clips(const Project& project, std::span<const IndexedClip* const> clips) {
    Project out;
    out.schema_version = project.schema_version;
    out.id = project.id;
    out.name = project.name;
    out.created_at = project.created_at;
    out.updated_at = project.updated_at;
    out.settings = project.settings;
    out.assets = project.assets;
    out.tracks = project.tracks;
    for (const IndexedClip* c : clips) out.clips.emplace(c->clip().id(), c->clip());
    out.markers = project.markers;
    out.transcripts = project.transcripts;
    out.cover_time = project.cover_time;
    out.extra = project.extra;
    return out;
}

}  // namespace core
