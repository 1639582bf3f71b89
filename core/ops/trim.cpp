/*
 * Moves clip edges, splits clips and clears stretches of a track. trim_start_to and trim_end_to
 * change a single clip and keep its footage, speed ramp, fades and caption words in step with the
 * new length; they check no limits, so callers choose a valid time. Splitting and clearing are
 * built from these two. An edge drag first gathers the linked clips, narrows the wanted shift to
 * what trim_limits allows for all of them, trims each one and then repairs the main track from a
 * layout taken before the first change.
 */
#include "core/ops/trim.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "core/motion/focus_shift.hpp"
#include "core/motion/presets.hpp"
#include "core/motion/ramp.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/follow.hpp"
#include "core/ops/magnet.hpp"
#include "core/passes/caption_words.hpp"
#include "core/passes/selection.hpp"
#include "core/passes/timing.hpp"
#include "core/passes/track_filters.hpp"

namespace core {

namespace {

// Stands for no limit. It passes through the comparisons unchanged, and trim_edge_of turns a shift
// that is still infinite at the end into none.
constexpr double trim_infinity = std::numeric_limits<double>::infinity();

// max / min where a NaN candidate never replaces the current value.
double trim_raise(double current, double candidate) { return candidate > current ? candidate : current; }
double trim_lower(double current, double candidate) { return candidate < current ? candidate : current; }

// The asset of a media clip that limits how far its edges may move, or nullptr.
const Asset* trim_limiting_asset(const Project& project, const MediaClip& m) {
    // With nullptr, trim_limits sets no footage limit. That covers a missing asset as well as
    // stills and freeze frames, whereas trim_block_reason treats a missing asset as having no
    // room.
    const auto it = project.assets.find(m.asset_id);
    if (it == project.assets.end() || it->second.kind == AssetKind::Image || is_freeze(m)) return nullptr;
    return &it->second;
}

// Footage left before and after the clip, in timeline seconds at the clip's speed: {start edge, end edge}.
std::pair<double, double> trim_source_room(const MediaClip& m, double asset_duration, bool hold_tail) {
    const double speed = std::max(m.speed, 1e-9);
    // Source seconds after the used part. In a 20 s file with source_in 4, speed 2 and 5 s on the
    // timeline, 6 remain, so the room is 2 s before and 3 s after. A reversed clip swaps the two,
    // since its start edge shows the end of the footage.
    double tail = asset_duration - (m.source_in + m.speed * m.duration);
    // A clip that reaches past its file has a negative tail; with hold_tail that counts as no
    // room.
    if (hold_tail) tail = std::max(tail, 0.0);
    const double before = m.source_in / speed;
    const double after = tail / speed;
    return is_reversed(m) ? std::pair{after, before} : std::pair{before, after};
}

}  // namespace

// Moves the start and leaves the end where it is: start 2, duration 5 and t 3 give d 1 and
// duration 4. A t before the old start makes d negative and lengthens the clip.
void trim_start_to(Clip& clip, double t) {
    ClipCommon& c = clip.common();
    const double old_duration = c.duration;
    const double d = t - c.start;
    c.start = t;
    c.duration = old_duration - d;
    if (c.keyframes) {
        for (auto& [name, keys] : *c.keyframes) {
            // Key times count from the clip's start, so they move back by d to stay at the same
            // moment on the timeline: 1.5 becomes 0.5 for d 1. Keys that fall before the new start
            // are kept with a negative time.
            for (Keyframe& k : keys) k.t -= d;
        }
    }
    // A reversed clip without a ramp needs no change to source_in: its start shows the end of the
    // used source, and the shorter duration alone drops that part.
    if (auto* m = clip.get_if<MediaClip>()) {
        if (const auto points = ramp_points(*m)) {
            const std::vector<double> old(points->begin(), points->end());
            // Source seconds used before the trim. It needs the old duration, because the clip's
            // own has already changed.
            const double span = m->speed * old_duration;
            double kept = 0.0;
            if (!is_reversed(*m)) {
                // The source played during the first d seconds. It is skipped by moving source_in,
                // and the ramp keeps only its points from there on.
                const double f = ramp_clip_to_source(old, span, old_duration, d);
                m->speed_ramp = collect_ramp_points(old, f, span, std::max(span, 1e-9));
                m->source_in += f;
                kept = span - f;
            } else {
                // Playing backwards, the cut start is the far end of the source. The part from 0
                // to f stays, so source_in does not move.
                const double f = ramp_clip_to_source(old, span, old_duration, old_duration - d);
                m->speed_ramp = collect_ramp_points(old, 0.0, f, std::max(span, 1e-9));
                kept = f;
            }
            // The speed of a ramped clip is the average over its length, so it is worked out
            // again: 6 s of source left over 4 s of clip give 1.5.
            m->speed = kept / std::max(m->duration, 1e-9);
        } else if (!is_reversed(*m) && !is_freeze(*m)) {
            // A freeze frame shows the one frame at its source-in whatever its length: that stays. Nothing
            // reads before its footage: a still, with no footage limit on its drag, stays at 0.
            m->source_in = std::max(m->source_in + m->speed * d, 0.0);
        }
        hold_fades(*m, m->duration);
        // The zooms are moved to the new start before they are fitted to the new length; the other
        // way round they would be fitted at their old places.
        shift_focus_zooms(*m, d);
        fit_focus_zooms(*m);
    } else if (auto* cap = clip.get_if<CaptionClip>()) {
        cap->words = words_after_cut(std::move(cap->words), d);
    }
}

// Moves the end and leaves the start. Here n is the new length and cut the time taken off, which
// is negative when the clip grows.
void trim_end_to(Clip& clip, double t) {
    ClipCommon& c = clip.common();
    const double old_duration = c.duration;
    const double n = t - c.start;
    const double cut = c.start + old_duration - t;
    c.duration = n;
    if (auto* cap = clip.get_if<CaptionClip>()) {
        std::vector<CaptionWord> words;
        for (CaptionWord w : cap->words) {
            // Word times count from the clip's start. With n 3, a word from 2.8 to 3.4 is
            // shortened to end at 3.0 and one starting at 3.0 goes. Lengthening the clip later
            // does not bring dropped words back.
            if (w.start >= n - 1e-6) continue;
            w.end = std::min(w.end, n);
            words.push_back(std::move(w));
        }
        cap->words = std::move(words);
    } else if (auto* m = clip.get_if<MediaClip>()) {
        if (const auto points = ramp_points(*m)) {
            const std::vector<double> old(points->begin(), points->end());
            const double span = m->speed * old_duration;
            double kept = 0.0;
            if (!is_reversed(*m)) {
                const double f = ramp_clip_to_source(old, span, old_duration, n);
                m->speed_ramp = collect_ramp_points(old, 0.0, f, std::max(span, 1e-9));
                kept = f;
            } else {
                // The end of a reversed clip shows the front of its source, so the time taken off
                // is measured from the front and source_in moves past it.
                const double f = ramp_clip_to_source(old, span, old_duration, cut);
                m->speed_ramp = collect_ramp_points(old, f, span, std::max(span, 1e-9));
                m->source_in += f;
                kept = span - f;
            }
            m->speed = kept / std::max(n, 1e-9);
        } else if (is_reversed(*m)) {
            // Without a ramp the same holds at constant speed: 1.5 s taken off at speed 2 moves
            // source_in by 3. A forward clip needs nothing, as its shorter duration already ends
            // the source sooner.
            m->source_in += m->speed * cut;
        }
        hold_fades(*m, m->duration);
        fit_focus_zooms(*m);
    }
}

// Each fade is capped on its own, so a fade in and a fade out may still overlap within the clip.
void hold_fades(MediaClip& m, double longest) {
    m.fade_in = std::min(m.fade_in, longest);
    m.fade_out = std::min(m.fade_out, longest);
    m.picture_fade_out = std::min(m.picture_fade_out, longest);
}

// The clip must exist, since the lookup is not checked, and t should lie inside it. The left half
// keeps the old id and the right half gets a new one, which is returned.
std::string split_clip(Project& project, std::string_view clip_id, double t) {
    Clip& left = project.clips.find(std::string(clip_id))->second;
    // Copied before the left half is trimmed, so both halves are cut from the whole clip.
    Clip right = left;
    std::string id = new_id();
    right.set_id(id);

    trim_end_to(left, t);
    // Sound and picture run on across the cut, so the left half loses its fade out and the right
    // half its fade in. The transition belongs to the original start and stays with the left half
    // only.
    if (auto* m = left.get_if<MediaClip>()) {
        m->fade_out = 0.0;
        m->picture_fade_out = 0.0;
        (void)m->extra.remove("fadeOut");
    }
    trim_start_to(right, t);
    if (auto* m = right.get_if<MediaClip>()) {
        m->fade_in = 0.0;
        (void)m->extra.remove("fadeIn");
        m->transition_in.reset();
    }
    // Inserted only after the last use of the reference to the left half, so nothing depends on
    // that reference outliving the insertion.
    project.clips.insert_or_assign(id, std::move(right));
    return id;
}

std::vector<std::string> split_at(Project& project, double t, std::span<const std::string> ids) {
    const double fps = effective_fps(project);
    const double at = snap_to_frames(t, fps);
    const double half = 0.5 / fps;
    // An empty list of ids means no restriction, not nothing to split. Given ids are widened to
    // the clips linked with them.
    const bool limited = !ids.empty();
    const ClipIdSet group = limited ? with_linked_clips(project, ids) : ClipIdSet{};

    // The list is complete before the first cut, because split_clip adds clips to the map and a
    // new right half must not become a candidate itself.
    const std::vector<std::string> candidates =
        clips_to_split(project, at, half, limited ? &group : nullptr, locked_track_ids(project));
    // Maps each old link to one new link for the right halves. A picture and its sound linked as A
    // become left halves still linked as A and right halves that share a new link; without this
    // all four would stay tied together.
    std::map<std::string, std::string, std::less<>> new_links;
    std::vector<std::string> made;
    for (const std::string& id : candidates) {
        const std::optional<std::string> link = project.clips.at(id).link_id();
        std::string right = split_clip(project, id, at);
        if (link) {
            auto found = new_links.find(*link);
            if (found == new_links.end()) found = new_links.emplace(*link, new_id()).first;
            project.clips.at(right).set_link_id(found->second);
        }
        made.push_back(std::move(right));
    }
    return made;
}

void clear_track_range(Project& project, std::string_view track_id, double from, double to, const ClipIdSet& keep,
                       const ClipIndex* index) {
    clear_track_range_keeping(
        project, track_id, from, to, [&](const std::string& id, const Clip&) { return keep.contains(id); }, index);
}

void clear_track_range_keeping(Project& project, std::string_view track_id, double from, double to,
                               const std::function<bool(const std::string&, const Clip&)>& keep,
                               const ClipIndex* index) {
    // Only the clips across the range, in track order: a drag clears a small range of a long track on
    // every step. Cutting one clip never moves another, so what overlaps is known before the first cut.
    std::vector<std::pair<double, std::string>> across;
    // With a usable index only the clips across the range are visited; otherwise all clips are
    // walked and then sorted. Both ways collect the id and start of each clip to cut.
    if (const ClipIndex* through = CurrentClips::worth(index, project.clips)) {
        const ClipMap& clips = project.clips;
        for (const CurrentClips::Slot& s : CurrentClips(*through, clips).across(track_id, from, to)) {
            const auto it = clips.find(*s.id);
            if (!keep(it->first, it->second)) across.emplace_back(s.start, it->first);
        }
    } else {
        RecordsAhead ahead(project.clips);
        for (const auto& [id, clip] : project.clips) {
            ahead.step();
            const ClipCommon& c = clip.common();
            if (c.track_id != track_id) continue;
            const double s = c.start;
            const double e = s + c.duration;
            // Clips that only touch the range, within a millionth of a second, are not across it
            // and are left alone.
            if (s >= to - 1e-6 || e <= from + 1e-6 || keep(id, clip)) continue;
            across.emplace_back(s, id);
        }
        std::stable_sort(across.begin(), across.end(),
                         [](const auto& a, const auto& b) { return total_less(a.first, b.first); });
    }
    for (const auto& [start, id] : across) {
        const auto it = project.clips.find(id);
        // Looked up again by id on each turn, since earlier turns erase and insert clips.
        if (it == project.clips.end()) continue;
        const double s = it->second.start();
        const double e = s + it->second.duration();
        // Four cases, here for the range 4 to 6. A clip from 4.5 to 5.5 is removed, one from 5 to
        // 8 becomes 6 to 8, one from 2 to 9 becomes 2 to 4 and 6 to 9, and one from 3 to 5 becomes
        // 3 to 4.
        if (s >= from - 1e-6 && e <= to + 1e-6) {
            project.clips.erase(it);
        } else if (s >= from - 1e-6) {
            trim_start_to(it->second, to);
        } else if (e > to + 1e-6) {
            const std::string right = split_clip(project, id, from);
            trim_start_to(project.clips.at(right), to);
        } else {
            trim_end_to(it->second, from);
        }
    }
}

// Gives the earliest and latest timeline time for this edge of this clip alone; linked clips are
// the caller's concern. The clip must exist.
std::pair<double, double> trim_limits(const Project& project, std::string_view clip_id, TrimEdge edge) {
    const Clip& clip = project.clips.find(std::string(clip_id))->second;
    const double frame = 1.0 / effective_fps(project);
    const double half = frame / 2.0;
    const double start = clip.start();
    const double end = start + clip.duration();
    const auto main = main_track_id(project);
    // Neighbours do not limit an edge on the main track while the magnet is on.
    const bool magnetic_main = magnet_on(project) && main && clip.track_id() == *main;

    std::optional<double> room;
    if (const auto* m = clip.get_if<MediaClip>()) {
        if (const Asset* asset = trim_limiting_asset(project, *m)) {
            const auto [before, after] = trim_source_room(*m, asset->duration, false);
            room = edge == TrimEdge::Start ? before : after;
        }
    }

    double lowest = 0.0;
    double highest = trim_infinity;
    if (edge == TrimEdge::Start) {
        if (!magnetic_main) {
            for (const Clip* other : other_clips_on_track(project, clip)) {
                const double other_end = other->start() + other->duration();
                // Only clips that end by this start, give or take half a frame, count as
                // neighbours before it. A clip that already overlaps sets no limit.
                if (other_end <= start + half) lowest = trim_raise(lowest, other_end);
            }
        }
        if (room) lowest = trim_raise(lowest, start - *room);
        // At least one frame must remain. For a clip already shorter than that, this lies before
        // its own start, which trim_edge_of has to allow for.
        highest = end - frame;
    } else {
        if (!magnetic_main) {
            for (const Clip* other : other_clips_on_track(project, clip)) {
                if (other->start() >= end - half) highest = trim_lower(highest, other->start());
            }
        }
        if (room) highest = trim_lower(highest, end + *room);
        lowest = start + frame;
    }
    return {lowest, highest};
}

// Tells what stops the edge from moving outward by half a frame. Footage is tested before
// neighbours, so a clip held by both gives "file". No value means there is room, or that the clip
// does not exist.
std::optional<std::string> trim_block_reason(const Project& project, std::string_view clip_id, TrimEdge edge) {
    const auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return std::nullopt;
    const Clip& clip = it->second;
    const double half = 0.5 / effective_fps(project);
    if (const auto* m = clip.get_if<MediaClip>()) {
        double room = 0.0;
        const auto asset = project.assets.find(m->asset_id);
        if (asset == project.assets.end()) {
            room = 0.0;
        } else if (asset->second.kind == AssetKind::Image || is_freeze(*m)) {
            room = trim_infinity;
        } else {
            const auto [before, after] = trim_source_room(*m, asset->second.duration, true);
            room = edge == TrimEdge::Start ? before : after;
        }
        if (room < half) return "file";
    }
    const auto [lowest, highest] = trim_limits(project, clip_id, edge);
    if (edge == TrimEdge::End) {
        if (highest - (clip.start() + clip.duration()) < half) return "neighbour";
    } else if (clip.start() - lowest < half) {
        // A lowest time of practically 0 is the beginning of the timeline. A clip at 5 against one
        // that ends at 5 gives "neighbour".
        return lowest <= 1e-6 ? "start" : "neighbour";
    }
    return std::nullopt;
}

namespace {

// A clip's own sound or picture laid on another track: a media clip of the same file.
bool trim_same_file(const Clip& a, const Clip& b) {
    const auto* x = a.get_if<MediaClip>();
    const auto* y = b.get_if<MediaClip>();
    return x != nullptr && y != nullptr && x->asset_id == y->asset_id;
}

double trim_edge_of(Project& project, std::string_view clip_id, TrimEdge edge, double t, bool only_edges_there) {
    const auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return t;
    // Must be taken before any clip changes, because repair_main_track works from the layout as it
    // was.
    const TrackLayout before = main_track_layout(project);
    const double anchor = edge == TrimEdge::Start ? it->second.start() : it->second.start() + it->second.duration();
    const double half = 0.5 / effective_fps(project);

    std::vector<std::string> members;
    for (const std::string& id : with_linked_clips(project, clip_id)) {
        const Clip& m = project.clips.at(id);
        const double own = edge == TrimEdge::Start ? m.start() : m.start() + m.duration();
        // In this mode a linked clip follows only if its same edge lies within half a frame of the
        // dragged one and it shows the same file. The dragged clip itself is exempt from both
        // tests.
        if (only_edges_there && id != clip_id && (std::abs(own - anchor) > half || !trim_same_file(m, it->second)))
            continue;
        if (!on_locked_track(project, m)) members.push_back(id);
    }
    double lowest = -trim_infinity;
    double highest = trim_infinity;
    for (const std::string& id : members) {
        const Clip& m = project.clips.at(id);
        const auto [lo, hi] = trim_limits(project, id, edge);
        const double own = edge == TrimEdge::Start ? m.start() : m.start() + m.duration();
        // Limits are kept as shifts from each clip's own edge, since linked edges may lie at
        // different times. If one clip allows -2 to 3 and another -1 to 5, the group may move by
        // -1 to 3.
        lowest = trim_raise(lowest, lo - own);
        highest = trim_lower(highest, hi - own);
    }
    // Staying put is always allowed: a clip already under a frame long, with no footage to grow into,
    // would otherwise be pushed past its footage or the other way from the drag.
    lowest = std::min(lowest, 0.0);
    highest = std::max(highest, 0.0);
    // The target is snapped, not the shift, and the limits come afterwards, so an edge stopped by
    // its footage may rest between frames.
    double shift = snap_to_frames(project, t) - anchor;
    shift = trim_raise(shift, lowest);
    shift = trim_lower(shift, highest);
    // A wanted time that is not a number, or an edge without any limit dragged to infinity, would give
    // clips times the clean-up pass deletes; such a drag moves nothing.
    if (!std::isfinite(shift)) shift = 0.0;

    for (const std::string& id : members) {
        Clip& m = project.clips.at(id);
        if (edge == TrimEdge::End) {
            trim_end_to(m, m.start() + m.duration() + shift);
        } else {
            trim_start_to(m, m.start() + shift);
        }
        // Done after the trim, so that the presets are applied to the clip's new length.
        if (auto* media = m.get_if<MediaClip>()) (void)reapply_motion_presets(*media);
    }
    repair_main_track(project, before);
    // The place the edge was trimmed to. The clip is not read again, so a move made by the repair
    // is not included.
    return anchor + shift;
}

}  // namespace

// Linked clips on unlocked tracks take part wherever their own edges lie, all by the same shift.
double trim_edge(Project& project, std::string_view clip_id, TrimEdge edge, double t) {
    return trim_edge_of(project, clip_id, edge, t, false);
}

double trim_edge_with_edge_links(Project& project, std::string_view clip_id, TrimEdge edge, double t) {
    return trim_edge_of(project, clip_id, edge, t, true);
}

}  // namespace core
