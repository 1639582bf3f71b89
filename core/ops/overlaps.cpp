#include "core/ops/overlaps.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ops/clip_index.hpp"
#include "core/ops/magnet.hpp"
#include "core/passes/overlap.hpp"

namespace core {

namespace {

constexpr double overlap_tolerance = 0.04;
constexpr double overlap_same_start_tolerance = 1e-9;
constexpr int overlap_max_iterations = 256;

std::optional<std::size_t> overlap_layer_target(const Project& project, const Clip& clip) {
    const auto* m = clip.get_if<MediaClip>();
    if (m == nullptr) return std::nullopt;
    const JsonValue* only = m->extra.find("onlyTracks");
    if (only == nullptr || !only->is_array() || only->as_array().empty()) return std::nullopt;
    const JsonValue& first = only->as_array().front();
    if (!first.is_string()) return std::nullopt;
    return track_position(project, first.as_string());
}

struct OverlapEntry {
    double start = 0.0;
    double end = 0.0;
    const std::string* id = nullptr;
};

// The clips each checked track holds (not Text, not locked), by track position, in id order: one walk
// of the clips for all tracks, since a walk per track cost more than the sorts on a large project.
std::vector<std::vector<OverlapEntry>> overlap_lanes(const Project& project, double step) {
    std::vector<std::vector<OverlapEntry>> lanes(project.tracks.size());
    std::vector<std::pair<std::string_view, std::size_t>> checked;
    for (std::size_t pos = 0; pos < project.tracks.size(); ++pos) {
        const Track& track = project.tracks[pos];
        if (track.kind == TrackKind::Text || track.locked) continue;
        checked.emplace_back(track.id, pos);
    }
    if (checked.empty()) return lanes;
    RecordsAhead ahead(project.clips);
    for (const auto& [id, clip] : project.clips) {
        ahead.step();
        const double duration = clip.duration();
        if (duration < step) continue;
        const std::string& track_id = clip.track_id();
        for (const auto& [tid, pos] : checked) {
            if (tid != track_id) continue;
            lanes[pos].push_back({clip.start(), clip.start() + duration, &id});
        }
    }
    return lanes;
}

// Every clip's start in id order, to tell whether the magnet moved anything.
std::vector<double> overlap_starts(const Project& project) {
    std::vector<double> starts;
    starts.reserve(project.clips.size());
    for (const auto& [id, clip] : project.clips) starts.push_back(clip.start());
    return starts;
}

}  // namespace

double overlap_frame_step(const Project& project) { return std::max(1.0 / effective_fps(project), 0.001) - 1e-9; }

bool spans_overlap(double a_start, double a_end, double b_start, double b_end) {
    const bool a_first = a_start <= b_start;
    const double e_start = a_first ? a_start : b_start;
    const double e_end = a_first ? a_end : b_end;
    const double l_start = a_first ? b_start : a_start;
    const double l_end = a_first ? b_end : a_end;
    if (e_end > l_start + overlap_tolerance) return true;
    return std::abs(a_start - b_start) < overlap_same_start_tolerance && l_end > e_start + overlap_tolerance;
}

std::optional<std::size_t> find_lane_for(std::span<const std::size_t> candidates, const MovingClipFacts& clip,
                                         const Project& project) {
    for (const std::size_t pos : candidates) {
        const Track& t = project.tracks[pos];
        if (t.locked || t.kind != clip.track_kind) continue;
        if (t.kind == TrackKind::Audio && !t.hidden) {
            if (clip.adjustment_layer || t.muted) continue;
        } else {
            if (t.hidden) continue;
            const JsonValue* lane = t.kind == TrackKind::Video ? t.extra.find("effectsLane") : nullptr;
            if (lane != nullptr && lane->is_bool()) {
                if (!clip.adjustment_layer) {
                    if (lane->as_bool()) continue;
                } else {
                    if (!lane->as_bool()) continue;
                    if (clip.layer_target && !(pos < *clip.layer_target)) continue;
                }
            } else if (clip.adjustment_layer) {
                continue;
            }
        }
        bool taken = false;
        for (const auto& [id, other] : project.clips) {
            if (other.track_id() != t.id || id == clip.id) continue;
            if (other.duration() < clip.frame_step) continue;
            if (spans_overlap(clip.start, clip.end, other.start(), other.start() + other.duration())) {
                taken = true;
                break;
            }
        }
        if (!taken) return pos;
    }
    return std::nullopt;
}

namespace {

// One move per iteration, starting over from the first track each time, until no overlap is left or the
// shared iteration limit is reached. Returns the moves made; a clip passed over joins `skip`.
std::size_t overlap_conflict_loop(Project& project, double step, int& iteration, ClipIdSet& skip) {
    std::size_t moves = 0;
    for (; iteration < overlap_max_iterations; ++iteration) {
        std::optional<std::size_t> current;
        const std::string* moving = nullptr;
        double moving_start = 0.0;
        double moving_end = 0.0;
        std::vector<std::vector<OverlapEntry>> lanes = overlap_lanes(project, step);
        for (std::size_t pos = 0; pos < project.tracks.size() && moving == nullptr; ++pos) {
            std::vector<OverlapEntry>& entries = lanes[pos];
            // By start with a plain less-than: clips at -0 and +0 start together, and of two clips that
            // start together the later id is the one that moves.
            std::stable_sort(entries.begin(), entries.end(),
                             [](const OverlapEntry& a, const OverlapEntry& b) { return a.start < b.start; });
            for (std::size_t i = 1; i < entries.size(); ++i) {
                const OverlapEntry& a = entries[i - 1];
                const OverlapEntry& b = entries[i];
                if (!spans_overlap(a.start, a.end, b.start, b.end) || skip.contains(*b.id)) continue;
                current = pos;
                moving = b.id;
                moving_start = b.start;
                moving_end = b.end;
                break;
            }
        }
        if (moving == nullptr) break;

        const std::string moving_id = *moving;  // the clip map may not move, but tracks will change
        const Clip& clip = project.clips.at(moving_id);
        const std::size_t cur = *current;
        const TrackKind kind = project.tracks[cur].kind;
        const bool adjustment = is_adjustment_layer(clip);
        const std::optional<std::size_t> target = overlap_layer_target(project, clip);

        // A clip whose own track (the first with its id) is locked stays; checked before any track is made.
        if (on_locked_track(project, clip)) {
            skip.insert(moving_id);
            continue;
        }

        const std::vector<std::size_t> candidates = order_lanes_by_distance(project.tracks.size(), cur);
        const MovingClipFacts facts{adjustment, target, kind, moving_id, step, moving_start, moving_end};
        std::string destination;
        if (const auto lane = find_lane_for(candidates, facts, project)) {
            destination = project.tracks[*lane].id;
        } else {
            std::size_t at = cur;
            if (kind == TrackKind::Audio) {
                at = cur + 1;
            } else if (target) {
                at = std::min(cur, *target);
            }
            destination = insert_track(project, kind, at);
            if (adjustment) {
                Track& made = *find_track(project, destination);
                made.name = "Effects";
                made.extra.set("effectsLane", JsonValue(true));
            }
        }
        project.clips.at(moving_id).set_track_id(destination);
        ++moves;
    }
    return moves;
}

}  // namespace

namespace {

// The pass; `clean` says whether it found nothing to change and passed nothing over.
std::size_t resolve_overlaps_cleanly(Project& project, bool& clean) {
    clean = false;
    const double step = overlap_frame_step(project);
    std::size_t changes = 0;

    // Removal of clips whose times cannot be used, and the start reset of those before 0: both found in
    // one walk, read only, so the clips' records stay shared with copies of the project.
    std::vector<std::string> invalid;
    std::vector<std::string> early;
    RecordsAhead ahead(project.clips);
    for (const auto& [id, clip] : project.clips) {
        ahead.step();
        if (!clip_times_usable(clip)) {
            invalid.push_back(id);
        } else if (clip.start() < -1e-6) {
            early.push_back(id);
        }
    }
    for (const std::string& id : invalid) project.clips.erase(id);
    changes += invalid.size();
    for (const std::string& id : early) project.clips.at(id).common().start = 0.0;
    changes += early.size();

    int iteration = 0;
    ClipIdSet skip;
    changes += overlap_conflict_loop(project, step, iteration, skip);
    if (changes == 0) {
        clean = skip.empty();
        return 0;
    }

    // The magnet shifts clips linked to main-track clips without checking video layers, which can make new
    // overlaps there; look again until the magnet moves nothing, within the same move limit.
    while (true) {
        const std::vector<double> before = overlap_starts(project);
        apply_magnet(project);
        if (overlap_starts(project) == before) break;
        const std::size_t moved = overlap_conflict_loop(project, step, iteration, skip);
        if (moved == 0) break;
        changes += moved;
    }
    return changes;
}

}  // namespace

bool clip_times_usable(const Clip& clip) {
    return std::isfinite(clip.start()) && std::isfinite(clip.duration()) && clip.duration() > 1e-6;
}

std::size_t resolve_overlaps(Project& project) {
    bool clean = false;
    return resolve_overlaps_cleanly(project, clean);
}

namespace {

// Whether the tracks are the settled ones in what the pass reads of them before it finds an overlap:
// which tracks there are, in order, of what kind, and which are locked. A name or a mute, solo or
// hide switch only steers where a clip found over another would go, and none was found.
bool same_checked_tracks(const std::vector<Track>& a, const std::vector<Track>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Track& x, const Track& y) {
        return x.id == y.id && x.kind == y.kind && x.locked == y.locked;
    });
}

// The ids of the tracks the pass checks now that it did not check in the settled project. A settled
// project that was clean had no two clips over each other on any track it checked, and each checked
// track's clips are those with its id: with none of these, every track checked now holds what one held
// then, whatever was added, taken away, locked or moved.
std::set<std::string_view> newly_checked(const std::vector<Track>& now, const std::vector<Track>& then) {
    const auto checked = [](const Track& t) { return t.kind != TrackKind::Text && !t.locked; };
    std::set<std::string_view> was;
    for (const Track& t : then)
        if (checked(t)) was.insert(t.id);
    std::set<std::string_view> out;
    for (const Track& t : now)
        if (checked(t) && !was.contains(t.id)) out.insert(t.id);
    return out;
}

bool tracks_settled(const std::vector<Track>& now, const SettledOverlaps& settled) {
    return same_checked_tracks(now, settled.tracks) || (settled.clean && newly_checked(now, settled.tracks).empty());
}

bool still_settled(const Project& project, const SettledOverlaps& settled, double step) {
    if (!same_bits(step, settled.step) || !tracks_settled(project.tracks, settled)) return false;
    return ClipMap::each_difference(settled.clips, project.clips, [](const auto* was, const auto* now) {
        if (was == nullptr || now == nullptr) return false;
        const ClipCommon& a = was->second.common();
        const ClipCommon& b = now->second.common();
        // The very values the pass sorts and compares, so a start of -0 for 0 counts as a change.
        return same_bits(a.start, b.start) && same_bits(a.duration, b.duration) && a.track_id == b.track_id;
    });
}

// Whether no two clips of the track next to each other in track order (leaving out those shorter than
// `step`) are over each other, the index's project being clean. A pair newly next to each other has a
// changed clip in it, or had one between them that left; that one was over neither of them, so neither
// are they over each other. So only the changed clips' neighbours are looked at, unless the changes are
// so many that looking past them costs more than the track. A track the settled project did not check
// (`whole`) may have clips over each other anywhere, so all of it is looked at.
bool track_settled(const CurrentClips& now, const ClipIndex& index, std::string_view id, double step, bool whole) {
    const auto overlap = [](const CurrentClips::Slot& a, const CurrentClips::Slot& b) {
        return spans_overlap(a.start, a.start + a.duration, b.start, b.start + b.duration);
    };
    std::vector<CurrentClips::Slot> changed;
    for (const CurrentClips::Slot& s : now.changed_on(id)) {
        if (!(s.duration < step)) changed.push_back(s);
    }
    if (whole || changed.size() * changed.size() > index.track(id).size()) {
        const CurrentClips::Slot* before = nullptr;
        for (const CurrentClips::Slot& s : now.track(id)) {
            if (s.duration < step) continue;
            if (before != nullptr && overlap(*before, s)) return false;
            before = &s;
        }
        return true;
    }
    for (const CurrentClips::Slot& s : changed) {
        const CurrentClips::Beside b = now.beside(id, s.start, *s.id, step);
        if ((b.before && overlap(*b.before, s)) || (b.after && overlap(s, *b.after))) return false;
    }
    return true;
}

// Whether the pass would find nothing to change, read through an index of the clean settled project:
// the changed clips' times, each track a changed clip is or was on, in track order, and each track
// checked now that was not then, whole.
bool settled_through(const Project& project, const SettledOverlaps& settled, const ClipIndex& index, double step) {
    if (!settled.clean || !same_bits(step, settled.step)) return false;
    if (!(index.clips() == settled.clips)) return false;
    const std::set<std::string_view> whole = newly_checked(project.tracks, settled.tracks);
    const CurrentClips now(index, project.clips);
    std::set<std::string_view> touched = whole;
    for (const CurrentClips::Change& c : now.changes()) {
        if (c.was != nullptr) touched.insert(c.was->track_id());
        if (c.now == nullptr) continue;
        const double start = c.now->start();
        const double duration = c.now->duration();
        if (!std::isfinite(start) || !std::isfinite(duration) || duration <= 1e-6 || start < -1e-6) return false;
        touched.insert(c.now->track_id());
    }
    for (const std::string_view id : touched) {
        // The pass checks every unlocked track with the id, not only the first.
        if (std::none_of(project.tracks.begin(), project.tracks.end(),
                         [&](const Track& t) { return t.id == id && t.kind != TrackKind::Text && !t.locked; }))
            continue;
        if (!track_settled(now, index, id, step, whole.contains(id))) return false;
    }
    return true;
}

// Whether the whole pass would find nothing to change, read through an index of these very clips: each
// clip's times usable and not before 0, and on each track the pass checks no two clips next to each
// other in track order over each other, leaving out those shorter than `step` (the pass's lanes are
// the index's, in the same order). Costs a walk of the index's lists, not of the clips' records, and
// no sort: a project just read is checked with the index it is shown with.
bool clean_through(const Project& project, const ClipIndex& index, double step) {
    if (!(index.clips() == project.clips)) return false;
    for (const std::span<const IndexedClip> lane : index.lanes()) {
        for (const IndexedClip& c : lane) {
            if (!std::isfinite(c.start) || !std::isfinite(c.duration) || !(c.duration > 1e-6) || c.start < -1e-6)
                return false;
        }
    }
    for (const Track& track : project.tracks) {
        if (track.kind == TrackKind::Text || track.locked) continue;
        const IndexedClip* before = nullptr;
        for (const IndexedClip& c : index.track(track.id)) {
            if (c.duration < step) continue;
            if (before != nullptr && spans_overlap(before->start, before->end, c.start, c.end)) return false;
            before = &c;
        }
    }
    return true;
}

}  // namespace

std::size_t resolve_overlaps(Project& project, std::optional<SettledOverlaps>& settled, const ClipIndex* index) {
    const double step = overlap_frame_step(project);
    if (settled && still_settled(project, *settled, step)) return 0;
    bool clean = false;
    std::size_t changes = 0;
    if (settled && index != nullptr && settled_through(project, *settled, *index, step)) {
        clean = true;
    } else if (!settled && index != nullptr && clean_through(project, *index, step)) {
        clean = true;
    } else {
        changes = resolve_overlaps_cleanly(project, clean);
    }
    if (changes == 0) {
        // The caller holds no reference into the clips: they are shared with the kept copy, not copied.
        project.clips.end_edits();
        settled = SettledOverlaps{project.clips, project.tracks, step, clean};
    } else {
        settled.reset();
    }
    return changes;
}

}  // namespace core
