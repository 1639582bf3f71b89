/*
 * Takes time ranges out of the whole timeline and closes the gaps, carrying markers, the cover
 * time and the in and out marks along. cut_ranges snaps, sorts and merges the ranges, then for
 * each one splits at its start, trims what runs past its end, erases what lies inside and shifts
 * what follows. Clips on locked tracks stay put, and music may be held back and shortened once all
 * ranges are done. video_range_cuts turns a range given as text into ranges of the kind cut_ranges
 * takes.
 */
#include "core/ops/range_cut.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/chat.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/trim.hpp"
#include "core/passes/id_sets.hpp"
#include "core/passes/ranges.hpp"
#include "core/passes/track_filters.hpp"
#include "core/passes/transcript_words.hpp"  // asset_has_speech

namespace core {

namespace range_cut_detail {

// For a cut from 4 to 6, a mark at 10 moves to 8, one at 5 falls back to 4 and one at 3 stays. A
// mark that is not set is not created.
void write_mark(Project& project, std::string_view key, double s, double e) {
    const JsonValue* v = project.extra.find(key);
    if (v == nullptr || !v->is_number()) return;
    const double mark = v->as_double();
    const double moved = mark >= e ? mark - (e - s) : std::min(s, mark);
    project.extra.set(std::string(key), JsonValue(moved));
}

}  // namespace range_cut_detail

// Nothing here detects music as such: an unlinked clip of an audio asset without speech counts. A
// linked clip does not, nor does one whose asset is missing.
bool is_music_clip(const Project& project, const Clip& clip) {
    const auto* m = clip.get_if<MediaClip>();
    if (m == nullptr || m->link_id) return false;
    const auto a = project.assets.find(m->asset_id);
    if (a == project.assets.end() || a->second.kind != AssetKind::Audio) return false;
    return !asset_has_speech(project, m->asset_id);
}

// Returns the seconds removed, with overlapping ranges counted once.
double cut_ranges(Project& project, std::span<const std::pair<double, double>> ranges, MusicInCut music_cut) {
    const double fps = effective_fps(project);
    // Merging keeps shared time from being cut twice: 2 to 5 and 4 to 6 become 2 to 6, which
    // removes 4 s and not 5.
    const std::vector<TimeSpan> merged =
        merge_sorted_ranges(sort_stable_ranges(snap_ranges(static_cast<std::uint32_t>(fps), ranges, 1.0 / fps)), 1e-6);
    // In any other mode the set stays empty and music is cut like every other clip.
    const ClipIdSet music = music_cut == MusicInCut::ShortenToEnd ? music_clip_ids(project) : ClipIdSet{};
    const auto cuttable = [&](const std::string& id, const Clip& c) {
        return !music.contains(id) && !on_locked_track(project, c);
    };

    double total = 0.0;
    // Last range first, so the earlier ranges keep their times. Cutting 2 to 3 before 6 to 8 would
    // move the second range to 5 to 7.
    for (auto r = merged.rbegin(); r != merged.rend(); ++r) {
        const auto [s, e] = *r;
        const double d = e - s;
        const std::vector<std::string> ids = clip_ids_except(project, music);
        if (!ids.empty()) {
            (void)split_at(project, s, ids);
            // What starts inside the range and runs past it loses its front under its own id (a title
            // over the cut stays that title), rather than being split and its first part dropped.
            const double half = 0.5 / fps;
            // A clip from 0 to 10 with a cut from 4 to 6 is split at 4; its second part is trimmed
            // here to start at 6 and later shifted, ending up at 4 to 8. The ids are gathered
            // first so that no clip changes while the map is walked.
            std::vector<std::string> fronts;
            for (const auto& [id, c] : project.clips) {
                if (music.contains(id) || on_locked_track(project, c)) continue;
                if (c.start() >= s - 1e-6 && c.start() < e && c.start() + c.duration() > e + half) fronts.push_back(id);
            }
            for (const std::string& id : fronts) trim_start_to(project.clips.at(id), e);
        }
        // Locked tracks keep their clips where they are: removing or moving them would break the lock, and
        // moving only the unlocked ones is what the lock asks for.
        std::vector<std::string> track_ids;
        for (const Track& t : project.tracks) {
            // Each id once: walking the same track's clips twice could shift them by d twice.
            if (std::find(track_ids.begin(), track_ids.end(), t.id) == track_ids.end()) track_ids.push_back(t.id);
        }
        for (const std::string& track : track_ids) {
            for (const std::string& id : track_clip_ids(project, track, music)) {
                const auto it = project.clips.find(id);
                if (it == project.clips.end() || !cuttable(id, it->second)) continue;
                const double start = it->second.start();
                const double end = start + it->second.duration();
                // The small tolerances absorb rounding in start + duration, so a clip that fills
                // the range exactly is still erased.
                if (start >= s - 1e-6 && end <= e + 1e-6) {
                    project.clips.erase(it);
                } else if (start >= e - 1e-6) {
                    it->second.common().start = snap_to_frames(start - d, fps);
                }
            }
        }
        // The range is half open: a marker at s goes, while one at e stays and moves to s. The
        // cover time is never dropped; inside the range it falls back to s.
        std::erase_if(project.markers, [&](const Marker& m) { return s <= m.time && m.time < e; });
        for (Marker& m : project.markers) {
            if (m.time >= e) m.time -= d;
        }
        if (project.cover_time >= e) {
            project.cover_time -= d;
        } else if (project.cover_time > s) {
            project.cover_time = s;
        }
        range_cut_detail::write_mark(project, "markIn", s, e);
        range_cut_detail::write_mark(project, "markOut", s, e);
        total += d;
    }

    if (total > 0.0 && !music.empty()) {
        // The end is measured after all cuts and without the music, so the music cannot hold the
        // video at its old length. If no other clip is left it is 0.
        double end = 0.0;
        for (const auto& [id, c] : project.clips) {
            if (music.contains(id)) continue;
            const double ce = c.start() + c.duration();
            if (ce > end) end = ce;
        }
        for (const std::string& id : music) {
            const auto it = project.clips.find(id);
            if (it == project.clips.end() || on_locked_track(project, it->second)) continue;
            auto* m = it->second.get_if<MediaClip>();
            if (m->start >= end - 1e-6) {
                project.clips.erase(it);
            } else if (m->start + m->duration > end + 1e-6) {
                // Music from 0 to 60 over a picture now ending at 50 is cut to 50 s and fades for
                // at least 1 s; if only 1.5 s remain, the fade is at least 0.75 s. A longer fade
                // already set is kept.
                const double n = snap_to_frames(end - m->start, fps);
                m->duration = n;
                m->fade_out = std::max(m->fade_out, std::min(n / 2.0, 1.0));
            }
        }
    }
    // Runs even when no range was left to cut, so a return of 0 does not mean an untouched
    // project.
    apply_magnet(project);
    return total;
}

// The result is what to remove, so `keep` gives the parts around the range: for 10 to 20 of 60 s,
// that is 20 to 60 and 0 to 10. An empty result can mean unreadable text, an empty timeline or a
// kept range that already covers everything.
std::vector<std::pair<double, double>> video_range_cuts(const Project& project, std::string_view range_text,
                                                        bool keep) {
    const double length = duration(project);
    if (!(length > 0)) return {};
    const ChatRange range = parse_range_text(range_text);
    double start = 0.0;
    double end = 0.0;
    if (const auto* span = std::get_if<RangeSpan>(&range)) {
        start = span->start;
        end = std::min(span->end, length);
    } else if (const auto* last = std::get_if<RangeLast>(&range)) {
        // Asking for the last 90 s of a 60 s video takes all of it.
        start = std::max(length - last->seconds, 0.0);
        end = length;
    } else {
        return {};
    }
    // A range starting within the last 0.04 s, or past the end, gives nothing. Below, leftovers of
    // up to 0.04 s beside a kept range are not cut either.
    if (start >= length - 0.04) return {};
    std::vector<std::pair<double, double>> out;
    if (!keep) {
        out.emplace_back(start, end);
    } else {
        if (length - end > 0.04) out.emplace_back(end, length);
        if (start > 0.04) out.emplace_back(0.0, start);
    }
    return out;
}

}  // namespace core
