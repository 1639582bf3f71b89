#include "core/ops/moves.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/ops/clip_index.hpp"
#include "core/ops/follow.hpp"
#include "core/ops/magnet.hpp"
#include "core/passes/ripple.hpp"

namespace core {

namespace {

// One planned move of an existing clip, found once by its id. A long move (a magnet's every later clip)
// plans tens of thousands: a sorted list looked up by the clip's address costs less than a map by id.
struct PendingMove {
    Clip* clip = nullptr;
    double start = 0.0;
    bool live = true;  // false once dropped
    const std::string* id = nullptr;
    // The clip as it stands, read once: a long move's records lie all over memory, and each look into
    // one is a miss. The track is its track's own id when it has one, so that asking it costs no miss.
    const std::string* track = nullptr;
    double was = 0.0;
    double duration = 0.0;
    std::size_t planned = 0;  // its place among the planned moves
};

// The sweep visits every clip of the track on every round, and the clips do not change until the moves
// are carried out: their times are read once.
struct MoveSweepEntry {
    double start = 0.0;
    double end = 0.0;
    bool moves = false;
    double own_start = 0.0;  // the clip's start and duration, read once
    double duration = 0.0;
    PendingMove* pending = nullptr;  // its move, while it moves
};

// The sweep's entries for the track from a span of time alone: every moving clip starts in it at its
// place and at its new one, and no clip starting before it ends more than half a frame into it. A clip
// before the span is then never found over one in it, one after it is over no moving clip (they all
// end by the span's end), and only moving clips are marked: the rounds mark what a sweep of the whole
// track marks. None when a time on the track is not a number.
std::optional<std::vector<MoveSweepEntry>> near_moves(const CurrentClips& now, const ClipIndex& index,
                                                      const std::string& track, std::vector<PendingMove>& pending,
                                                      double half) {
    if (!index.finite(track)) return std::nullopt;
    for (const CurrentClips::Slot& s : now.changed_on(track)) {
        if (!std::isfinite(s.start) || !std::isfinite(s.duration)) return std::nullopt;
    }
    std::vector<std::pair<std::string_view, PendingMove*>> moving;
    double from = INFINITY;
    double to = -INFINITY;
    for (PendingMove& p : pending) {
        if (!p.live || *p.track != track) continue;
        const double d = p.duration;
        if (!std::isfinite(p.start) || d < 0.0) return std::nullopt;
        moving.emplace_back(p.id != nullptr ? *p.id : p.clip->id(), &p);
        from = std::min({from, p.start, p.was});
        to = std::max({to, p.start, p.was, p.start + d, p.was + d});
    }
    if (moving.empty()) return std::vector<MoveSweepEntry>{};
    std::sort(moving.begin(), moving.end());
    to = std::nextafter(to, INFINITY);
    // Widened until no clip crosses its start; the clips of a settled track are apart, so at once.
    std::vector<CurrentClips::Slot> in;
    for (bool wider = true; wider;) {
        wider = false;
        in.clear();
        for (const CurrentClips::Slot& o : now.across(track, from - 1.0, to + 1.0)) {
            if (o.start >= from) {
                if (o.start < to) in.push_back(o);
            } else if (o.start + o.duration > from + half) {
                from = o.start;
                wider = true;
            }
        }
    }
    std::vector<MoveSweepEntry> entries;
    entries.reserve(in.size());
    for (const CurrentClips::Slot& o : in) {
        const auto m = std::lower_bound(moving.begin(), moving.end(), std::string_view(*o.id),
                                        [](const auto& a, std::string_view id) { return a.first < id; });
        if (m != moving.end() && m->first == *o.id) {
            entries.push_back({m->second->start, 0.0, true, o.start, o.duration, m->second});
        } else {
            entries.push_back({o.start, 0.0, false, o.start, o.duration, nullptr});
        }
    }
    return entries;
}

// Pending moves, one per clip (the last planned for it), in clip order. Which clip moves where does
// not depend on the order they are looked at in afterwards.
std::vector<PendingMove> pending_moves(const Project& project, std::span<const PlannedClipMove> moves) {
    std::vector<PendingMove> pending;
    pending.reserve(moves.size());
    // A long move's clips are on a few tracks: the last track's lock is asked again only for another.
    const std::string* last_track = nullptr;
    bool last_locked = false;
    for (const PlannedClipMove& m : moves) {
        PlannedClipMove::Read r;
        if (m.read) {
            r = *m.read;
        } else {
            const ClipCommon& c = std::as_const(*m.clip).common();
            r = {&c.track_id, c.start, c.duration};
        }
        if (std::abs(m.start - r.start) <= 1e-6) continue;
        if (last_track == nullptr || (last_track != r.track && *last_track != *r.track)) {
            const Track* t = find_track(project, *r.track);
            last_locked = t != nullptr && t->locked;
            last_track = t != nullptr ? &t->id : r.track;
        }
        // A locked track keeps its clips where they are, whoever asks.
        if (last_locked) continue;
        pending.push_back({m.clip, m.start, true, m.id, last_track, r.start, r.duration, pending.size()});
    }
    std::sort(pending.begin(), pending.end(), [](const PendingMove& a, const PendingMove& b) {
        if (a.clip != b.clip) return std::less<>{}(a.clip, b.clip);
        return a.planned < b.planned;
    });
    // Of equal clips the last planned stays.
    std::vector<PendingMove> last;
    last.reserve(pending.size());
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (i + 1 < pending.size() && pending[i + 1].clip == pending[i].clip) continue;
        last.push_back(pending[i]);
    }
    pending = std::move(last);
    return pending;
}

PendingMove* find_pending(std::vector<PendingMove>& pending, const Clip* clip) {
    const auto it = std::lower_bound(pending.begin(), pending.end(), clip,
                                     [](const PendingMove& p, const Clip* c) { return std::less<>{}(p.clip, c); });
    return it != pending.end() && it->clip == clip && it->live ? &*it : nullptr;
}

// The tracks other than the working one whose moves are checked for collisions; the moves of the
// magnetic main track's partners are dropped.
std::set<std::string, std::less<>> tracks_to_check(const Project& project, std::string_view working_track,
                                                   std::vector<PendingMove>& pending, bool check_video) {
    const auto main = main_track_id(project);
    const bool magnetic = magnet_on(project);
    std::set<std::string, std::less<>> checked_tracks;
    for (PendingMove& p : pending) {
        const std::string& u = *p.track;
        if (u == working_track) continue;
        const Track* track = find_track(project, u);
        if (track == nullptr || track->kind == TrackKind::Text) continue;
        const bool is_main = main && *main == u;
        if (magnetic && is_main) {
            p.live = false;
            continue;
        }
        if (track->kind == TrackKind::Audio || (track->kind == TrackKind::Video && (check_video || is_main))) {
            checked_tracks.insert(u);
        }
    }
    return checked_tracks;
}

// Track `u`'s clips for the sweep, each with its move when it has one.
std::vector<MoveSweepEntry> sweep_entries(const Project& project, std::optional<CurrentClips>& now,
                                          const ClipIndex* through, const std::string& u,
                                          std::vector<PendingMove>& pending, double half) {
    std::vector<MoveSweepEntry> entries;
    std::optional<std::vector<MoveSweepEntry>> near;
    if (now) near = near_moves(*now, *through, u, pending, half);
    if (near) {
        entries = std::move(*near);
    } else if (now) {
        // The track's clips through the index, matched to their moves by a search each in the
        // track order (by start, then id): a look up of every clip's id cost more than the sweep.
        const std::vector<CurrentClips::Slot> slots = now->track(u);
        entries.reserve(slots.size());
        for (const CurrentClips::Slot& s : slots)
            entries.push_back({s.start, 0.0, false, s.start, s.duration, nullptr});
        for (PendingMove& p : pending) {
            if (!p.live || *p.track != u) continue;
            const std::string& id = p.id != nullptr ? *p.id : p.clip->id();
            const std::size_t i = track_place(slots, p.was, id);
            if (i == slots.size() || *slots[i].id != id) continue;
            MoveSweepEntry& e = entries[i];
            if (e.pending != nullptr) continue;  // the first move listed for an id, as a look up gave
            e.start = p.start;
            e.moves = true;
            e.pending = &p;
        }
    } else {
        RecordsAhead ahead(project.clips);
        for (const auto& [id, clip] : project.clips) {
            ahead.step();
            const ClipCommon& c = clip.common();
            if (c.track_id != u) continue;
            PendingMove* p = find_pending(pending, &clip);
            entries.push_back({p ? p->start : c.start, 0.0, p != nullptr, c.start, c.duration, p});
        }
    }
    return entries;
}

// Rounds of collision checks: each round stops the moves that would overlap a clip, until none does.
void stop_colliding_moves(std::vector<MoveSweepEntry>& entries, double half) {
    while (true) {
        // Nothing changes a clip before the moves are carried out: the times read once hold.
        for (MoveSweepEntry& e : entries) {
            if (!e.moves) e.start = e.own_start;
            e.end = e.start + e.duration;
        }
        std::stable_sort(entries.begin(), entries.end(), [](const MoveSweepEntry& a, const MoveSweepEntry& b) {
            if (total_less(a.start, b.start)) return true;
            if (total_less(b.start, a.start)) return false;
            return total_less(a.end, b.end);
        });
        std::vector<MoveSweepEntry*> marked;
        if (!entries.empty()) {
            std::size_t reach = 0;
            for (std::size_t i = 1; i < entries.size(); ++i) {
                MoveSweepEntry& e = entries[i];
                MoveSweepEntry& r = entries[reach];
                if (e.start < r.end - half && e.end > e.start + half) {
                    if (e.moves) {
                        marked.push_back(&e);
                    } else if (r.moves) {
                        marked.push_back(&r);
                    }
                }
                if (e.end > entries[reach].end) reach = i;
            }
        }
        if (marked.empty()) break;
        // A marked clip stays where it is from the next round on.
        for (MoveSweepEntry* e : marked) {
            if (e->pending != nullptr) e->pending->live = false;
            e->pending = nullptr;
            e->moves = false;
        }
    }
}

}  // namespace

void apply_clip_moves(Project& project, std::string_view working_track, const std::vector<PlannedMove>& moves,
                      bool check_video, const ClipIndex* index) {
    std::vector<PlannedClipMove> found;
    found.reserve(moves.size());
    for (const PlannedMove& m : moves) {
        // A listed id with no clip has nothing to move.
        if (const auto it = project.clips.find(m.id); it != project.clips.end())
            found.push_back({&it->second, m.start, &it->first});
    }
    apply_clip_moves(project, working_track, found, check_video, index);
}

void apply_clip_moves(Project& project, std::string_view working_track, std::span<const PlannedClipMove> moves,
                      bool check_video, const ClipIndex* index) {
    // 1. Pending moves, one per clip.
    std::vector<PendingMove> pending = pending_moves(project, moves);
    // 2. Partners on other tracks.
    const std::set<std::string, std::less<>> checked_tracks =
        tracks_to_check(project, working_track, pending, check_video);
    // 3. Rounds of collision checks per marked track.
    const double half = 0.5 / effective_fps(project);
    const ClipIndex* through = checked_tracks.empty() ? nullptr : CurrentClips::worth(index, project.clips);
    std::optional<CurrentClips> now;
    if (through != nullptr) now.emplace(*through, project.clips);
    for (const std::string& u : checked_tracks) {
        std::vector<MoveSweepEntry> entries = sweep_entries(project, now, through, u, pending, half);
        stop_colliding_moves(entries, half);
    }

    // 4. Carry out what is left.
    for (const PendingMove& p : pending) {
        if (p.live) p.clip->common().start = p.start;
    }
}

void make_room(Project& project, std::string_view track_id, double at, double length) {
    if (const Track* t = find_track(project, track_id); t != nullptr && t->locked) return;
    const TrackLayout before = main_track_layout(project);
    const double half = 0.5 / effective_fps(project);
    const bool main = main_track_id(project) == std::optional<std::string>(track_id);

    if (main && magnet_on(project)) {
        // On the magnetic track each later clip's link group goes with its picture, as the pack moves
        // it: the checked move dropped a sound laid a frame over the next clip's, which moved too.
        const std::vector<ClipSlot> slots = track_clip_slots(project, track_id);
        std::vector<std::pair<const ClipSlot*, double>> shifts;
        ClipIdSet placed;
        for (const ClipSlot& s : slots) {
            if (s.start < at - half) continue;
            shifts.emplace_back(&s, length);
            placed.insert(*s.id);
        }
        shift_packed_slots(project, shifts, placed, slots);
        follow_main_track(project, before);
        return;
    }
    std::vector<std::string> later;
    for (const std::string& id : track_clip_ids(project, track_id)) {
        if (project.clips.at(id).start() >= at - half) later.push_back(id);
    }
    const ClipIdSet later_set(later.begin(), later.end());
    std::vector<PlannedMove> moves;
    for (TimedId& t : push_targets(project, with_linked_clips(project, later), track_id, later_set, length))
        moves.push_back({std::move(t.id), t.time});
    apply_clip_moves(project, track_id, moves, true);
    if (main) follow_main_track(project, before);
}

namespace {

// The clips a closing of the gap pulls earlier, and by how much; none when the gap cannot close.
struct GapClose {
    std::vector<std::string> later;
    double shift = 0.0;
};

std::optional<GapClose> plan_gap_close(const Project& project, std::string_view track_id, double from, double to,
                                       const ClipIdSet& keep) {
    const double width = to - from;
    if (!(width > 0.0)) return std::nullopt;
    if (const Track* t = find_track(project, track_id); t != nullptr && t->locked) return std::nullopt;
    // The track's times read once: a gap that cannot close is then found without a look up per clip.
    const std::vector<ClipSlot> on_track = track_clip_slots(project, track_id);
    for (const ClipSlot& c : on_track) {
        if (keep.contains(*c.id)) continue;
        if (c.start < to - 1e-6 && c.start + c.duration > from + 1e-6) return std::nullopt;
    }
    GapClose plan;
    std::vector<double> later_starts;
    std::vector<std::pair<double, double>> kept_spans;
    for (const ClipSlot& c : on_track) {
        if (keep.contains(*c.id)) {
            kept_spans.emplace_back(c.start, c.start + c.duration);
        } else if (c.start >= to - 1e-6) {
            plan.later.push_back(*c.id);
            later_starts.push_back(c.start);
        }
    }
    plan.shift = width;
    for (const double ls : later_starts) {
        for (const auto& [ks, ke] : kept_spans) {
            if (ks < ls - 1e-6) plan.shift = std::min(plan.shift, std::max(ls - ke, 0.0));
        }
    }
    if (!(plan.shift > 1e-6)) return std::nullopt;
    return plan;
}

}  // namespace

bool gap_would_close(const Project& project, std::string_view track_id, double from, double to, const ClipIdSet& keep) {
    return plan_gap_close(project, track_id, from, to, keep).has_value();
}

void close_gap_keeping(Project& project, std::string_view track_id, double from, double to, const ClipIdSet& keep) {
    const std::optional<GapClose> plan = plan_gap_close(project, track_id, from, to, keep);
    if (!plan) return;
    const TrackLayout before = main_track_layout(project);
    const double shift = plan->shift;
    const ClipIdSet later_set(plan->later.begin(), plan->later.end());
    apply_clip_moves(project, track_id,
                     pull_targets(project, with_linked_clips(project, plan->later), keep, later_set, track_id, shift),
                     true);
    if (main_track_id(project) == std::optional<std::string>(track_id)) follow_main_track(project, before);
}

void close_gap(Project& project, std::string_view track_id, double from, double to) {
    close_gap_keeping(project, track_id, from, to, {});
}

}  // namespace core
